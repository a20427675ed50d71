// Private to the image layer: reads a few tags of one TIFF page through libtiff, because
// the decoder reports what it turned the pixels into rather than what the file holds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "imaging/image_params.h"

namespace picadex::imaging::internal {

struct TiffPageTags {
    int BitsPerSample = 1;  // TIFF default
    int SamplesPerPixel = 1;
    TiffCompression Compression = TiffCompression::None;
};

// The program's compression for a TIFF compression tag value (Group 3 options bit 0: 2-D).
TiffCompression TiffCompressionFromTag(uint32_t value, uint32_t t4Options);

// page is 0-based. Empty when the header or the page's directory cannot be read.
std::optional<TiffPageTags> ReadTiffPageTags(std::span<const uint8_t> file, int page);

}  // namespace picadex::imaging::internal
