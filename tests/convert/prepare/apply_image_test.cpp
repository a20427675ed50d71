// Image preparation: profiles, edits, type codes and the pass-through of unchanged files.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "convert/apply_image.h"
#include "fixtures.h"
#include "imaging/format_detection.h"
#include "imaging/image_error.h"
#include "imaging/image_loader.h"
#include "pdf/image/exif_reader.h"
#include "pixels.h"
#include "settings/imageto_pdf_settings.h"

namespace picadex {
namespace {

using imaging::test::FixtureDir;

// Each prepared image is expected to carry an open, read-only stream; reading it whole gives the
// prepared bytes, which the tests compare with the source file or decode again.
std::vector<uint8_t> ReadStream(const TPreparedImage& prepared) {
    EXPECT_TRUE(prepared.Stream && prepared.Stream->isOpen());
    EXPECT_FALSE(prepared.Stream->isWritable());
    const QByteArray data = prepared.Stream->readAll();
    return std::vector<uint8_t>(data.begin(), data.end());
}

// Options for the small-output profile, which takes its JPEG quality from hJpegQ and limits the
// resolution to hMaxDpi.
TPrepareOptions Small() {
    TPrepareOptions o;
    o.SmallOutput = true;
    return o;
}

TEST(PrepareImage, JpegWithoutEditsOrCompressionPassesThrough) {
    FixtureDir dir;
    const QString path = dir.Convert("photo.jpg", {"-size", "40x30", "plasma:", "-quality", "95"});
    TImagetoPdfSettings settings;
    settings.hNormalCompress = false;
    // With hNormalCompress off and no edits nothing asks for decoding, so the original bytes come
    // back unchanged and still typed as JPEG.
    const TPreparedImage prepared = TApplyImage::PrepareImage(path, settings, TPrepareOptions{});
    EXPECT_EQ(prepared.TypeCode, imaging::kTypeJpeg);
    EXPECT_FALSE(prepared.Changed);
    EXPECT_EQ(ReadStream(prepared), imaging::test::ReadAll(path));
}

TEST(PrepareImage, JpegIsReencodedAtTheNormalQuality) {
    FixtureDir dir;
    const QString path = dir.Convert("photo.jpg", {"-size", "40x30", "plasma:", "-quality", "95"});
    TImagetoPdfSettings settings;  // hNormalCompress on, hNormalJpegQ 85 by default
    ASSERT_TRUE(settings.hNormalCompress);
    // Both the default 85 and a lower 50 are honoured, so the result is a new encoding and not the
    // quality 95 source handed over.
    for (int quality : {85, 50}) {
        settings.hNormalJpegQ = quality;
        const TPreparedImage prepared =
            TApplyImage::PrepareImage(path, settings, TPrepareOptions{});
        EXPECT_EQ(prepared.TypeCode, imaging::kTypeJpeg);
        EXPECT_TRUE(prepared.Changed);
        const imaging::Image back = imaging::LoadImage(ReadStream(prepared));
        // The quality read back may differ by one, and the width shows the pixels were kept at 40.
        EXPECT_NEAR(back.params().JpegQuality, quality, 1);
        EXPECT_EQ(back.width(), 40);
    }
}

// The fixture's 72 dpi stays under the small profile's resolution limit, so only the quality from
// hJpegQ, 40, shapes the result.
TEST(PrepareImage, SmallProfileUsesItsOwnJpegQuality) {
    FixtureDir dir;
    const QString path = dir.Convert("photo.jpg", {"-size", "40x30", "plasma:", "-quality", "95",
                                                   "-units", "PixelsPerInch", "-density", "72"});
    TImagetoPdfSettings settings;
    settings.hJpegQ = 40;
    const TPreparedImage prepared = TApplyImage::PrepareImage(path, settings, Small());
    EXPECT_NEAR(imaging::LoadImage(ReadStream(prepared)).params().JpegQuality, 40, 1);
}

TEST(PrepareImage, FormatsOutsideTheEngineSetBecomeBmp) {
    FixtureDir dir;
    TImagetoPdfSettings settings;
    settings.hNormalCompress = false;
    // GIF, PCX, TGA and ICO are re-encoded as BMP even with compression off, and the BMP keeps the
    // 12-pixel width; the type is checked both as reported and as detected from the bytes.
    for (const char* name : {"palette.gif", "rgb.pcx", "rgb.tga", "icon.ico"}) {
        const QString path = dir.Convert(name, {"-size", "12x9", "gradient:yellow-purple"});
        const TPreparedImage prepared =
            TApplyImage::PrepareImage(path, settings, TPrepareOptions{});
        EXPECT_EQ(prepared.TypeCode, imaging::kTypeBmp) << name;
        EXPECT_TRUE(prepared.Changed) << name;
        const std::vector<uint8_t> bytes = ReadStream(prepared);
        EXPECT_EQ(imaging::DetectTypeCode(bytes), imaging::kTypeBmp) << name;
        EXPECT_EQ(imaging::LoadImage(bytes).width(), 12) << name;
    }
}

TEST(PrepareImage, MonochromeProfileGivesOneBitGroup4Tiff) {
    FixtureDir dir;
    TImagetoPdfSettings settings;
    TPrepareOptions mono = Small();
    mono.ConvertBW = true;
    mono.Threshold = 200;
    // Each of the five source formats, JPEG included, ends as a one-bit, one-sample TIFF with
    // Group 4 compression, as tiffinfo reports it.
    for (const char* name : {"photo.jpg", "photo.png", "photo.gif", "photo.bmp", "photo.tif"}) {
        const QString path = dir.Convert(name, {"-size", "30x20", "plasma:"});
        const TPreparedImage prepared = TApplyImage::PrepareImage(path, settings, mono);
        EXPECT_EQ(prepared.TypeCode, imaging::kTypeTiff) << name;
        EXPECT_TRUE(prepared.Changed);
        const QString out = dir.Write(QStringLiteral("out.tif"), ReadStream(prepared));
        const QString info = imaging::test::RunTool("tiffinfo", {out});
        EXPECT_TRUE(info.contains("Compression Scheme: CCITT Group 4"))
            << name << info.toStdString();
        // The word boundary stops a 1 from matching the start of a wider value such as 16.
        EXPECT_TRUE(info.contains(QRegularExpression("Bits/Sample: 1\\b"))) << name;
        EXPECT_TRUE(info.contains(QRegularExpression("Samples/Pixel: 1\\b"))) << name;
    }
}

// Files already in the form the profile would give them are handed over as they are, decided
// from their header: Group 4 bilevel pages and JPEGs at or below the profile's quality.
struct FinalFormCase {
    const char* label;
    const char* file;  // a fixture below
    // Each flag sets the TPrepareOptions field of the same name; negative serves as the edit in
    // the edit case.
    bool small, convertBW, negative;
    // -1 is the automatic threshold.
    int threshold;
    int jpegQuality;  // the profile's
    bool expectChanged;
};

TEST(PrepareImage, FilesAlreadyInTheProfilesFormPassThrough) {
    FixtureDir dir;
    // A white page with one black rectangle, already pure black and white, so the TIFF fixtures
    // differ only in encoding and density.
    const QStringList page = {
        "-size",  "200x120",      "xc:white", "-fill", "black", "-draw", "rectangle 20,20 120,60",
        "-units", "PixelsPerInch"};
    dir.Convert("g4_72.tif",
                page + QStringList{"-density", "72", "-monochrome", "-compress", "Group4"});
    dir.Convert("g4_300.tif",
                page + QStringList{"-density", "300", "-monochrome", "-compress", "Group4"});
    dir.Convert("lzw.tif", page + QStringList{"-density", "72", "-monochrome", "-compress", "LZW"});
    dir.Convert("q70.jpg", {"-size", "40x30", "plasma:", "-quality", "70", "-units",
                            "PixelsPerInch", "-density", "72"});
    // A Group 4 page passes through in the default and monochrome profiles unless a threshold of
    // 255 would blacken it, its 300 dpi exceeds the small profile's limit, or an edit applies. An
    // LZW page is re-encoded even though it is bilevel. The quality 70 JPEG passes at a profile
    // quality of 70 or more but not at 60, and never in the monochrome profile.
    const FinalFormCase cases[] = {
        {"Group 4, default profile", "g4_72.tif", false, false, false, 0, 85, false},
        {"Group 4, monochrome, automatic threshold", "g4_72.tif", true, true, false, -1, 85, false},
        {"Group 4, monochrome, threshold 128", "g4_72.tif", true, true, false, 128, 85, false},
        {"Group 4, monochrome, threshold 255 blackens", "g4_72.tif", true, true, false, 255, 85,
         true},
        {"Group 4 above the resolution limit", "g4_300.tif", true, false, false, 0, 85, true},
        {"Group 4 with an edit", "g4_72.tif", false, false, true, 0, 85, true},
        {"LZW bilevel", "lzw.tif", false, false, false, 0, 85, true},
        {"JPEG below the quality", "q70.jpg", false, false, false, 0, 85, false},
        {"JPEG at the quality", "q70.jpg", true, false, false, 0, 70, false},
        {"JPEG above the quality", "q70.jpg", true, false, false, 0, 60, true},
        {"JPEG in the monochrome profile", "q70.jpg", true, true, false, 128, 85, true},
    };
    for (const FinalFormCase& c : cases) {
        const QString path = dir.path(QString::fromLatin1(c.file));
        TImagetoPdfSettings settings;
        // Both quality settings get the case's value, so it applies in whichever profile the
        // options select.
        settings.hNormalJpegQ = settings.hJpegQ = c.jpegQuality;
        TPrepareOptions o;
        o.SmallOutput = c.small;
        o.ConvertBW = c.convertBW;
        o.Negative = c.negative;
        o.Threshold = c.threshold;
        const TPreparedImage prepared = TApplyImage::PrepareImage(path, settings, o);
        EXPECT_EQ(prepared.Changed, c.expectChanged) << c.label;
        // Only files handed over must match the source byte for byte.
        if (!c.expectChanged) {
            EXPECT_EQ(ReadStream(prepared), imaging::test::ReadAll(path)) << c.label;
        }
    }
}

struct DpiCase {
    int width, height;
    int dpi;
    bool smallCompress;
    int expectWidth, expectHeight;
    double expectDpi;
    bool expectChanged;
};

TEST(PrepareImage, SmallProfileLimitsTheResolution) {
    FixtureDir dir;
    // The new size is the old one times hMaxDpi over the file's dpi, so 3000 × 96 / 300 = 960 and
    // 2000 × 96 / 300 = 640, stored at 96 dpi; the 72 dpi file keeps its size and density.
    const DpiCase cases[] = {
        {3000, 2000, 300, true, 960, 640, 96, true},
        {3000, 2000, 300, false, 960, 640, 96, true},  // resampled: changed, even without compress
        {500, 300, 72, true, 500, 300, 72, true},      // below the limit: not resampled
        {500, 300, 72, false, 500, 300, 72, false},    // and nothing else changes it
        {101, 33, 200, true, 48, 16, 96, true},        // 48.48 -> 48, 15.84 -> 16
        {25, 5, 192, true, 12, 2, 96, true},           // 12.5 -> 12, 2.5 -> 2: halves to even
    };
    for (const DpiCase& c : cases) {
        const QString path = dir.Convert(
            QStringLiteral("scan%1x%2_%3.png").arg(c.width).arg(c.height).arg(c.dpi),
            {"-size", QStringLiteral("%1x%2").arg(c.width).arg(c.height), "gradient:white-green",
             "-units", "PixelsPerInch", "-density", QString::number(c.dpi)});
        TImagetoPdfSettings settings;
        settings.hMaxDpi = 96;
        settings.hSmallCompress = c.smallCompress;
        const TPreparedImage prepared = TApplyImage::PrepareImage(path, settings, Small());
        const std::string label = path.toStdString() + (c.smallCompress ? " compress" : "");
        // A PNG stays a PNG in every row, resampled or not.
        EXPECT_EQ(prepared.TypeCode, imaging::kTypePng) << label;
        EXPECT_EQ(prepared.Changed, c.expectChanged) << label;
        const imaging::Image back = imaging::LoadImage(ReadStream(prepared));
        EXPECT_EQ(back.width(), c.expectWidth) << label;
        EXPECT_EQ(back.height(), c.expectHeight) << label;
        EXPECT_NEAR(back.params().DpiX, c.expectDpi, 0.5) << label;
        EXPECT_NEAR(back.params().DpiY, c.expectDpi, 0.5) << label;
    }
}

// Under the default settings 300 pixels at 300 dpi come out 96 wide, so the small profile's limit
// applies here without hMaxDpi being set.
TEST(PrepareImage, OneBitImagesAreResampledWithoutAFilter) {
    FixtureDir dir;
    const QString path =
        dir.Convert("text.png", {"-size", "300x200", "pattern:checkerboard", "-threshold", "50%",
                                 "-type", "Bilevel", "-units", "PixelsPerInch", "-density", "300"});
    TImagetoPdfSettings settings;
    settings.hResampleFilter = 5;  // Lanczos3 would blend neighbours into grey
    const TPreparedImage prepared = TApplyImage::PrepareImage(path, settings, Small());
    const imaging::Image back = imaging::LoadImage(ReadStream(prepared));
    EXPECT_EQ(back.width(), 96);
    // At most two colours means the resampling kept pure black and white and blended in no grey.
    EXPECT_LE(imaging::test::DistinctColours(back).size(), 2u);
}

TEST(PrepareImage, ThresholdOutsideTheRangeIsAutomatic) {
    FixtureDir dir;
    // Left half dark grey (80), right half light grey (170): a fixed 255 would blacken both,
    // a fixed 0 whiten both; the automatic threshold separates them.
    const QString path = dir.Convert("halves.png", {"-size", "20x10", "xc:rgb(80,80,80)", "-size",
                                                    "20x10", "xc:rgb(170,170,170)", "+append"});
    TImagetoPdfSettings settings;
    // 300 lies above the range and -5 and -1 below it, and all three act as the automatic
    // threshold.
    for (int threshold : {300, -5, -1}) {
        TPrepareOptions o;
        o.ConvertBW = true;
        o.Threshold = threshold;
        const TPreparedImage prepared = TApplyImage::PrepareImage(path, settings, o);
        const imaging::Image back = imaging::LoadImage(ReadStream(prepared));
        // Pixel 5 lies in the dark left half and pixel 35 in the light right half of the 40 by 10
        // result.
        EXPECT_EQ(imaging::test::PixelAt(back, 5, 5), QColor(Qt::black)) << threshold;
        EXPECT_EQ(imaging::test::PixelAt(back, 35, 5), QColor(Qt::white)) << threshold;
    }
    TPrepareOptions fixed;
    fixed.ConvertBW = true;
    fixed.Threshold = 200;  // in range: used as it is
    const imaging::Image back =
        imaging::LoadImage(ReadStream(TApplyImage::PrepareImage(path, settings, fixed)));
    // 200 lies above the light grey's 170, so that half turns black as well.
    EXPECT_EQ(imaging::test::PixelAt(back, 35, 5), QColor(Qt::black));
}

TEST(PrepareImage, EditsApplyInTheirFixedOrder) {
    FixtureDir dir;
    // Red left, white right.
    const QString path =
        dir.Convert("two.png", {"-size", "4x2", "xc:red", "-size", "4x2", "xc:white", "+append"});
    TImagetoPdfSettings settings;
    TPrepareOptions o;
    // Flipping moves the white half to the left, so pixel 0 is white and pixel 7 red before the
    // later steps.
    o.FlipHorizontal = true;
    o.Negative = true;
    o.Grayscale = true;  // after the negative: grey of cyan, not the negative of grey red
    const TPreparedImage prepared = TApplyImage::PrepareImage(path, settings, o);
    EXPECT_EQ(prepared.TypeCode, imaging::kTypePng);
    const imaging::Image back = imaging::LoadImage(ReadStream(prepared));
    // Greyscale output is stored as one 8-bit sample per pixel.
    EXPECT_EQ(back.params().SamplesPerPixel, 1);
    EXPECT_EQ(back.params().BitsPerSample, 8);
    EXPECT_EQ(imaging::test::PixelAt(back, 0, 0), QColor(Qt::black));  // white, negated
    // Red negated is cyan, and 179 matches 0.587 × 255 + 0.114 × 255 = 178.8.
    EXPECT_NEAR(imaging::test::PixelAt(back, 7, 0).red(), 179, 1);     // cyan's luma
}

TEST(PrepareImage, MetafilesPassThroughWithoutEdits) {
    FixtureDir dir;
    TImagetoPdfSettings settings;
    for (const auto& [name, bytes, type] :
         {std::tuple{"drawing.wmf", imaging::test::SmallWmf(), int{imaging::kTypeWmf}},
          std::tuple{"drawing.emf", imaging::test::SmallEmf(), int{imaging::kTypeEmf}}}) {
        const QString path = dir.Write(QString::fromLatin1(name), bytes);
        // Both the default and the small profile hand WMF and EMF files over untouched, with their
        // own type codes.
        for (const TPrepareOptions& o : {TPrepareOptions{}, Small()}) {
            const TPreparedImage prepared = TApplyImage::PrepareImage(path, settings, o);
            EXPECT_EQ(prepared.TypeCode, type) << name;
            EXPECT_FALSE(prepared.Changed) << name;
            EXPECT_EQ(ReadStream(prepared), bytes) << name;
        }
    }
}

TEST(PrepareImage, UnreadableFilesThrow) {
    FixtureDir dir;
    TImagetoPdfSettings settings;
    const QString text = dir.Write("notes.jpg", {'n', 'o', 't', 'e', 's'});
    // The header claims 100000 by 100000 pixels, ten billion in all, and preparing the file must
    // throw rather than decode it.
    const QString bomb = dir.Write("bomb.png", imaging::test::PngClaiming(100000, 100000));
    settings.hNormalCompress = false;  // even where the file would pass through
    // A file that is not an image, an oversized one and one that does not exist all raise
    // ImageError.
    for (const QString& path : {text, bomb, dir.path("missing.png")}) {
        EXPECT_THROW(TApplyImage::PrepareImage(path, settings, TPrepareOptions{}),
                     imaging::ImageError)
            << path.toStdString();
    }
}

// Every path that decodes a JPEG fails on damaged scans with the decoder's reason instead of
// painting the rest grey; a file without its end-of-image marker decodes whole on each of them.
TEST(PrepareImage, DamagedJpegScansFailOnEveryDecodingPath) {
    FixtureDir dir;
    const QString good = dir.Convert("photo.jpg", {"-size", "80x60", "plasma:", "-quality", "95",
                                                   "-units", "PixelsPerInch", "-density", "300"});
    const std::vector<uint8_t> bytes = imaging::test::ReadAll(good);
    // The first half of a valid JPEG, so its scan data stops partway.
    const QString cut =
        dir.Write("cut.jpg", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    // Dropping the final two bytes removes the end-of-image marker but keeps all the scan data.
    const QString unended =
        dir.Write("unended.jpg", std::vector<uint8_t>(bytes.begin(), bytes.end() - 2));
    struct Case {
        const char* name;
        TPrepareOptions options;
    };
    TPrepareOptions flip;
    flip.FlipHorizontal = true;
    TPrepareOptions smallGrey = Small();
    smallGrey.Grayscale = true;
    TImagetoPdfSettings settings;  // hNormalCompress on: even plain files are re-encoded
    // At 150 dpi the small profile resamples the 300 dpi fixture to half size, which gives the
    // third decoding path.
    settings.hMaxDpi = 150;
    // Each case reaches the decoder a different way: re-encoding at the normal quality, applying
    // an edit, and small-profile greyscale with resampling.
    for (const Case& c : {Case{"quality_only", TPrepareOptions{}}, Case{"flip", flip},
                          Case{"small_grey_resampled", smallGrey}}) {
        SCOPED_TRACE(c.name);
        try {
            TApplyImage::PrepareImage(cut, settings, c.options);
            ADD_FAILURE() << "a JPEG cut in half was prepared";
        } catch (const imaging::ImageError& e) {
            // The failure must be classed as Corrupt and carry the decoder's own "Corrupt JPEG
            // data" text.
            EXPECT_EQ(e.kind(), imaging::ImageErrorKind::Corrupt);
            EXPECT_NE(std::string(e.what()).find("Corrupt JPEG data"), std::string::npos)
                << e.what();
        }
        // A file missing only its end marker still decodes to a usable image and is re-encoded.
        const TPreparedImage prepared = TApplyImage::PrepareImage(unended, settings, c.options);
        EXPECT_TRUE(prepared.Changed);
        const imaging::Image back = imaging::LoadImage(ReadStream(prepared));
        EXPECT_GT(back.width(), 0);
    }
}

}  // namespace
}  // namespace picadex

namespace picadex {
namespace {

// A photo stored on its side: orientation 6 asks for a quarter turn clockwise.
TEST(PrepareImage, OrientationIsDrawnOrTurnedNeverBoth) {
    FixtureDir dir;
    // A helper script writes the oriented photo fixtures into the photos folder.
    imaging::test::RunTool("/usr/bin/python3",
                           {QStringLiteral(PICADEX_SOURCE_DIR "/tests/fixtures/oriented_photos.py"),
                            dir.path("photos")});
    const QString path = dir.path("photos/land-6.jpg");  // 96 x 64 upright, stored 64 x 96
    // Orientation 6 in the header is the precondition for every case.
    ASSERT_EQ(pdf::ReadImageOrientation(imaging::test::ReadAll(path)), 6);
    struct Case {
        const char* label;
        bool compress, negative, exifRotate;
        bool changed;
        int orientation;  // left for the drawing
        int width;        // of the prepared pixels
    };
    // With ExifRotate on, bytes whose pixels stay as stored, whether passed through or directly
    // re-encoded, keep orientation 6 for the drawing to apply. Once an edit forces decoding, the
    // pixels are turned to 96 wide and the drawing gets 1. With ExifRotate off the drawing always
    // gets 1 and the pixels stay 64 wide.
    const Case cases[] = {
        {"the file itself", false, false, true, false, 6, 64},
        {"re-encoded directly", true, false, true, true, 6, 64},
        {"decoded and turned", false, true, true, true, 1, 96},
        {"switched off, the file itself", false, false, false, false, 1, 64},
        {"switched off, re-encoded", true, false, false, true, 1, 64},
        {"switched off, decoded", false, true, false, true, 1, 64},
    };
    for (const Case& c : cases) {
        TImagetoPdfSettings settings;
        settings.hNormalCompress = c.compress;
        TPrepareOptions options;
        options.Negative = c.negative;
        options.ExifRotate = c.exifRotate;
        const TPreparedImage prepared = TApplyImage::PrepareImage(path, settings, options);
        EXPECT_EQ(prepared.Changed, c.changed) << c.label;
        EXPECT_EQ(prepared.Orientation, c.orientation) << c.label;
        const std::vector<uint8_t> bytes = ReadStream(prepared);
        // New bytes state no orientation a viewer could apply a second time.
        if (c.changed) {
            EXPECT_EQ(pdf::ReadImageOrientation(bytes), 1) << c.label;
        }
        const imaging::Image back = imaging::LoadImage(bytes);
        EXPECT_EQ(back.width(), c.width) << c.label;
        if (c.changed) {
            // Decoded output also states orientation 1 in its own parameters.
            EXPECT_EQ(back.params().Orientation, 1) << c.label;
        }
    }
}

}  // namespace
}  // namespace picadex
