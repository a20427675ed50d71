// Saving: formats and parameters survive a round trip; TIFF compressions checked with tiffinfo.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "fixtures.h"
#include "imaging/format_detection.h"
#include "imaging/image_error.h"
#include "imaging/image_loader.h"
#include "imaging/image_operations.h"
#include "imaging/image_writer.h"
#include "pixels.h"

namespace picadex::imaging {
namespace {

using test::FixtureDir;
using test::PixelAt;

// Renders a 32x16 orange-to-navy gradient as 8-bit RGB PNG through the fixture, loads it, then
// reduces it to the requested shape. Bits 1 with samples 1 thresholds it to black and white, bits
// 8 with samples 1 turns it gray, and every other pair stays 8-bit RGB. The DPI is set after these
// conversions.
Image Gradient(int bits, int samples, double dpi) {
    FixtureDir dir;
    Image image =
        LoadImageFile(dir.Convert("source.png", {"-size", "32x16", "gradient:orange-navy", "-depth",
                                                 "8", "-define", "png:color-type=2"}));
    if (samples == 1 && bits == 1) ConvertToBWThreshold(image, -1);
    if (samples == 1 && bits == 8) ConvertToGray(image);
    image.setDpi(dpi);
    return image;
}

// One round-trip case: a format code, plus the bits per sample and samples per pixel the image is
// prepared with and must come back with.
struct SaveCase {
    int type;
    int bits;
    int samples;
};

// gtest calls this to name a case in failure output: the type's name, then bits/samples.
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << TypeCodeName(c.type) << " " << c.bits << "/" << c.samples;
}

class RoundTrip : public testing::TestWithParam<SaveCase> {};

TEST_P(RoundTrip, KeepsTypeSizeSamplesAndDpi) {
    const SaveCase& c = GetParam();
    const Image image = Gradient(c.bits, c.samples, 150);
    const std::vector<uint8_t> bytes = SaveImage(image, c.type);
    // TGA gets the "tga" hint for both detection and loading. Every other format must be
    // recognised from its bytes alone, with an empty hint.
    EXPECT_EQ(DetectTypeCode(bytes, TypeCodeName(c.type) == "TGA" ? "tga" : ""), c.type);
    const Image back = LoadImage(bytes, LoadOptions{c.type == kTypeTga ? "tga" : "", 0});
    EXPECT_EQ(back.width(), 32);
    EXPECT_EQ(back.height(), 16);
    EXPECT_EQ(back.params().BitsPerSample, c.bits);
    EXPECT_EQ(back.params().SamplesPerPixel, c.samples);
    // GIF and TGA are exempt from the DPI check. Every other format must bring back the 150 set by
    // Gradient, within half a dot.
    if (c.type != kTypeGif && c.type != kTypeTga) {
        EXPECT_NEAR(back.params().DpiX, 150, 0.5);
    }
}

// Twelve cases. Only TIFF, BMP and PNG are also tried at 1 bit with one sample.
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         testing::Values(SaveCase{kTypeTiff, 8, 3}, SaveCase{kTypeTiff, 8, 1},
                                         SaveCase{kTypeTiff, 1, 1}, SaveCase{kTypeJpeg, 8, 3},
                                         SaveCase{kTypeJpeg, 8, 1}, SaveCase{kTypeBmp, 8, 3},
                                         SaveCase{kTypeBmp, 1, 1}, SaveCase{kTypePng, 8, 3},
                                         SaveCase{kTypePng, 8, 1}, SaveCase{kTypePng, 1, 1},
                                         SaveCase{kTypePcx, 8, 3}, SaveCase{kTypeTga, 8, 3}));

// Writes the bytes to a temporary .tif, runs tiffinfo on it and returns the text after
// "Compression Scheme: ". If that label is absent, the whole tool output is returned, so a failure
// message shows what tiffinfo said.
QString TiffCompressionReported(const std::vector<uint8_t>& bytes) {
    FixtureDir dir;
    const QString out = test::RunTool("tiffinfo", {dir.Write("check.tif", bytes)});
    const QRegularExpressionMatch m =
        QRegularExpression("Compression Scheme: ([^\\n]+)").match(out);
    return m.hasMatch() ? m.captured(1).trimmed() : out;
}

// The first five rows get what they ask for. The last two show the fallbacks: G4 fax asked at 8
// bits is written as LZW, and JPEG asked at 1 bit is written as CCITT Group 4.
TEST(TiffCompressions, WrittenAsAskedOrReplacedWhenImpossible) {
    struct Case {
        int bits;
        TiffCompression asked;
        const char* reported;  // tiffinfo's name
    };
    const Case cases[] = {
        {1, TiffCompression::G4Fax, "CCITT Group 4"},
        {8, TiffCompression::PackBits, "PackBits"},
        {8, TiffCompression::Jpeg, "JPEG"},
        {8, TiffCompression::None, "None"},
        {8, TiffCompression::Lzw, "LZW"},
        {8, TiffCompression::G4Fax, "LZW"},           // fax needs 1 bit
        {1, TiffCompression::Jpeg, "CCITT Group 4"},  // JPEG needs 8 bits
    };
    for (const Case& c : cases) {
        // 1-bit images carry one sample and 8-bit images carry three, matching what Gradient can
        // produce.
        Image image = Gradient(c.bits, c.bits == 1 ? 1 : 3, 200);
        image.params().Compression = c.asked;
        EXPECT_EQ(TiffCompressionReported(SaveImage(image, kTypeTiff)), c.reported)
            << static_cast<int>(c.asked) << " at " << c.bits << " bit(s)";
    }
}

