#include <algorithm>
#include <cmath>

#include "imaging/image_operations.h"
#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging {

void AdjustBrightnessContrast(Image& image, double brightness, double contrast) {
    if (image.isNull()) throw ImageError(ImageErrorKind::InvalidArgument, "no image to adjust");
    if (!std::isfinite(brightness) || !std::isfinite(contrast)) {
        throw ImageError(ImageErrorKind::InvalidArgument, "brightness or contrast is not a number");
    }
    brightness = std::clamp(brightness, -100.0, 100.0);
    contrast = std::clamp(contrast, -100.0, 100.0);
    if (brightness == 0 && contrast == 0) return;
    internal::ImageImpl& impl = image.impl();
    // The library's brightness-contrast takes the same percentages: a straight line through
    // mid grey whose slope follows the contrast, shifted by the brightness.
    internal::RunMagickOn(impl.pixels, impl.warnings, "adjusting brightness and contrast",
                          [&] { impl.pixels.brightnessContrast(brightness, contrast); });
}

}  // namespace picadex::imaging
