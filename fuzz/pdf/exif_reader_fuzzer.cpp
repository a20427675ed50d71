// Fuzzes the Exif reader: any bytes give an orientation 1 to 8 and a thumbnail that is either
// empty or a part of the bytes, reading nothing outside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "pdf/image/exif_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::span<const uint8_t> data(bytes, size);
    const int orientation = pdf::ReadImageOrientation(data);
    if (orientation < 1 || orientation > 8) std::abort();
    const std::span<const uint8_t> thumbnail = pdf::ReadExifThumbnail(data);
    if (!thumbnail.empty() &&
        (thumbnail.data() < bytes || thumbnail.data() + thumbnail.size() > bytes + size)) {
        std::abort();
    }
    return 0;
}
