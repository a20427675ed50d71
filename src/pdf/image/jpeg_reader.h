// Scans a JPEG file's header; the file itself is embedded unchanged with the DCTDecode filter.
#pragma once

#include <cstdint>
#include <span>

#include "pdf/image/image_data.h"
#include "pdf/image/image_limits.h"

namespace pdf {

struct JpegHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    int components = 3;
    int precision = 8;
    uint8_t frameMarker = 0;  // C0 baseline, C1 extended, C2 progressive
    bool adobeMarker = false;
    int jfifUnits = -1;  // -1: no JFIF segment
    uint16_t xDensity = 0;
    uint16_t yDensity = 0;
};

// Reads the header up to the first scan; raises ImageFormatError on a malformed header.
JpegHeader ScanJpegHeader(std::span<const uint8_t> file);

ImageResult ReadJpegImage(std::span<const uint8_t> file, const ImageLimits& limits = {});

}  // namespace pdf
