/*
 * Turns an image in place by any finite angle through Magick, counter-clockwise for positive
 * degrees. The uncovered corners are filled with a chosen colour, and the options choose how
 * pixels are sampled.
 */
#include <cmath>

#include "imaging/image_operations.h"
#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging {

void Rotate(Image& image, double degrees, const RotateOptions& options) {
    if (image.isNull()) throw ImageError(ImageErrorKind::InvalidArgument, "no image to rotate");
    if (!std::isfinite(degrees)) {
        throw ImageError(ImageErrorKind::InvalidArgument, "the angle is not a number");
    }
    internal::ImageImpl& impl = image.impl();
    internal::RunMagickOn(impl.pixels, impl.warnings, "rotating", [&] {
        // Background is read as 0xRRGGBB: 0xFF8000 gives red 1.0, green about 0.5 and blue 0, and
        // higher bits are ignored.
        const uint32_t bg = options.Background;
        impl.pixels.backgroundColor(Magick::ColorRGB(
            ((bg >> 16) & 0xFF) / 255.0, ((bg >> 8) & 0xFF) / 255.0, (bg & 0xFF) / 255.0));
        switch (options.Interpolation) {
            case RotateInterpolation::Fast:
                // Fast samples the nearest pixel unless antialiasing is asked for.
                impl.pixels.interpolate(options.Antialias
                                            ? Magick::BilinearInterpolatePixel
                                            : Magick::NearestNeighborInterpolatePixel);
                break;
            case RotateInterpolation::Bilinear:
                impl.pixels.interpolate(Magick::BilinearInterpolatePixel);
                break;
            case RotateInterpolation::Bicubic:
                impl.pixels.interpolate(Magick::BicubicInterpolatePixel);
                break;
        }
        // Magick turns clockwise for positive angles.
        impl.pixels.rotate(-degrees);
        // Resets the page geometry the rotation leaves, so the result starts at the origin.
        impl.pixels.page(Magick::Geometry(0, 0, 0, 0));
    });
}

}  // namespace picadex::imaging
