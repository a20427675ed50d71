#include "pdf/image/exif_orientation.h"

#include <algorithm>
#include <cstring>

#include "pdf/image/byte_reader.h"
#include "pdf/image/image_error.h"

namespace pdf {
namespace {

constexpr std::uint16_t kOrientationTag = 274;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint8_t kExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};

int TiffOrientation(std::span<const std::uint8_t> tiff) {
    ByteReader r(tiff);
    const std::uint8_t first = r.u8(), second = r.u8();
    if (first == 'I' && second == 'I') {
        r.setOrder(ByteOrder::LittleEndian);
    } else if (first != 'M' || second != 'M') {
        return kOrientationUpright;
    }
    if (r.u16() != 42) return kOrientationUpright;  // BigTIFF and others state none here
    r.seek(r.u32());
    const std::uint16_t count = r.u16();
    // Entries run in tag order, but a damaged file may not; each is looked at once.
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint16_t tag = r.u16();
        const std::uint16_t type = r.u16();
        const std::uint32_t values = r.u32();
        const std::uint16_t value = r.u16();
        r.skip(2);
        if (tag != kOrientationTag) continue;
        if (type != kTypeShort || values != 1 || value < 1 || value > 8) break;
        return value;
    }
    return kOrientationUpright;
}

int JpegOrientation(std::span<const std::uint8_t> jpeg) {
    ByteReader r(jpeg);
    r.skip(2);  // SOI
    while (!r.atEnd()) {
        if (r.u8() != 0xFF) return kOrientationUpright;  // not a marker: damaged
        std::uint8_t marker = r.u8();
        while (marker == 0xFF) marker = r.u8();                              // fill bytes
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xDA || marker == 0xD9) return kOrientationUpright;    // the scan: too late
        const std::uint16_t length = r.u16();
        if (length < 2) return kOrientationUpright;
        // A segment cut short by the end of the data is read as far as it goes.
        const std::size_t body = std::min<std::size_t>(length - 2u, r.remaining());
        const std::span<const std::uint8_t> segment = r.bytes(body);
        if (marker == 0xE1 && segment.size() >= sizeof kExifSignature &&
            std::memcmp(segment.data(), kExifSignature, sizeof kExifSignature) == 0) {
            // The first Exif block is the one readers honour.
            return TiffOrientation(segment.subspan(sizeof kExifSignature));
        }
    }
    return kOrientationUpright;
}

}  // namespace

int ReadTiffOrientation(std::span<const std::uint8_t> tiff) {
    try {
        return TiffOrientation(tiff);
    } catch (const ImageFormatError&) {
        return kOrientationUpright;
    }
}

int ReadImageOrientation(std::span<const std::uint8_t> file) {
    try {
        if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) {
            return JpegOrientation(file);
        }
        if (file.size() >= 4 && ((file[0] == 'I' && file[1] == 'I' && file[2] == 42) ||
                                 (file[0] == 'M' && file[1] == 'M' && file[3] == 42))) {
            return TiffOrientation(file);
        }
    } catch (const ImageFormatError&) {
    }
    return kOrientationUpright;
}

}  // namespace pdf
