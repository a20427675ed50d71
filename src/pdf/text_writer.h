// Lines of text on the content writer: the font line, measuring, escaping, and drawing a line
// straight or rotated. Text here is already in the font's codes (TPDFFont::Encode).
#pragma once

#include <string>
#include <string_view>

namespace pdf {

class TPDFFont;
class TPDFPainter;

// Makes `font` the writer's font at `size` points (values <= 0 become 1); font, text colour and
// fill colour become pending.
void SetTextFont(TPDFPainter& painter, const TPDFFont& font, double size);

// The width in points of encoded text with the writer's size, spacings and scaling.
double TextWidth(const TPDFPainter& painter, const TPDFFont& font, std::string_view encoded);
// The height in points of the font's box at the writer's size.
double TextHeight(const TPDFPainter& painter, const TPDFFont& font);

// The PDF literal string of the bytes, parentheses included.
std::string StringLiteral(std::string_view bytes);

// Draws the text with its baseline origin at (x, y) points.
void DrawTextLine(TPDFPainter& painter, const TPDFFont& font, double x, double y,
                  std::string_view encoded);
// Draws the text turned counter-clockwise by `degrees` about its baseline origin (x, y).
void DrawRotatedTextLine(TPDFPainter& painter, const TPDFFont& font, double x, double y,
                         double degrees, std::string_view encoded);

}  // namespace pdf
