#include <algorithm>
#include <cmath>

#include "imaging/image_operations.h"
#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging {

namespace {

// The blur the mask is made with: a Gaussian of one pixel; radius 0 lets the library size
// the kernel from it.
constexpr double kMaskSigma = 1.0;

}  // namespace

void AutoSharp(Image& image, int intensity, double rate) {
    if (image.isNull()) throw ImageError(ImageErrorKind::InvalidArgument, "no image to sharpen");
    if (!std::isfinite(rate)) {
        throw ImageError(ImageErrorKind::InvalidArgument, "the sharpening rate is not a number");
    }
    const double amount = std::clamp(intensity, 0, 1000) / 100.0;
    if (amount == 0) return;
    internal::ImageImpl& impl = image.impl();
    internal::RunMagickOn(impl.pixels, impl.warnings, "sharpening", [&] {
        impl.pixels.unsharpmask(0, kMaskSigma, amount, std::clamp(rate, 0.0, 1.0));
    });
}

}  // namespace picadex::imaging
