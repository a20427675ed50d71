/*
 * Turns watermark picture bytes into an image in the engine's selected document. AddPictureImage
 * detects the format first. JPEG and metafile bytes go to the engine unchanged, and a JPEG the
 * engine rejects falls through to decoding. Decoding checks the pixel count against
 * kMaxPicturePixels, loads the picture, turns it upright and converts it to 8-bit RGBA. SamplesOf
 * then reduces that to one or three channels, adding an alpha only when some pixel is not opaque.
 */
#include "watermark/picture_image.h"

#include <QImage>

#include <span>

#include "imaging/image_error.h"
#include "imaging/image_loader.h"
#include "imaging/image_operations.h"
#include "imaging/qimage_conversion.h"
#include "pdf/image/exif_reader.h"
#include "pdf/image/image_format.h"
#include "pdf/objects.h"
#include "pdf/vellix.h"

namespace picadex {
namespace {

// "a PNG picture of 1234 bytes": what a message says about bytes that failed.
QString Described(pdf::ImageFormat format, qsizetype size) {
    const QString name =
        format == pdf::ImageFormat::Unknown
            ? QStringLiteral("picture")
            : QStringLiteral("%1 picture").arg(QLatin1String(pdf::ImageFormatName(format)));
    return QStringLiteral("the %1 of %2 bytes").arg(name).arg(size);
}

// The decoded picture's samples, with the alpha left out when every pixel is opaque and one
// channel when every pixel is grey (unless `keepRgb`).
pdf::TImageSamples SamplesOf(const QImage& rgba, bool keepRgb) {
    const int w = rgba.width(), h = rgba.height();
    // grey starts false when keepRgb is set, so the samples stay at three channels; the first pass
    // stops once both flags are false.
    bool opaque = true, grey = !keepRgb;
    for (int y = 0; y < h && (opaque || grey); ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            // Each pixel is four bytes in red, green, blue, alpha order, as Format_RGBA8888 lays
            // them out.
            const uchar* p = row + x * 4;
            opaque = opaque && p[3] == 255;
            grey = grey && p[0] == p[1] && p[1] == p[2];
        }
    }
    pdf::TImageSamples samples;
    samples.width = w;
    samples.height = h;
    samples.channels = grey ? 1 : 3;
    const auto pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    samples.data.reserve(pixels * static_cast<size_t>(samples.channels));
    if (!opaque) samples.alpha.reserve(pixels);
    for (int y = 0; y < h; ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const uchar* p = row + x * 4;
            // A grey picture copies only the red byte, which equals green and blue; a colour one
            // copies the first three.
            samples.data.insert(samples.data.end(), p, p + samples.channels);
            if (!opaque) samples.alpha.push_back(p[3]);
        }
    }
    return samples;
}

}  // namespace

TPictureImage AddPictureImage(pdf::TVellix& engine, const QByteArray& bytes, bool keepRgb,
                              QString& error) {
    TPictureImage result;
    const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                        static_cast<size_t>(bytes.size()));
    const pdf::ImageFormat format = pdf::DetectImageFormat(span);
    const QString described = Described(format, bytes.size());
    if (bytes.isEmpty()) {
        error = QStringLiteral("the watermark has no picture");
        return result;
    }
    engine.CompressImages(1);
    const bool metafile = format == pdf::ImageFormat::PlaceableWmf ||
                          format == pdf::ImageFormat::Wmf || format == pdf::ImageFormat::Emf;
    // A JPEG file is embedded byte for byte, a metafile as drawing operations.
    if (metafile || format == pdf::ImageFormat::Jpeg) {
        const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
        result.image = engine.AddImageFromBytes(view);
        if (result.image) {
            // Drawn upright, as a decoded picture is.
            if (!metafile) engine.SetImageOrientation(pdf::ReadImageOrientation(span));
            // Only a JPEG whose colour space is DeviceRGB counts as keyable; a metafile never
            // does.
            result.keyable =
                !metafile && result.image->dictionary().IsName("ColorSpace", "DeviceRGB");
            return result;
        }
        if (metafile) {
            error = QStringLiteral("%1 cannot be used: %2")
                        .arg(described, QString::fromStdString(engine.lastImageError()));
            return result;
        }
        // A JPEG the engine refuses may still decode.
    }
    QImage rgba;
    // ImageError and bad_alloc from probing, loading, turning or converting end in an error
    // message instead of leaving the function.
    try {
        const imaging::ImageInfo info = imaging::ProbeImage(span);
        // The product is taken in long long so two large int sides cannot overflow. For example,
        // 10000 x 6000 is 60 million pixels, above the limit, and is refused before any pixel is
        // decoded.
        if (static_cast<long long>(info.Width) * info.Height > kMaxPicturePixels) {
            error = QStringLiteral("%1 is %2 x %3 pixels, more than a watermark takes")
                        .arg(described)
                        .arg(info.Width)
                        .arg(info.Height);
            return result;
        }
        imaging::Image picture = imaging::LoadImage(span);
        imaging::TurnUpright(picture);
        rgba = imaging::ToQImage(picture);
    } catch (const imaging::ImageError& e) {
        error = QStringLiteral("%1 cannot be decoded: %2")
                    .arg(described, QString::fromStdString(e.what()));
        return result;
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("%1 needs more memory than there is").arg(described);
        return result;
    }
    if (rgba.isNull()) {
        error = QStringLiteral("%1 cannot be decoded").arg(described);
        return result;
    }
    // SamplesOf reads four bytes per pixel, so any other format is converted first.
    if (rgba.format() != QImage::Format_RGBA8888) rgba.convertTo(QImage::Format_RGBA8888);
    pdf::TImageSamples samples = SamplesOf(rgba, keepRgb);
    // Drops the decoded image before the engine adds the samples, so its pixels are not held
    // alongside them.
    rgba = QImage();
    // Both flags are read from the samples before these are moved into the engine, and they stay
    // set even when adding fails.
    result.hasAlpha = !samples.alpha.empty();
    result.keyable = samples.channels == 3;
    result.image = engine.AddImageFromSamples(std::move(samples));
    if (!result.image)
        error = QStringLiteral("%1 could not be added to the document: %2")
                    .arg(described, QString::fromStdString(engine.lastImageError()));
    return result;
}

}  // namespace picadex
