// Edge detection by the Shen-Castan method, on grey levels or on an image.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/image.h"

namespace picadex::imaging {

struct ShenCastanOptions {
    double Ratio = 0.99;     // share of all pixels below the high threshold
    double Smoothing = 0.9;  // the filter's b, 0 < b < 1: larger smooths more
    int WindowSize = 7;      // side of the square the adaptive gradient is measured in
    bool Hysteresis = true;  // weak edges (half the high threshold) kept where they touch strong
};

// One byte per pixel, 1 on an edge and 0 elsewhere, for `width` x `height` grey levels given row
// by row. The edges are one pixel wide by construction and not thinned further.
std::vector<uint8_t> ShenCastanEdges(std::span<const uint8_t> grey, int width, int height,
                                     const ShenCastanOptions& options = {});

// Replaces the image by its edges, black on white; 1 bit per sample, 1 sample per pixel.
void EdgeDetect(Image& image, const ShenCastanOptions& options = {});

}  // namespace picadex::imaging
