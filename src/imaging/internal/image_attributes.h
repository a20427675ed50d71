// Private to the image layer: the coder used for a type code and the parameters read back from a
// decoded (or pinged) image.
#pragma once

#include <Magick++.h>

#include <cstdint>
#include <span>
#include <string>

#include "imaging/image_params.h"

namespace picadex::imaging::internal {

// The image library's coder for a type code; empty when it has none.
std::string CoderFor(int typeCode);

// Fills the parameters of page `page` of `file`, decoded into `image`.
ImageParams ReadParams(const Magick::Image& image, int typeCode, std::span<const uint8_t> file,
                       int page);

}  // namespace picadex::imaging::internal
