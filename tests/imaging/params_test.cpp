// The parameters reported on loading, over one small fixture of every type code.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures.h"
#include "imaging/format_detection.h"
#include "imaging/image_loader.h"

namespace picadex::imaging {
namespace {

using test::FixtureDir;

// Each case is one fixture and the parameters its loaded image and its probe must report. Every
// fixture is 12 x 8.
struct ParamCase {
    const char* name;  // file name; its extension picks the format
    QStringList args;  // convert arguments before the file name
    int type;
    int bits;
    int samples;
    double dpi;  // 0: none stated
    // Optional: the bytes convert wrote are rewritten and saved under this name.
    const char* rewriteAs = nullptr;
    void (*rewrite)(std::vector<uint8_t>&) = nullptr;
};

// convert writes cursors as icons (type 1); a cursor directory has type 2.
void IconToCursor(std::vector<uint8_t>& bytes) {
    // at() throws if convert wrote fewer than 3 bytes, which fails the case instead of writing
    // past the end.
    bytes.at(2) = 2;
}

// gtest uses this to name each case by its file in failure output instead of dumping the struct.
void PrintTo(const ParamCase& c, std::ostream* os) {
    *os << c.name;
}

// Both bases fix the size at 12 x 8, which every case checks.
const QStringList kColour{"-size", "12x8", "gradient:red-blue"};
const QStringList kGrey{"-size", "12x8", "gradient:white-black", "-colorspace", "Gray"};

// The fixture adds nothing; it only gives the parameterised tests a class to attach to.
class LoadedParams : public testing::TestWithParam<ParamCase> {};

TEST_P(LoadedParams, ReportTypeBitsSamplesAndDpi) {
    const ParamCase& c = GetParam();
    FixtureDir dir;
    QString path = dir.Convert(QString::fromLatin1(c.name), c.args);
    if (c.rewrite) {
        std::vector<uint8_t> bytes = test::ReadAll(path);
        c.rewrite(bytes);
        // The rewritten bytes are saved under a second name, so both the bytes and the extension
        // the loader sees are changed.
        path = dir.Write(QString::fromLatin1(c.rewriteAs), bytes);
    }
    const Image image = LoadImageFile(path);
    EXPECT_EQ(image.params().FileType, c.type);
    EXPECT_EQ(image.params().BitsPerSample, c.bits);
    EXPECT_EQ(image.params().SamplesPerPixel, c.samples);
    // A density of 0 means none was stated. A density given per centimetre is reported per inch:
    // the PNG case's 118.11 per cm x 2.54 comes to about 300.
    EXPECT_NEAR(image.params().DpiX, c.dpi, 0.05);
    EXPECT_NEAR(image.params().DpiY, c.dpi, 0.05);
    EXPECT_EQ(image.width(), 12);
    EXPECT_EQ(image.height(), 8);
    // The probe reads the same from the header alone.
    const ImageInfo info = ProbeImageFile(path);
    EXPECT_EQ(info.Params.FileType, c.type);
    EXPECT_EQ(info.Width, 12);
}

// base is taken by value, so the shared kColour and kGrey lists stay unchanged.
QStringList With(QStringList base, const QStringList& more) {
    return base << more;
}

INSTANTIATE_TEST_SUITE_P(
    EveryTypeCode, LoadedParams,
    testing::Values(
        ParamCase{"rgb.tif",
                  With(kColour, {"-depth", "8", "-units", "PixelsPerInch", "-density", "300"}),
                  kTypeTiff, 8, 3, 300},
        ParamCase{"bilevel.tif",
                  With(kGrey, {"-threshold", "50%", "-type", "Bilevel", "-compress", "Group4",
                               "-density", "200", "-units", "PixelsPerInch"}),
                  kTypeTiff, 1, 1, 200},
        ParamCase{"grey.tif", With(kGrey, {"-depth", "8", "-type", "Grayscale"}), kTypeTiff, 8, 1,
                  0},
        ParamCase{"palette.gif", kColour, kTypeGif, 8, 1, 0},
        ParamCase{"photo.jpg", With(kColour, {"-units", "PixelsPerInch", "-density", "72"}),
                  kTypeJpeg, 8, 3, 72},
        ParamCase{"grey.jpg", With(kGrey, {"-units", "PixelsPerInch", "-density", "150"}),
                  kTypeJpeg, 8, 1, 150},
        ParamCase{"rgb.pcx", With(kColour, {"-type", "TrueColor"}), kTypePcx, 8, 3, 0},
        ParamCase{
            "rgb.bmp",
            With(kColour, {"-type", "TrueColor", "-units", "PixelsPerInch", "-density", "96"}),
            kTypeBmp, 8, 3, 96},
        ParamCase{"bilevel.bmp", With(kGrey, {"-threshold", "50%", "-type", "Bilevel"}), kTypeBmp,
                  1, 1, 0},
        ParamCase{"icon.ico", With(kColour, {"-alpha", "on"}), kTypeIco, 8, 4, 0},
        ParamCase{"pointer.ico", With(kColour, {"-alpha", "on"}), kTypeCur, 8, 4, 0, "pointer.cur",
                  IconToCursor},
        ParamCase{"rgb.png",
                  With(kColour, {"-depth", "8", "-define", "png:color-type=2", "-units",
                                 "PixelsPerCentimeter", "-density", "118.11"}),
                  kTypePng, 8, 3, 300},
        ParamCase{"rgba.png",
                  With(kColour, {"-define", "png:color-type=6", "-alpha", "on", "-channel", "A",
                                 "-evaluate", "set", "50%", "+channel", "-depth", "8"}),
                  kTypePng, 8, 4, 0},
        ParamCase{"deep.png", With(kColour, {"-depth", "16"}), kTypePng, 16, 3, 0},
        ParamCase{"rgb.tga", With(kColour, {"-type", "TrueColor"}), kTypeTga, 8, 3, 0},
        ParamCase{"grey.pgm", With(kGrey, {"-depth", "8"}), kTypePnm, 8, 1, 0},
        ParamCase{"deep.pgm", With(kGrey, {"-depth", "16"}), kTypePnm, 16, 1, 0},
        ParamCase{"layers.psd", With(kColour, {"-depth", "8"}), kTypePsd, 8, 3, 0}));

TEST(TypeDetection, MetafilesAreRecognisedFromTheirBytes) {
    // Only bytes are passed here, with no extension, so the metafiles must be recognised from
    // their content.
    EXPECT_EQ(DetectTypeCode(test::SmallWmf()), kTypeWmf);
    EXPECT_EQ(DetectTypeCode(test::SmallEmf()), kTypeEmf);
    // Without the placeable header, and whatever version the standard header names.
    const std::vector<uint8_t> placeable = test::SmallWmf();
    // The first 22 bytes are the placeable header; the rest begins with the standard header.
    std::vector<uint8_t> plain(placeable.begin() + 22, placeable.end());
    EXPECT_EQ(DetectTypeCode(plain), kTypeWmf);
    plain[4] = plain[5] = 0;
    EXPECT_EQ(DetectTypeCode(plain), kTypeWmf);
    plain[2] = 8;  // not a header of 9 words
    EXPECT_EQ(DetectTypeCode(plain), kTypeNone);
}

TEST(TypeDetection, ExtensionOnlyDecidesFormatsWithoutSignature) {
    const std::vector<uint8_t> noise{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0};
    // TGA has no signature, so these bytes count as TGA only because of the extension.
    EXPECT_EQ(DetectTypeCode(noise, "tga"), kTypeTga);
    // A known signature wins over a misleading extension.
    EXPECT_EQ(DetectTypeCode(test::PngClaiming(2, 2), "tga"), kTypePng);
    // PNG has a signature, and these bytes lack it, so the extension alone is not enough.
    EXPECT_EQ(DetectTypeCode(noise, "png"), kTypeNone);
}

}  // namespace
}  // namespace picadex::imaging
