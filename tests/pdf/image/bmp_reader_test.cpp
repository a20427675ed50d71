/*
 * Tests the BMP reader on three kinds of input. The first is files ImageMagick writes from a
 * shared picture in several depths and compressions. The second is files MakeBmp assembles field
 * by field for layouts ImageMagick does not write. The third is hand-written run-length code
 * streams. The first two kinds are compared sample by sample, after conversion to RGB, with
 * ImageMagick's own decoding of the same file. The remaining tests check exact decoded bytes,
 * resolution fields, the bound on how many pixels run-length codes may claim, and a list of files
 * the reader must refuse.
 */
#include <gtest/gtest.h>

#include "image/image_test_support.h"
#include "pdf/image/bmp_reader.h"

namespace pdf {
namespace {

const std::string kPic = test::kPicture;

// One ImageMagick case. The name gives both the fixture file name and the test name, args go to
// ImageMagick as they are, and colorSpace is what the reader must report.
struct BmpFixture {
    const char* name;
    std::string args;
    int bits;  // expected bit count in the file
    ImageColorSpace colorSpace;
};

// Only the monochrome file is expected as DeviceGray; every palette or direct-colour file here is
// expected as DeviceRGB.
const BmpFixture kFixtures[] = {
    {"bilevel", kPic + " -monochrome", 1, ImageColorSpace::DeviceGray},
    {"palette4", kPic + " -colors 16", 4, ImageColorSpace::DeviceRGB},
    {"palette8", kPic + " -colors 100 -compress none", 8, ImageColorSpace::DeviceRGB},
    {"rle8", kPic + " -colors 100 -compress RLE", 8, ImageColorSpace::DeviceRGB},
    {"rgb24_v3", kPic + " -define bmp:format=bmp3", 24, ImageColorSpace::DeviceRGB},
    {"rgb24_v5", kPic, 24, ImageColorSpace::DeviceRGB},
    {"rgb565", kPic + " -define bmp:subtype=RGB565", 16, ImageColorSpace::DeviceRGB},
    {"rgb555", kPic + " -define bmp:subtype=RGB555", 16, ImageColorSpace::DeviceRGB},
    {"argb32", kPic + " -alpha set -channel A -evaluate set 50% +channel", 32,
     ImageColorSpace::DeviceRGB},
};

class BmpDecode : public ::testing::TestWithParam<BmpFixture> {};

TEST_P(BmpDecode, MatchesImageMagick) {
    const BmpFixture& c = GetParam();
    auto file = test::Magick(std::string("bmp_") + c.name + ".bmp", c.args);
    auto bytes = test::ReadBytes(file);
    // More than 30 bytes guarantees that bytes[28] exists for the check below.
    ASSERT_GT(bytes.size(), 30u);
    // Offset 28 is the bit count field: 14 bytes of file header plus 4 for header size, 4 for
    // width, 4 for height and 2 for planes. If ImageMagick picks another depth, the case fails
    // here instead of quietly testing a different layout.
    ASSERT_EQ(bytes[28], c.bits) << "fixture has another bit count";
    ImageResult r = ReadBmpImage(bytes);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.image().kind, ImageKind::Bitmap);
    EXPECT_EQ(r.image().colorSpace, c.colorSpace);
    EXPECT_EQ(r.image().flate, FlatePolicy::WhenCompressing);
    EXPECT_TRUE(r.image().softMask.empty());
    // Differences counts mismatching samples, so 0 means every RGB sample equals ImageMagick's
    // decoding.
    EXPECT_EQ(test::Differences(test::AsRgb(r.image()), test::MagickSamples(file)), 0u);
}

// Names each instantiation after its fixture so a failure reads as, for example, .../rle8.
INSTANTIATE_TEST_SUITE_P(Fixtures, BmpDecode, ::testing::ValuesIn(kFixtures),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A bitmap file built field by field, for layouts ImageMagick does not write.
struct BmpLayout {
    // 12 selects the OS/2 core header with 16-bit width and height and no further fields. Any
    // other value writes the 40-byte layout and then pads with zeros, or cuts, to this size.
    uint32_t headerSize = 40;
    int32_t width = 13;
    int32_t height = 7;  // negative: top-down
    uint16_t bits = 24;
    uint32_t compression = 0;
    std::vector<uint8_t> palette;  // blue, green, red(, reserved) per entry as stored
    std::vector<uint8_t> masks;    // after a 40-byte header
    std::vector<uint8_t> pixels;   // as stored
    // Written only by the non-core layout, so the 12-byte cases carry no resolution.
    int32_t xPerMetre = 0;
    int32_t yPerMetre = 0;
};

// Little-endian: low byte first.
void Put16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so 0x01020304 is stored as 04 03 02 01.
void Put32(std::vector<uint8_t>& o, uint32_t v) {
    Put16(o, v & 0xFFFF);
    Put16(o, v >> 16);
}

// Writes file header, info header, masks, palette and pixels in that order. The pixel offset and
// file size come from the vectors' sizes, so only the layout's own fields (width, height, bits,
// compression) can disagree with the data.
std::vector<uint8_t> MakeBmp(const BmpLayout& s) {
    std::vector<uint8_t> info;
    if (s.headerSize == 12) {
        Put16(info, static_cast<uint32_t>(s.width));
        Put16(info, static_cast<uint32_t>(s.height));
        Put16(info, 1);
        Put16(info, s.bits);
    } else {
        Put32(info, static_cast<uint32_t>(s.width));
        Put32(info, static_cast<uint32_t>(s.height));
        Put16(info, 1);
        Put16(info, s.bits);
        Put32(info, s.compression);
        // The image size field is always the stored pixel byte count, compressed or not.
        Put32(info, static_cast<uint32_t>(s.pixels.size()));
        Put32(info, static_cast<uint32_t>(s.xPerMetre));
        Put32(info, static_cast<uint32_t>(s.yPerMetre));
        // Colours used and colours important are both left at 0.
        Put32(info, 0);
        Put32(info, 0);
        // The size field itself is written separately below, so info holds headerSize - 4 bytes:
        // the 36 bytes written fit 40 exactly, 108 pads to 104 and 13 cuts to 9.
        info.resize(s.headerSize - 4, 0);
    }
    std::vector<uint8_t> out = {'B', 'M'};
    // For the default 40-byte header with no masks or palette the offset is 54; with a 256-entry
    // 4-byte palette it is 14 + 40 + 1024 = 1078.
    const uint32_t offset =
        static_cast<uint32_t>(14 + s.headerSize + s.masks.size() + s.palette.size());
    Put32(out, static_cast<uint32_t>(offset + s.pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    // The header size leads the info header; it is written here because info was built without it.
    Put32(out, s.headerSize);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), s.masks.begin(), s.masks.end());
    out.insert(out.end(), s.palette.begin(), s.palette.end());
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

// Stored rows of a plain image; value(x, row) gives the bits of each pixel.
std::vector<uint8_t> Rows(int w, int h, int bits, uint32_t (*value)(int, int)) {
    // Rows are padded to whole 32-bit words: 13 pixels at 24 bits take 312 bits, rounded up to 40
    // bytes; at 1 bit they take 4 bytes.
    const size_t stride = (static_cast<size_t>(w) * bits + 31) / 32 * 4;
    std::vector<uint8_t> out(stride * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t v = value(x, y);
            const size_t bit = static_cast<size_t>(x) * bits;
            // Pixels under 8 bits are packed from the high end of a byte. At 4 bits, x = 0 shifts
            // by 4 into the high nibble and x = 1 shifts by 0 into the low one.
            if (bits < 8) {
                out[y * stride + bit / 8] |= static_cast<uint8_t>(v << (8 - bits - bit % 8));
            } else {
                // Wider pixels go low byte first, so the low byte of a 24-bit value lands in the
                // file's first (blue) position.
                for (int b = 0; b < bits / 8; ++b) {
                    out[y * stride + bit / 8 + b] = static_cast<uint8_t>(v >> (8 * b));
                }
            }
        }
    }
    return out;
}

// Entries are stored blue, green, red. Grey entry i is (i, i, i); otherwise red is i*53, green 255
// - i*7 and blue i*19, each truncated to 8 bits, so entry 3 is red 159, green 234, blue 57.
std::vector<uint8_t> Palette(int entries, int entrySize, bool grey) {
    std::vector<uint8_t> p;
    for (int i = 0; i < entries; ++i) {
        uint8_t r = static_cast<uint8_t>(grey ? i : i * 53),
                g = static_cast<uint8_t>(grey ? i : 255 - i * 7),
                b = static_cast<uint8_t>(grey ? i : i * 19);
        p.insert(p.end(), {b, g, r});
        // Three-byte entries are for the 12-byte core header; the others carry a zero fourth byte.
        if (entrySize == 4) p.push_back(0);
    }
    return p;
}

struct CraftedBmp {
    const char* name;
    BmpLayout layout;
    ImageColorSpace colorSpace;
    // Expected decode array; empty means none is expected, and the test then expects 8 bits per
    // component instead of 1.
    std::vector<int> decode;
};

std::vector<CraftedBmp> Crafted() {
    // The products exceed a byte, and Rows keeps only the bytes that fit the pixel width, giving
    // varied channel values.
    auto mix = [](int x, int y) {
        return static_cast<uint32_t>(x * 40503 + y * 9973 + x * y * 31);
    };
    std::vector<CraftedBmp> cases;
    {
        BmpLayout s;
        // Negative height stores rows top-down.
        s.height = -7;
        s.pixels = Rows(13, 7, 24,
                        [](int x, int y) { return static_cast<uint32_t>(x * 40503 + y * 9973); });
        cases.push_back({"top_down_24", s, ImageColorSpace::DeviceRGB, {}});
    }
    {
        BmpLayout s;
        // Core header, hence the 3-byte palette entries.
        s.headerSize = 12;
        s.bits = 8;
        s.palette = Palette(256, 3, false);
        s.pixels = Rows(13, 7, 8,
                        [](int x, int y) { return static_cast<uint32_t>((x * 7 + y * 3) % 256); });
        cases.push_back({"os2_v1_8", s, ImageColorSpace::DeviceRGB, {}});
    }
    {
        BmpLayout s;
        s.bits = 8;
        // A palette whose entries all have equal channels must be reported as DeviceGray.
        s.palette = Palette(256, 4, true);
        s.pixels = Rows(
            13, 7, 8, [](int x, int y) { return static_cast<uint32_t>((x * 19 + y * 40) % 256); });
        cases.push_back({"grey_ramp_8", s, ImageColorSpace::DeviceGray, {}});
    }
    {
        BmpLayout s;
        s.bits = 1;
        // Entry 0 is white and entry 1 black, so the reader is expected to keep 1-bit data and
        // invert it with decode {1, 0}.
        s.palette = {255, 255, 255, 0, 0, 0, 0, 0};
        s.pixels =
            Rows(13, 7, 1, [](int x, int y) { return static_cast<uint32_t>((x + y) % 3 == 0); });
        cases.push_back({"bilevel_white_first", s, ImageColorSpace::DeviceGray, {1, 0}});
    }
    {
        BmpLayout s;
        s.bits = 1;
        s.palette = {0, 0, 0, 0, 255, 255, 255, 0};
        s.pixels = Rows(13, 7, 1, [](int x, int y) { return static_cast<uint32_t>((x * y) % 2); });
        cases.push_back({"bilevel_black_first", s, ImageColorSpace::DeviceGray, {0, 1}});
    }
    {
        BmpLayout s;
        s.bits = 1;
        // Two colours that are not grey: the reader must expand to 8-bit RGB with no decode array.
        s.palette = {0, 0, 255, 0, 255, 0, 0, 0};  // red, blue
        s.pixels = Rows(13, 7, 1, [](int x, int y) { return static_cast<uint32_t>((x + y) % 2); });
        cases.push_back({"bilevel_coloured", s, ImageColorSpace::DeviceRGB, {}});
    }
    {
        BmpLayout s;
        // 32 bits without masks: three colour bytes and one unused byte per pixel.
        s.bits = 32;
        s.pixels = Rows(13, 7, 32, mix);
        cases.push_back({"bgrx_32", s, ImageColorSpace::DeviceRGB, {}});
    }
    {
        BmpLayout s;
        s.bits = 16;
        // Compression 3 is bit fields; the three little-endian masks are 0xF800, 0x07E0 and
        // 0x001F.
        s.compression = 3;
        s.masks = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};  // 5-6-5
        s.pixels = Rows(13, 7, 16, mix);
        cases.push_back({"bitfields_565_v3", s, ImageColorSpace::DeviceRGB, {}});
    }
    {
        BmpLayout s;
        s.bits = 4;
        // Compression 2 is 4-bit run-length coding.
        s.compression = 2;
        s.palette = Palette(16, 4, false);
        // Each row: a run of 5 alternating 1/2, absolute 3 pixels 3 4 5 (word aligned), absolute
        // 5 pixels (padded), end of line; end of bitmap after the last row.
        for (int y = 0; y < 7; ++y) {
            // For row y the run byte is 0x12 + y, so row 1 alternates 1 and 3. The three codes
            // paint 5 + 3 + 5 = 13 pixels, the full width.
            s.pixels.insert(s.pixels.end(), {5, static_cast<uint8_t>(0x12 + y), 0, 3, 0x34, 0x50, 0,
                                             5, 0x67, 0x89, 0xA0, 0, 0, 0});
        }
        // End-of-bitmap code.
        s.pixels.insert(s.pixels.end(), {0, 1});
        cases.push_back({"rle4", s, ImageColorSpace::DeviceRGB, {}});
    }
    return cases;
}

TEST(BmpReader, CraftedLayoutsMatchImageMagick) {
    for (const CraftedBmp& c : Crafted()) {
        SCOPED_TRACE(c.name);
        auto bytes = MakeBmp(c.layout);
        // The same bytes are written to disk so ImageMagick can decode them for the comparison.
        auto file = test::FixtureDir() / (std::string("bmp_") + c.name + ".bmp");
        test::WriteBytes(file, bytes);
        ImageResult r = ReadBmpImage(bytes);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.image().colorSpace, c.colorSpace);
        EXPECT_EQ(r.image().decode, c.decode);
        // Only the black-and-white cases stay at 1 bit per component.
        EXPECT_EQ(r.image().bitsPerComponent, c.decode.empty() ? 8 : 1);
        EXPECT_EQ(test::Differences(test::AsRgb(r.image()), test::MagickSamples(file)), 0u);
    }
}

