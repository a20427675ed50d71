// How large a page a backend may announce before the scan is refused.
#pragma once

#include <cstdint>

namespace picadex::scan {

// The image layer's own limits (a 600-dpi A3 colour page fits); the bytes bound the buffer of
// one page as the device sends it, before it is written.
struct TScanLimits {
    int64_t MaxWidth = 16384;
    int64_t MaxHeight = 16384;
    int64_t MaxPixels = 120'000'000;
    int64_t MaxBytes = int64_t{768} << 20;
};

}  // namespace picadex::scan
