// The named paper sizes pages can be given, in millimetres.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace pdf {

struct PaperSize {
    std::string_view name;
    double widthMm;
    double heightMm;
};

std::span<const PaperSize> PaperSizes();
// The size of a paper name such as "a4 landscape" in points, or nullopt for an unknown name.
std::optional<std::pair<double, double>> PaperSizeInPoints(std::string_view name);

}  // namespace pdf
