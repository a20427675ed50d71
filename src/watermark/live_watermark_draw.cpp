// Drawing a date stamp: one read-only text field a page, sized for today's text and anchored
// like any watermark, and the script that fills the fields when the document opens or prints.
#include <algorithm>
#include <cmath>

#include "pdf/vellix.h"
#include "watermark/live_format.h"
#include "watermark/live_watermark.h"
#include "watermark/page_loop.h"
#include "watermark/placeholders.h"

namespace picadex {
namespace {

// Field base names are "mydate" and this many digits.
constexpr int kNameDigits = 15;
// The candidates run from mydate000000000000000 to mydate000000000099998.
constexpr int kNameCandidates = 99999;

// Red is in the low byte, then green, then blue, so 255 gives (1, 0, 0).
void Components(int colour, double& r, double& g, double& b) {
    const auto c = static_cast<std::uint32_t>(colour);
    r = (c & 0xFF) / 255.0;
    g = ((c >> 8) & 0xFF) / 255.0;
    b = ((c >> 16) & 0xFF) / 255.0;
}

// Left, middle or right column of the grid: the field's alignment.
int AlignmentOf(TWatermarkItem::TwmPosition position) {
    // Positions go in groups of three: values 0..2 give 0, 3..5 give 1, and 6..8 give 2.
    return static_cast<int>(position) / 3;
}

// Appends `script` to `existing` on a line of its own.
std::string Appended(const std::string& existing, const QString& script) {
    // An empty script gets no leading line break.
    if (existing.empty()) return script.toStdString();
    return existing + "\r\n" + script.toStdString();
}

}  // namespace

// A name is rejected if it appears anywhere in the open or will-print scripts, or if any page
// already has a field named base_1 .. base_pages. An empty string means all candidates are taken.
QString UnusedStampName(pdf::TVellix& engine) {
    const int pages = engine.PageCount();
    const std::string scripts =
        engine.GetOpenActionJavaScript() + engine.GetDocumentActionJavaScript("WP");
    for (int n = 0; n < kNameCandidates; ++n) {
        const QString base = QStringLiteral("mydate%1").arg(n, kNameDigits, 10, QLatin1Char('0'));
        const std::string name = base.toStdString();
        if (scripts.find(name) != std::string::npos) continue;
        bool used = false;
        for (int d = 1; d <= pages && !used; ++d)
            used = engine.HasFormField(name + "_" + std::to_string(d));
        if (!used) return base;
    }
    return {};
}

bool TliveWatermark::Draw(pdf::TVellix& engine, const TDrawContext& context, QString& error) {
    // Current() is only called when the context supplies no environment; the reference then picks
    // whichever applies.
    const TExpansionEnvironment fallback =
        context.environment ? TExpansionEnvironment() : TExpansionEnvironment::Current();
    const TExpansionEnvironment& environment =
        context.environment ? *context.environment : fallback;
    QStringList* warnings = context.warnings;
    const auto warn = [&](const QString& text) {
        if (warnings && !warnings->contains(text)) *warnings << text;
    };

    const QString base = UnusedStampName(engine);
    if (base.isEmpty()) {
        error = QStringLiteral("no unused name is left for the date stamp's fields");
        return false;
    }
    // The font is clamped here again, since Draw does not depend on CheckRanges having run.
    const int font = std::clamp(LiveFont, 0, 13);
    if (pdf::TPDFFont* added = engine.AddStandardFont(font)) {
        engine.SelectFont(added);
    } else {
        warn(
            QStringLiteral("the date stamp's font could not be added; the text is measured with "
                           "the selected font"));
    }
    // -1 means black; note that this changes the member itself, so later draws and saves see 0.
    if (LiveFontColor == -1) LiveFontColor = 0;
    double red, green, blue;
    Components(LiveFontColor, red, green, blue);

    const TDocumentValues document = TDocumentValues::Of(engine);
    // Today's text is used only to size the fields; the viewer's script writes the real value
    // later.
    const QString sample = LiveSampleText(LiveFormat, document, context.filePath, environment);
    const std::string sampleText = sample.toStdString();
    // Room for the border on every side: bevelled and inset borders draw two bands.
    const int room = (BorderStyle == 2 || BorderStyle == 3 ? 3 : 1) * std::max(BorderWidth, 0);
    int failedPages = 0;

    const bool ok = ForEachSelectedPage(engine, *this, [&](int d) {
        const TIntRect pageRect = PageRectangle(engine, warnings, d);
        const int rotation = NormalizedAngle(engine.PageRotation());
        const TIntRect area =
            MarginArea(pageRect, TurnMargins({marTop, marLeft, marRight, marBottom}, rotation));
        const TwmPosition position = TurnPosition(Position, rotation);

        engine.SetTextSize(LiveFontSize);
        const double w = engine.GetTextWidth(sampleText) + (font == 8 || font == 9 ? 5 : 2);
        const double h = engine.GetTextHeight() + 2;
        // On pages turned 90 or 270, width and height are swapped. Text 100 wide and 20 high with
        // room 1 gives a 22 by 102 box.
        const bool turned = rotation == 90 || rotation == 270;
        const double boxW = (turned ? h : w) + 2 * room, boxH = (turned ? w : h) + 2 * room;

        const std::string name = base.toStdString() + "_" + std::to_string(d);
        // 0 means the field could not be made, so the page counts as failed.
        const int field = engine.NewFormField(name, 1);
        if (field == 0) {
            ++failedPages;
            return false;
        }
        // Each setter is called before && done, so one failed setting does not skip the rest.
        bool done = engine.SetFormFieldStandardFont(field, font) == 1;
        done = engine.SetFormFieldTextSize(field, LiveFontSize) == 1 && done;
        done = engine.SetFormFieldColor(field, red, green, blue) == 1 && done;
        if (LiveBorder) {
            double r, g, b;
            Components(BorderColor, r, g, b);
            done = engine.SetFormFieldBorderColor(field, r, g, b) == 1 && done;
            done =
                engine.SetFormFieldBorderStyle(field, BorderStyle, BorderWidth, 2, 1) == 1 && done;
            if (NeedFillColor) {
                Components(BorderFillColor, r, g, b);
                done = engine.SetFormFieldBackgroundColor(field, r, g, b) == 1 && done;
            }
        }
        // Only the script writes the date; readers cannot type over it.
        done = engine.SetFormFieldReadOnly(field, 1) == 1 && done;
        // The box is anchored with whole-point sizes, then shifted by LiveposX and LiveposY, which
        // can move it outside the margin area.
        const TIntPoint at = AnchorBox(area, static_cast<int>(std::ceil(boxW)),
                                       static_cast<int>(std::ceil(boxH)), position);
        done =
            engine.SetFormFieldBounds(field, at.x + LiveposX, at.y + LiveposY, boxW, boxH) == 1 &&
            done;
        done = engine.SetFormFieldAlignment(field, AlignmentOf(position)) == 1 && done;
        done = engine.SetFormFieldRotation(field, rotation) == 1 && done;
        if (context.preview) {
            engine.SetLineColor(0, 0, 0);
            engine.SetLineDash(3, 3);
            engine.DrawBox(area.left, area.top, area.width(), area.height(), 0);
            engine.SetLineDash(0, 0);
        }
        if (!done) ++failedPages;
        return done;
    });

    // The expression keeps the date patterns for util.printd. Only the placeholders are expanded
    // now.
    const QString expression =
        LiveValueExpression(ExpandText(LiveFormat, &document, context.filePath, environment));
    // The loop covers every page; pages that got no field are skipped by the script.
    const QString script = LiveScript(engine.PageCount(), base, expression);
    // The script is appended after any existing one, both for opening and for the PDF "WP" (will
    // print) action.
    const bool opened =
        engine.SetOpenActionJavaScript(Appended(engine.GetOpenActionJavaScript(), script)) == 1;
    const bool printed = engine.SetDocumentActionJavaScript(
                             "WP", Appended(engine.GetDocumentActionJavaScript("WP"), script)) == 1;
    // A script failure is reported first, even when every page succeeded.
    if (!opened || !printed) {
        error = QStringLiteral("the script that fills the date stamp could not be added");
        return false;
    }
    if (!ok) {
        error =
            failedPages > 0
                ? QStringLiteral("the date field could not be made on %1 pages").arg(failedPages)
                : QStringLiteral("the date stamp's layer could not be finished");
        return false;
    }
    return true;
}

}  // namespace picadex
