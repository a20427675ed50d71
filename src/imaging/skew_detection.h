// How far a scanned page is turned from level, found from the edges of its content.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/image.h"

namespace picadex::imaging {

struct SkewOptions {
    double AngleRange = 30;    // degrees looked at: half on either side of level, at most 90
    double Step = 0.1;         // degrees between the angles tried
    int DetectionWidth = 800;  // wider images are reduced to this width first
};

// The angle in degrees, counter-clockwise positive, by which the content is turned: turning
// the image by minus this angle levels it. 0 for an image without edges.
double DetectSkew(const Image& image, const SkewOptions& options = {});

// The same on an edge map (1 on an edge), `width` x `height`, row by row.
double DetectSkewOfEdges(std::span<const uint8_t> edges, int width, int height,
                         const SkewOptions& options = {});

}  // namespace picadex::imaging
