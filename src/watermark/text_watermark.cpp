#include "watermark/text_watermark.h"

#include <algorithm>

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
    fontstyle &= 15;
}

}  // namespace picadex
