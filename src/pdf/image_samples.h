// Decoded pixels handed to the engine as an image, with their alpha as an 8-bit soft mask.
#pragma once

#include <cstdint>
#include <vector>

#include "pdf/image_resource.h"

namespace pdf {

// 8-bit samples, rows top to bottom without padding.
struct TImageSamples {
    int width = 0;
    int height = 0;
    int channels = 3;                // 1 grey, 3 red green blue
    std::vector<std::uint8_t> data;  // width * height * channels bytes
    // width * height bytes of alpha, 0 transparent, 255 opaque; empty: the picture is opaque.
    std::vector<std::uint8_t> alpha;
};

// Adds the samples as an image XObject, Flate-compressed when the document compresses images,
// and the alpha as its /SMask (DeviceGray, 8 bits, always compressed). Refuses samples whose
// sizes do not match or that exceed the image readers' pixel limit.
AddImageResult AddImageSamples(TPDFDocument& document, TImageSamples samples);

}  // namespace pdf
