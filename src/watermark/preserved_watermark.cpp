/*
 * Keeps an entry of a kind that is not drawn as its list of child elements. ReadEntry stores them
 * and WriteEntry writes them out one by one, so the entry survives a save unchanged.
 */
#include "watermark/preserved_watermark.h"

#include "watermark/watermark_kinds.h"

namespace picadex {

QString TPreservedWatermark::markGuid() const {
    for (const TXmlElement& element : content_) {
        if (element.name == QLatin1String("MarkGuid")) return element.text;
    }
    return {};
}

// Always fails, so the caller gets an error naming the kind instead of a drawing.
bool TPreservedWatermark::Draw(pdf::TVellix&, const TDrawContext&, QString& error) {
    error = QStringLiteral("%1 watermarks are kept in the list but not drawn by this version")
                .arg(KindDisplayName(kind_));
    return false;
}

std::unique_ptr<TWatermarkItem> TPreservedWatermark::Clone() const {
    auto copy = std::make_unique<TPreservedWatermark>(kind_);
    copy->content_ = content_;
    return copy;
}

bool TPreservedWatermark::WriteEntry(QXmlStreamWriter& writer, QString& error) const {
    // Stops at the first element whose text XML cannot carry; the elements before it are already
    // written.
    for (const TXmlElement& element : content_) {
        if (!IsXmlText(element.text)) {
            error = QStringLiteral("%1 holds a character a watermark file cannot keep")
                        .arg(element.name);
            return false;
        }
        element.Write(writer);
    }
    return true;
}

bool TPreservedWatermark::ReadEntry(const TXmlElement& entry, QString&, QStringList&) {
    content_ = entry.children;
    return true;
}

}  // namespace picadex
