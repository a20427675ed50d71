/*
 * Checks ReadJpegImage and ScanJpegHeader on ImageMagick fixtures and on tiny hand-built headers.
 * Each fixture case gives the colour space, frame marker, Decode array and resolution the reader
 * must report, and the file must be embedded unchanged under DCTDecode. Header builds a minimal
 * SOI, SOF, SOS and EOI stream whose frame fields can be varied, to show which headers are
 * accepted and which are refused.
 */
#include <gtest/gtest.h>

#include "image/image_test_support.h"
#include "pdf/image/jpeg_reader.h"

namespace pdf {
namespace {

const std::string kPic = test::kPicture;

// Expected results for one fixture, including the resolution fields that the reader's
// resolutionUnits, horizontalResolution and verticalResolution must equal.
struct JpegCase {
    const char* name;
    std::string args;
    ImageColorSpace colorSpace;
    uint8_t frameMarker;
    std::vector<int> decode;
    int units, horizontal, vertical;
};

// The CMYK case expects a Decode array of 1 0 pairs for all four components, which inverts every
// sample.
const JpegCase kCases[] = {
    {"baseline",
     kPic + " -density 300 -units PixelsPerInch",
     ImageColorSpace::DeviceRGB,
     0xC0,
     {},
     2,
     300,
     300},
    {"progressive",
     kPic + " -interlace JPEG -density 40 -units PixelsPerCentimeter",
     ImageColorSpace::DeviceRGB,
     0xC2,
     {},
     3,
     40,
     40},
    {"grey", kPic + " -colorspace Gray", ImageColorSpace::DeviceGray, 0xC0, {}, 1, 1, 1},
    {"cmyk",
     kPic + " -colorspace CMYK",
     ImageColorSpace::DeviceCMYK,
     0xC0,
     {1, 0, 1, 0, 1, 0, 1, 0},
     0,
     0,
     0},  // no JFIF segment in CMYK files
};

class JpegScan : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegScan, DescribesAndEmbedsTheFile) {
    const JpegCase& c = GetParam();
    // Every fixture is made from the 37x23 picture, which the fixed width and height checks rely
    // on.
    auto file = test::Magick(std::string("jpeg_") + c.name + ".jpg", c.args);
    auto bytes = test::ReadBytes(file);
    ImageResult r = ReadJpegImage(bytes);
    ASSERT_TRUE(r.ok()) << r.error();
    const ImageXObjectData& img = r.image();
    EXPECT_EQ(img.kind, ImageKind::Jpeg);
    EXPECT_EQ(img.width, 37u);
    EXPECT_EQ(img.height, 23u);
    EXPECT_EQ(img.colorSpace, c.colorSpace);
    EXPECT_EQ(img.bitsPerComponent, 8);
    EXPECT_EQ(img.filter, "DCTDecode");
    EXPECT_EQ(img.flate, FlatePolicy::Never);
    EXPECT_EQ(img.decode, c.decode);
    EXPECT_EQ(img.data, bytes) << "the file must be embedded byte for byte";
    EXPECT_EQ(img.resolutionUnits, c.units);
    EXPECT_EQ(img.horizontalResolution, c.horizontal);
    EXPECT_EQ(img.verticalResolution, c.vertical);
    // 0xC0 and 0xC2 are the baseline and progressive frame markers that tell the first two
    // fixtures apart.
    EXPECT_EQ(ScanJpegHeader(bytes).frameMarker, c.frameMarker);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, JpegScan, ::testing::ValuesIn(kCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A minimal header: SOI, optional segments, SOF0 with the given fields, SOS.
std::vector<uint8_t> Header(std::vector<uint8_t> segments, uint8_t sof = 0xC0,
                            uint8_t precision = 8, uint8_t components = 3) {
    std::vector<uint8_t> out = {0xFF, 0xD8};
    out.insert(out.end(), segments.begin(), segments.end());
    // The frame length 8 + 3 per component covers the length field, precision, a height of 5, a
    // width of 7 and the component count; each component gets id i, sampling 0x11 and table 0.
    std::vector<uint8_t> frame = {
        0xFF, sof, 0, static_cast<uint8_t>(8 + 3 * components), precision, 0, 5, 0, 7, components};
    for (uint8_t i = 0; i < components; ++i) frame.insert(frame.end(), {i, 0x11, 0});
    out.insert(out.end(), frame.begin(), frame.end());
    // An SOS whose length of 2 holds no fields, then EOI, which is enough for the header to be
    // read.
    out.insert(out.end(), {0xFF, 0xDA, 0, 2, 0xFF, 0xD9});
    return out;
}

TEST(JpegReader, WithoutJfifTheResolutionIsUnknown) {
    // The reader must skip both byte pairs and still find the 7x5 frame; with no JFIF segment the
    // resolution stays 0.
    ImageResult r = ReadJpegImage(Header({0xFF, 0xFF, 0xD0}));  // fill and standalone markers
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.image().width, 7u);
    EXPECT_EQ(r.image().height, 5u);
    EXPECT_EQ(r.image().resolutionUnits, 0);
    EXPECT_EQ(r.image().horizontalResolution, 0);
}

TEST(JpegReader, CmykWithoutAdobeSegmentIsNotInverted) {
    // Four components with no Adobe segment give an empty Decode, unlike the ImageMagick CMYK
    // fixture.
    ImageResult r = ReadJpegImage(Header({}, 0xC0, 8, 4));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.image().colorSpace, ImageColorSpace::DeviceCMYK);
    EXPECT_TRUE(r.image().decode.empty());
}

TEST(JpegReader, BadHeadersAreRefused) {
    const std::pair<const char*, std::vector<uint8_t>> bad[] = {
        {"segment_length_0", Header({0xFF, 0xE1, 0, 0})},
        {"segment_length_1", Header({0xFF, 0xFE, 0, 1})},
        {"two_components", Header({}, 0xC0, 8, 2)},
        {"five_components", Header({}, 0xC0, 8, 5)},
        {"twelve_bit", Header({}, 0xC1, 12, 3)},
        {"lossless", Header({}, 0xC3)},
        {"arithmetic", Header({}, 0xC9)},
        {"segment_past_end", {0xFF, 0xD8, 0xFF, 0xE0, 0x40, 0x00, 'J'}},
        {"no_frame", {0xFF, 0xD8, 0xFF, 0xDA, 0, 2, 0xFF, 0xD9}},
        {"only_soi", {0xFF, 0xD8}},
        {"not_jpeg", {0x00, 0xD8, 0xFF}},
        {"zero_height",
         [] {
             auto h = Header({});
             h[8] = 0;  // height low byte (high byte is 0)
             return h;
         }()},
    };
    for (const auto& [name, bytes] : bad) {
        ImageResult r = ReadJpegImage(bytes);
        EXPECT_FALSE(r.ok()) << name;
    }
}

}  // namespace
}  // namespace pdf
