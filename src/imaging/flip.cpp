/*
 * Mirrors a loaded image in place through Magick; an image with nothing loaded is refused as an
 * invalid argument.
 */
#include "imaging/image_operations.h"
#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging {

void Flip(Image& image, FlipDirection direction) {
    if (image.isNull()) throw ImageError(ImageErrorKind::InvalidArgument, "no image to flip");
    internal::ImageImpl& impl = image.impl();
    internal::RunMagickOn(impl.pixels, impl.warnings, "flipping", [&] {
        // Magick's flop mirrors left-right, its flip top-bottom.
        if (direction == FlipDirection::Horizontal) {
            impl.pixels.flop();
        } else {
            impl.pixels.flip();
        }
    });
}

}  // namespace picadex::imaging
