// A watermark's picture bytes turned into an engine image: JPEG files and metafiles as they are,
// every other format the image layer reads decoded, with its alpha kept as a soft mask.
#pragma once

#include <QByteArray>
#include <QString>

namespace pdf {
class TPDFImage;
class TVellix;
}  // namespace pdf

namespace picadex {

struct TPictureImage {
    pdf::TPDFImage* image = nullptr;  // selected in the engine; null on failure
    bool hasAlpha = false;            // a soft mask came with it
    bool keyable = false;             // red, green and blue samples a colour key can address
};

// The largest picture decoded for a watermark, in pixels.
inline constexpr long long kMaxPicturePixels = 50'000'000;

// Adds the picture to the engine's selected document. When `keepRgb`, samples stay red, green
// and blue even for a grey picture, so that a colour key can address them. On failure `error`
// says why, naming the format and size of the bytes.
TPictureImage AddPictureImage(pdf::TVellix& engine, const QByteArray& bytes, bool keepRgb,
                              QString& error);

}  // namespace picadex
