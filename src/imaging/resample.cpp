/*
 * Resizes an image to an exact width and height through Magick, after checking the size against
 * the current imaging limits. Nearest-style filters point-sample; all others resize with the
 * mapped Magick filter.
 */
#include "imaging/image_operations.h"
#include "imaging/imaging_limits.h"
#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging {

namespace {

// The nearest Magick filter to each named one; None and Nearest sample without a filter.
Magick::FilterTypes MagickFilter(ResampleFilter filter) {
    switch (filter) {
        case ResampleFilter::Triangle:
        case ResampleFilter::Linear:
        case ResampleFilter::FastLinear:
        case ResampleFilter::Bilinear:
            return Magick::TriangleFilter;
        case ResampleFilter::Hermite:
            return Magick::HermiteFilter;
        case ResampleFilter::Bell:
            return Magick::QuadraticFilter;  // the quadratic B-spline
        case ResampleFilter::Spline:
            return Magick::SplineFilter;
        case ResampleFilter::Lanczos3:
            return Magick::LanczosFilter;  // three lobes
        case ResampleFilter::Mitchell:
            return Magick::MitchellFilter;
        case ResampleFilter::Bicubic:
            return Magick::CatromFilter;
        case ResampleFilter::None:
        case ResampleFilter::Nearest:
            break;
    }
    return Magick::PointFilter;
}

}  // namespace

ResampleFilter ResampleFilterFromCode(int code) {
    // Codes outside the enum's range, such as -1 or 99, fall back to FastLinear; the check takes
    // Bicubic to be the last value.
    if (code < 0 || code > static_cast<int>(ResampleFilter::Bicubic)) {
        return ResampleFilter::FastLinear;
    }
    return static_cast<ResampleFilter>(code);
}

void Resample(Image& image, int width, int height, ResampleFilter filter) {
    if (image.isNull()) throw ImageError(ImageErrorKind::InvalidArgument, "no image to resample");
    const ImagingLimits& limits = CurrentImagingLimits();
    // Sizes are compared in 64 bits: 50000 x 50000 is 2.5 billion pixels, past the int range, and
    // must still be checked against MaxPixels.
    if (width <= 0 || height <= 0 || static_cast<uint64_t>(width) > limits.MaxWidth ||
        static_cast<uint64_t>(height) > limits.MaxHeight ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > limits.MaxPixels) {
        throw ImageError(ImageErrorKind::InvalidArgument, "cannot resample to " +
                                                              std::to_string(width) + " x " +
                                                              std::to_string(height) + " pixels");
    }
    internal::ImageImpl& impl = image.impl();
    // Without the aspect flag Magick would fit inside the size keeping the ratio, so 800 x 800 on
    // a 4000 x 3000 image would give 800 x 600.
    Magick::Geometry size(static_cast<size_t>(width), static_cast<size_t>(height));
    size.aspect(true);  // exactly this size
    internal::RunMagickOn(impl.pixels, impl.warnings, "resampling", [&] {
        // sample copies whole pixels without a filter, the fast path for None and Nearest.
        if (filter == ResampleFilter::None || filter == ResampleFilter::Nearest) {
            impl.pixels.sample(size);
        } else {
            // The filter stays set on the image's pixels after the resize.
            impl.pixels.filterType(MagickFilter(filter));
            impl.pixels.resize(size);
        }
    });
}

}  // namespace picadex::imaging
