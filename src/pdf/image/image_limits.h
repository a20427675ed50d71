// Limits that keep the image readers bounded on hostile files.
#pragma once

#include <cstdint>

namespace pdf {

inline constexpr uint64_t kMaxImagePixels = uint64_t{1} << 28;
inline constexpr uint32_t kMaxTiffPages = 10000;
inline constexpr uint32_t kMaxGifBlocks = 10000;

// Pixels a file may leave unpainted (background) beyond what its data can paint: 16 M, a
// 4096 x 4096 picture. More would let a few bytes claim a picture of any size.
inline constexpr uint64_t kMaxUnpaintedPixels = uint64_t{1} << 24;

// Run-length BMP: a code pair paints at most 255 pixels from 2 bytes (an absolute run fewer).
inline constexpr uint64_t kRlePixelsPerByte = 128;

// GIF: an LZW code of w bits gives at most 2^w pixels, most per bit at 12 bits (4096 / 12 * 8).
inline constexpr uint64_t kGifPixelsPerLzwByte = 2731;

// TIFF: how many bytes of rows one byte of a compressed strip may give; strips that could not
// give their page's rows even so are refused. One LZW code (9 bits or more) gives at most 4096
// bytes, and a plain white strip really reaches about 1300 to 1; Deflate gives at most 1032 to 1;
// PackBits at most 128 bytes from 2.
inline constexpr uint64_t kMaxLzwExpansion = 4096;
inline constexpr uint64_t kMaxDeflateExpansion = 1032;
inline constexpr uint64_t kMaxPackBitsExpansion = 64;
// Strips that cannot give all of their page's bytes are padded with white up to this much (1 MiB);
// more is refused.
inline constexpr uint64_t kMaxTiffPaddingBytes = uint64_t{1} << 20;

// The limits one read runs under; fuzzers tighten them.
struct ImageLimits {
    uint64_t maxPixels = kMaxImagePixels;  // per image, checked before any pixel buffer exists
    uint32_t maxTiffPages = kMaxTiffPages;
    uint32_t maxGifBlocks = kMaxGifBlocks;
    uint64_t maxUnpaintedPixels = kMaxUnpaintedPixels;  // run-length BMP and GIF
    uint64_t maxTiffPaddingBytes = kMaxTiffPaddingBytes;
    // False when the caller embeds a JPEG from its file itself: the reader then checks the
    // file but leaves the data empty instead of copying it.
    bool copyJpegBytes = true;
};

}  // namespace pdf
