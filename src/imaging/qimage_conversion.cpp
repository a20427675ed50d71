/*
 * Copies Magick pixels row by row into a QImage, optionally shrunk first on a shared copy, and
 * goes back by packing a QImage into RGBA samples. Resolution travels both ways, converting
 * between dots per meter and dots per inch. Oriented only rearranges a QImage by quarter turns and
 * mirrors.
 */
#include "imaging/qimage_conversion.h"

#include <QTransform>

#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging {

namespace {

// Inches in one meter, 1 / 0.0254.
constexpr double kInchesPerMeter = 39.37007874015748;

}  // namespace

QImage ToQImage(const Image& image, QSize maxSize) {
    if (image.isNull()) return {};
    Magick::Image pixels = image.impl().pixels;  // shares; changed only as a copy
    std::vector<std::string> warnings;
    // Only shrinks: a 4000 x 3000 image in 800 x 800 becomes 800 x 600, while a 600 x 400 one is
    // left alone.
    if (maxSize.isValid() && !maxSize.isEmpty() &&
        (image.width() > maxSize.width() || image.height() > maxSize.height())) {
        internal::RunMagickOn(pixels, warnings, "scaling the preview", [&] {
            pixels.thumbnail(Magick::Geometry(static_cast<size_t>(maxSize.width()),
                                              static_cast<size_t>(maxSize.height())));
        });
    }
    const int w = static_cast<int>(pixels.columns()), h = static_cast<int>(pixels.rows());
    QImage out(w, h, image.hasAlpha() ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    // A null QImage here means the allocation failed, so an empty QImage is returned.
    if (out.isNull()) return {};
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        internal::RunMagick(warnings, "reading pixels", [&] {
            pixels.write(0, y, static_cast<size_t>(w), 1, "RGBA", Magick::CharPixel, row.data());
        });
        // Each row goes through scanLine so that QImage's own row stride is respected.
        std::memcpy(out.scanLine(y), row.data(), row.size());
    }
    const ImageParams& p = image.params();
    // 300 dpi times 39.37 gives 11811.02, stored as 11811 dots per meter.
    if (p.DpiX > 0) out.setDotsPerMeterX(static_cast<int>(std::lround(p.DpiX * kInchesPerMeter)));
    if (p.DpiY > 0) out.setDotsPerMeterY(static_cast<int>(std::lround(p.DpiY * kInchesPerMeter)));
    return out;
}

QImage Oriented(const QImage& image, int orientation) {
    // A quarter turn of a QTransform is exact: Qt moves whole pixels for multiples of 90.
    switch (orientation) {
        case 2:
            return image.mirrored(true, false);
        case 3:
            return image.mirrored(true, true);
        case 4:
            return image.mirrored(false, true);
        case 5:
            return image.transformed(QTransform().rotate(90)).mirrored(true, false);
        case 6:
            // Exif 6: a positive QTransform rotation turns clockwise on screen, since y points
            // down.
            return image.transformed(QTransform().rotate(90));
        case 7:
            return image.transformed(QTransform().rotate(270)).mirrored(true, false);
        case 8:
            return image.transformed(QTransform().rotate(270));
        default:
            return image;
    }
}

Image FromQImage(const QImage& source) {
    if (source.isNull()) throw ImageError(ImageErrorKind::InvalidArgument, "empty QImage");
    const QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
    const size_t w = static_cast<size_t>(rgba.width()), h = static_cast<size_t>(rgba.height());
    std::vector<uint8_t> packed(w * h * 4);
    for (size_t y = 0; y < h; ++y) {
        // Copies only w * 4 bytes of each row, dropping any scanline padding, so the samples end
        // up packed.
        std::memcpy(packed.data() + y * w * 4, rgba.constScanLine(static_cast<int>(y)), w * 4);
    }
    Image result;
    internal::ImageImpl& impl = result.impl();
    const bool alpha = source.hasAlphaChannel();
    impl.pixels = internal::PixelsFromSamples(w, h, "RGBA", packed.data(), impl.warnings,
                                              "converting the picture");
    internal::RunMagickOn(impl.pixels, impl.warnings, "converting the picture",
                          [&] { impl.pixels.matte(alpha); });
    impl.loaded = true;
    impl.params = ImageParams{};
    impl.params.SamplesPerPixel = alpha ? 4 : 3;
    // 11811 dots per meter gives about 300 dpi back; the value is not rounded.
    impl.params.DpiX = source.dotsPerMeterX() / kInchesPerMeter;
    impl.params.DpiY = source.dotsPerMeterY() / kInchesPerMeter;
    return result;
}

}  // namespace picadex::imaging
