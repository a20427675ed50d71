// Decoded pixels added with their alpha: the soft mask reaches the file as 8-bit grey and the
// renderer blends by it; samples that do not match their size are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_render.h"
#include "test_tools.h"

namespace pdf {
namespace {

// 4 x 2 pixels: red, green, blue, black on top; alpha 255, 128, 0, 255 by column.
TImageSamples Quad() {
    // The 24 data bytes run row by row, three per pixel, and the 8 alpha bytes one per pixel in
    // the same order. Both rows repeat the same four columns, so pixel (x, y) always takes
    // colours[x] and alpha[x].
    TImageSamples s;
    s.width = 4;
    s.height = 2;
    s.channels = 3;
    const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    const std::uint8_t alpha[4] = {255, 128, 0, 255};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            s.data.insert(s.data.end(), colours[x], colours[x] + 3);
            s.alpha.push_back(alpha[x]);
        }
    }
    return s;
}

// The 4 x 2 image is stretched over the whole 40 x 20 page, so each image column covers 10 points
// and each row covers 10. The file is then checked three ways: by qpdf, by the pdfimages listing
// and by a MuPDF raster.
TEST(ImageSamples, AlphaBecomesAnEightBitSoftMask) {
    const std::string folder = test::TempFolder("image-samples-smask");
    TVellix engine;
    ASSERT_EQ(engine.SetPageDimensions(40, 20), 1);
    engine.SetOrigin(1);
    ASSERT_EQ(engine.CompressImages(1), 1);
    TPDFImage* image = engine.AddImageFromSamples(Quad());
    // On failure the engine's last image error is printed, so a refused image says why.
    ASSERT_NE(image, nullptr) << engine.lastImageError();
    // Adding an image also selects it, which is why ImageWidth and ImageHeight report the new
    // image without a separate select call.
    EXPECT_EQ(engine.SelectedImage(), image);
    EXPECT_EQ(engine.ImageWidth(), 4);
    EXPECT_EQ(engine.ImageHeight(), 2);
    ASSERT_EQ(engine.DrawImage(0, 0, 40, 20), 1);
    const std::string path = folder + "/alpha.pdf";
    ASSERT_EQ(engine.SaveToFile(path), 1);
    test::ExpectQpdfClean(path);

    const test::ToolResult list = test::RunTool("pdfimages -list '" + path + "'");
    ASSERT_EQ(list.status, 0) << list.output;
    // The pdfimages columns read type, width, height, colour, components, bits per component and
    // encoding. The base image must be 4 x 2 RGB with 3 components of 8 bits, and its soft mask
    // must be 4 x 2 grey with 1 component of 8 bits.
    EXPECT_NE(list.output.find("image       4     2  rgb     3   8  image"), std::string::npos)
        << list.output;
    EXPECT_NE(list.output.find("smask       4     2  gray    1   8  image"), std::string::npos)
        << list.output;

    std::string log;
    const test::Raster page = test::RenderFirstPageMupdf(path, folder, log);
    ASSERT_EQ(page.width, 40) << log;
    // Reads channel c of pixel (x, y) from a row-major raster of 3 bytes per pixel. For example,
    // at(15, 10, 1) reads index (10 * 40 + 15) * 3 + 1 = 1246.
    const auto at = [&](int x, int y, int c) {
        return static_cast<int>(page.samples[static_cast<size_t>((y * page.width + x) * 3 + c)]);
    };
    // Centres of the four columns, each 10 points wide.
    EXPECT_EQ(at(5, 10, 0), 255);  // opaque red
    // The sample points sit at x = 5, 15, 25 and 35, in the middle of each 10-point column, and at
    // y = 10, where the two image rows meet; both rows are the same, so either one gives the
    // value.
    EXPECT_EQ(at(5, 10, 1), 0);
    // Alpha 128 over white paper gives red of about 255 * (1 - 128/255) = 127. The tolerance of 3
    // allows for the renderer's rounding.
    EXPECT_NEAR(at(15, 10, 0), 127, 3);  // half green over white
    EXPECT_EQ(at(15, 10, 1), 255);
    // With alpha 0 nothing of the blue pixel shows, so every channel is the paper's 255.
    EXPECT_EQ(at(25, 10, 0), 255);  // transparent blue: white paper
    EXPECT_EQ(at(25, 10, 2), 255);
    EXPECT_EQ(at(35, 10, 0), 0);  // opaque black
}

// With one channel and an empty alpha vector, the image gets DeviceGray and no SMask entry at all.
TEST(ImageSamples, GreyWithoutAlphaHasNoMask) {
    TVellix engine;
    TImageSamples s;
    s.width = 3;
    s.height = 1;
    s.channels = 1;
    s.data = {0, 128, 255};
    TPDFImage* image = engine.AddImageFromSamples(s);
    ASSERT_NE(image, nullptr) << engine.lastImageError();
    EXPECT_FALSE(image->dictionary().Has("SMask"));
    EXPECT_TRUE(image->dictionary().IsName("ColorSpace", "DeviceGray"));
}

// Each case starts from the valid Quad samples and breaks one rule. Every refusal must return
// nullptr, leave an error text and leave no image selected.
TEST(ImageSamples, MismatchedSamplesAreRefused) {
    struct Case {
        const char* name;
        void (*spoil)(TImageSamples&);
    };
    // The refused cases are: a zero width; a negative height; a channel count of 2 (only 1 and 3
    // are accepted in these tests); data one byte short of width * height * channels; alpha one
    // byte longer than width * height; and 65536 x 65536 = 2^32 pixels, which does not fit a
    // 32-bit int and far exceeds the 24 data bytes.
    const Case cases[] = {
        {"no width", [](TImageSamples& s) { s.width = 0; }},
        {"negative height", [](TImageSamples& s) { s.height = -2; }},
        {"two channels", [](TImageSamples& s) { s.channels = 2; }},
        {"short data", [](TImageSamples& s) { s.data.pop_back(); }},
        {"long alpha", [](TImageSamples& s) { s.alpha.push_back(1); }},
        {"huge claim",
         [](TImageSamples& s) {
             s.width = 1 << 16;
             s.height = 1 << 16;
         }},
    };
    for (const Case& c : cases) {
        // A fresh engine for each case keeps an image added in an earlier case from making the
        // SelectedImage check pass or fail.
        TVellix engine;
        TImageSamples s = Quad();
        c.spoil(s);
        EXPECT_EQ(engine.AddImageFromSamples(std::move(s)), nullptr) << c.name;
        EXPECT_FALSE(engine.lastImageError().empty()) << c.name;
        EXPECT_EQ(engine.SelectedImage(), nullptr) << c.name;
    }
}

}  // namespace
}  // namespace pdf
