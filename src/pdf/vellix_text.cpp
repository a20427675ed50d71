// The facade's text operations: text state, measuring, and drawing straight or rotated lines.
#include <algorithm>
#include <cmath>

#include "pdf/facade_guard.h"
#include "pdf/text_writer.h"
#include "pdf/vellix.h"

namespace pdf {
namespace {

// NaN becomes 0 and anything else is clamped into [0, 1], so 1.7 writes 1 and -0.2 writes 0.
double Clamp01(double value) {
    return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
}

}  // namespace

int TVellix::SetTextSize(double size) {
    return Safely(0, [&] {
        if (!EnsureFont()) return 0;
        if (!IsWritableNumber(size)) return 0;
        SetTextFont(painter(), *selectedFont_, size);
        return 1;
    });
}

double TVellix::GetTextSize() {
    return painter().fontSize;
}

int TVellix::SetTextColor(double r, double g, double b) {
    TPDFPainter& p = painter();
    // One rgb string serves both: rg sets the fill of text and RG its outline; fillColor is
    // flagged pending since plain fills share the same rg colour.
    const std::string rgb =
        p.FormatNumber(Clamp01(r)) + p.FormatNumber(Clamp01(g)) + p.FormatNumber(Clamp01(b));
    p.textColor = {rgb + "rg", true};
    p.textOutlineColor = {rgb + "RG", true};
    p.fillColor.pending = true;
    return 1;
}

int TVellix::SetTextHighlight(int mode) {
    // Any mode other than 1 or 2 turns highlighting off with 0.
    painter().highlightMode = mode == 1 || mode == 2 ? mode : 0;
    return 1;
}

int TVellix::SetTextHighlightColor(double r, double g, double b) {
    TPDFPainter& p = painter();
    p.highlightColor = {
        p.FormatNumber(Clamp01(r)) + p.FormatNumber(Clamp01(g)) + p.FormatNumber(Clamp01(b)) + "rg",
        true};
    return 1;
}

double TVellix::GetTextWidth(const std::string& text) {
    return Safely(0.0, [&] {
        if (!EnsureFont()) return 0.0;
        // Characters the font cannot take are counted into lastDropped_; the width in points is
        // scaled into the caller's units by selected_->scale.
        const double points =
            TextWidth(painter(), *selectedFont_, selectedFont_->FromUtf8(text, &lastDropped_));
        return points * selected_->scale;
    });
}

double TVellix::GetTextHeight() {
    return Safely(0.0, [&] {
        if (!EnsureFont()) return 0.0;
        return TextHeight(painter(), *selectedFont_) * selected_->scale;
    });
}

int TVellix::DrawText(double left, double top, const std::string& text) {
    lastDropped_ = 0;
    // Empty text succeeds at once, without needing a font or an editable page.
    if (text.empty()) return 1;
    return Safely(0, [&] {
        if (!EnsureFont() || !pages().editable()) return 0;
        const double x = ToPointsX(left), y = ToPointsY(top);
        // Coordinates are converted to points first and refused when not finite.
        if (!Finite({x, y})) return 0;
        DrawTextLine(painter(), *selectedFont_, x, y, selectedFont_->FromUtf8(text, &lastDropped_));
        return 1;
    });
}

int TVellix::DrawRotatedText(double left, double top, double angle, const std::string& text) {
    // Unlike DrawText, empty text fails here; a NaN angle fails both comparisons and is refused
    // too.
    if (text.empty() || !(angle >= 0 && angle <= 360)) return 0;
    return Safely(0, [&] {
        if (!EnsureFont() || !pages().editable()) return 0;
        const double x = ToPointsX(left), y = ToPointsY(top);
        if (!Finite({x, y})) return 0;
        DrawRotatedTextLine(painter(), *selectedFont_, x, y, angle,
                            selectedFont_->FromUtf8(text, &lastDropped_));
        return 1;
    });
}

}  // namespace pdf
