#include "watermark/text_watermark.h"

namespace picadex {

bool TextWatermark::Draw(pdf::TVellix&, const TDrawContext&, QString& error) {
    error = QStringLiteral("text watermarks are not drawn yet");
    return false;
}

}  // namespace picadex
