// Images made from sample buffers without the library's one-call constructor, which asserts
// instead of failing when its pixel cache cannot be had.
#include <algorithm>

#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging::internal {

namespace {

// Uses the reason recorded in the raw image's exception, or a fixed text when there is none, and
// appends its description in parentheses.
std::string ReasonOf(const MagickCore::Image* image) {
    const MagickCore::ExceptionInfo& e = image->exception;
    std::string reason = e.reason ? e.reason : "the pixels could not be stored";
    if (e.description) reason += std::string(" (") + e.description + ")";
    return reason;
}

}  // namespace

// `samples` must hold width x height x map.size() bytes, row by row. An image of the wrong size
// after construction counts as LimitExceeded, the same as no image at all.
Magick::Image PixelsFromSamples(size_t width, size_t height, const std::string& map,
                                const uint8_t* samples, std::vector<std::string>& warnings,
                                const std::string& context) {
    if (width == 0 || height == 0 || map.empty()) {
        throw ImageError(ImageErrorKind::InvalidArgument, context + ": no pixels");
    }
    Magick::Image image;
    RunMagick(warnings, context, [&] {
        image = Magick::Image(Magick::Geometry(width, height), Magick::Color("black"));
    });
    RequirePixels(image, context);
    if (image.columns() != width || image.rows() != height) {
        throw ImageError(ImageErrorKind::LimitExceeded, context + ": the image was not made");
    }
    // Unshares the copy-on-write pixels before the raw image is changed directly.
    image.modifyImage();
    MagickCore::Image* raw = image.image();
    if (MagickCore::SetImageStorageClass(raw, MagickCore::DirectClass) == MagickCore::MagickFalse) {
        throw ImageError(ImageErrorKind::LimitExceeded, context + ": " + ReasonOf(raw));
    }
    // Row bands: each call touches a few megabytes of the cache at a time.
    const size_t rowBytes = width * map.size();
    // Each band is about 4 MiB: width 7016 with "RGB" gives 21048-byte rows and bands of 199 rows.
    const size_t band = std::max<size_t>(1, (4u << 20) / rowBytes);
    for (size_t y = 0; y < height; y += band) {
        const size_t rows = std::min(band, height - y);
        // Each band starts y x rowBytes into samples; a failed import reports the library's reason
        // as LimitExceeded.
        if (MagickCore::ImportImagePixels(raw, 0, static_cast<ssize_t>(y), width, rows, map.c_str(),
                                          MagickCore::CharPixel,
                                          samples + y * rowBytes) == MagickCore::MagickFalse) {
            throw ImageError(ImageErrorKind::LimitExceeded, context + ": " + ReasonOf(raw));
        }
    }
    return image;
}

}  // namespace picadex::imaging::internal
