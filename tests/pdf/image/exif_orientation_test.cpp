// The orientation read from a JPEG's Exif block or a TIFF's first directory, damaged ones too.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "pdf/image/exif_orientation.h"

namespace pdf {
namespace {

using Bytes = std::vector<uint8_t>;

// Joins the parts in order.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A JPEG marker segment: FF, the marker, then a big-endian length that counts its own two bytes
// plus the payload.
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
    // Offset 8 places the directory right after the 8-byte header; the orientation value fills the
    // first two bytes of its 4-byte value field.
    return Cat({order, u16(42), u32(8), u16(2),                       // header, two entries
                u16(271), u16(2), u32(4), u32(0),                     // Make, not looked at
                u16(274), u16(type), u32(count), u16(value), u16(0),  // Orientation
                u32(0)});
}

const Bytes kSoi = {0xFF, 0xD8};
const Bytes kJfif = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
// Start of scan; metadata after it must not be read, as the "after the scan starts" case checks.
const Bytes kScan = Segment(0xDA, {1, 1, 0, 0, 63, 0});

Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// An APP1 segment with the Exif identifier ahead of the TIFF structure.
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
    // Values 1 to 8 each appear in three containers; the bare TIFF switches byte order with the
    // value's parity.
    for (int v = 1; v <= 8; ++v) {
        const auto value = static_cast<uint16_t>(v);
        cases.push_back({"jpeg little-endian " + std::to_string(v),
                         Cat({kSoi, Exif(Tiff(false, value)), kScan}), v});
        cases.push_back({"jpeg big-endian after JFIF " + std::to_string(v),
                         Cat({kSoi, kJfif, Exif(Tiff(true, value)), kScan}), v});
        cases.push_back({"tiff " + std::to_string(v), Tiff(v % 2 == 0, value), v});
    }
    const Bytes six = Exif(Tiff(false, 6));
    // Every damaged, unsupported or missing case yields 1. "Cut inside the entry" ends at byte 40,
    // while the value sits at 42: 12 bytes of SOI, segment header and identifier, then 30 into the
    // TIFF data. "Garbage between segments" and "zero segment length" stop the segment walk before
    // the valid block.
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

TEST(ExifOrientation, SidesSwapForTheQuarterTurns) {
    // Only values 5 to 8 exchange width and height.
    for (int v = 0; v <= 9; ++v) EXPECT_EQ(OrientationSwapsSides(v), v >= 5 && v <= 8) << v;
}

}  // namespace
}  // namespace pdf
