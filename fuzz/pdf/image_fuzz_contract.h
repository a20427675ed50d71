// What every image reader harness holds its reader to: an image within the limits, with a soft
// mask of the image's size, or an error that says why. Never a crash, a hang or memory beyond
// the limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "pdf/image/image_data.h"
#include "pdf/image/image_limits.h"

namespace pdf::fuzz {

// Limits tightened so the fuzzer spends its time on parsing, not on big pixel buffers.
inline ImageLimits TightLimits() {
    ImageLimits limits;
    limits.maxPixels = uint64_t{1} << 22;
    limits.maxTiffPages = 64;
    limits.maxGifBlocks = 64;
    return limits;
}

inline void CheckImageResult(const ImageResult& result, const ImageLimits& limits) {
    if (!result.ok()) {
        if (result.error().empty()) __builtin_trap();
        return;
    }
    const ImageXObjectData& image = result.image();
    const uint64_t pixels = uint64_t{image.width} * image.height;
    if (pixels > limits.maxPixels) __builtin_trap();
    if (!image.softMask.empty() && image.softMask.size() != pixels) __builtin_trap();
}

}  // namespace pdf::fuzz
