/*
 * Inverts every channel of a loaded image in place through Magick, keeping the library's warnings
 * in the image; an empty image is refused.
 */
#include "imaging/image_operations.h"
#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging {

void Negative(Image& image) {
    if (image.isNull()) throw ImageError(ImageErrorKind::InvalidArgument, "no image to invert");
    internal::ImageImpl& impl = image.impl();
    internal::RunMagickOn(impl.pixels, impl.warnings, "inverting",
                          [&] { impl.pixels.negate(false); });
}

}  // namespace picadex::imaging
