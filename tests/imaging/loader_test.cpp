// Loading: pages of multi-page files, hostile input refused with a clear error, names never
// interpreted by the image library.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "imaging/image_error.h"
#include "imaging/image_loader.h"
#include "imaging/image_operations.h"

namespace picadex::imaging {
namespace {

using test::FixtureDir;

// Runs fn and returns the kind of the ImageError it throws, copying what() into message when one
// is given. Any other exception type passes through to the test. If nothing is thrown, it records
// a non-fatal failure and returns InvalidArgument, so even a check expecting that kind still
// fails.
ImageErrorKind KindOf(const std::function<void()>& fn, std::string* message = nullptr) {
    try {
        fn();
    } catch (const ImageError& e) {
        if (message) *message = e.what();
        return e.kind();
    }
    ADD_FAILURE() << "no ImageError thrown";
    return ImageErrorKind::InvalidArgument;
}

TEST(Pages, MultiPageTiffCountsAndLoadsEachPage) {
    FixtureDir dir;
    // Three pages of different sizes, so each load shows which page it got.
    const QString path = dir.Convert("three.tif", {"-size", "10x5", "xc:red", "-size", "20x6",
                                                   "xc:green", "-size", "30x7", "xc:blue"});
    // convert writes the three generated images as three pages of one TIFF.
    EXPECT_EQ(CountPagesInFile(path), 3);
    const std::vector<std::pair<int, int>> sizes{{10, 5}, {20, 6}, {30, 7}};
    for (int page = 0; page < 3; ++page) {
        const Image image = LoadImageFile(path, page);
        EXPECT_EQ(image.width(), sizes[page].first) << "page " << page;
        EXPECT_EQ(image.height(), sizes[page].second) << "page " << page;
        EXPECT_EQ(image.params().FileType, kTypeTiff);
    }
    // Page 3 is one past the last index and -1 is negative; both are argument errors, not I/O or
    // format errors.
    EXPECT_EQ(KindOf([&] { LoadImageFile(path, 3); }), ImageErrorKind::InvalidArgument);
    EXPECT_EQ(KindOf([&] { LoadImageFile(path, -1); }), ImageErrorKind::InvalidArgument);
}

TEST(Pages, PageParametersComeFromThatPage) {
    FixtureDir dir;
    const QString colour =
        dir.Convert("colour.tif", {"-size", "8x8", "xc:red", "-compress", "LZW"});
    const QString fax = dir.Convert(
        "fax.tif", {"-size", "8x8", "xc:white", "-type", "Bilevel", "-compress", "Group4"});
    // Given two existing TIFFs, convert joins them as pages: the first is LZW RGB, the second
    // Group4 bilevel. Each page must report its own compression and depth, not the first page's.
    const QString path = dir.Convert("mixed.tif", {colour, fax});
    const Image first = LoadImageFile(path, 0);
    const Image second = LoadImageFile(path, 1);
    EXPECT_EQ(first.params().Compression, TiffCompression::Lzw);
    EXPECT_EQ(first.params().SamplesPerPixel, 3);
    EXPECT_EQ(second.params().Compression, TiffCompression::G4Fax);
    EXPECT_EQ(second.params().BitsPerSample, 1);
}

TEST(Pages, SinglePageFormatsCountOne) {
    FixtureDir dir;
    // A TIFF holding one image counts 1, the same as the formats that cannot hold more.
    for (const char* name : {"one.jpg", "one.png", "one.bmp", "one.tif"}) {
        EXPECT_EQ(CountPagesInFile(dir.Convert(name, {"-size", "4x4", "xc:gray"})), 1) << name;
    }
}

TEST(HostileInput, DecompressionBombIsRefusedFromItsHeader) {
    FixtureDir dir;
    // PngClaiming writes a header of 100000 x 100000 over a few bytes of pixel data, so the
    // refusal has to come from the header alone, before any decoding.
    const QString path = dir.Write("bomb.png", test::PngClaiming(100000, 100000));
    std::string message;
    EXPECT_EQ(KindOf([&] { LoadImageFile(path); }, &message), ImageErrorKind::LimitExceeded);
    EXPECT_NE(message.find("100000 x 100000"), std::string::npos) << message;
    // Probing, which reads only the header, applies the same limit.
    EXPECT_EQ(KindOf([&] { ProbeImageFile(path); }), ImageErrorKind::LimitExceeded);
}

TEST(HostileInput, AreaLimitRefusesImagesWithinTheSideLimits) {
    FixtureDir dir;
    // 16000 x 16000 passes each side limit but not the pixel count.
    const QString path = dir.Write("wide.png", test::PngClaiming(16000, 16000));
    std::string message;
    EXPECT_EQ(KindOf([&] { LoadImageFile(path); }, &message), ImageErrorKind::LimitExceeded);
    EXPECT_NE(message.find("megapixels"), std::string::npos) << message;
}

TEST(HostileInput, BadBytesGiveClearErrors) {
    FixtureDir dir;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ImageErrorKind kind;
    };
    std::vector<uint8_t> truncatedPng = test::PngClaiming(4, 4);
    // Cut to 20 bytes, the file still starts as a PNG but ends early, so it counts as Corrupt,
    // whereas plain text is UnknownFormat.
    truncatedPng.resize(20);
    // A drawing script that names another file to read. It must be refused as an unknown format
    // rather than drawn.
    const std::string mvg =
        "push graphic-context\nviewbox 0 0 10 10\nimage over 0,0 0,0 "
        "'/etc/passwd'\npop graphic-context\n";
    const std::string svg = "<?xml version=\"1.0\"?><svg width=\"10\" height=\"10\"/>";
    // An empty file is Corrupt even under a .png name, and an EMF is recognised but Unsupported,
    // so each case checks the exact kind, not just that loading failed.
    const std::vector<Case> cases{
        {"empty.png", {}, ImageErrorKind::Corrupt},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, ImageErrorKind::UnknownFormat},
        {"drawing.mvg", std::vector<uint8_t>(mvg.begin(), mvg.end()),
         ImageErrorKind::UnknownFormat},
        {"drawing.svg", std::vector<uint8_t>(svg.begin(), svg.end()),
         ImageErrorKind::UnknownFormat},
        {"cut.png", truncatedPng, ImageErrorKind::Corrupt},
        {"picture.emf", test::SmallEmf(), ImageErrorKind::Unsupported},
    };
    for (const Case& c : cases) {
        const QString path = dir.Write(c.name, c.bytes);
        EXPECT_EQ(KindOf([&] { LoadImageFile(path); }), c.kind) << c.name;
    }
    // A path with no file behind it is an Io error.
    EXPECT_EQ(KindOf([&] { LoadImageFile(dir.path("missing.png")); }), ImageErrorKind::Io);
}

