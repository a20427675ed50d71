// Re-encoding a JPEG at another quality with libjpeg-turbo: the common "smaller file, same
// picture" step, several times faster than a round trip through the general image layer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace picadex::imaging {

// The JPEG decoded and encoded again at `quality` (1..100), keeping its colour model and its
// JFIF density; nullopt when libjpeg cannot read it (the caller then takes the general path).
std::optional<std::vector<std::uint8_t>> RecompressJpeg(std::span<const std::uint8_t> jpeg,
                                                        int quality, std::string* error = nullptr);

}  // namespace picadex::imaging
