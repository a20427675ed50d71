// The orientation and thumbnail read from a JPEG's Exif block or a TIFF's first directory,
// damaged ones too.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "pdf/image/exif_reader.h"

namespace pdf {
namespace {

using Bytes = std::vector<uint8_t>;

// Joins the parts in order.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A JPEG marker segment whose big-endian length counts its own two bytes plus the payload.
Bytes Segment(uint8_t marker, const Bytes& payload) {
    const size_t n = payload.size() + 2;
    return Cat(
        {{0xFF, marker, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n & 0xFF)}, payload});
}

// A TIFF structure whose first directory holds a dummy tag and one orientation entry.
Bytes Tiff(bool bigEndian, uint16_t value, uint16_t type = 3, uint32_t count = 1) {
    auto u16 = [&](uint16_t v) {
        return bigEndian ? Bytes{uint8_t(v >> 8), uint8_t(v)} : Bytes{uint8_t(v), uint8_t(v >> 8)};
    };
    auto u32 = [&](uint32_t v) {
        return bigEndian ? Bytes{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}
                         : Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    const Bytes order = bigEndian ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    // The first directory starts right after the 8-byte header at offset 8, and the orientation
    // occupies the first two bytes of its value field.
    return Cat({order, u16(42), u32(8), u16(2),                       // header, two entries
                u16(271), u16(2), u32(4), u32(0),                     // Make, not looked at
                u16(274), u16(type), u32(count), u16(value), u16(0),  // Orientation
                u32(0)});
}

const Bytes kSoi = {0xFF, 0xD8};
const Bytes kJfif = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
// Start of scan; the reader is expected to look for Exif blocks only before it.
const Bytes kScan = Segment(0xDA, {1, 1, 0, 0, 63, 0});

Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// APP1 segment carrying the Exif identifier, then the TIFF bytes.
Bytes Exif(const Bytes& tiff) {
    return Segment(0xE1, Cat({{'E', 'x', 'i', 'f', 0, 0}, tiff}));
}

TEST(ExifOrientation, ReadFromJpegAndTiff) {
    struct Case {
        std::string label;
        Bytes file;
        int expected;
    };
    std::vector<Case> cases;
    // Each value 1 to 8 is placed in a little-endian JPEG, a big-endian JPEG behind a JFIF block,
    // and a bare TIFF whose byte order follows the parity.
    for (int v = 1; v <= 8; ++v) {
        const auto value = static_cast<uint16_t>(v);
        cases.push_back({"jpeg little-endian " + std::to_string(v),
                         Cat({kSoi, Exif(Tiff(false, value)), kScan}), v});
        cases.push_back({"jpeg big-endian after JFIF " + std::to_string(v),
                         Cat({kSoi, kJfif, Exif(Tiff(true, value)), kScan}), v});
        cases.push_back({"tiff " + std::to_string(v), Tiff(v % 2 == 0, value), v});
    }
    const Bytes six = Exif(Tiff(false, 6));
    // All of these give 1 except two. The first of two Exif blocks wins (3), and a file that
    // breaks off after a complete Exif block still yields its 6. Cutting at 40 bytes ends the file
    // two bytes before the value.
    const Case odd[] = {
        {"no Exif block", Cat({kSoi, kJfif, kScan}), 1},
        {"value 0", Cat({kSoi, Exif(Tiff(false, 0)), kScan}), 1},
        {"value 9", Cat({kSoi, Exif(Tiff(true, 9)), kScan}), 1},
        {"stated as a long", Cat({kSoi, Exif(Tiff(false, 6, 4)), kScan}), 1},
        {"two values", Cat({kSoi, Exif(Tiff(false, 6, 3, 2)), kScan}), 1},
        {"after the scan starts", Cat({kSoi, kScan, six}), 1},
        {"the first Exif block counts", Cat({kSoi, Exif(Tiff(false, 3)), six, kScan}), 3},
        {"a prefix holding the block", Cat({kSoi, six, {0xFF, 0xDB, 0x00}}), 6},
        {"cut inside the entry", Cut(Cat({kSoi, six}), 40), 1},
        {"zero segment length", Cat({kSoi, {0xFF, 0xE1, 0x00, 0x00}, six}), 1},
        {"garbage between segments", Cat({kSoi, {0x00}, six}), 1},
        {"directory beyond the end",
         Cat({kSoi, Exif({'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F}), kScan}), 1},
        {"entry count beyond the end",
         Cat({kSoi, Exif({'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF}), kScan}), 1},
        {"BigTIFF", {'I', 'I', 43, 0, 8, 0, 0, 0}, 1},
        {"PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, 1},
        {"empty", {}, 1},
    };
    cases.insert(cases.end(), std::begin(odd), std::end(odd));
    for (const Case& c : cases) {
        EXPECT_EQ(ReadImageOrientation(c.file), c.expected) << c.label;
    }
}

// An Exif body whose second directory places `thumbnail` (little-endian) at `offset` (0: right
// after the directories) with the stated length.
Bytes WithThumbnail(const Bytes& thumbnail, uint32_t offset = 0, uint32_t length = 0) {
    // Always little-endian, like the 'II' header below.
    auto u16 = [](uint16_t v) { return Bytes{uint8_t(v), uint8_t(v >> 8)}; };
    auto u32 = [](uint32_t v) {
        return Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    // Thumbnail position: 8 bytes of header, 18 for the first directory (count, one entry, next
    // offset) and 30 for the second (count, two entries, next offset).
    const uint32_t after = 8 + 18 + 30;
    // The first directory's next offset of 26 (8 + 18) points to the second. Its tags 0x201 and
    // 0x202, the JPEG interchange format offset and length, both use type 4 (long), and a next
    // offset of 0 ends the chain.
    return Cat({{'I', 'I', 42, 0},
                u32(8),  // header
                u16(1),
                u16(274),
                u16(3),
                u32(1),
                u16(6),
                u16(0),
                u32(26),  // IFD0
                u16(2),
                u16(0x201),
                u16(4),
                u32(1),
                u32(offset ? offset : after),  // IFD1
                u16(0x202),
                u16(4),
                u32(1),
                u32(length ? length : static_cast<uint32_t>(thumbnail.size())),
                u32(0),
                thumbnail});
}

TEST(ExifThumbnail, FoundWithinTheBlockOnly) {
    // A minimal JPEG: SOI, an empty DQT segment, then EOI.
    const Bytes small = Cat({kSoi, {0xFF, 0xDB, 0, 2}, {0xFF, 0xD9}});
    const Bytes photo = Cat({kSoi, Exif(WithThumbnail(small)), kScan});
    // The span points into photo's bytes, so photo must outlive it; here it equals the thumbnail
    // bytes exactly.
    const std::span<const uint8_t> found = ReadExifThumbnail(photo);
    EXPECT_EQ(Bytes(found.begin(), found.end()), small);
    EXPECT_EQ(ReadImageOrientation(photo), 6);
    struct Case {
        const char* label;
        Bytes file;
    };
    // "Not a JPEG thumbnail" lacks the FF D8 start. The length 999 and the offset 0xFFFFFFF0 reach
    // outside the Exif block, and a bare TIFF is not searched. "Cut short" drops the scan and the
    // thumbnail's final FF D9, so the segment claims more bytes than the file holds.
    const Case none[] = {
        {"no second directory", Cat({kSoi, Exif(Tiff(false, 6)), kScan})},
        {"not a JPEG thumbnail", Cat({kSoi, Exif(WithThumbnail({1, 2, 3, 4})), kScan})},
        {"longer than the block", Cat({kSoi, Exif(WithThumbnail(small, 0, 999)), kScan})},
        {"beyond the block", Cat({kSoi, Exif(WithThumbnail(small, 0xFFFFFFF0u, 8)), kScan})},
        {"a TIFF file", WithThumbnail(small)},
        {"cut short", Cut(photo, photo.size() - kScan.size() - 2)},
    };
    for (const Case& c : none) EXPECT_TRUE(ReadExifThumbnail(c.file).empty()) << c.label;
}

TEST(ExifOrientation, SidesSwapForTheQuarterTurns) {
    // Values 5 to 8 swap sides; 0 and 9 fall outside the range and do not.
    for (int v = 0; v <= 9; ++v) EXPECT_EQ(OrientationSwapsSides(v), v >= 5 && v <= 8) << v;
}

}  // namespace
}  // namespace pdf
