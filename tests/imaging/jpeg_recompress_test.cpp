// Re-encoding JPEG files at another quality: same picture and density, smaller file, clean
// refusal of what libjpeg cannot read.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "imaging/image_loader.h"
#include "imaging/jpeg_recompress.h"

namespace picadex::imaging {
namespace {

// The samples field is the SamplesPerPixel each case must still report after re-encoding: 3 for
// the RGB plasma, 1 for the grey gradient and 4 for the CMYK fill.
TEST(JpegRecompress, KeepsSizeColourModelAndDensity) {
    test::FixtureDir dir;
    struct Case {
        const char* name;
        QStringList arguments;
        int samples;
    };
    for (const Case& c :
         {Case{"rgb.jpg",
               {"-size", "120x80", "plasma:fractal", "-quality", "98", "-density", "300", "-units",
                "PixelsPerInch"},
               3},
          Case{"gray.jpg",
               {"-size", "64x64", "gradient:", "-colorspace", "Gray", "-quality", "98"},
               1},
          Case{"cmyk.jpg", {"-size", "40x30", "xc:teal", "-colorspace", "CMYK"}, 4}}) {
        const std::vector<uint8_t> original = test::ReadAll(dir.Convert(c.name, c.arguments));
        // Quality 60 sits well below the 98 the first two fixtures were written at, so re-encoding
        // has room to shrink them.
        std::optional<std::vector<uint8_t>> smaller = RecompressJpeg(original, 60);
        ASSERT_TRUE(smaller.has_value()) << c.name;
        const ImageInfo before = ProbeImage(original, LoadOptions{"jpg", 0});
        const ImageInfo after = ProbeImage(*smaller, LoadOptions{"jpg", 0});
        EXPECT_EQ(after.Width, before.Width) << c.name;
        EXPECT_EQ(after.Height, before.Height) << c.name;
        EXPECT_EQ(after.Params.SamplesPerPixel, c.samples) << c.name;
        // Density is compared with what the original reports, so the cases without -density only
        // need both sides to agree.
        EXPECT_NEAR(after.Params.DpiX, before.Params.DpiX, 0.01) << c.name;
        // Only the RGB case must get smaller; the grey gradient and the flat CMYK fill are not
        // held to that.
        if (c.samples == 3) {
            EXPECT_LT(smaller->size(), original.size()) << c.name;
        }
        // Quality is estimated from the written file, not stored in it, so a margin of 3 is
        // allowed.
        EXPECT_NEAR(after.Params.JpegQuality, 60, 3) << c.name;
    }
}

TEST(JpegRecompress, RefusesWhatLibjpegCannotRead) {
    test::FixtureDir dir;
    const std::vector<uint8_t> good =
        test::ReadAll(dir.Convert("a.jpg", {"-size", "50x50", "plasma:"}));
    std::string error;
    // The first half of a valid JPEG ends mid-stream; it must give no value and fill the optional
    // error text.
    EXPECT_FALSE(RecompressJpeg(std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2),
                                80, &error));
    EXPECT_FALSE(error.empty());
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'};
    EXPECT_FALSE(RecompressJpeg(text, 80));
    EXPECT_FALSE(RecompressJpeg({}, 80));
}

}  // namespace
}  // namespace picadex::imaging