TEST(HostileInput, PathSyntaxOfTheImageLibraryIsNotInterpreted) {
    FixtureDir dir;
    const QString real = dir.Convert("real.png", {"-size", "6x4", "xc:red"});
    // Names that the library would read as a frame selection or a coder prefix.
    for (const char* name : {"frame.png[1]", "png:frame", "label:hello", "x.gif[0]"}) {
        // Every odd name holds the same real PNG bytes; a 6-pixel-wide PNG proves the name was
        // opened literally.
        const QString path = dir.Write(QString::fromLatin1(name), test::ReadAll(real));
        const Image image = LoadImageFile(path);
        EXPECT_EQ(image.width(), 6) << name;
        EXPECT_EQ(image.params().FileType, kTypePng) << name;
    }
    // A name with a coder prefix but no such file fails to open instead of making an image.
    EXPECT_EQ(KindOf([&] { LoadImageFile(QStringLiteral("label:hello")); }), ImageErrorKind::Io);
}

TEST(Warnings, TruncatedJpegLoadsWithAWarning) {
    FixtureDir dir;
    const QString path = dir.Convert("whole.jpg", {"-size", "64x64", "plasma:", "-quality", "90"});
    std::vector<uint8_t> bytes = test::ReadAll(path);
    // Keeping two thirds of the bytes still yields the full 64-pixel width; the missing data shows
    // up only as warnings.
    bytes.resize(bytes.size() * 2 / 3);
    const Image image = LoadImage(bytes);
    EXPECT_EQ(image.width(), 64);
    EXPECT_FALSE(image.warnings().empty());
}

