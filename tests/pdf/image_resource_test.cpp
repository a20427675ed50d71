// Image resources through the facade: dictionaries, drawing sequences, fitting and masks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "pdf/vellix.h"
#include "test_tools.h"

namespace pdf {
namespace {

// Makes a fixture with ImageMagick; the test fails when the tool is missing.
std::string MakeImage(const std::string& folder, const std::string& name,
                      const std::string& arguments) {
    // EXPECT rather than ASSERT lets the helper still return the path, so a missing tool shows up
    // both here and as the failed conversion below.
    EXPECT_TRUE(test::HaveTool("convert")) << "ImageMagick's convert makes the fixtures";
    const std::string path = folder + "/" + name;
    // Only the output path is quoted for the shell, so a folder with spaces still works, while the
    // arguments stay unquoted and split into separate convert options.
    const test::ToolResult made = test::RunTool("convert " + arguments + " '" + path + "'");
    EXPECT_EQ(made.status, 0) << made.output;
    return path;
}

// Returns the text from "N 0 obj" up to but not including "endobj", or an empty string when no
// such object exists. The leading newline in the search keeps a search for object 2 from matching
// "12 0 obj". If "endobj" is absent, substr clamps the length to the end of the file.
std::string ObjectText(const std::string& pdf, int number) {
    const std::string head = "\n" + std::to_string(number) + " 0 obj\n";
    const std::size_t start = pdf.find(head);
    if (start == std::string::npos) return {};
    return pdf.substr(start + 1, pdf.find("endobj", start) - start - 1);
}

// Each test gets its own temporary folder named after the test, so fixtures and outputs never
// collide between tests.
class ImageResources : public testing::Test {
  protected:
    void SetUp() override {
        folder = test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    std::string folder;
};

TEST_F(ImageResources, JpegIsEmbeddedByteForByte) {
    const std::string path = MakeImage(
        folder, "photo.jpg", "-size 64x48 plasma:fractal -density 300 -units PixelsPerInch");
    TVellix engine;
    TPDFImage* image = engine.AddImageFromFile(path);
    ASSERT_NE(image, nullptr) << engine.lastImageError();
    EXPECT_EQ(engine.ImageWidth(), 64);
    EXPECT_EQ(engine.ImageHeight(), 48);
    EXPECT_EQ(engine.ImageHorizontalResolution(), 300);
    EXPECT_EQ(engine.ImageResolutionUnits(), 2);
    // The y argument is the top edge: 792 minus a height of 48 puts the image's bottom at 744.
    ASSERT_EQ(engine.DrawImage(0, 792, 64, 48), 1);
    ASSERT_EQ(engine.SaveToFile(folder + "/out.pdf"), 1);
    test::ExpectQpdfClean(folder + "/out.pdf");
    const std::string pdf = test::ReadFile(folder + "/out.pdf");
    // Only the dictionary up to "/Length " is compared, because the length value depends on the
    // generated JPEG.
    EXPECT_NE(ObjectText(pdf, image->xobject->number)
                  .find("<<\n/Type /XObject\n/Subtype /Image\n/Width 64\n/Height 48\n/ColorSpace "
                        "/DeviceRGB\n"
                        "/BitsPerComponent 8\n/Filter /DCTDecode\n/Length "),
              std::string::npos);
    // pdfimages -all writes a DCT stream out as a .jpg unchanged, so matching the source file
    // proves the JPEG bytes were embedded without re-encoding.
    ASSERT_TRUE(test::HaveTool("pdfimages"));
    const test::ToolResult extract =
        test::RunTool("pdfimages -all '" + folder + "/out.pdf' '" + folder + "/extracted'");
    ASSERT_EQ(extract.status, 0) << extract.output;
    EXPECT_EQ(test::ReadFile(folder + "/extracted-000.jpg"), test::ReadFile(path));
}

TEST_F(ImageResources, AJpegChangedBeforeTheSaveFailsItInsteadOfWritingGarbage) {
    const std::string path = MakeImage(folder, "photo.jpg", "-size 16x16 xc:red");
    TVellix engine;
    ASSERT_NE(engine.AddImageFromFile(path), nullptr);
    engine.DrawImage(0, 100, 16, 16);
    // The source is overwritten after the add. The save must then return 0 and leave no out.pdf
    // behind, rather than writing a file whose dictionary no longer matches the data.
    MakeImage(folder, "photo.jpg", "-size 32x32 xc:blue");
    EXPECT_EQ(engine.SaveToFile(folder + "/out.pdf"), 0);
    EXPECT_FALSE(std::filesystem::exists(folder + "/out.pdf"));
}

TEST_F(ImageResources, PngWithAlphaGetsAnSMask) {
    const std::string path = MakeImage(folder, "alpha.png", "-size 20x10 gradient:red-none");
    TVellix engine;
    TPDFImage* image = engine.AddImageFromFile(path);
    ASSERT_NE(image, nullptr) << engine.lastImageError();
    // The fixture sets no density, so the resolution read back is the default of 96.
    EXPECT_EQ(engine.ImageHorizontalResolution(), 96);
    EXPECT_TRUE(image->dictionary().Has("SMask"));
    engine.DrawImage(0, 792, 200, 100);
    ASSERT_EQ(engine.SaveToFile(folder + "/out.pdf"), 1);
    test::ExpectQpdfClean(folder + "/out.pdf");
}

// PNG rows reach the PDF with the PNG row filters and a Predictor 15 that names them: as the
// file stores them without alpha, or filtered afresh (colour and soft mask) with alpha.
TEST_F(ImageResources, PngRowsKeepTheirPredictor) {
    // PNG colour type 2 is RGB without alpha; type 6 below is RGB with an alpha channel.
    const std::string plain = MakeImage(folder, "plain.png",
                                        "-size 20x10 gradient:red-blue -depth 8 "
                                        "-define png:color-type=2");
    const std::string alpha = MakeImage(folder, "alpha.png",
                                        "-size 20x10 gradient:red-none -depth 8 "
                                        "-define png:color-type=6");
    TVellix engine;
    TPDFImage* stored = engine.AddImageFromFile(plain);
    ASSERT_NE(stored, nullptr) << engine.lastImageError();
    TPDFImage* decoded = engine.AddImageFromFile(alpha);
    ASSERT_NE(decoded, nullptr) << engine.lastImageError();
    engine.DrawImage(0, 792, 200, 100);
    ASSERT_EQ(engine.SaveToFile(folder + "/out.pdf"), 1);
    test::ExpectQpdfClean(folder + "/out.pdf");
    const std::string pdf = test::ReadFile(folder + "/out.pdf");
    // Colors 3 and Columns 20 match the three colour channels and the 20-pixel width of both
    // fixtures.
    const std::string parms =
        "/DecodeParms <<\n/Predictor 15\n/Colors 3\n"
        "/BitsPerComponent 8\n/Columns 20\n>>";
    EXPECT_NE(ObjectText(pdf, stored->xobject->number).find(parms), std::string::npos)
        << ObjectText(pdf, stored->xobject->number);
    const std::string image = ObjectText(pdf, decoded->xobject->number);
    EXPECT_NE(image.find(parms), std::string::npos) << image;
    // "/SMask " is 7 characters long, so stoi reads the mask's object number and stops at the
    // space before "0 R".
    const std::size_t smaskAt = image.find("/SMask ");
    ASSERT_NE(smaskAt, std::string::npos);
    const int smask = std::stoi(image.substr(smaskAt + 7));
    // The soft mask carries the single alpha channel, hence Colors 1.
    EXPECT_NE(ObjectText(pdf, smask).find("/Predictor 15\n/Colors 1\n"), std::string::npos)
        << ObjectText(pdf, smask);
    // The file's own compressed rows are the stream's data, byte for byte.
    const std::string file = test::ReadFile(plain);
    const std::size_t idat = file.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // A PNG chunk's 4-byte big-endian length sits just before its "IDAT" type. Only the low two
    // bytes are read, which is enough for this 20x10 fixture; the data starts 4 bytes after the
    // type.
    const auto length = static_cast<std::size_t>(static_cast<unsigned char>(file[idat - 2])) << 8 |
                        static_cast<unsigned char>(file[idat - 1]);
    EXPECT_NE(pdf.find(file.substr(idat + 4, length)), std::string::npos);
}

TEST_F(ImageResources, BadFilesAreRefusedAndChangeNothing) {
    // This file has a valid PNG signature but no chunks behind it, so only a real parse can reject
    // it.
    test::WriteFile(folder + "/junk.png", "\x89PNG\r\n\x1a\nnot really");
    test::WriteFile(folder + "/text.jpg", "hello");
    TVellix engine;
    TPDFImage* good = engine.AddImageFromFile(MakeImage(folder, "ok.bmp", "-size 4x4 xc:green"));
    ASSERT_NE(good, nullptr);
    // Each refusal must set an error message and leave the earlier good image selected.
    for (const std::string name : {"junk.png", "text.jpg", "missing.gif"}) {
        EXPECT_EQ(engine.AddImageFromFile(folder + "/" + name), nullptr) << name;
        EXPECT_FALSE(engine.lastImageError().empty()) << name;
        EXPECT_EQ(engine.SelectedImage(), good);
    }
    // None of the failed adds may leave an entry in the document's image list.
    EXPECT_EQ(engine.document().images.size(), 1u);
    // A FIFO with no writer would block a plain open; the add must return nullptr instead of
    // hanging.
    mkfifo((folder + "/pipe").c_str(), 0600);
    EXPECT_EQ(engine.AddImageFromFile(folder + "/pipe"), nullptr) << "a FIFO never blocks the add";
}

TEST_F(ImageResources, DrawingSequences) {
    TVellix engine;
    TPDFImage* image =
        engine.AddImageFromFile(MakeImage(folder, "wide.bmp", "-size 200x100 xc:blue"));
    ASSERT_NE(image, nullptr);
    const std::string name = image->resourceName;
    struct Case {
        const char* label;
        int (*draw)(TVellix&);
        std::string sequence;
    };
    // In the plain case, top 500 minus height 100 gives the origin 400. Rotation by 30° uses cos
    // 0.866 and sin 0.5 around (10,20), with the image then drawn at 0 0. Fitting the 200x100
    // image into the 100x100 box gives 100x50, and centring it vertically gives (100−50)/2 = 25.
    // Turned, it occupies 50x100, centred from x 25 to 75, and 75 is the translation. Upside down
    // with alignment 0,0, it sits in the top half, from y 50 to 100.
    const Case cases[] = {
        {"plain", [](TVellix& e) { return e.DrawImage(10, 500, 200, 100); },
         "q\n200 0 0 100 10 400 cm\n/" + name + " Do\nQ\n"},
        {"rotated", [](TVellix& e) { return e.DrawRotatedImage(10, 20, 200, 100, 30); },
         "q\n0.866 0.5 -0.5 0.866  10 20 cm\n200 0 0 100 0 0 cm\n/" + name + " Do\nQ\n"},
        {"fit centred", [](TVellix& e) { return e.FitImage(0, 100, 100, 100, 1, 1, 0); },
         "q\n100 0 0 50 0 25 cm\n/" + name + " Do\nQ\n"},
        {"fit turned", [](TVellix& e) { return e.FitImage(0, 100, 100, 100, 1, 1, 1); },
         "q\n0 1 -1 0  75 0 cm\n100 0 0 50 0 0 cm\n/" + name + " Do\nQ\n"},
        {"fit upside down", [](TVellix& e) { return e.FitImage(0, 100, 100, 100, 0, 0, 3); },
         "q\n-1 0 0 -1  100 100 cm\n100 0 0 50 0 0 cm\n/" + name + " Do\nQ\n"},
    };
    // Each case starts from empty content on page 1, so the comparison sees only that one draw's
    // operators.
    for (const Case& c : cases) {
        engine.SelectPage(1);
        engine.pages().SetCurrentContent("");
        ASSERT_EQ(c.draw(engine), 1) << c.label;
        EXPECT_EQ(engine.pages().CurrentContent(), c.sequence) << c.label;
    }
    // An alignment of 3 and a rotation of 4 are out of range and are refused with 0.
    EXPECT_EQ(engine.FitImage(0, 100, 100, 100, 3, 0, 0), 0);
    EXPECT_EQ(engine.FitImage(0, 100, 100, 100, 0, 0, 4), 0);
}

TEST_F(ImageResources, OrientationTurnsTheStoredPixelsUpright) {
    TVellix engine;
    TPDFImage* image =
        engine.AddImageFromFile(MakeImage(folder, "wide.bmp", "-size 200x100 xc:blue"));
    ASSERT_NE(image, nullptr);
    const std::string name = image->resourceName;
    EXPECT_EQ(engine.ImageOrientation(), 1);
    // Only the values 1 to 8 are accepted.
    EXPECT_EQ(engine.SetImageOrientation(0), 0);
    EXPECT_EQ(engine.SetImageOrientation(9), 0);
    struct Case {
        int orientation;
        int width, height;  // as drawn
        std::string matrix;
    };
    // Orientations 5 to 8 swap width and height. Each matrix maps the unit square onto itself: for
    // 6, (x,y) becomes (y, 1−x).
    const Case cases[] = {
        {1, 200, 100, ""},
        {2, 200, 100, "-1 0 0 1 1 0 cm\n"},
        {3, 200, 100, "-1 0 0 -1 1 1 cm\n"},
        {4, 200, 100, "1 0 0 -1 0 1 cm\n"},
        {5, 100, 200, "0 -1 -1 0 1 1 cm\n"},
        {6, 100, 200, "0 -1 1 0 0 1 cm\n"},
        {7, 100, 200, "0 1 1 0 0 0 cm\n"},
        {8, 100, 200, "0 1 -1 0 1 0 cm\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(engine.SetImageOrientation(c.orientation), 1);
        EXPECT_EQ(engine.ImageWidth(), c.width) << c.orientation;
        EXPECT_EQ(engine.ImageHeight(), c.height) << c.orientation;
        engine.SelectPage(1);
        engine.pages().SetCurrentContent("");
        // Fitting uses the upright size: a tall picture in a square box is 50 wide.
        ASSERT_EQ(engine.FitImage(0, 100, 100, 100, 0, 0, 0), 1);
        // A wide picture becomes 100x50 aligned to the top (y 50). A tall one becomes 50x100
        // aligned to the left (x 0).
        const std::string box = c.width > c.height ? "100 0 0 50 0 50 cm\n" : "50 0 0 100 0 0 cm\n";
        EXPECT_EQ(engine.pages().CurrentContent(), "q\n" + box + c.matrix + "/" + name + " Do\nQ\n")
            << c.orientation;
    }
}

TEST_F(ImageResources, FitCorrectsNonSquarePixels) {
    TVellix engine;
    ASSERT_NE(
        engine.AddImageFromFile(MakeImage(
            folder, "tall.png", "-size 100x100 xc:red -units PixelsPerInch -density 127x254")),
        nullptr);
    ASSERT_EQ(engine.ImageHorizontalResolution(), 127);
    ASSERT_EQ(engine.ImageVerticalResolution(), 254);
    engine.pages().SetCurrentContent("");
    // At 127 by 254 pixels per inch, 100x100 pixels measure 100/127 by 100/254 inch, half as tall
    // as wide. The image is therefore fitted as 100x50 at the top.
    ASSERT_EQ(engine.FitImage(0, 100, 100, 100, 0, 0, 0), 1);
    const std::string name = engine.SelectedImage()->resourceName;
    EXPECT_EQ(engine.pages().CurrentContent(), "q\n100 0 0 50 0 50 cm\n/" + name + " Do\nQ\n");
}

TEST_F(ImageResources, MasksAndOptionalContent) {
    TVellix engine;
    TPDFImage* rgb = engine.AddImageFromFile(MakeImage(folder, "rgb.bmp", "-size 8x8 xc:red"));
    TPDFImage* gray = engine.AddImageFromFile(
        MakeImage(folder, "gray.png", "-size 8x8 gradient: -colorspace Gray"));
    ASSERT_NE(rgb, nullptr);
    ASSERT_NE(gray, nullptr);
    ASSERT_EQ(engine.SelectImage(gray), 1);
    // The refused mask must leave the gray image's dictionary without an SMask.
    EXPECT_EQ(engine.SetImageMaskFromImage(rgb), 0) << "an RGB image is no mask";
    EXPECT_FALSE(gray->dictionary().Has("SMask"));
    ASSERT_EQ(engine.SelectImage(rgb), 1);
    EXPECT_EQ(engine.SetImageMaskFromImage(gray), 1);
    EXPECT_TRUE(rgb->dictionary().Has("SMask"));
    EXPECT_EQ(engine.SetImageMask(1, 0, 0, 1, 0.1, 2), 1);
    // The colour-key Mask holds a min/max pair per component on a 0–255 scale. The 0.1 becomes 26
    // because 0.1×255 = 25.5 rounds up.
    EXPECT_EQ(rgb->dictionary().GetValue("Mask")->GetText(), "[ 255 255 0 26 0 255 ]");
    // A plain number is refused as optional content; only the reference below is stored under /OC.
    EXPECT_EQ(engine.SetImageOptional(engine.document().structure().NewNumber(3)), 0);
    EXPECT_EQ(engine.SetImageOptional(engine.document().structure().NewReference(7, 0)), 1);
    EXPECT_EQ(rgb->dictionary().GetValue("OC", false)->GetText(), "7 0 R");
    TVellix other;
    // Selecting a null image is refused with 0.
    EXPECT_EQ(engine.SelectImage(nullptr), 0);
}

TEST_F(ImageResources, CompressionSettingAppliesToBitmapsAddedLater) {
    TVellix engine;
    const std::string bmp = MakeImage(folder, "flat.bmp", "-size 50x50 xc:white");
    TPDFImage* plain = engine.AddImageFromFile(bmp);
    // Only 0 and 1 look meaningful here, since 2 is refused. The setting affects only images added
    // later, so the first add stays unfiltered.
    EXPECT_EQ(engine.CompressImages(2), 0);
    ASSERT_EQ(engine.CompressImages(1), 1);
    TPDFImage* packed = engine.AddImageFromFile(bmp);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(packed, nullptr);
    EXPECT_FALSE(plain->dictionary().Has("Filter"));
    EXPECT_TRUE(packed->dictionary().IsName("Filter", "FlateDecode"));
    // Adding the same file twice yields two separate resources with distinct names.
    EXPECT_NE(plain->resourceName, packed->resourceName);
}

}  // namespace
}  // namespace pdf
