// Fuzzes the orientation reader: any bytes give a value 1 to 8, reading nothing outside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "pdf/image/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const int orientation = pdf::ReadImageOrientation(std::span<const uint8_t>(bytes, size));
    if (orientation < 1 || orientation > 8) std::abort();
    return 0;
}
