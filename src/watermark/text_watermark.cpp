/*
 * Constructs, copies and range-checks a text watermark. A new item gets a fresh identity in its
 * constructor, and Clone builds a new instance and hands it to CopyItemProperties. CheckRanges
 * runs after a file read through ReadEntry: it pulls opacities, style bits, tile gaps and the
 * shadow distance back into bounds, adding a warning for each value it changes.
 */
#include "watermark/text_watermark.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "watermark/property_xml.h"

namespace picadex {

TextWatermark::TextWatermark(QObject* parent) : TWatermarkItem(parent), MarkGuid(NewMarkGuid()) {}

std::unique_ptr<TWatermarkItem> TextWatermark::Clone() const {
    auto copy = std::make_unique<TextWatermark>();
    CopyItemProperties(*this, *copy);
    return copy;
}

void TextWatermark::CheckRanges(QStringList& warnings) {
    const auto clampOpacity = [&](int& value, const char* name) {
        const int kept = std::clamp(value, 0, 255);
        if (kept != value) {
            warnings << QStringLiteral("%1 %2 is outside 0..255; %3 is used")
                            .arg(QLatin1String(name))
                            .arg(value)
                            .arg(kept);
            value = kept;
        }
    };
    clampOpacity(Opacity, "Opacity");
    clampOpacity(Shadowopacity, "Shadowopacity");
    // Keeps only the four low style bits, with no warning; for example 19 becomes 3.
    fontstyle &= 15;

    // Gaps and the shadow's offset are added to page coordinates: far beyond any page, they
    // would only overflow the sums.
    constexpr int kMaxOffset = 200000;
    // Generic so one body serves the int gaps and the double shadow distance; only the double can
    // be NaN or infinite.
    const auto clampOffset = [&](auto& value, const char* name) {
        using T = std::remove_reference_t<decltype(value)>;
        // A non-finite value becomes 0 before clamping; for example a shadowdistance of 250000
        // becomes 200000 and a NaN becomes 0, each with a warning.
        T kept = std::isfinite(static_cast<double>(value)) ? value : T{0};
        kept = std::clamp<T>(kept, -kMaxOffset, kMaxOffset);
        if (kept != value || !std::isfinite(static_cast<double>(value))) {
            warnings << QStringLiteral("%1 %2 is outside %3..%4; %5 is used")
                            .arg(QLatin1String(name))
                            .arg(value)
                            .arg(-kMaxOffset)
                            .arg(kMaxOffset)
                            .arg(kept);
            value = kept;
        }
    };
    clampOffset(Tilew, "Tilew");
    clampOffset(Tileh, "Tileh");
    clampOffset(shadowdistance, "shadowdistance");
}

}  // namespace picadex
