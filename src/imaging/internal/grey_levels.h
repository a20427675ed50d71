// Private to the image layer: the grey levels both black-and-white conversions start from.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/image.h"

namespace picadex::imaging::internal {

// One byte per pixel, row by row: Rec. 601 luma, transparency laid over white.
std::vector<uint8_t> GreyLevels(const Image& image);

// Replaces the pixels by grey levels of the same size, keeping the resolution.
void SetGreyPixels(Image& image, const std::vector<uint8_t>& levels);

}  // namespace picadex::imaging::internal
