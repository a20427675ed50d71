/*
 * Applies an image's orientation parameter (1 to 8) to its pixels with Magick flips and rotations.
 * It then records the image as upright, both in the pixels' orientation attribute and in the
 * parameters. DropOrientation only records upright and leaves the pixels as they are.
 */
#include <utility>

#include "imaging/image_operations.h"
#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging {

namespace {

// What a save writes follows the image's own orientation attribute, not the parameters.
void MarkUpright(internal::ImageImpl& impl) {
    internal::RunMagickOn(impl.pixels, impl.warnings, "setting the orientation",
                          [&] { impl.pixels.orientation(Magick::TopLeftOrientation); });
    // Both places are reset, since a save follows the pixels' attribute and the parameters would
    // otherwise disagree with it.
    impl.params.Orientation = 1;
}

}  // namespace

void TurnUpright(Image& image) {
    if (image.isNull()) throw ImageError(ImageErrorKind::InvalidArgument, "no image to turn");
    internal::ImageImpl& impl = image.impl();
    const int orientation = impl.params.Orientation;
    internal::RunMagickOn(impl.pixels, impl.warnings, "turning the photo upright", [&] {
        switch (orientation) {
            case 2:
                impl.pixels.flop();
                break;
            case 3:
                impl.pixels.rotate(180);
                break;
            case 4:
                impl.pixels.flip();
                break;
            case 5:
                impl.pixels.transpose();
                break;
            case 6:
                impl.pixels.rotate(90);  // clockwise
                break;
            case 7:
                impl.pixels.transverse();
                break;
            case 8:
                impl.pixels.rotate(270);
                break;
            default:
                // Orientation 1, or any unknown value, leaves the pixels and page offset
                // untouched; the image is still marked upright.
                return;
        }
        // Transverse leaves a negative canvas offset that the TIFF writer refuses.
        impl.pixels.page(Magick::Geometry(0, 0, 0, 0));
    });
    // Orientations 5 to 8 swap the axes, so the DPI values swap too: 300 x 600 becomes 600 x 300.
    if (orientation >= 5 && orientation <= 8) std::swap(impl.params.DpiX, impl.params.DpiY);
    MarkUpright(impl);
}

void DropOrientation(Image& image) {
    if (image.isNull()) return;
    MarkUpright(image.impl());
}

}  // namespace picadex::imaging
