// Reads any supported image file into an image description: detects the format, runs its reader.
#pragma once

#include <cstdint>
#include <span>

#include "pdf/image/image_data.h"
#include "pdf/image/image_limits.h"

namespace pdf {

// pageIndex selects the page of a multi-page TIFF (1-based, clamped); other formats ignore it.
// Never throws: a file that cannot be read gives a failed result with a message.
ImageResult ReadImageXObject(std::span<const uint8_t> file, int pageIndex = 1,
                             const ImageLimits& limits = {});

}  // namespace pdf