TEST(Jpeg, QualityIsEstimatedFromTheFile) {
    FixtureDir dir;
    for (int quality : {30, 60, 92}) {
        const QString path =
            dir.Convert(QStringLiteral("q%1.jpg").arg(quality),
                        {"-size", "16x16", "plasma:", "-quality", QString::number(quality)});
        // The estimate must land within 1 of the quality convert was given.
        EXPECT_NEAR(LoadImageFile(path).params().JpegQuality, quality, 1) << quality;
    }
}

}  // namespace
}  // namespace picadex::imaging

namespace picadex::imaging {
namespace {

// 7016 x 9921 is 69,605,736 pixels, about 69.6 megapixels. This must load, so the area limit lies
// between that and the 256 megapixels refused above.
TEST(Limits, A3ColourScanAt600DpiLoads) {
    test::FixtureDir dir;
    const QString path = dir.Convert("a3.jpg", {"-size", "7016x9921", "xc:skyblue", "-units",
                                                "PixelsPerInch", "-density", "600"});
    const Image image = LoadImageFile(path);
    EXPECT_EQ(image.width(), 7016);
    EXPECT_EQ(image.height(), 9921);
    EXPECT_EQ(image.params().SamplesPerPixel, 3);
    EXPECT_NEAR(image.params().DpiX, 600, 0.01);
}

}  // namespace
}  // namespace picadex::imaging

namespace picadex::imaging {
namespace {

// A JPEG shrinks while it decodes to the smallest scale that still covers the hint; other
// formats ignore it.
TEST(SizeHint, JpegDecodesSmallerOthersWhole) {
    // The JPEG is a plasma picture and the PNG a flat fill, both 800 x 600.
    test::FixtureDir dir;
    const std::vector<uint8_t> jpeg =
        test::ReadAll(dir.Convert("big.jpg", {"-size", "800x600", "plasma:"}));
    const std::vector<uint8_t> png =
        test::ReadAll(dir.Convert("big.png", {"-size", "800x600", "xc:red"}));
    struct Case {
        const char* label;
        const std::vector<uint8_t>& bytes;
        int hintWidth, hintHeight;
        // The expected decoded size for each hint.
        int width, height;
    };
    const Case cases[] = {
        {"jpeg, no hint", jpeg, 0, 0, 800, 600},
        {"jpeg, hint 100 x 100", jpeg, 100, 100, 200, 150},
        {"jpeg, hint larger than the picture", jpeg, 2000, 2000, 800, 600},
        {"png, hint 100 x 100", png, 100, 100, 800, 600},
    };
    for (const Case& c : cases) {
        LoadOptions options;
        options.SizeHintWidth = c.hintWidth;
        options.SizeHintHeight = c.hintHeight;
        const Image image = LoadImage(c.bytes, options);
        EXPECT_EQ(image.width(), c.width) << c.label;
        EXPECT_EQ(image.height(), c.height) << c.label;
    }
}

// The orientation a photo states is kept in the parameters and turned upright on request.
TEST(Orientation, TurnUprightAppliesAndForgetsIt) {
    test::FixtureDir dir;
    const QString stored = dir.Convert("side.png", {"-size", "40x30", "xc:red"});
    // With -orient RightTop, convert writes orientation 6 into the TIFF while the pixels stay
    // stored 40 x 30.
    Image image = LoadImageFile(dir.Convert("side.tif", {stored, "-orient", "RightTop"}));
    ASSERT_EQ(image.params().Orientation, 6);
    // Unequal densities make the swap visible after the quarter turn.
    image.params().DpiX = 300;
    image.params().DpiY = 150;
    // Turning upright makes the 40 x 30 picture 30 x 40 and sets Orientation back to 1, so the
    // turn cannot be applied twice. The densities swap with the axes.
    TurnUpright(image);
    EXPECT_EQ(image.width(), 30);
    EXPECT_EQ(image.height(), 40);
    EXPECT_EQ(image.params().Orientation, 1);
    EXPECT_EQ(image.params().DpiX, 150);
    EXPECT_EQ(image.params().DpiY, 300);
}

}  // namespace
}  // namespace picadex::imaging
