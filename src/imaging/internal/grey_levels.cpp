#include "imaging/internal/grey_levels.h"

#include <algorithm>

#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging::internal {

std::vector<uint8_t> GreyLevels(const Image& image) {
    if (image.isNull()) throw ImageError(ImageErrorKind::InvalidArgument, "no image");
    Magick::Image pixels = image.impl().pixels;  // shares the pixels; export needs non-const
    const size_t w = pixels.columns(), h = pixels.rows();
    std::vector<uint8_t> grey(w * h);
    // Row bands keep the RGBA copy small for large scans.
    const size_t band = std::max<size_t>(1, (4u << 20) / (w * 4));
    std::vector<uint8_t> rgba;
    std::vector<std::string> warnings;
    for (size_t y = 0; y < h; y += band) {
        const size_t rows = std::min(band, h - y);
        rgba.resize(w * rows * 4);
        RunMagick(warnings, "reading pixels", [&] {
            pixels.write(0, static_cast<ssize_t>(y), w, rows, "RGBA", Magick::CharPixel,
                         rgba.data());
        });
        for (size_t i = 0; i < w * rows; ++i) {
            const uint32_t r = rgba[4 * i], g = rgba[4 * i + 1], b = rgba[4 * i + 2];
            const uint32_t a = rgba[4 * i + 3];
            const uint32_t luma = (299 * r + 587 * g + 114 * b + 500) / 1000;
            grey[y * w + i] = static_cast<uint8_t>((luma * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return grey;
}

void SetGreyPixels(Image& image, const std::vector<uint8_t>& levels) {
    ImageImpl& impl = image.impl();
    const size_t w = impl.pixels.columns(), h = impl.pixels.rows();
    if (levels.size() != w * h) {
        throw ImageError(ImageErrorKind::InvalidArgument, "grey levels of the wrong size");
    }
    const double xres = impl.pixels.xResolution(), yres = impl.pixels.yResolution();
    const Magick::ResolutionType units = impl.pixels.resolutionUnits();
    // The levels hold the picture now: the old pixels go before the new ones take their room,
    // so a large scan needs one pixel cache, not two. A failure leaves no image at all.
    impl.pixels = Magick::Image();
    try {
        Magick::Image grey =
            PixelsFromSamples(w, h, "I", levels.data(), impl.warnings, "setting grey pixels");
        RunMagickOn(grey, impl.warnings, "setting grey pixels", [&] {
            grey.colorSpace(Magick::GRAYColorspace);
            grey.resolutionUnits(units);
            grey.modifyImage();
            grey.image()->x_resolution = xres;
            grey.image()->y_resolution = yres;
        });
        impl.pixels = grey;
    } catch (...) {
        impl.pixels = Magick::Image();
        impl.loaded = false;
        throw;
    }
}

}  // namespace picadex::imaging::internal
