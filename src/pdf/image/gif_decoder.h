// Decodes GIF files into one RGB picture of the logical screen, with transparency as a soft mask.
#pragma once

#include <cstdint>
#include <span>

#include "pdf/image/decoded_bitmap.h"
#include "pdf/image/image_data.h"
#include "pdf/image/image_limits.h"

namespace pdf {

class TPDFGIFDecoder {
  public:
    explicit TPDFGIFDecoder(ImageLimits limits = {}) : limits_(limits) {}

    // Every image block is drawn onto the screen in file order, clipped to it; a transparent
    // index leaves the screen unpainted. The soft mask (only when the file uses a transparent
    // index) is 255 where some block painted and 0 elsewhere. Raises ImageFormatError.
    DecodedBitmap Decode(std::span<const uint8_t> file) const;

    ImageResult Read(std::span<const uint8_t> file) const;

  private:
    ImageLimits limits_;
};

}  // namespace pdf
