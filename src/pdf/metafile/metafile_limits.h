// Limits that keep metafile conversion bounded on hostile files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pdf {

struct MetafileLimits {
    // Records read from one file; the rest are left out.
    std::uint32_t maxRecords = 1u << 20;
    // Object table entries (both formats store the count in 16 bits; this caps it further).
    std::uint32_t maxObjects = 1u << 16;
    // Nested saved device contexts.
    std::uint32_t maxSavedStates = 1024;
    // Clipping paths intersected at once; more are dropped (drawing stays unclipped by them).
    std::uint32_t maxClipPaths = 32;
    // Segments of the path between a begin-path and an end-path record.
    std::size_t maxPathSegments = 1u << 20;
    // Pixels of one embedded bitmap and of all of them together.
    std::uint64_t maxBitmapPixels = std::uint64_t{1} << 24;
    std::uint64_t maxTotalBitmapPixels = std::uint64_t{1} << 26;
    // Bitmaps drawn, each an image of the document however small.
    std::uint32_t maxBitmaps = 4096;
    // Bytes of drawing operators written for one metafile.
    std::size_t maxContentBytes = std::size_t{64} << 20;
};

}  // namespace pdf