TEST(BmpReader, RunLengthDeltaSkipsPixels) {
    BmpLayout s;
    s.width = 4;
    s.height = 3;
    s.bits = 8;
    s.compression = 1;
    s.palette = Palette(256, 4, true);
    // Bottom row: 2 x 7; delta right 1, up 1; run 1 x 9; end of line; run 4 x 5; end.
    s.pixels = {2, 7, 0, 2, 1, 1, 1, 9, 0, 0, 4, 5, 0, 1};
    ImageResult r = ReadBmpImage(MakeBmp(s));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.image().colorSpace, ImageColorSpace::DeviceGray);
    // Output is top row first: the top row is four 5s, the middle row has its 9 at x = 3 after the
    // delta, and the bottom row is 7 7 then two pixels the codes never reached, which stay index 0
    // (grey 0).
    EXPECT_EQ(r.image().data, (std::vector<uint8_t>{5, 5, 5, 5, 0, 0, 0, 9, 7, 7, 0, 0}));
}

// Two bytes of codes paint at most 255 pixels; beyond that only limits.maxUnpaintedPixels may be
// left unpainted (index 0), however the file skips them.
TEST(BmpReader, RunLengthImagesMayNotClaimMoreThanTheirCodesPaint) {
    // The cases sit on both sides of width * height = 128 pixels per code byte plus 1000. Two
    // bytes give 1256 (157 x 8 accepted, 1257 x 1 refused), six bytes give 1768, and 200 bytes
    // give 26600 (25200 accepted, 26700 refused).
    ImageLimits limits;
    limits.maxUnpaintedPixels = 1000;
    struct Case {
        const char* name;
        int32_t width, height;
        std::vector<uint8_t> codes;
        bool accepted;
    };
    // 2 bytes paint at most 256 pixels: 1256 may be claimed, 1257 not.
    const std::vector<uint8_t> endOnly = {0, 1};
    // Delta code 0, 2 moves right 255 and up 255, past any row of these images; 0, 1 then ends the
    // bitmap.
    std::vector<uint8_t> delta = {0, 2, 255, 255, 0, 1};  // a jump far outside, then the end
    std::vector<uint8_t> lines;                           // end-of-line codes only, 2 bytes each
    for (int i = 0; i < 100; ++i) lines.insert(lines.end(), {0, 0});
    const Case cases[] = {
        {"end_only_at_the_bound", 157, 8, endOnly, true},
        {"end_only_past_the_bound", 1257, 1, endOnly, false},
        {"delta_past_the_bound", 1769, 1, delta, false},  // 6 bytes: 768 + 1000 pixels
        {"delta_at_the_bound", 1768, 1, delta, true},
        {"end_of_lines", 252, 100, lines, true},  // 200 bytes: 25600 + 1000 pixels
        {"end_of_lines_past_the_bound", 267, 100, lines, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpLayout s;
        s.width = c.width;
        s.height = c.height;
        s.bits = 8;
        s.compression = 1;
        s.palette = Palette(256, 4, true);
        s.pixels = c.codes;
        ImageResult r = ReadBmpImage(MakeBmp(s), limits);
        EXPECT_EQ(r.ok(), c.accepted) << r.error();
        if (r.ok()) {
            // Accepted files paint nothing, so every pixel is index 0 of the grey palette.
            EXPECT_EQ(r.image().data,
                      std::vector<uint8_t>(static_cast<size_t>(c.width) * c.height, 0));
        } else {
            // The refusal must come from the run-length bound, not from some other check.
            EXPECT_NE(r.error().find("run-length"), std::string::npos) << r.error();
        }
    }
    // The same with the default limit: a 2-byte file claiming 16384 squared.
    BmpLayout huge;
    // 16384 squared is 268435456 pixels claimed by two bytes of codes.
    huge.width = huge.height = 16384;
    huge.bits = 8;
    huge.compression = 1;
    huge.palette = Palette(256, 4, false);
    huge.pixels = endOnly;
    EXPECT_FALSE(ReadBmpImage(MakeBmp(huge)).ok());
}

// Run-length rows come bottom-up and are decoded straight into their places.
TEST(BmpReader, RunLengthRowsLandBottomUp) {
    BmpLayout s;
    s.width = 3;
    s.height = 4;
    s.bits = 4;
    s.compression = 2;
    s.palette = Palette(16, 4, false);
    // Each stored row is a run of 3 pixels whose byte holds y in both nibbles, then end of line.
    // Stored row 0 is the bottom one.
    for (uint8_t y = 0; y < 4; ++y)
        s.pixels.insert(s.pixels.end(), {3, static_cast<uint8_t>(y * 0x11), 0, 0});
    s.pixels.insert(s.pixels.end(), {0, 1});
    ImageResult r = ReadBmpImage(MakeBmp(s));
    ASSERT_TRUE(r.ok()) << r.error();
    // 3 x 4 pixels at three RGB bytes each.
    ASSERT_EQ(r.image().data.size(), 36u);
    for (size_t row = 0; row < 4; ++row) {
        // Output row 0 is the top, which is stored row 3, so the palette index is 3 - row.
        const uint8_t index = static_cast<uint8_t>(3 - row);
        // Byte row * 9 is the red of the row's first pixel and row * 9 + 8 the blue of its third,
        // matching Palette's i*53 and i*19.
        EXPECT_EQ(r.image().data[row * 9], static_cast<uint8_t>(index * 53)) << "row " << row;
        EXPECT_EQ(r.image().data[row * 9 + 8], static_cast<uint8_t>(index * 19)) << "row " << row;
    }
}

struct ResolutionCase {
    const char* name;
    uint32_t headerSize;
    int32_t x, y;
    // Expected resolution values and units.
    int32_t horizontal, vertical, units;
};

// Each value is pixels per metre times 0.0254, rounded. For example, 3780 gives 96 and 11811 gives
// 299.9994, so 300. A missing axis takes the other's value and a negative value counts by its
// size. The full 32 bits are used, so 0x10000 + 3780 = 69316 gives 1761. Units are 2 with a
// resolution, 1 when both are zero and 0 for the core header.
const ResolutionCase kResolutions[] = {
    {"96_dpi", 40, 3780, 3780, 96, 96, 2},
    {"only_x", 40, 11811, 0, 300, 300, 2},
    {"only_y", 108, 0, 2835, 72, 72, 2},
    {"none", 40, 0, 0, 0, 0, 1},
    {"high_half_used", 124, 0x10000 + 3780, 3780, 1761, 96, 2},
    {"negative", 40, -3780, 3780, 96, 96, 2},
    {"os2_v1", 12, 3780, 3780, 0, 0, 0},
};

TEST(BmpReader, ResolutionFromFullPixelsPerMetre) {
    for (const ResolutionCase& c : kResolutions) {
        SCOPED_TRACE(c.name);
        BmpLayout s;
        s.headerSize = c.headerSize;
        s.xPerMetre = c.x;
        s.yPerMetre = c.y;
        s.pixels = Rows(13, 7, 24, [](int x, int) { return static_cast<uint32_t>(x); });
        ImageResult r = ReadBmpImage(MakeBmp(s));
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.image().horizontalResolution, c.horizontal);
        EXPECT_EQ(r.image().verticalResolution, c.vertical);
        EXPECT_EQ(r.image().resolutionUnits, c.units);
    }
}

