// Drawing an image watermark.
#include "pdf/vellix.h"
#include "watermark/image_watermark.h"

namespace picadex {

bool TImageWatermark::Draw(pdf::TVellix& /*engine*/, const TDrawContext& /*context*/,
                           QString& error) {
    error = QStringLiteral("image watermarks are not drawn yet");
    return false;
}

}  // namespace picadex