TEST(Jpeg, WrittenWithTheParametersQuality) {
    for (int quality : {25, 75, 95}) {
        Image image = Gradient(8, 3, 72);
        image.params().JpegQuality = quality;
        // The quality is read back from the saved JPEG, so it may differ from the requested one by
        // 1.
        EXPECT_NEAR(LoadImage(SaveImage(image, kTypeJpeg)).params().JpegQuality, quality, 1);
    }
}

// Each page differs in samples, bits and DPI (100, 200, 300). The third page keeps whatever
// compression Gradient left it with.
TEST(MultiPageTiff, EveryPageWithItsOwnParameters) {
    std::vector<Image> pages{Gradient(8, 3, 100), Gradient(1, 1, 200), Gradient(8, 1, 300)};
    pages[0].params().Compression = TiffCompression::PackBits;
    pages[1].params().Compression = TiffCompression::G4Fax;
    const std::vector<uint8_t> bytes = SaveMultiPageTiff(pages);
    // ASSERT rather than EXPECT, so the loop never asks for a page that is missing.
    ASSERT_EQ(CountPages(bytes), 3);
    for (int k = 0; k < 3; ++k) {
        // Here the second LoadOptions field picks the page, counted from 0.
        const Image back = LoadImage(bytes, LoadOptions{"", k});
        EXPECT_EQ(back.params().SamplesPerPixel, pages[k].params().SamplesPerPixel) << k;
        EXPECT_EQ(back.params().BitsPerSample, pages[k].params().BitsPerSample) << k;
        EXPECT_NEAR(back.params().DpiX, pages[k].params().DpiX, 0.5) << k;
    }
    // Only the page that asked for G4 fax has its compression checked.
    EXPECT_EQ(LoadImage(bytes, LoadOptions{"", 1}).params().Compression, TiffCompression::G4Fax);
}

// The left half is fully transparent black and the right half is opaque red. Formats without alpha
// must show the transparent half as near-white, not black, and keep the red.
TEST(Alpha, BecomesWhitePaperInFormatsWithoutAlpha) {
    QImage q(32, 16, QImage::Format_ARGB32);
    q.fill(qRgba(0, 0, 0, 0));  // fully transparent black on the left
    for (int y = 0; y < 16; ++y) {
        for (int x = 16; x < 32; ++x) q.setPixel(x, y, qRgba(255, 0, 0, 255));
    }
    const Image image = FromQImage(q);
    for (int type : {int{kTypeBmp}, int{kTypeJpeg}}) {
        const Image back = LoadImage(SaveImage(image, type));
        // Pixel (4, 8) lies in the transparent half and (28, 8) in the red half. The loose bounds
        // allow for JPEG loss.
        EXPECT_GT(PixelAt(back, 4, 8).lightness(), 240) << TypeCodeName(type);
        EXPECT_GT(PixelAt(back, 28, 8).red(), 230) << TypeCodeName(type);
        EXPECT_LT(PixelAt(back, 28, 8).green(), 30) << TypeCodeName(type);
    }
}

TEST(Errors, UnwritableTypesAndPathsAreRefused) {
    const Image image = Image::Blank(4, 4);
    // Each of these types, including the unknown code 999, must throw ImageError of kind
    // Unsupported. A save that returns normally is reported through ADD_FAILURE.
    for (int type : {int{kTypeWmf}, int{kTypeEmf}, int{kTypeIco}, int{kTypeNone}, 999}) {
        try {
            SaveImage(image, type);
            ADD_FAILURE() << type;
        } catch (const ImageError& e) {
            EXPECT_EQ(e.kind(), ImageErrorKind::Unsupported) << type;
        }
    }
    FixtureDir dir;
    // A path in a folder that does not exist and a default-constructed Image must both throw, but
    // their error kind is not checked.
    EXPECT_THROW(SaveImageFile(image, dir.path("no/such/folder/x.png"), kTypePng), ImageError);
    EXPECT_THROW(SaveImage(Image(), kTypePng), ImageError);
}

TEST(QImageConversion, RoundTripKeepsPixelsAndResolution) {
    QImage q(3, 2, QImage::Format_RGB32);
    q.fill(Qt::green);
    q.setPixelColor(2, 1, QColor(10, 20, 30));
    // 11811 dots per metre × 0.0254 = 299.9994 dpi, which is within 0.1 of 300.
    q.setDotsPerMeterX(11811);  // 300 dpi
    q.setDotsPerMeterY(11811);
    const Image image = FromQImage(q);
    EXPECT_NEAR(image.params().DpiX, 300, 0.1);
    EXPECT_EQ(image.params().SamplesPerPixel, 3);
    const QImage back = ToQImage(image);
    EXPECT_EQ(back.pixelColor(2, 1), QColor(10, 20, 30));
    EXPECT_EQ(back.pixelColor(0, 0), QColor(Qt::green));
    // The dots-per-metre value must come back unchanged after passing through the Image's DPI.
    EXPECT_EQ(back.dotsPerMeterX(), 11811);
    // With a 100x100 bound, a 400x100 image is scaled by 0.25 to keep its aspect: 400 → 100 wide
    // and 100 → 25 high.
    const QImage preview = ToQImage(Image::Blank(400, 100), QSize(100, 100));
    EXPECT_EQ(preview.width(), 100);
    EXPECT_EQ(preview.height(), 25);
}

}  // namespace
}  // namespace picadex::imaging
