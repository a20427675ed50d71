// A pixel cache that cannot be had is an error for that image, never an abort of the program.
#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <string>

#include "imaging/image_error.h"
#include "imaging/image_operations.h"
#include "imaging/imaging_limits.h"
#include "imaging/qimage_conversion.h"

namespace picadex::imaging {
namespace {

// Lowers the pixel cache below what one more copy of a picture needs, for one test.
class StarvedCache {
  public:
    StarvedCache() {
        ImagingLimits tight;
        tight.MemoryBytes = tight.MapBytes = tight.DiskBytes = 64 << 10;
        ConfigureImaging(tight);
    }
    ~StarvedCache() { ConfigureImaging(ImagingLimits{}); }
};

QImage Picture() {
    QImage q(1200, 900, QImage::Format_RGB32);
    q.fill(QColor(40, 120, 200));
    return q;
}

TEST(PixelCache, ExhaustionIsAnErrorForThatImage) {
    struct Case {
        const char* name;
        std::function<void(Image&)> operation;
    };
    const Case cases[] = {
        {"grey", [](Image& i) { ConvertToGray(i); }},
        {"black and white", [](Image& i) { ConvertToBWThreshold(i, 128); }},
        {"automatic black and white", [](Image& i) { ConvertToBWThreshold(i, -1); }},
        {"dithered black and white", [](Image& i) { ConvertToBWOrdered(i); }},
        {"picture from the screen", [](Image&) { (void)FromQImage(Picture()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = FromQImage(Picture());
        const StarvedCache starved;
        try {
            c.operation(image);
            ADD_FAILURE() << "no error";
        } catch (const ImageError& e) {
            EXPECT_EQ(e.kind(), ImageErrorKind::LimitExceeded) << e.what();
        }
    }
    // The limits back in force, the same work succeeds.
    Image image = FromQImage(Picture());
    ConvertToGray(image);
    EXPECT_EQ(image.width(), 1200);
    EXPECT_EQ(image.params().SamplesPerPixel, 1);
}

TEST(PixelCache, AFailedConversionLeavesNoHalfImage) {
    Image image = FromQImage(Picture());
    {
        const StarvedCache starved;
        EXPECT_THROW(ConvertToGray(image), ImageError);
    }
    EXPECT_TRUE(image.isNull());
    EXPECT_THROW(ConvertToGray(image), ImageError);
}

}  // namespace
}  // namespace picadex::imaging
