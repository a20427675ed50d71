// Fuzzes the TIFF reader: any input gives an image or an error result, never a crash, a hang or
// memory beyond the limits.
#include <cstddef>
#include <cstdint>
#include <span>

#include "pdf/image/tiff_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::span<const uint8_t> data(bytes, size);
    pdf::ImageLimits limits;
    limits.maxPixels = uint64_t{1} << 22;
    limits.maxTiffPages = 64;
    limits.maxGifBlocks = 64;
    [[maybe_unused]] const int page = size > 0 ? bytes[size - 1] % 4 : 1;
    pdf::ImageResult result = pdf::TPDFTIFF(limits).Read(data, page);
    if (result.ok()) {
        const pdf::ImageXObjectData& image = result.image();
        if (uint64_t{image.width} * image.height > limits.maxPixels) __builtin_trap();
        if (!image.softMask.empty() &&
            image.softMask.size() != uint64_t{image.width} * image.height) {
            __builtin_trap();
        }
    } else if (result.error().empty()) {
        __builtin_trap();
    }
    return 0;
}
