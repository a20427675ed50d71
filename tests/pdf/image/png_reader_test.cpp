/*
 * Checks the PNG reader by handing it whole files and comparing the ImageXObjectData it returns
 * with what ImageMagick decodes from the same bytes. Fixtures come either from ImageMagick
 * arguments through test::Magick or from bytes built with the writer helpers. Each test reads them
 * with TPNGReader().Read and checks colour space, depth, filter and DecodeParms, and the soft mask
 * or colour key. Opaque non-interlaced files are expected to keep their stored Flate rows with a
 * PNG predictor, while interlaced or alpha files come back decoded. Smaller tests pin unfiltering,
 * tRNS handling, pHYs resolution and the refusal of malformed files.
 */
#include <gtest/gtest.h>

#include "image/image_test_support.h"
#include "image/png_test_writer.h"
#include "pdf/image/png_reader.h"

namespace pdf {
namespace {

using test::Ihdr;
using test::MakePng;
using test::PngChunk;
using test::PutBe32;
using test::SmallGreyPng;
using test::Zlib;

// colorType and depth are the IHDR values the fixture must have. They are checked in the file
// itself, so a fixture that ImageMagick writes differently fails before it tests the wrong path.
struct PngCase {
    const char* name;
    std::string args;  // ImageMagick arguments making the file
    int colorType;
    int depth;
    bool alpha;  // expects a soft mask
};

const std::string kPic = test::kPicture;
// kAlpha copies a white-to-black gradient into the opacity channel, so alpha cases hold opacities
// from opaque down to fully clear.
const std::string kAlpha =
    " \\( -size 37x23 gradient:white-black \\) -alpha off -compose CopyOpacity -composite ";
std::string Png(int type, int depth) {
    return " -define png:color-type=" + std::to_string(type) +
           " -define png:bit-depth=" + std::to_string(depth) + " ";
}

// Case names starting with 'i' are the interlaced ones. The test reads that first letter to decide
// whether rows may stay as stored, so no other name may start with 'i'.
const PngCase kPngCases[] = {
    {"grey1", kPic + " -colorspace Gray -depth 1" + Png(0, 1), 0, 1, false},
    {"grey2", kPic + " -colorspace Gray -depth 2" + Png(0, 2), 0, 2, false},
    {"grey4", kPic + " -colorspace Gray -depth 4" + Png(0, 4), 0, 4, false},
    {"grey8", kPic + " -colorspace Gray" + Png(0, 8), 0, 8, false},
    {"grey16", kPic + " -colorspace Gray -depth 16" + Png(0, 16), 0, 16, false},
    {"rgb8", kPic + Png(2, 8), 2, 8, false},
    {"rgb16", kPic + " -depth 16" + Png(2, 16), 2, 16, false},
    {"palette8", kPic + " -colors 200" + Png(3, 8), 3, 8, false},
    {"greyalpha8", kPic + " -colorspace Gray" + kAlpha + Png(4, 8), 4, 8, true},
    {"greyalpha16", kPic + " -colorspace Gray -depth 16" + kAlpha + Png(4, 16), 4, 16, true},
    {"rgba8", kPic + kAlpha + Png(6, 8), 6, 8, true},
    {"rgba16", kPic + " -depth 16" + kAlpha + Png(6, 16), 6, 16, true},
    {"interlaced_grey1", kPic + " -colorspace Gray -depth 1 -interlace PNG" + Png(0, 1), 0, 1,
     false},
    {"interlaced_palette8", kPic + " -colors 16 -interlace PNG" + Png(3, 8), 3, 8, false},
    {"interlaced_grey4", kPic + " -colorspace Gray -depth 4 -interlace PNG" + Png(0, 4), 0, 4,
     false},
    {"interlaced_rgb8", kPic + " -interlace PNG" + Png(2, 8), 2, 8, false},
    {"interlaced_rgba16", kPic + " -depth 16 -interlace PNG" + kAlpha + Png(6, 16), 6, 16, true},
};

class PngDecode : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngDecode, MatchesImageMagick) {
    const PngCase& c = GetParam();
    auto file = test::Magick(std::string("png_") + c.name + ".png", c.args);
    auto bytes = test::ReadBytes(file);
    // The signature, IHDR length and type fill bytes 0 to 15, and width and height fill bytes 16
    // to 23, so byte 24 is the bit depth and byte 25 the colour type.
    ASSERT_GT(bytes.size(), 26u);
    ASSERT_EQ(bytes[25], c.colorType) << "fixture has another colour type";
    ASSERT_EQ(bytes[24], c.depth) << "fixture has another depth";

