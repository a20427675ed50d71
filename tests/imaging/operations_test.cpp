// Pixel operations: what each does to known pixels, and the automatic threshold.
#include <gtest/gtest.h>

#include <QPainter>

#include "fixtures.h"
#include "imaging/image_error.h"
#include "imaging/image_loader.h"
#include "imaging/image_operations.h"
#include "pixels.h"

namespace picadex::imaging {
namespace {

using test::DistinctColours;
using test::PixelAt;

// 4 x 2: left column red, the rest white; bottom-right pixel blue.
Image Marked() {
    // The helper builds the image in QImage and converts it with FromQImage, so the operations
    // under test start from the library's own conversion.
    QImage q(4, 2, QImage::Format_RGB32);
    q.fill(Qt::white);
    q.setPixelColor(0, 0, Qt::red);
    q.setPixelColor(0, 1, Qt::red);
    q.setPixelColor(3, 1, Qt::blue);
    return FromQImage(q);
}

TEST(Flip, MirrorsAlongTheAskedAxis) {
    struct Case {
        FlipDirection direction;
        QPoint red;  // where the top-left red pixel lands
        QPoint blue;
    };
    // Horizontally, red moves from (0,0) to (3,0) and blue from (3,1) to (0,1). Vertically, red
    // goes to (0,1) and blue to (3,0).
    for (const Case& c : {Case{FlipDirection::Horizontal, {3, 0}, {0, 1}},
                          Case{FlipDirection::Vertical, {0, 1}, {3, 0}}}) {
        Image image = Marked();
        Flip(image, c.direction);
        EXPECT_EQ(PixelAt(image, c.red.x(), c.red.y()), QColor(Qt::red));
        EXPECT_EQ(PixelAt(image, c.blue.x(), c.blue.y()), QColor(Qt::blue));
    }
}

TEST(Negative, InvertsEveryChannel) {
    Image image = Marked();
    Negative(image);
    // Each channel becomes 255 minus itself: red (255,0,0) becomes cyan (0,255,255), white becomes
    // black and blue becomes yellow.
    EXPECT_EQ(PixelAt(image, 0, 0), QColor(0, 255, 255));
    EXPECT_EQ(PixelAt(image, 1, 0), QColor(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 3, 1), QColor(255, 255, 0));
}

TEST(Gray, GivesLumaAndOneEightBitSample) {
    Image image = Marked();
    ConvertToGray(image);
    EXPECT_EQ(image.params().BitsPerSample, 8);
    EXPECT_EQ(image.params().SamplesPerPixel, 1);
    const QColor red = PixelAt(image, 0, 0);  // Rec. 601: 0.299 * 255
    EXPECT_NEAR(red.red(), 76, 1);
    // With one sample, ToQImage gives equal red, green and blue.
    EXPECT_EQ(red.red(), red.green());
    EXPECT_EQ(red.green(), red.blue());
    EXPECT_NEAR(PixelAt(image, 3, 1).red(), 29, 1);  // 0.114 * 255
}

// Two peaks of grey, dark (40 +- 10) on the left and light (200 +- 10) on the right.
Image TwoPeaks(int dark, int light) {
    QImage q(40, 10, QImage::Format_RGB32);
    for (int y = 0; y < q.height(); ++y) {
        for (int x = 0; x < q.width(); ++x) {
            // Because x and y are never negative, the jitter runs from -10 to 10. For example,
            // (0,0) gives -10 and (1,1) gives 10 - 10 = 0. The first 20 columns hold the dark
            // peak.
            const int jitter = (x * 7 + y * 3) % 21 - 10;
            const int v = (x < 20 ? dark : light) + jitter;
            q.setPixelColor(x, y, QColor(v, v, v));
        }
    }
    return FromQImage(q);
}

TEST(Otsu, SplitsTwoPeaks) {
    struct Case {
        int dark, light;
    };
    for (const Case& c : {Case{40, 200}, Case{100, 160}, Case{20, 90}}) {
        // The threshold must fall in the gap between the peaks. For 40/200 that is 50 up to but
        // not including 190; for 20/90 it is 30 up to but not including 80.
        const int t = OtsuThreshold(GreyHistogram(TwoPeaks(c.dark, c.light)));
        EXPECT_GE(t, c.dark + 10) << c.dark << "/" << c.light;
        EXPECT_LT(t, c.light - 10) << c.dark << "/" << c.light;
    }
}

TEST(Otsu, DegenerateHistogramsGiveTheMiddle) {
    // Neither an empty histogram nor one with a single filled bin has two classes to separate.
    std::array<uint64_t, 256> empty{};
    EXPECT_EQ(OtsuThreshold(empty), 127);
    std::array<uint64_t, 256> single{};
    single[80] = 1000;
    EXPECT_EQ(OtsuThreshold(single), 127);
}

TEST(BlackAndWhite, AutomaticThresholdSeparatesThePeaks) {
    // Every value outside 0..255 means automatic, not only -1.
    for (int threshold : {-1, -5, 300}) {
        Image image = TwoPeaks(60, 180);
        ConvertToBWThreshold(image, threshold);
        EXPECT_EQ(image.params().BitsPerSample, 1);
        EXPECT_EQ(image.params().SamplesPerPixel, 1);
        // For 60/180, the dark columns reach at most 70 and the light ones at least 170.
        for (int x : {0, 10, 19}) EXPECT_EQ(PixelAt(image, x, 5), QColor(Qt::black)) << threshold;
        for (int x : {20, 30, 39}) EXPECT_EQ(PixelAt(image, x, 5), QColor(Qt::white)) << threshold;
    }
}

TEST(BlackAndWhite, LevelsBelowTheThresholdBecomeBlack) {
    struct Case {
        int threshold;
        const char* expected;  // one letter per level 0, 99, 100, 101, 255: b black, w white
    };
    const int levels[] = {0, 99, 100, 101, 255};
    // A level equal to the threshold turns white, so threshold 100 blackens only 0 and 99.
    // Threshold 0 leaves everything white, threshold 255 whitens only 255, and threshold 1
    // blackens only 0.
    for (const Case& c : {Case{100, "bbwww"}, Case{101, "bbbww"}, Case{0, "wwwww"},
                          Case{255, "bbbbw"}, Case{1, "bwwww"}}) {
        QImage q(5, 1, QImage::Format_RGB32);
        for (int x = 0; x < 5; ++x) q.setPixelColor(x, 0, QColor(levels[x], levels[x], levels[x]));
        Image image = FromQImage(q);
        ConvertToBWThreshold(image, c.threshold);
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(PixelAt(image, x, 0), QColor(c.expected[x] == 'b' ? Qt::black : Qt::white))
                << "threshold " << c.threshold << ", level " << levels[x];
        }
    }
}

TEST(BlackAndWhite, OrderedDitherKeepsAverageGrey) {
    QImage q(64, 64, QImage::Format_RGB32);
    q.fill(QColor(128, 128, 128));
    Image image = FromQImage(q);
    ConvertToBWOrdered(image);
    EXPECT_EQ(image.params().BitsPerSample, 1);
    const QImage out = ToQImage(image);
    int white = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QRgb p = out.pixel(x, y);
            // Dithering may leave only pure black and pure white.
            ASSERT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255));
            white += p == qRgb(255, 255, 255);
        }
    }
    // That is 2048 of 4096 dots, give or take 256.
    EXPECT_NEAR(white, 64 * 64 / 2, 64 * 64 / 16);  // mid grey: about half the dots
}

