// Limits that keep the image readers bounded on hostile files.
#pragma once

#include <cstdint>

namespace pdf {

inline constexpr uint64_t kMaxImagePixels = uint64_t{1} << 28;
inline constexpr uint32_t kMaxTiffPages = 10000;
inline constexpr uint32_t kMaxGifBlocks = 10000;

// The limits one read runs under; fuzzers tighten them.
struct ImageLimits {
    uint64_t maxPixels = kMaxImagePixels;  // per image, checked before any pixel buffer exists
    uint32_t maxTiffPages = kMaxTiffPages;
    uint32_t maxGifBlocks = kMaxGifBlocks;
};

}  // namespace pdf
