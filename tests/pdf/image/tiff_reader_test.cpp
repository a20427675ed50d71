/*
 * Checks the TIFF reader, TPDFTIFF().Read(bytes, page), against files written by ImageMagick and
 * tiffcp and against little-endian files built byte by byte. Decoded pages are compared with
 * ImageMagick's raw samples, while CCITT fax pages and some PackBits pages must come back still
 * compressed, with the PDF filter and DecodeParms to match. Further tests pin page selection and
 * clamping, fill order, resolution conversion and padding of short strips. They also check the
 * refusal of files whose offsets point outside the file or whose strips cannot fill their page.
 * MakeTiff and StripTiff build the hand-made files, and DirectoryLinks finds next-directory links
 * so a test can break the page chain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "image/image_test_support.h"
#include "pdf/image/packbits.h"
#include "pdf/image/tiff_reader.h"

namespace pdf {
namespace {

const std::string kPic = std::string(test::kPicture) + " -depth 8";

struct TiffCase {
    const char* name;
    std::string args;
    ImageColorSpace colorSpace;
    std::string filter;
    const char* reference;  // ImageMagick raw format to compare with
};

// Palette pages are expected as DeviceRGB and are decoded even under PackBits; only the RGB and
// bilevel PackBits pages keep RunLengthDecode.
const TiffCase kDecoded[] = {
    {"none_rgb", kPic + " -compress none", ImageColorSpace::DeviceRGB, "", "rgb"},
    {"none_rgb_big_endian", kPic + " -compress none -endian MSB", ImageColorSpace::DeviceRGB, "",
     "rgb"},
    {"row_per_strip", kPic + " -compress none -define tiff:rows-per-strip=1",
     ImageColorSpace::DeviceRGB, "", "rgb"},
    {"lzw_predictor", kPic + " -compress LZW -define tiff:predictor=2", ImageColorSpace::DeviceRGB,
     "", "rgb"},
    {"lzw_grey", kPic + " -colorspace Gray -compress LZW -define tiff:rows-per-strip=5",
     ImageColorSpace::DeviceGray, "", "rgb"},
    {"lzw_grey_min_is_white",
     kPic + " -colorspace Gray -compress LZW -define quantum:polarity=min-is-white",
     ImageColorSpace::DeviceGray, "", "rgb"},
    {"lzw_16bit_predictor", kPic + " -depth 16 -compress LZW -define tiff:predictor=2",
     ImageColorSpace::DeviceRGB, "", "rgb"},
    {"zip", kPic + " -compress Zip", ImageColorSpace::DeviceRGB, "", "rgb"},
    {"palette", kPic + " -colors 16 -type Palette -compress LZW", ImageColorSpace::DeviceRGB, "",
     "rgb"},
    {"cmyk", kPic + " -colorspace CMYK -compress none", ImageColorSpace::DeviceCMYK, "", "cmyk"},
    {"rgba", kPic + " -alpha set -compress LZW", ImageColorSpace::DeviceRGB, "", "rgb"},
    {"bilevel_none", kPic + " -monochrome -depth 1 -compress none", ImageColorSpace::DeviceGray, "",
     "rgb"},
    {"packbits_rgb", kPic + " -compress RLE", ImageColorSpace::DeviceRGB, "RunLengthDecode", "rgb"},
    {"packbits_bilevel_min_is_white",
     kPic + " -monochrome -depth 1 -compress RLE -define quantum:polarity=min-is-white",
     ImageColorSpace::DeviceGray, "RunLengthDecode", "rgb"},
    {"packbits_palette", kPic + " -colors 16 -type Palette -compress RLE",
     ImageColorSpace::DeviceRGB, "", "rgb"},
};

// Our samples in ImageMagick's raw layout.
std::vector<uint8_t> Samples(const ImageXObjectData& img) {
    // A kept PackBits result is unpacked, with 2^30 as the call's bound, before being laid out
    // like ImageMagick's raw output. CMYK is returned as is because its reference uses the cmyk
    // format.
    ImageXObjectData copy = img;
    if (img.filter == "RunLengthDecode") {
        copy.data = DecodePackBits(img.data, uint64_t{1} << 30);
        copy.filter.clear();
    }
    if (img.colorSpace == ImageColorSpace::DeviceCMYK) return copy.data;
    return test::AsRgb(copy);
}

class TiffDecode : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffDecode, MatchesImageMagick) {
    const TiffCase& c = GetParam();
    auto file = test::Magick(std::string("tiff_") + c.name + ".tif", c.args);
    ImageResult r = TPDFTIFF().Read(test::ReadBytes(file), 1);
    ASSERT_TRUE(r.ok()) << r.error();
    const ImageXObjectData& img = r.image();
    EXPECT_EQ(img.kind, ImageKind::Tiff);
    EXPECT_EQ(img.colorSpace, c.colorSpace);
    EXPECT_EQ(img.filter, c.filter);
    EXPECT_EQ(img.flate, c.filter.empty() ? FlatePolicy::WhenCompressing : FlatePolicy::Always);
    EXPECT_EQ(img.pageCount, 1u);
    EXPECT_EQ(img.pageIndex, 1u);
    auto reference = test::MagickSamplesRounded(file, c.reference);
    EXPECT_EQ(test::Differences(Samples(img), reference), 0u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TiffDecode, ::testing::ValuesIn(kDecoded),
                         [](const auto& tested) { return std::string(tested.param.name); });

// k is the expected PDF K value as text; strips is the expected strip count, with 0 meaning one
// joined data block.
struct FaxCase {
    const char* name;
    std::string tiffcp;  // tiffcp options applied to a bilevel picture
    const char* k;
    bool blackIs1;
    size_t strips;
};

// K is -1 for Group 4, 0 for one-dimensional Group 3 and 1 for two-dimensional Group 3. tiffcp -r
// 8 gives 8 rows per strip, so the 23 rows split 8 + 8 + 7.
const FaxCase kFax[] = {
    {"g4", "-c g4", "-1", false, 0},
    {"g3_1d", "-c g3:1d", "0", false, 0},
    {"g3_2d", "-c g3:2d", "1", false, 0},
    {"g4_strips", "-c g4 -r 8", "-1", false, 3},
    {"g4_min_is_black", "-c g4", "-1", true, 0},
};

class TiffFax : public ::testing::TestWithParam<FaxCase> {};

TEST_P(TiffFax, PassedThroughWithParameters) {
    const FaxCase& c = GetParam();
    auto source = test::Magick(std::string("fax_src_") + c.name + ".tif",
                               kPic + " -monochrome -depth 1 -compress none" +
                                   (c.blackIs1 ? " -define quantum:polarity=min-is-black"
                                               : " -define quantum:polarity=min-is-white"));
    auto file = test::FixtureDir() / (std::string("fax_") + c.name + ".tif");
    ASSERT_TRUE(
        test::Shell("tiffcp " + c.tiffcp + " " + test::Quote(source) + " " + test::Quote(file)));
    ImageResult r = TPDFTIFF().Read(test::ReadBytes(file), 1);
    ASSERT_TRUE(r.ok()) << r.error();
    const ImageXObjectData& img = r.image();
    EXPECT_EQ(img.filter, "CCITTFaxDecode");
    EXPECT_EQ(img.flate, FlatePolicy::Never);
    EXPECT_EQ(img.bitsPerComponent, 1);
    EXPECT_EQ(img.colorSpace, ImageColorSpace::DeviceGray);
    // Lists must be exactly K, Columns, Rows in that order, with BlackIs1 appended only for the
    // min-is-black source; 37 by 23 is the picture's size.
    auto expectParams = [&](const std::vector<DecodeParam>& params, uint32_t rows) {
        std::vector<DecodeParam> want = {
            {"K", c.k}, {"Columns", "37"}, {"Rows", std::to_string(rows)}};
        if (c.blackIs1) want.push_back({"BlackIs1", "true"});
        EXPECT_EQ(params, want);
    };
    ASSERT_EQ(img.strips.size(), c.strips);
    if (c.strips == 0) {
        expectParams(img.decodeParms, 23);
        EXPECT_FALSE(img.data.empty());
        return;
    }
    // With several strips, each is its own CCITT stream with its own Rows, and the page's own data
    // stays empty.
    EXPECT_TRUE(img.data.empty());
    uint32_t rows = 0;
    for (const ImageStrip& s : img.strips) {
        expectParams(s.decodeParms, s.rows);
        EXPECT_FALSE(s.data.empty());
        rows += s.rows;
    }
    EXPECT_EQ(rows, 23u);
    EXPECT_EQ(img.strips.back().rows, 7u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TiffFax, ::testing::ValuesIn(kFax),
                         [](const auto& tested) { return std::string(tested.param.name); });

// tiffcp -f lsb2msb writes fill order 2, with the bits of every byte reversed; the two files must
// differ yet give the same data.
TEST(TiffReader, FillOrderTwoIsReversedToTheSameBytes) {
    auto source = test::Magick("fill_src.tif", kPic + " -monochrome -depth 1 -compress none");
    auto msb = test::FixtureDir() / "fill_msb.tif";
    auto lsb = test::FixtureDir() / "fill_lsb.tif";
    ASSERT_TRUE(test::Shell("tiffcp -c g4 " + test::Quote(source) + " " + test::Quote(msb)));
    ASSERT_TRUE(
        test::Shell("tiffcp -c g4 -f lsb2msb " + test::Quote(source) + " " + test::Quote(lsb)));
    auto lsbBytes = test::ReadBytes(lsb), msbBytes = test::ReadBytes(msb);
    ASSERT_NE(lsbBytes, msbBytes);
    ImageResult a = TPDFTIFF().Read(msbBytes, 1), b = TPDFTIFF().Read(lsbBytes, 1);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a.image().data, b.image().data);
}

TEST(TiffReader, PageIndexIsClampedAndPagesDiffer) {
    auto file = test::Magick("multi.tif",
                             "-size 5x4 xc:red -size 6x4 xc:lime -size 7x4 xc:blue -compress LZW");
    auto bytes = test::ReadBytes(file);
    // Index 0 and below clamp to page 1, and indices past the end clamp to the last page; widths
    // 5, 6 and 7 show which page was read.
    const std::pair<int, uint32_t> cases[] = {{0, 5}, {-3, 5}, {1, 5}, {2, 6}, {3, 7}, {99, 7}};
    for (auto [index, width] : cases) {
        ImageResult r = TPDFTIFF().Read(bytes, index);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.image().width, width) << "index " << index;
        EXPECT_EQ(r.image().pageCount, 3u);
    }
    // maxTiffPages 2 hides the third page, so the count is 2 and index 99 clamps to page 2, width
    // 6.
    ImageLimits two;
    two.maxTiffPages = 2;
    ImageResult capped = TPDFTIFF(two).Read(bytes, 99);
    ASSERT_TRUE(capped.ok());
    EXPECT_EQ(capped.image().pageCount, 2u);
    EXPECT_EQ(capped.image().width, 6u);
}

TEST(TiffReader, RowPerStripEqualsSingleStrip) {
    auto one = test::Magick("strip_one.tif", kPic + " -compress none");
    auto many =
        test::Magick("strip_many.tif", kPic + " -compress none -define tiff:rows-per-strip=1");
    ImageResult a = TPDFTIFF().Read(test::ReadBytes(one), 1);
    ImageResult b = TPDFTIFF().Read(test::ReadBytes(many), 1);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a.image().data, b.image().data);
}

// 118 per centimetre is 299.72 per inch, expected as 300 and reported in unit 2, TIFF's code for
// inches.
TEST(TiffReader, ResolutionInCentimetres) {
    auto file = test::Magick("res_cm.tif",
                             kPic + " -compress none -units PixelsPerCentimeter -density 118");
    ImageResult r = TPDFTIFF().Read(test::ReadBytes(file), 1);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.image().horizontalResolution, 300);
    EXPECT_EQ(r.image().verticalResolution, 300);
    EXPECT_EQ(r.image().resolutionUnits, 2);
}

// A little-endian file with one directory of the given entries (tag, type, count, value).
std::vector<uint8_t> MakeTiff(const std::vector<std::array<uint32_t, 4>>& entries,
                              uint32_t next = 0, std::vector<uint8_t> tail = {}) {
    std::vector<uint8_t> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    put16(static_cast<uint32_t>(entries.size()));
    for (const auto& e : entries) {
        put16(e[0]);
        put16(e[1]);
        put32(e[2]);
        put32(e[3]);
    }
    put32(next);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

TEST(TiffReader, HostileFilesAreRefusedOrBounded) {
    // One 2 x 2 grey page whose 4 sample bytes sit at offset 8 + 2 + 7 * 12 + 4 = 98.
    const std::vector<std::array<uint32_t, 4>> good = {
        {256, 3, 1, 2},  {257, 3, 1, 2}, {258, 3, 1, 8}, {262, 3, 1, 1},
        {273, 4, 1, 98}, {277, 3, 1, 1}, {279, 4, 1, 4}};
    // Types 3 and 4 are SHORT and LONG. The tags give width and length 2, 8 bits per sample,
    // BlackIsZero, the strip at 98, one sample per pixel and a 4-byte strip.
    ImageResult ok = TPDFTIFF().Read(MakeTiff(good, 0, {1, 2, 3, 4}), 1);
    ASSERT_TRUE(ok.ok()) << ok.error();
    EXPECT_EQ(ok.image().data, (std::vector<uint8_t>{1, 2, 3, 4}));

    // A next link of 8 points the directory at itself; page 5 must still read with a count of 1,
    // so the cycle ends the chain.
    ImageResult loop = TPDFTIFF().Read(MakeTiff(good, 8, {1, 2, 3, 4}), 5);
    ASSERT_TRUE(loop.ok()) << loop.error();
    EXPECT_EQ(loop.image().pageCount, 1u);

    // The replacement entry may carry another tag: the compression and tiled cases swap out
    // PhotometricInterpretation for their own tag.
    auto with = [&](uint32_t tag, std::array<uint32_t, 4> entry) {
        auto e = good;
        for (auto& x : e) {
            if (x[0] == tag) x = entry;
        }
        return MakeTiff(e, 0, {1, 2, 3, 4});
    };
    // 98 + 0xFFFFFFF0 passes 2^32 and would wrap to 82 in 32-bit arithmetic. 40 LONGs need 160
    // bytes, so that value is an offset, far past the end. Compression 7 is JPEG, tag 322 is
    // TileWidth, photometric 6 is YCbCr, and photometric 3 is palette with no ColorMap. The last
    // four cases break the header: version 43, no first directory, a directory at 65535, and 9
    // entries with two bytes left.
    const std::pair<const char*, std::vector<uint8_t>> bad[] = {
        {"strip_outside_file", with(273, {273, 4, 1, 5000})},
        {"strip_length_past_end", with(279, {279, 4, 1, 0xFFFFFFF0u})},
        {"value_array_outside_file", with(279, {279, 4, 40, 0x7FFFFFF0u})},
        {"huge", with(256, {256, 4, 1, 1u << 30})},
        {"zero_width", with(256, {256, 3, 1, 0})},
        {"jpeg_compression", with(262, {259, 3, 1, 7})},
        {"unknown_compression", with(262, {259, 3, 1, 34000})},
        {"tiled", with(262, {322, 3, 1, 16})},
        {"ycbcr", with(262, {262, 3, 1, 6})},
        {"palette_without_map", with(262, {262, 3, 1, 3})},
        {"no_42", {'I', 'I', 43, 0, 8, 0, 0, 0}},
        {"no_pages", {'I', 'I', 42, 0, 0, 0, 0, 0}},
        {"directory_outside", {'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0}},
        {"truncated_directory", {'I', 'I', 42, 0, 8, 0, 0, 0, 9, 0, 1, 1}},
    };
    for (const auto& [name, bytes] : bad) {
        ImageResult r = TPDFTIFF().Read(bytes, 1);
        EXPECT_FALSE(r.ok()) << name;
    }
}

TEST(TiffReader, ShortStripsArePaddedWithFF) {
    // 2 x 2 grey page, LZW strip holding only the clear code and end-of-information.
    const std::vector<std::array<uint32_t, 4>> e = {{256, 3, 1, 2}, {257, 3, 1, 2}, {258, 3, 1, 8},
                                                    {259, 3, 1, 5}, {262, 3, 1, 1}, {273, 4, 1, 98},
                                                    {279, 4, 1, 3}};
    // 256 and 257 as 9-bit codes, MSB first: 1000 0000 0100 0000 01..
    ImageResult r = TPDFTIFF().Read(MakeTiff(e, 0, {0x80, 0x40, 0x40}), 1);
    // The strip decodes to no bytes at all, yet the 2 x 2 page is accepted with the default limits
    // and all four samples are FF.
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.image().data, (std::vector<uint8_t>(4, 0xFF)));
}

// One grey 8-bit page of width x height in strips of rowsPerStrip rows; strip i holds strips[i].
std::vector<uint8_t> StripTiff(uint32_t width, uint32_t height, uint32_t compression,
                               uint32_t predictor, uint32_t rowsPerStrip,
                               const std::vector<std::vector<uint8_t>>& strips) {
    const auto n = static_cast<uint32_t>(strips.size());
    // Ten entries put the tail at 8 + 2 + 120 + 4 = 134. Two strips add 16 bytes of arrays, so
    // strips {1, 2} and {} sit at 150 and 152, with counts 2 and 0.
    const uint32_t entries = 10, tail = 8 + 2 + entries * 12 + 4;
    // Offsets and counts live in the tail when there are several strips.
    const uint32_t arrays = n > 1 ? 8 * n : 0;
    std::vector<uint8_t> data;
    std::vector<uint32_t> offsets, counts;
    for (const auto& strip : strips) {
        offsets.push_back(tail + arrays + static_cast<uint32_t>(data.size()));
        counts.push_back(static_cast<uint32_t>(strip.size()));
        data.insert(data.end(), strip.begin(), strip.end());
    }
    std::vector<uint8_t> table;
    // Offsets then counts go out as little-endian LONGs, so StripOffsets points at tail and
    // StripByteCounts at tail + 4n.
    for (const auto& values : {offsets, counts}) {
        for (uint32_t v : values) {
            for (int k = 0; k < 4; ++k) table.push_back(static_cast<uint8_t>(v >> (8 * k)));
        }
    }
    // A single strip's offset and count fit in their entries, so the arrays are dropped and its
    // data begins at tail.
    if (n <= 1) table.clear();
    table.insert(table.end(), data.begin(), data.end());
    // Tag 278 is RowsPerStrip and 317 is Predictor, where 1 means none and 2 means horizontal
    // differencing.
    return MakeTiff({{256, 4, 1, width},
                     {257, 4, 1, height},
                     {258, 3, 1, 8},
                     {259, 3, 1, compression},
                     {262, 3, 1, 1},
                     {273, 4, n, n > 1 ? tail : offsets[0]},
                     {277, 3, 1, 1},
                     {278, 4, 1, rowsPerStrip},
                     {279, 4, n, n > 1 ? tail + 4 * n : counts[0]},
                     {317, 3, 1, predictor}},
                    0, table);
}

// A page is allocated only when its strips can give its rows at the compression's best ratio;
// a small shortfall (limits.maxTiffPaddingBytes) is padded with FF.
TEST(TiffReader, StripsMustBeAbleToFillTheirPage) {
    const uint32_t none = 1, lzw = 5, deflate = 8, packBits = 32773;
    // PackBits runs of 128 zero bytes from 2 bytes: the format's best ratio. Predictor 2 keeps the
    // page from being passed through, so it is decoded.
    auto runs = [](size_t count) {
        std::vector<uint8_t> out(2 * count, 0);  // each run: 0x81, then the byte 0
        // As a signed PackBits header, 0x81 is -127, which repeats the next byte 128 times. So
        // runs(2) is 4 bytes giving 256 zeros, exactly 16 x 16.
        for (size_t i = 0; i < count; ++i) out[2 * i] = 0x81;
        return out;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<uint8_t> data;  // expected samples; empty: refused
    };
    // A limit of 1 lets a 3-byte strip fill a 4-byte page with one FF but refuses 2 bytes,
    // including the case with an empty second strip. A 16 x 17 page needs 272 bytes, 16 more than
    // two runs give. One Deflate byte cannot give 1100 bytes, nor can three LZW bytes give 4096
    // squared.
    const Case cases[] = {
        {"whole", StripTiff(2, 2, none, 1, 2, {{1, 2, 3, 4}}), {1, 2, 3, 4}},
        {"one_byte_short_padded", StripTiff(2, 2, none, 1, 2, {{1, 2, 3}}), {1, 2, 3, 0xFF}},
        {"two_bytes_short", StripTiff(2, 2, none, 1, 2, {{1, 2}}), {}},
        {"missing_strip", StripTiff(2, 2, none, 1, 1, {{1, 2}, {}}), {}},
        {"packbits_best_ratio", StripTiff(16, 16, packBits, 2, 16, {runs(2)}),
         std::vector<uint8_t>(256, 0)},
        {"packbits_beyond_best_ratio", StripTiff(16, 17, packBits, 2, 17, {runs(2)}), {}},
        {"deflate_beyond_best_ratio", StripTiff(1100, 1, deflate, 1, 1, {{0x78}}), {}},
        {"lzw_beyond_best_ratio", StripTiff(4096, 4096, lzw, 1, 4096, {{0x80, 0x40, 0x40}}), {}},
    };
    ImageLimits limits;
    limits.maxTiffPaddingBytes = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageResult r = TPDFTIFF(limits).Read(c.file, 1);
        ASSERT_EQ(r.ok(), !c.data.empty()) << r.error();
        if (r.ok()) {
            EXPECT_EQ(r.image().data, c.data);
        } else {
            EXPECT_NE(r.error().find("too short for the page size"), std::string::npos)
                << r.error();
        }
    }
    // With the default limits: 16 bytes claiming 16384 squared.
    EXPECT_FALSE(TPDFTIFF()
                     .Read(StripTiff(16384, 16384, none, 1, 16384, {std::vector<uint8_t>(16)}), 1)
                     .ok());
}

// A white page in one LZW strip compresses far better than 1000 to 1; it must still be read.
TEST(TiffReader, WhiteLzwPageBeyondAThousandToOneIsRead) {
    auto file = test::Magick("white_lzw.tif",
                             "-size 4000x4000 xc:white -colorspace Gray -depth 8 -compress LZW "
                             "-define tiff:predictor=1 -define tiff:rows-per-strip=4000");
    auto bytes = test::ReadBytes(file);
    // The file must be under 16000000 / 1024 = 15625 bytes, a ratio above 1024 to 1, or the test
    // would not reach the case it names.
    ASSERT_LT(bytes.size() * 1024, 4000u * 4000u) << "the fixture is not compressed that well";
    ImageResult r = TPDFTIFF().Read(bytes, 1);
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r.image().data.size(), 4000u * 4000u);
    EXPECT_EQ(std::count(r.image().data.begin(), r.image().data.end(), 0xFF),
              static_cast<long>(r.image().data.size()));
}

// The offsets of a little-endian file's next-directory links, in chain order.
std::vector<size_t> DirectoryLinks(const std::vector<uint8_t>& bytes) {
    auto u32 = [&](size_t at) {
        return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
               uint32_t{bytes[at + 3]} << 24;
    };
    std::vector<size_t> links;
    // Link 4 is the header's first-directory offset. A directory at d begins with a 2-byte count
    // n, and its next link lies at d + 2 + 12n. The loop records each link's position and stops at
    // a zero link or after 16.
    for (size_t link = 4; u32(link) != 0 && links.size() < 16;) {
        const uint32_t directory = u32(link);
        link = directory + 2 + 12 * size_t{uint32_t{bytes[directory]} | bytes[directory + 1] << 8};
        links.push_back(link);
    }
    return links;
}

// A page behind a broken link is refused; a file that really has fewer pages gives its last.
TEST(TiffReader, PageBehindABrokenLinkIsRefused) {
    auto file = test::Magick("broken_link.tif",
                             "-size 5x4 xc:red -size 6x4 xc:lime -size 7x4 xc:blue -compress LZW");
    const auto original = test::ReadBytes(file);
    ASSERT_EQ(original[0], 'I');
    // With three pages, links[1] is the link in page 2's directory, so linkTo redirects page 2's
    // successor.
    const std::vector<size_t> links = DirectoryLinks(original);
    ASSERT_EQ(links.size(), 3u);
    auto linkTo = [&](uint32_t target) {
        auto bytes = original;
        for (int k = 0; k < 4; ++k) bytes[links[1] + k] = static_cast<uint8_t>(target >> (8 * k));
        return bytes;
    };
    const auto size = static_cast<uint32_t>(original.size());
    // One target lies past the file; the other leaves two bytes, room for an entry count but not
    // its entries.
    const std::pair<const char*, std::vector<uint8_t>> broken[] = {
        {"past_the_end", linkTo(size + 100)},
        {"directory_cut_by_the_end", linkTo(size - 2)},
    };
    for (const auto& [name, bytes] : broken) {
        SCOPED_TRACE(name);
        // Pages before the break still read and the count stops at 2; width 4 + page gives 5 and
        // 6.
        for (int page : {1, 2}) {
            ImageResult r = TPDFTIFF().Read(bytes, page);
            ASSERT_TRUE(r.ok()) << r.error();
            EXPECT_EQ(r.image().width, 4u + static_cast<uint32_t>(page));
            EXPECT_EQ(r.image().pageCount, 2u);
        }
        // Past the break, even page 99 is refused instead of clamped, unlike a chain that ends
        // with a zero link.
        for (int page : {3, 99}) {
            ImageResult r = TPDFTIFF().Read(bytes, page);
            ASSERT_FALSE(r.ok()) << "page " << page;
            EXPECT_NE(r.error().find("outside the file"), std::string::npos) << r.error();
        }
    }
    // A zero link ends the chain after page 2, so page 3 clamps to it, width 6.
    ImageResult ended = TPDFTIFF().Read(linkTo(0), 3);
    ASSERT_TRUE(ended.ok()) << ended.error();
    EXPECT_EQ(ended.image().width, 6u);
    EXPECT_EQ(ended.image().pageCount, 2u);
}

}  // namespace
}  // namespace pdf