    ImageResult r = TPNGReader().Read(bytes);
    ASSERT_TRUE(r.ok()) << r.error();
    const ImageXObjectData& img = r.image();
    EXPECT_EQ(img.kind, ImageKind::Png);
    EXPECT_EQ(img.bitsPerComponent, c.depth);
    // Rows a PDF reader can unfilter itself stay as the file stores them.
    const bool asStored = !c.alpha && c.name[0] != 'i';
    if (asStored) {
        EXPECT_EQ(img.flate, FlatePolicy::Never);
        EXPECT_EQ(img.filter, "FlateDecode");
        // Predictor 15 lets the PDF reader undo each row's own PNG filter. Colors is 3 only for
        // RGB, since grey and palette rows hold one sample per pixel.
        EXPECT_EQ(img.decodeParms,
                  (std::vector<DecodeParam>{{"Predictor", "15"},
                                            {"Colors", c.colorType == 2 ? "3" : "1"},
                                            {"BitsPerComponent", std::to_string(c.depth)},
                                            {"Columns", std::to_string(img.width)}}));
    } else {
        EXPECT_EQ(img.flate, FlatePolicy::Always);
        EXPECT_EQ(img.filter, "");
        EXPECT_TRUE(img.predictRows);
    }
    // Type 3 maps to Indexed, 2 and 6 to DeviceRGB, and the grey types 0 and 4 to DeviceGray, so
    // alpha never widens the colour space.
    const ImageColorSpace expected = c.colorType == 3 ? ImageColorSpace::Indexed
                                     : c.colorType == 2 || c.colorType == 6
                                         ? ImageColorSpace::DeviceRGB
                                         : ImageColorSpace::DeviceGray;
    EXPECT_EQ(img.colorSpace, expected);
    auto reference = test::MagickSamples(file, "rgb", c.depth == 16 ? 16 : 8);
    auto ours = test::AsRgb(img);
    // Both sides are compared as RGB, at 16 bits for 16-bit cases, hence 6 bytes per pixel there
    // and 3 otherwise.
    const size_t pixelBytes = c.depth == 16 ? 6 : 3;
    ASSERT_EQ(ours.size(), reference.size());
    if (!c.alpha) {
        EXPECT_EQ(test::Differences(ours, reference), 0u);
        EXPECT_TRUE(img.softMask.empty());
        return;
    }
    auto alpha = test::MagickAlpha(file);
    ASSERT_EQ(img.softMask.size(), alpha.size());
    EXPECT_EQ(test::Differences(img.softMask, alpha), 0u);
    // Colours under fully transparent pixels are not compared; ImageMagick may drop them.
    size_t diff = 0;
    // Entry i of alpha stands for pixel i, whose pixelBytes bytes are compared in both buffers.
    for (size_t i = 0; i < alpha.size(); ++i) {
        if (alpha[i] == 0) continue;
        for (size_t k = 0; k < pixelBytes; ++k) {
            diff += ours[i * pixelBytes + k] != reference[i * pixelBytes + k];
        }
    }
    EXPECT_EQ(diff, 0u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PngDecode, ::testing::ValuesIn(kPngCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Palette PNGs of 1, 2 and 4 bits, which ImageMagick will not write on request.
// With tRNS the first two entries are transparent and half transparent, the rest opaque.
class PngLowDepthPalette : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(PngLowDepthPalette, MatchesImageMagick) {
    const auto [depth, withTrns] = GetParam();
    const uint32_t w = 13, h = 5, entries = 1u << depth;
    std::vector<uint8_t> plte;
    for (uint32_t i = 0; i < entries; ++i) {
        plte.insert(plte.end(), {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i * 11),
                                 static_cast<uint8_t>(i * 90)});
    }
    // Rows are padded to whole bytes: at depth 1, 13 pixels take (13 + 7) / 8 = 2 bytes; at depth
    // 4, (52 + 7) / 8 = 7.
    const size_t rowBytes = (w * depth + 7) / 8;
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < h; ++y) {
        raw.push_back(0);
        std::vector<uint8_t> row(rowBytes, 0);
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t v = (x * 3 + y * 5) % entries;
            // Samples are packed from the high bits. At depth 2, pixel 1 goes into byte 0 shifted
            // by 8 - 2 - 2 = 4; at depth 1, pixel 9 goes into byte 1 shifted by 8 - 1 - 1 = 6.
            row[x * depth / 8] |= static_cast<uint8_t>(v << (8 - depth - x * depth % 8));
        }
        raw.insert(raw.end(), row.begin(), row.end());
    }
    std::vector<PngChunk> chunks = {{"IHDR", Ihdr(w, h, static_cast<uint8_t>(depth), 3)},
                                    {"PLTE", plte}};
    // Entry 0 gets alpha 0 and entry 1 alpha 128; by the PNG rules, entries past the chunk's end
    // stay opaque.
    if (withTrns) chunks.push_back({"tRNS", {0, 128}});
    chunks.push_back({"IDAT", Zlib(raw)});
    chunks.push_back({"IEND", {}});
    auto png = MakePng(chunks);
    auto file = test::FixtureDir() /
                ("png_palette" + std::to_string(depth) + (withTrns ? "_trns.png" : ".png"));
    test::WriteBytes(file, png);
    ImageResult r = TPNGReader().Read(png);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.image().colorSpace, ImageColorSpace::Indexed);
    EXPECT_EQ(r.image().bitsPerComponent, depth);
    EXPECT_EQ(r.image().palette, plte);
    EXPECT_EQ(test::Differences(test::AsRgb(r.image()), test::MagickSamples(file)), 0u);
    if (withTrns) {
        EXPECT_EQ(test::Differences(r.image().softMask, test::MagickAlpha(file)), 0u);
    } else {
        EXPECT_TRUE(r.image().softMask.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, PngLowDepthPalette,
                         ::testing::Combine(::testing::Values(1, 2, 4, 8), ::testing::Bool()));

// Three pixels need at least three entries; the palette may hold more, but only as whole RGB
// triples.
TEST(PngReader, PaletteBecomesIndexedWithWholePalette) {
    auto file =
        test::Magick("png_pal_small.png", "-size 3x1 xc:red xc:lime xc:blue +append" + Png(3, 8));
    ImageResult r = TPNGReader().Read(test::ReadBytes(file));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.image().colorSpace, ImageColorSpace::Indexed);
    EXPECT_EQ(r.image().palette.size() % 3, 0u);
    EXPECT_GE(r.image().palette.size(), 9u);
}

TEST(PngReader, GreyKeyTransparencyBecomesMask) {
    std::vector<uint8_t> key;
    PutBe32(key, 0);
    // Four zero bytes cut to two form the big-endian 16-bit key 0 that a grey tRNS chunk holds.
    key.resize(2);  // 16-bit grey key 0x0000
    // Rows are filter 0 with samples 0, 7 and filter 0 with samples 7, 0, so two pixels match the
    // key. The key must become the PDF range [0, 0], with the samples left unchanged.
    auto png = SmallGreyPng({0, 0, 7, 0, 7, 0}, {{"tRNS", key}});
    ImageResult r = TPNGReader().Read(png);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(r.image().softMask.empty());
    EXPECT_EQ(r.image().colorKeyMask, (std::vector<int>{0, 0}));
    EXPECT_EQ(test::StoredSamples(r.image()), (std::vector<uint8_t>{0, 7, 7, 0}));
}

TEST(PngReader, FiltersAreUndone) {
    // Row 0 Sub: 10, 10+5; row 1 Up: 10+1, 15+2 ; as filtered bytes.
    auto png = SmallGreyPng({1, 10, 5, 2, 1, 2});
    ImageResult r = TPNGReader().Read(png);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(test::StoredSamples(r.image()), (std::vector<uint8_t>{10, 15, 11, 17}));
}

// How tRNS reaches the PDF: a colour key where one can say it, otherwise decoded rows with a soft
// mask. The image is 2 x 2 grey or palette, 8 bits.
struct TrnsCase {
    const char* name;
    int colorType;
    std::vector<uint8_t> trns;
    // asStored means the rows stay under FlateDecode; colorKeyMask holds min, max pairs and is
    // empty when no key is used.
    bool asStored;
    std::vector<int> colorKeyMask;
};

// Clear entries 1 and 2 form one range [1, 2]. Entries 0 and 2 apart would need a range that also
// hides opaque entry 1, and alpha 128 cannot be a key at all. The grey key 0x0007 gives [7, 7];
// 0x012C is 300, above any 8-bit sample, so nothing needs masking.
const TrnsCase kTrnsCases[] = {
    {"palette_one_clear_run", 3, {255, 0, 0, 255}, true, {1, 2}},
    {"palette_all_opaque", 3, {255, 255}, true, {}},
    {"palette_clear_entries_apart", 3, {0, 255, 0}, false, {}},
    {"palette_half_clear", 3, {0, 128}, false, {}},
    {"grey_key", 0, {0, 7}, true, {7, 7}},
    {"grey_key_beyond_the_depth", 0, {1, 44}, true, {}},
    {"grey16_key", 0, {0, 1}, false, {}},
};

class PngTransparency : public ::testing::TestWithParam<TrnsCase> {};

TEST_P(PngTransparency, BecomesAColourKeyWhereOneCan) {
    const TrnsCase& c = GetParam();
    std::vector<uint8_t> plte;
    for (uint8_t i = 0; i < 8; ++i) plte.insert(plte.end(), {i, uint8_t(i * 2), uint8_t(i * 3)});
    // A name containing "16" makes a 1 x 2 16-bit image, so the same six IDAT bytes hold two rows
    // of one sample each, 0x0001 and 0x0207, and the stored bytes stay 0, 1, 2, 7.
    const bool wide = std::string(c.name).find("16") != std::string::npos;
    std::vector<PngChunk> chunks = {
        {"IHDR", Ihdr(wide ? 1 : 2, 2, wide ? 16 : 8, static_cast<uint8_t>(c.colorType))}};
    if (c.colorType == 3) chunks.push_back({"PLTE", plte});
    chunks.push_back({"tRNS", c.trns});
    chunks.push_back({"IDAT", Zlib({0, 0, 1, 0, 2, 7})});
    chunks.push_back({"IEND", {}});
    ImageResult r = TPNGReader().Read(MakePng(chunks));
    ASSERT_TRUE(r.ok()) << r.error();
    // The filter is FlateDecode only for stored rows, so this equality tells which path the reader
    // took.
    EXPECT_EQ(r.image().filter == "FlateDecode", c.asStored);
    EXPECT_EQ(r.image().colorKeyMask, c.colorKeyMask);
    EXPECT_EQ(test::StoredSamples(r.image()), (std::vector<uint8_t>{0, 1, 2, 7}));
    if (!c.asStored) {
        EXPECT_TRUE(r.image().predictRows);
        EXPECT_FALSE(r.image().softMask.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PngTransparency, ::testing::ValuesIn(kTrnsCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Rows kept as stored are still checked, so a broken file is refused here and not in a viewer.
struct BrokenRowsCase {
    const char* name;
    std::vector<uint8_t> idat;
    const char* error;
};

TEST(PngReader, RowsKeptAsStoredAreCheckedFirst) {
    std::vector<uint8_t> corrupt = Zlib({0, 1, 2, 0, 3, 4});
    // Byte 3 is inside the deflate data past the 2-byte zlib header. The expected text for this
    // case is empty because find("") matches at 0, so the case only needs a failure.
    corrupt[3] ^= 0xFF;
    const BrokenRowsCase cases[] = {
        {"unknown filter", Zlib({0, 1, 2, 5, 3, 4}), "bad filter type"},
        {"rows missing", Zlib({0, 1, 2}), "shorter than the image"},
        {"not zlib", {1, 2, 3, 4, 5, 6, 7}, "corrupt"},
        {"damaged zlib", corrupt, ""},
    };
    // A 2 x 2 8-bit grey file would otherwise pass through, so these failures show that kept rows
    // are still inflated and checked. Filter 5 is above PNG's highest filter, 4, and three bytes
    // hold only one of the two rows.
    for (const BrokenRowsCase& c : cases) {
        ImageResult r = TPNGReader().Read(
            MakePng({{"IHDR", Ihdr(2, 2, 8, 0)}, {"IDAT", c.idat}, {"IEND", {}}}));
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.name << ": " << r.error();
    }
}

struct PhysCase {
    const char* name;
    bool present;
    uint32_t x, y;
    uint8_t unit;
    int32_t horizontal, vertical;
};

// 3780 per metre is 96.01 per inch, and 11811 per metre is 299.9994 per inch, expected as 299, so
// fractions are dropped rather than rounded. With unit 0 only the ratio counts: 1 to 2 keeps 96
// across and gives 192 down. A zero x falls back to 96 on both axes.
const PhysCase kPhysCases[] = {
    {"absent", false, 0, 0, 0, 96, 96},         {"metre", true, 3780, 11811, 1, 96, 299},
    {"aspect", true, 1, 2, 0, 96, 192},         {"zero_x", true, 0, 5, 0, 96, 96},
    {"zero_x_metre", true, 0, 3780, 1, 96, 96},
};

class PngPhys : public ::testing::TestWithParam<PhysCase> {};

TEST_P(PngPhys, Resolution) {
    const PhysCase& c = GetParam();
    std::vector<PngChunk> extra;
    if (c.present) {
        std::vector<uint8_t> d;
        PutBe32(d, c.x);
        PutBe32(d, c.y);
        d.push_back(c.unit);
        extra.push_back({"pHYs", d});
    }
    ImageResult r = TPNGReader().Read(SmallGreyPng({0, 1, 2, 0, 3, 4}, extra));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.image().horizontalResolution, c.horizontal);
    EXPECT_EQ(r.image().verticalResolution, c.vertical);
    EXPECT_EQ(r.image().resolutionUnits, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, PngPhys, ::testing::ValuesIn(kPhysCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

struct BadPng {
    const char* name;
    std::vector<uint8_t> file;
};

std::vector<BadPng> BadPngs() {
    // huge is a hand-made IHDR body of 2^30 by 2^30 8-bit grey. Among the other cases, RGB allows
    // only depths 8 and 16, and colour type 5 is not defined.
    std::vector<uint8_t> huge;
    PutBe32(huge, 1u << 30);
    PutBe32(huge, 1u << 30);
    huge.insert(huge.end(), {8, 0, 0, 0, 0});
    return {
        {"filter_above_4", SmallGreyPng({5, 1, 2, 0, 3, 4})},
        {"short_data", SmallGreyPng({0, 1, 2, 0})},
        {"illegal_depth", MakePng({{"IHDR", Ihdr(2, 2, 4, 2)}, {"IDAT", Zlib({0, 0, 0, 0})}})},
        {"bad_type", MakePng({{"IHDR", Ihdr(2, 2, 8, 5)}, {"IDAT", Zlib({0, 0, 0, 0, 0, 0})}})},
        {"palette_without_plte",
         MakePng({{"IHDR", Ihdr(2, 2, 8, 3)}, {"IDAT", Zlib({0, 0, 0, 0, 0, 0})}})},
        {"first_chunk_not_ihdr", MakePng({{"IDAT", Zlib({0})}, {"IHDR", Ihdr(1, 1, 8, 0)}})},
        {"huge", MakePng({{"IHDR", huge}, {"IDAT", Zlib({0})}})},
        {"zero_width", MakePng({{"IHDR", Ihdr(0, 2, 8, 0)}, {"IDAT", Zlib({0})}})},
        {"no_idat", MakePng({{"IHDR", Ihdr(2, 2, 8, 0)}, {"IEND", {}}})},
        {"corrupt_zlib", MakePng({{"IHDR", Ihdr(2, 2, 8, 0)}, {"IDAT", {0x78, 0x9c, 0xff, 0xff}}})},
        {"signature_only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
    };
}

TEST(PngReader, BadFilesAreRefusedWithAMessage) {
    for (const BadPng& c : BadPngs()) {
        ImageResult r = TPNGReader().Read(c.file);
        EXPECT_FALSE(r.ok()) << c.name;
        if (!r.ok()) {
            EXPECT_FALSE(r.error().empty()) << c.name;
        }
    }
}

}  // namespace
}  // namespace pdf
