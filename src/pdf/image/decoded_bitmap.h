// Pixels decoded from a BMP, GIF or TIFF page, before they become image samples.
#pragma once

#include <cstdint>
#include <vector>

#include "pdf/image/image_data.h"

namespace pdf {

struct DecodedBitmap {
    enum class Format {
        Bilevel,  // rows of ceil(width / 8) bytes, most significant bit first
        Gray8,
        Rgb24,
        Cmyk32,
    };
    uint32_t width = 0;
    uint32_t height = 0;
    Format format = Format::Rgb24;
    bool zeroIsBlack = true;        // Bilevel: a 0 bit paints black
    std::vector<uint8_t> samples;   // rows top to bottom, no padding except Bilevel rows
    std::vector<uint8_t> softMask;  // width * height alpha bytes, or empty
};

// Turns decoded pixels into an image description: sample bytes, colour space, Decode array.
ImageXObjectData ConvertBitmap(DecodedBitmap bitmap, ImageKind kind, FlatePolicy flate);

}  // namespace pdf
