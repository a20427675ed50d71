// Editing a form field's default appearance string ("/Helv 10 Tf 0 0 0 rg"): its font name,
// size and text colour.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdf {

// What an appearance string says: the font resource name (without "/"), the size, and the
// colour operator ("rg", "k" or "g") with its numbers.
struct TAppearanceString {
    std::string fontName;
    std::optional<double> size;
    std::string colourOperator;
    std::vector<double> colour;
};

TAppearanceString ParseAppearanceString(std::string_view text);

// `text` with the size before "Tf" replaced; without "Tf" the font `firstFont` at that size is
// appended; an empty text becomes a whole string in black.
std::string WithTextSize(std::string_view text, double size, std::string_view firstFont,
                         int precision);
// `text` with the font name before the size replaced by `fontName`.
std::string WithFontName(std::string_view text, std::string_view fontName);
// `text` with its colour operator (" rg", else " k", else " g") and numbers replaced by an RGB
// colour at the end.
std::string WithColour(std::string_view text, double r, double g, double b,
                       std::string_view firstFont);

}  // namespace pdf
