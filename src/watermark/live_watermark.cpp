/*
 * Builds and checks a date-stamp item. The constructor gives each new stamp a fresh mark id, and
 * Clone copies the item's properties into a new stamp. CheckRanges pulls values read from a
 * watermark file back into their ranges, with a warning for each one changed.
 */
#include "watermark/live_watermark.h"

#include <algorithm>

#include "watermark/property_xml.h"

namespace picadex {

TliveWatermark::TliveWatermark(QObject* parent) : TWatermarkItem(parent), MarkGuid(NewMarkGuid()) {}

std::unique_ptr<TWatermarkItem> TliveWatermark::Clone() const {
    auto copy = std::make_unique<TliveWatermark>();
    CopyItemProperties(*this, *copy);
    return copy;
}

// Each clamp writes the kept value back into the member. For example, Opacity 300 warns "Opacity
// 300 is outside 0..255; 255 is used".
void TliveWatermark::CheckRanges(QStringList& warnings) {
    const auto clamp = [&](int& value, int low, int high, const char* name) {
        const int kept = std::clamp(value, low, high);
        if (kept != value) {
            warnings << QStringLiteral("%1 %2 is outside %3..%4; %5 is used")
                            .arg(QLatin1String(name))
                            .arg(value)
                            .arg(low)
                            .arg(high)
                            .arg(kept);
            value = kept;
        }
    };
    clamp(Opacity, 0, 255, "Opacity");
    clamp(LiveFont, 0, 13, "LiveFont");
    clamp(LiveFontSize, 1, 1000, "LiveFontSize");
    clamp(BorderWidth, 0, 100, "BorderWidth");
    // Here an out-of-range value falls back to 0 rather than the nearest bound.
    if (BorderStyle < 0 || BorderStyle > 4) {
        // As the engine reads it: any other style is solid.
        warnings
            << QStringLiteral("BorderStyle %1 is outside 0..4; 0 (solid) is used").arg(BorderStyle);
        BorderStyle = 0;
    }
    clamp(LiveposX, -100000, 100000, "LiveposX");
    clamp(LiveposY, -100000, 100000, "LiveposY");
}

}  // namespace picadex
