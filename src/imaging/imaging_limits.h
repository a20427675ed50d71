// The resource limits of the image layer, set once for the process.
#pragma once

#include <cstdint>

namespace picadex::imaging {

// Sized so that a 600-dpi A3 colour scan (7016 x 9921, about 70 megapixels) loads, while a
// file claiming an absurd size is refused from its header, before any pixel is decoded.
struct ImagingLimits {
    uint64_t MaxWidth = 16384;
    uint64_t MaxHeight = 16384;
    uint64_t MaxPixels = 120'000'000;
    uint64_t MemoryBytes = 1024ull << 20;  // pixel cache in memory
    uint64_t MapBytes = 2048ull << 20;     // pixel cache in memory-mapped files
    uint64_t DiskBytes = 4096ull << 20;    // pixel cache on disk
    uint64_t MaxFileBytes = 512ull << 20;  // the largest image file read
    uint64_t MaxPages = 10000;             // frames of one file
};

// Initialises the image library on first use and applies the limits. Safe to call again (the
// fuzzers tighten them). The defaults replace the resource limits of the library's system
// policy (its other rules stay); later calls can lower them, never raise them above the
// defaults. Call it once early in main(): starting the library sets an environment variable.
void ConfigureImaging(const ImagingLimits& limits);

// The limits in force, as the library took them; the first call applies the defaults.
const ImagingLimits& CurrentImagingLimits();

}  // namespace picadex::imaging
