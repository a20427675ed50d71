// Reads the directories of a TIFF file and turns one page into an image description.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pdf/image/image_data.h"
#include "pdf/image/image_limits.h"

namespace pdf {

enum class TiffCompression { None, CcittG3, CcittG4, Lzw, PackBits, Deflate, Unsupported };

// One image file directory, with every value and strip bounds-checked against the file.
struct TTIFFPage {
    uint32_t width = 0;
    uint32_t height = 0;
    TiffCompression compression = TiffCompression::None;
    uint32_t compressionCode = 1;
    uint32_t photometric = 0;
    bool minIsBlack = false;
    int32_t xResolution = 0;  // dots per inch, 0 when absent
    int32_t yResolution = 0;
    uint32_t rowsPerStrip = 0;  // already resolved: 1..height
    uint32_t bitsPerSample = 1;
    bool mixedBitsPerSample = false;
    uint32_t samplesPerPixel = 1;
    uint32_t predictor = 1;
    uint32_t fillOrder = 1;
    uint32_t planarConfig = 1;
    uint32_t group3Options = 0;
    bool tiled = false;
    std::vector<uint16_t> colorMap;  // red values, then green, then blue
    std::vector<std::span<const uint8_t>> strips;
    bool bigEndian = false;
};

// The directories of a file in chain order, and whether the chain ended at a broken link.
struct TiffDirectoryChain {
    std::vector<uint32_t> offsets;
    // The last link points at a directory that does not fit in the file: pages after it may
    // exist but cannot be reached.
    bool broken = false;
};

class TPDFTIFF {
  public:
    explicit TPDFTIFF(ImageLimits limits = {}) : limits_(limits) {}

    // The chain ends at 0, at a directory seen before, at one that does not fit in the file
    // (broken), or at the page limit. Raises ImageFormatError without the 42 marker.
    TiffDirectoryChain ReadDirectoryOffsets(std::span<const uint8_t> file) const;

    // Raises ImageFormatError for a directory it cannot read.
    TTIFFPage ReadPage(std::span<const uint8_t> file, uint32_t directoryOffset) const;

    // pageIndex is 1-based; below 1 reads page 1, past the end the last page. A page past a
    // broken link is refused instead: the file has it, or had it, but it cannot be read.
    ImageResult Read(std::span<const uint8_t> file, int pageIndex) const;

  private:
    ImageLimits limits_;
};

// Raises ImageFormatError for layouts it does not handle.
ImageXObjectData ConvertTiffPage(const TTIFFPage& page, const ImageLimits& limits);

}  // namespace pdf
