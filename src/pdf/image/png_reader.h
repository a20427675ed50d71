// Reads PNG files: unfiltered, de-interlaced colour samples plus an alpha plane when transparent.
#pragma once

#include <cstdint>
#include <span>

#include "pdf/image/image_data.h"
#include "pdf/image/image_limits.h"

namespace pdf {

class TPNGReader {
  public:
    explicit TPNGReader(ImageLimits limits = {}) : limits_(limits) {}

    // The colour samples (alpha removed) in the file's bit depth; the alpha of colour types 4
    // and 6 and the tRNS transparency become softMask when any pixel is not fully opaque.
    ImageResult Read(std::span<const uint8_t> file) const;

  private:
    ImageLimits limits_;
};

}  // namespace pdf