TEST(BmpReader, BadFilesAreRefused) {
    std::vector<std::pair<const char*, std::vector<uint8_t>>> bad;
    auto add = [&](const char* name, BmpLayout s) { bad.push_back({name, MakeBmp(s)}); };
    BmpLayout base;
    base.pixels = Rows(13, 7, 24, [](int x, int) { return static_cast<uint32_t>(x); });
    BmpLayout s = base;
    // Half the stored rows are missing.
    s.pixels.resize(s.pixels.size() / 2);
    add("short_pixels", s);
    s = base;
    // 2^20 squared pixels.
    s.width = 1 << 20;
    s.height = 1 << 20;
    add("huge", s);
    s = base;
    s.width = 0;
    add("zero_width", s);
    s = base;
    // Two bits per pixel is refused.
    s.bits = 2;
    add("two_bits", s);
    s = base;
    // Compression 4.
    s.compression = 4;
    add("embedded_jpeg", s);
    s = base;
    // 13 matches no known header size.
    s.headerSize = 13;
    add("bad_header_size", s);
    s = base;
    s.bits = 8;
    s.compression = 1;
    // Run-length data stored top-down is refused.
    s.height = -7;
    add("top_down_rle", s);
    // A 14-byte file header whose pixel offset of 54 points past the end, with no info header at
    // all.
    bad.push_back({"header_only", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}});
    for (const auto& [name, bytes] : bad) {
        ImageResult r = ReadBmpImage(bytes);
        EXPECT_FALSE(r.ok()) << name;
    }
}

}  // namespace
}  // namespace pdf
