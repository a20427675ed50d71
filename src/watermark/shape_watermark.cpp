/*
 * Creates shape watermarks with a fresh MarkGuid and clones them by copying their published
 * properties. CheckRanges brings loaded values back into drawable ranges, with a warning for each
 * change.
 */
#include "watermark/shape_watermark.h"

#include <algorithm>
#include <cmath>

#include "watermark/property_xml.h"

namespace picadex {

TShapeWatermark::TShapeWatermark(QObject* parent)
    : TWatermarkItem(parent), MarkGuid(NewMarkGuid()) {}

std::unique_ptr<TWatermarkItem> TShapeWatermark::Clone() const {
    auto copy = std::make_unique<TShapeWatermark>();
    CopyItemProperties(*this, *copy);
    return copy;
}

void TShapeWatermark::CheckRanges(QStringList& warnings) {
    // Integers are clamped: an Opacity of 300 becomes 255, and the warning names both values.
    const auto keep = [&](int& value, int low, int high, const char* name) {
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
    keep(Opacity, 0, 255, "Opacity");
    keep(ShapeWidth, -kMaxDrawSize, kMaxDrawSize, "ShapeWidth");
    keep(ShapeHeight, -kMaxDrawSize, kMaxDrawSize, "ShapeHeight");
    keep(LineWeight, 0, kMaxDrawSize, "LineWeight");
    const auto keepLength = [&](double& value, double low, const char* name) {
        // Lengths are not clamped but reset to 0 when non-finite or out of range. ArcRadius also
        // rejects negative values.
        if (!std::isfinite(value) || value < low || value > kMaxDrawSize) {
            warnings << QStringLiteral("%1 %2 is not a usable length; 0 is used")
                            .arg(QLatin1String(name))
                            .arg(value);
            value = 0;
        }
    };
    keepLength(marTop, -kMaxDrawSize, "marTop");
    keepLength(marLeft, -kMaxDrawSize, "marLeft");
    keepLength(marRight, -kMaxDrawSize, "marRight");
    keepLength(marBottom, -kMaxDrawSize, "marBottom");
    keepLength(ArcRadius, 0, "ArcRadius");
    for (auto [colour, name] :
         {std::pair{&FillColor, "FillColor"}, std::pair{&LineColor, "LineColor"}}) {
        // Bits above the low 24 are dropped, so -1 becomes 16777215, which is white.
        if ((*colour & ~0xFFFFFF) != 0) {
            warnings << QStringLiteral(
                            "%1 %2 is not a colour; only its red, green and blue "
                            "bytes are used")
                            .arg(QLatin1String(name))
                            .arg(*colour);
            *colour &= 0xFFFFFF;
        }
    }
}

}  // namespace picadex
