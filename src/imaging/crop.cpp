#include <algorithm>

#include "imaging/image_operations.h"
#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging {

void Crop(Image& image, int x1, int y1, int x2, int y2) {
    if (image.isNull()) throw ImageError(ImageErrorKind::InvalidArgument, "no image to crop");
    const int w = image.width(), h = image.height();
    const int left = std::clamp(std::min(x1, x2), 0, w), right = std::clamp(std::max(x1, x2), 0, w);
    const int top = std::clamp(std::min(y1, y2), 0, h), bottom = std::clamp(std::max(y1, y2), 0, h);
    if (right <= left || bottom <= top) {
        throw ImageError(ImageErrorKind::InvalidArgument, "the crop rectangle holds no pixels");
    }
    internal::ImageImpl& impl = image.impl();
    internal::RunMagickOn(impl.pixels, impl.warnings, "cropping", [&] {
        impl.pixels.crop(Magick::Geometry(static_cast<size_t>(right - left),
                                          static_cast<size_t>(bottom - top), left, top));
        impl.pixels.page(Magick::Geometry(0, 0, 0, 0));
    });
}

}  // namespace picadex::imaging
