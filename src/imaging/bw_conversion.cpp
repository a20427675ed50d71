/*
 * Turns an image into pure black and white, either by a grey threshold (fixed or chosen
 * automatically) or by ordered dithering. Both paths first reduce the pixels to grey levels
 * through the internal helpers. MarkBilevel then stores the result as one-bit, one-sample pixels
 * and records that in the image's parameters.
 */
#include "imaging/image_operations.h"
#include "imaging/internal/grey_levels.h"
#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging {

namespace {

void MarkBilevel(Image& image) {
    internal::ImageImpl& impl = image.impl();
    internal::RunMagickOn(impl.pixels, impl.warnings, "making the image black and white", [&] {
        impl.pixels.type(Magick::BilevelType);
        impl.pixels.depth(1);
    });
    image.params().BitsPerSample = 1;
    image.params().SamplesPerPixel = 1;
}

}  // namespace

// A threshold outside 0..255 (for example -1) asks for an automatic choice by Otsu's method from
// the grey histogram. Levels below the threshold go black and the rest go white, so with 128,
// level 127 becomes 0 and level 128 becomes 255.
void ConvertToBWThreshold(Image& image, int threshold) {
    std::vector<uint8_t> levels = internal::GreyLevels(image);
    if (threshold < 0 || threshold > 255) {
        std::array<uint64_t, 256> histogram{};
        for (uint8_t level : levels) ++histogram[level];
        // Otsu's class boundary is the last level of the dark class.
        threshold = OtsuThreshold(histogram) + 1;
    }
    for (uint8_t& level : levels) level = level < threshold ? 0 : 255;
    internal::SetGreyPixels(image, levels);
    MarkBilevel(image);
}

void ConvertToBWOrdered(Image& image) {
    // The grey levels are written back first, so the 8x8 ordered dither works on grey rather than
    // on colour.
    internal::SetGreyPixels(image, internal::GreyLevels(image));
    internal::ImageImpl& impl = image.impl();
    internal::RunMagickOn(impl.pixels, impl.warnings, "dithering",
                          [&] { impl.pixels.orderedDither("o8x8"); });
    MarkBilevel(image);
}

}  // namespace picadex::imaging
