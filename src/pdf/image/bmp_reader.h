// Decodes Windows and OS/2 bitmap files.
#pragma once

#include <cstdint>
#include <span>

#include "pdf/image/decoded_bitmap.h"
#include "pdf/image/image_data.h"
#include "pdf/image/image_limits.h"

namespace pdf {

struct BmpResolution {
    int32_t horizontal = 0;
    int32_t vertical = 0;
    int32_t units = 0;
};

// Raises ImageFormatError for a file it cannot decode.
DecodedBitmap DecodeBmp(std::span<const uint8_t> file, const ImageLimits& limits);

// The resolution from the header's pixels-per-metre fields (headers of 40 bytes or more only).
BmpResolution ReadBmpResolution(std::span<const uint8_t> file);

ImageResult ReadBmpImage(std::span<const uint8_t> file, const ImageLimits& limits = {});

}  // namespace pdf
