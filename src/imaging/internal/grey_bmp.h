// Private to the image layer: 8-bit grey BMP files, written here because the library writes
// grey images as 24-bit colour BMPs.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace picadex::imaging::internal {

// A BMP with a 256-entry grey palette (entry i = level i) and rows bottom-up; `levels` holds
// width x height bytes row by row. Resolutions of 0 are left unstated.
std::vector<uint8_t> EncodeGreyBmp(std::span<const uint8_t> levels, uint32_t width, uint32_t height,
                                   double dpiX, double dpiY);

}  // namespace picadex::imaging::internal
