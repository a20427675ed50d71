/*
 * Writes lines of text into a TPDFPainter's content. SetTextFont stores the font line and marks
 * colours pending. DrawTextLine can first paint a highlight box behind the text, then writes each
 * pending state line, then a BT…ET block holding an absolute text matrix and the escaped string;
 * it reuses the previous block when that block was the last thing written. DrawRotatedTextLine
 * wraps the same call in cm lines that rotate and then undo the rotation. Widths come from the
 * font's per-code widths in thousandths of the font size, plus the writer's spacings and scaling.
 */
#include "pdf/text_writer.h"

#include <cmath>
#include <numbers>

#include "pdf/font/font.h"
#include "pdf/objects.h"
#include "pdf/painter.h"

namespace pdf {

void SetTextFont(TPDFPainter& painter, const TPDFFont& font, double size) {
    // The negated test also catches NaN.
    if (!(size > 0)) size = 1;
    painter.fontSize = size;
    painter.font = {"/" + font.resourceName + " " + painter.FormatNumber(size) + "Tf", true};
    // Both colours are written again before the next text.
    painter.textColor.pending = true;
    painter.fillColor.pending = true;
}

double TextWidth(const TPDFPainter& painter, const TPDFFont& font, std::string_view encoded) {
    double sum = 0;
    std::size_t spaces = 0;
    for (char byte : encoded) {
        // Widths are in thousandths of the size: three codes of 500 at 12 points sum to 1500, and
        // 1500 × 12 / 1000 = 18.
        sum += font.Width(static_cast<std::uint8_t>(byte));
        if (byte == ' ') ++spaces;
    }
    double width = sum * painter.fontSize / 1000;
    // Character spacing is added after every byte, including the last; word spacing is added only
    // for byte 32, the space code.
    if (painter.charSpacing != 0)
        width += static_cast<double>(encoded.size()) * painter.charSpacing;
    if (painter.wordSpacing != 0) width += static_cast<double>(spaces) * painter.wordSpacing;
    // Horizontal scaling is a percentage, so 18 points at 50 gives 9.
    return width * painter.horizontalScalingValue / 100;
}

double TextHeight(const TPDFPainter& painter, const TPDFFont& font) {
    // The font box is in thousandths of the size.
    return static_cast<double>(font.boxTop - font.boxBottom) * painter.fontSize / 1000;
}

std::string StringLiteral(std::string_view bytes) {
    std::string out;
    AppendStringLiteral(out, bytes);
    return out;
}

namespace {

void DrawHighlight(TPDFPainter& painter, const TPDFFont& font, double x, double y,
                   std::string_view encoded) {
    // The spacing after the last code is taken off (scaled like the rest) so that the box ends at
    // the last glyph.
    const double covered = TextWidth(painter, font, encoded) -
                           painter.horizontalScalingValue / 100 * painter.charSpacing;
    // The box starts at the font box top above the baseline, raised by the current rise.
    const double top = y + font.boxTop * painter.fontSize / 1000 + painter.riseValue;
    const double height = TextHeight(painter, font);
    // The highlight is painted with the fill colour, so the old fill is put back afterwards. The
    // text colour is set pending so it is written again after the box.
    const TPDFPainter::StateLine previous = painter.fillColor;
    painter.fillColor = {painter.highlightColor.line, true};
    if (painter.highlightMode == 1) {
        // The box is widened by 0.5 on each side; mode 1 gives a square box, and otherwise the
        // corners are rounded with a radius of a quarter of the height.
        painter.DrawBox(x - 0.5, top, covered + 1, height, 1);
    } else {
        painter.DrawRoundedBox(x - 0.5, top, covered + 1, height, height / 4, 1);
    }
    painter.fillColor = {previous.line, true};
    painter.textColor.pending = true;
}

}  // namespace

void DrawTextLine(TPDFPainter& painter, const TPDFFont& font, double x, double y,
                  std::string_view encoded) {
    if (painter.highlightMode == 1 || painter.highlightMode == 2) {
        DrawHighlight(painter, font, x, y, encoded);
    }
    if (painter.renderMode.pending) {
        painter.WritePending(painter.renderMode);
        const std::string& mode = painter.renderMode.line;
        // Render modes 1, 2, 5 and 6 stroke the glyph outlines, so the stroke colour, line style
        // and dash must be written first.
        if (mode == "1 Tr" || mode == "2 Tr" || mode == "5 Tr" || mode == "6 Tr") {
            painter.WritePending(painter.strokeColor);
            painter.WritePending(painter.lineStyle);
            painter.WritePending(painter.dash);
        }
    }
    painter.WritePending(painter.font);
    painter.WritePending(painter.textColor);
    painter.WritePending(painter.horizontalScaling);
    painter.WritePending(painter.rise);
    painter.WritePending(painter.spacing);
    // When the last line is an ET, it is removed and the text is added to that block, so lines
    // drawn one after another share one BT…ET.
    if (!painter.RemoveLastLine("ET")) painter.AppendLine("BT");
    // Tm sets the whole text matrix, so each line is placed absolutely and not relative to the
    // last one.
    painter.AppendLine("1 0 0 1 " + painter.FormatNumber(x) + painter.FormatNumber(y) + "Tm");
    painter.AppendLine(StringLiteral(encoded) + "Tj");
    painter.AppendLine("ET");
    // The end of the drawn text is recorded for text that follows it.
    painter.textX = x + TextWidth(painter, font, encoded);
    painter.textY = y;
}

void DrawRotatedTextLine(TPDFPainter& painter, const TPDFFont& font, double x, double y,
                         double degrees, std::string_view encoded) {
    const int saved = painter.precision;
    // Eight decimals keep the sine and cosine exact enough; the old precision is restored at the
    // end.
    painter.precision = 8;
    const double radians = degrees * std::numbers::pi / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    auto f = [&painter](double v) { return painter.FormatNumber(v); };
    // [cos sin −sin cos x y] rotates about the origin and then moves it to (x, y), so the text
    // drawn at (0, 0) turns about its baseline start.
    painter.AppendLine(f(c) + f(s) + f(-s) + f(c) + " " + f(x) + f(y) + "cm");
    DrawTextLine(painter, font, 0, 0, encoded);
    const double cb = std::cos(-radians), sb = std::sin(-radians);
    // The reverse rotation and then the reverse move cancel the first cm, leaving the matrix as
    // before without q/Q, so other state set while drawing stays in force.
    painter.AppendLine(f(cb) + f(sb) + f(-sb) + f(cb) + " " + f(0) + f(0) + "cm");
    painter.AppendLine("1 0 0 1 " + f(-x) + f(-y) + "cm");
    painter.precision = saved;
}

}  // namespace pdf
