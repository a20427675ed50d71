#include "pdf/image/exif_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "pdf/image/byte_reader.h"
#include "pdf/image/image_error.h"

namespace pdf {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kThumbnailOffsetTag = 0x0201;
constexpr std::uint16_t kThumbnailLengthTag = 0x0202;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint8_t kExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};

bool IsJpeg(std::span<const std::uint8_t> file) {
    return file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF;
}

// One directory entry whose value fits in its four bytes.
struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
};

// Reads the header and positions `r` at directory `index` (0 or 1). False when the structure is
// not a classic TIFF or has no such directory.
bool SeekDirectory(ByteReader& r, int index) {
    const std::uint8_t first = r.u8(), second = r.u8();
    if (first == 'I' && second == 'I') {
        r.setOrder(ByteOrder::LittleEndian);
    } else if (first != 'M' || second != 'M') {
        return false;
    }
    if (r.u16() != 42) return false;  // BigTIFF and others state nothing here
    std::uint32_t offset = r.u32();
    for (int i = 0; i < index; ++i) {
        r.seek(offset);
        r.skip(std::uint64_t{r.u16()} * 12);
        offset = r.u32();
        if (offset == 0) return false;
    }
    r.seek(offset);
    return true;
}

// The entry `tag` of the directory at the reader's position.
std::optional<Entry> FindEntry(ByteReader& r, std::uint16_t tag) {
    const std::uint16_t count = r.u16();
    // Entries run in tag order, but a damaged file may not; each is looked at once.
    for (std::uint16_t i = 0; i < count; ++i) {
        Entry e;
        e.tag = r.u16();
        e.type = r.u16();
        e.count = r.u32();
        e.value = e.type == kTypeShort ? r.u16() : r.u32();
        if (e.type == kTypeShort) r.skip(2);
        if (e.tag == tag) return e;
    }
    return std::nullopt;
}

int TiffOrientation(std::span<const std::uint8_t> tiff) {
    ByteReader r(tiff);
    if (!SeekDirectory(r, 0)) return kOrientationUpright;
    const std::optional<Entry> e = FindEntry(r, kOrientationTag);
    if (!e || e->type != kTypeShort || e->count != 1 || e->value < 1 || e->value > 8) {
        return kOrientationUpright;
    }
    return static_cast<int>(e->value);
}

std::span<const std::uint8_t> TiffThumbnail(std::span<const std::uint8_t> tiff) {
    std::optional<Entry> offset, length;
    for (const std::uint16_t tag : {kThumbnailOffsetTag, kThumbnailLengthTag}) {
        ByteReader r(tiff);
        if (!SeekDirectory(r, 1)) return {};
        (tag == kThumbnailOffsetTag ? offset : length) = FindEntry(r, tag);
    }
    if (!offset || !length || offset->count != 1 || length->count != 1 ||
        (offset->type != kTypeLong && offset->type != kTypeShort) ||
        (length->type != kTypeLong && length->type != kTypeShort)) {
        return {};
    }
    const std::span<const std::uint8_t> thumbnail =
        ByteReader(tiff).slice(offset->value, length->value);
    return IsJpeg(thumbnail) ? thumbnail : std::span<const std::uint8_t>();
}

// The TIFF structure inside the first Exif block of a JPEG file; empty when there is none. A
// block cut short by the end of the data is returned as far as it goes.
std::span<const std::uint8_t> ExifBlock(std::span<const std::uint8_t> jpeg) {
    ByteReader r(jpeg);
    r.skip(2);  // SOI
    while (!r.atEnd()) {
        if (r.u8() != 0xFF) return {};  // not a marker: damaged
        std::uint8_t marker = r.u8();
        while (marker == 0xFF) marker = r.u8();                              // fill bytes
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xDA || marker == 0xD9) return {};                     // the scan: too late
        const std::uint16_t length = r.u16();
        if (length < 2) return {};
        const std::size_t body = std::min<std::size_t>(length - 2u, r.remaining());
        const std::span<const std::uint8_t> segment = r.bytes(body);
        if (marker == 0xE1 && segment.size() >= sizeof kExifSignature &&
            std::memcmp(segment.data(), kExifSignature, sizeof kExifSignature) == 0) {
            // The first Exif block is the one readers honour.
            return segment.subspan(sizeof kExifSignature);
        }
    }
    return {};
}

bool IsTiff(std::span<const std::uint8_t> file) {
    return file.size() >= 4 && ((file[0] == 'I' && file[1] == 'I' && file[2] == 42) ||
                                (file[0] == 'M' && file[1] == 'M' && file[3] == 42));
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
        if (IsJpeg(file)) return TiffOrientation(ExifBlock(file));
        if (IsTiff(file)) return TiffOrientation(file);
    } catch (const ImageFormatError&) {
    }
    return kOrientationUpright;
}

std::span<const std::uint8_t> ReadExifThumbnail(std::span<const std::uint8_t> file) {
    try {
        if (IsJpeg(file)) return TiffThumbnail(ExifBlock(file));
    } catch (const ImageFormatError&) {
    }
    return {};
}

}  // namespace pdf