TEST(Resample, EveryFilterGivesTheExactSize) {
    // Codes 0 to 11 each map to a filter, and all must hit the exact target size. Codes outside
    // that range fall back to FastLinear.
    for (int code = 0; code <= 11; ++code) {
        Image image = TwoPeaks(50, 200);
        Resample(image, 17, 5, ResampleFilterFromCode(code));
        EXPECT_EQ(image.width(), 17) << code;
        EXPECT_EQ(image.height(), 5) << code;
    }
    EXPECT_EQ(ResampleFilterFromCode(12), ResampleFilter::FastLinear);
    EXPECT_EQ(ResampleFilterFromCode(-1), ResampleFilter::FastLinear);
}

TEST(Resample, NoFilterKeepsBlackAndWhite) {
    Image image = TwoPeaks(60, 180);
    ConvertToBWOrdered(image);
    Image unfiltered = image;
    // With no filter, pixels are only picked, never blended, so the result keeps at most the two
    // source colours.
    Resample(unfiltered, 23, 7, ResampleFilter::None);
    EXPECT_LE(DistinctColours(unfiltered).size(), 2u);
    // A real filter blends neighbours: grey appears.
    Image filtered = image;
    Resample(filtered, 23, 7, ResampleFilter::Lanczos3);
    EXPECT_GT(DistinctColours(filtered).size(), 2u);
}

TEST(Resample, RefusesEmptyAndOversizedTargets) {
    Image image = Marked();
    // A zero width and a width of 100000 are refused, and the image keeps its width of 4 after
    // both throws.
    EXPECT_THROW(Resample(image, 0, 5, ResampleFilter::None), ImageError);
    EXPECT_THROW(Resample(image, 100000, 5, ResampleFilter::None), ImageError);
    EXPECT_EQ(image.width(), 4);
}

TEST(Rotate, QuarterTurnsAreExactAndCounterClockwise) {
    Image image = Marked();
    // A 4 x 2 image becomes 2 x 4. A point (x, y) moves to (y, 3 - x), so blue at (3,1) lands at
    // (1,0).
    Rotate(image, 90);  // counter-clockwise: the top-left corner goes to the bottom-left
    ASSERT_EQ(image.width(), 2);
    ASSERT_EQ(image.height(), 4);
    EXPECT_EQ(PixelAt(image, 0, 3), QColor(Qt::red));
    EXPECT_EQ(PixelAt(image, 1, 0), QColor(Qt::blue));
    // Turning back by -90 restores every pixel to its original place.
    Rotate(image, -90);
    EXPECT_EQ(PixelAt(image, 0, 0), QColor(Qt::red));
    EXPECT_EQ(PixelAt(image, 3, 1), QColor(Qt::blue));
}

TEST(Crop, HeldWithinTheImage) {
    Image image = Image::Blank(300, 200);
    // The rectangle is clipped to the image edges: 300 - 10 = 290 wide and 200 - 10 = 190 high.
    Crop(image, 10, 10, 500, 400);
    EXPECT_EQ(image.width(), 290);
    EXPECT_EQ(image.height(), 190);
    // On the now 290 x 190 image, a rectangle starting at 400,400 lies wholly outside, and an
    // empty result is refused.
    EXPECT_THROW(Crop(image, 400, 400, 500, 500), ImageError);
}

}  // namespace
}  // namespace picadex::imaging
