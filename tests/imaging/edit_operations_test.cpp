// The edit operations: exact round trips, the crop rectangle, tone and sharpening steps, black
// and white and grey kept as such when saved, Shen-Castan edges and skew detection.
#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <optional>

#include "imaging/edge_detection.h"
#include "imaging/image_error.h"
#include "imaging/image_operations.h"
#include "imaging/image_writer.h"
#include "imaging/skew_detection.h"
#include "imaging/type_codes.h"
#include "pdf/image/bmp_reader.h"
#include "pixels.h"

namespace picadex::imaging {
namespace {

using test::PixelAt;

// Every pixel a different colour, so any misplaced pixel shows.
QImage Distinct(int w, int h) {
    // For example, pixel (2,1) gets red 60, green 40 and blue 21.
    QImage q(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) q.setPixel(x, y, qRgb(x * 30 % 256, y * 40 % 256, (x + y) * 7));
    }
    return q;
}

QImage Grey(int level, int w = 16, int h = 16) {
    QImage q(w, h, QImage::Format_RGB32);
    q.fill(QColor(level, level, level));
    return q;
}

TEST(RoundTrips, FlipTwiceAndFourQuarterTurnsGiveTheOriginalPixels) {
    const QImage original = Distinct(7, 5);
    for (const FlipDirection d : {FlipDirection::Horizontal, FlipDirection::Vertical}) {
        Image image = FromQImage(original);
        Flip(image, d);
        // The first flip must change the pixels, which proves it did something. The original is
        // converted to RGBX8888 so it matches what ToQImage gives back.
        EXPECT_NE(ToQImage(image), original.convertToFormat(QImage::Format_RGBX8888));
        Flip(image, d);
        EXPECT_EQ(ToQImage(image), original.convertToFormat(QImage::Format_RGBX8888));
    }
    for (const double quarter : {90.0, -90.0}) {
        Image image = FromQImage(original);
        for (int i = 0; i < 4; ++i) {
            Rotate(image, quarter, {true, RotateInterpolation::Fast, 0xFFFFFF});
            // A 7 x 5 image is 5 wide after the first and third quarter turns and 7 wide after the
            // second and fourth.
            EXPECT_EQ(image.width(), i % 2 == 0 ? 5 : 7) << quarter;
        }
        EXPECT_EQ(ToQImage(image), original.convertToFormat(QImage::Format_RGBX8888)) << quarter;
    }
}

TEST(Crop, CornersAreOrderedAndHeldWithinTheImage) {
    struct Case {
        CropRect corners;
        std::optional<CropRect> held;  // on a 300 x 200 image
    };
    // On 300 x 200 the corners are clamped to the image and swapped when drawn backwards. A
    // rectangle with no width, or one lying wholly outside, gives nullopt.
    const Case cases[] = {
        {{10, 10, 500, 400}, CropRect{10, 10, 300, 200}},
        {{500, 400, 10, 10}, CropRect{10, 10, 300, 200}},  // drawn from the bottom right
        {{-5, -8, 20, 30}, CropRect{0, 0, 20, 30}},
        {{1, 1, 100, 100}, CropRect{1, 1, 100, 100}},
        {{0, 0, 300, 200}, CropRect{0, 0, 300, 200}},
        {{400, 400, 500, 500}, std::nullopt},  // wholly outside
        {{50, 10, 50, 100}, std::nullopt},     // no width
        {{-20, -20, -1, -1}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto held = HeldCropRect(300, 200, c.corners);
        EXPECT_EQ(held, c.held) << c.corners.x1 << "," << c.corners.y1 << " " << c.corners.x2 << ","
                                << c.corners.y2;
        Image image = Image::Blank(300, 200);
        if (c.held) {
            Crop(image, c.corners.x1, c.corners.y1, c.corners.x2, c.corners.y2);
            EXPECT_EQ(image.width(), c.held->x2 - c.held->x1);
            EXPECT_EQ(image.height(), c.held->y2 - c.held->y1);
        } else {
            // A rectangle HeldCropRect rejects makes Crop throw ImageError.
            EXPECT_THROW(Crop(image, c.corners.x1, c.corners.y1, c.corners.x2, c.corners.y2),
                         ImageError);
            EXPECT_EQ(image.width(), 300);  // left as it was
        }
    }
}

TEST(Tone, BrightnessMovesAndContrastSpreadsTheLevels) {
    struct Case {
        int level;
        double brightness, contrast;
        int direction;  // -1 darker, 0 unchanged, 1 lighter
    };
    // Brightness +5 lightens 128, contrast +5 pushes 60 down and 200 up, contrast -5 pulls both
    // toward the middle, and zero for both leaves 90 alone.
    const Case cases[] = {
        {128, 5, 0, 1}, {128, -5, 0, -1}, {60, 0, 5, -1}, {200, 0, 5, 1},
        {60, 0, -5, 1}, {200, 0, -5, -1}, {90, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Image image = FromQImage(Grey(c.level));
        AdjustBrightnessContrast(image, c.brightness, c.contrast);
        // The image is grey, so the red channel of the centre pixel stands for all three.
        const int after = PixelAt(image, 8, 8).red();
        const int moved = after > c.level ? 1 : (after < c.level ? -1 : 0);
        EXPECT_EQ(moved, c.direction)
            << c.level << " b" << c.brightness << " c" << c.contrast << " -> " << after;
    }
    Image image = FromQImage(Grey(90));
    EXPECT_THROW(AdjustBrightnessContrast(image, NAN, 0), ImageError);
}

TEST(Sharpen, StepsGetSteeperAndFlatAreasStayFlat) {
    // A step from 80 to 170 at x = 20.
    QImage q(40, 20, QImage::Format_RGB32);
    q.fill(QColor(80, 80, 80));
    QPainter(&q).fillRect(20, 0, 20, 20, QColor(170, 170, 170));
    Image image = FromQImage(q);
    AutoSharp(image, 68, 0.035);
    EXPECT_LT(PixelAt(image, 19, 10).red(), 80);   // the dark side of the step darker
    EXPECT_GT(PixelAt(image, 20, 10).red(), 170);  // the light side lighter
    // Pixels 15 columns from the step keep their exact level.
    EXPECT_EQ(PixelAt(image, 5, 10).red(), 80);
    EXPECT_EQ(PixelAt(image, 35, 10).red(), 170);
}

TEST(Saving, BlackAndWhiteAndGreyKeepTheirDepthInBmp) {
    QImage q = Distinct(33, 9);
    // The left 10 columns are black, so the thresholded image holds both levels.
    QPainter(&q).fillRect(0, 0, 10, 9, Qt::black);
    struct Case {
        bool blackAndWhite;
        int bitCount;
        pdf::DecodedBitmap::Format engineFormat;
    };
    for (const Case& c : {Case{true, 1, pdf::DecodedBitmap::Format::Bilevel},
                          Case{false, 8, pdf::DecodedBitmap::Format::Gray8}}) {
        Image image = FromQImage(q.convertToFormat(QImage::Format_ARGB32));
        if (c.blackAndWhite) {
            ConvertToBWThreshold(image, 128);
        } else {
            ConvertToGray(image);
        }
        const QImage expected = ToQImage(image);
        const std::vector<uint8_t> bmp = SaveImage(image, kTypeBmp);
        ASSERT_GT(bmp.size(), 54u);
        // 54 is the 14-byte file header plus the 40-byte info header. Bytes 28 and 29 are the
        // little-endian bit count: 1 for black and white, 8 for grey.
        EXPECT_EQ(bmp[28] | (bmp[29] << 8), c.bitCount);
        const pdf::DecodedBitmap decoded = pdf::DecodeBmp(bmp, pdf::ImageLimits{});
        EXPECT_EQ(decoded.format, c.engineFormat);
        EXPECT_EQ(decoded.width, 33u);
        // Only grey is compared sample by sample; black and white is checked by format and width.
        if (!c.blackAndWhite) {
            // Row by row, top first: the levels come back exactly.
            for (int y = 0; y < 9; ++y) {
                for (int x = 0; x < 33; ++x) {
                    // The decoder's samples run row by row with no padding, 33 to a row.
                    ASSERT_EQ(decoded.samples[static_cast<size_t>(y * 33 + x)],
                              qRed(expected.pixel(x, y)))
                        << x << "," << y;
                }
            }
        }
    }
}

TEST(EdgeDetection, FindsTheBorderOfAShapeAndNothingInFlatAreas) {
    QImage q(80, 60, QImage::Format_RGB32);
    q.fill(Qt::white);
    // The dark rectangle covers columns 20 to 59 and rows 15 to 44.
    QPainter(&q).fillRect(20, 15, 40, 30, QColor(60, 60, 60));
    QImage rgb = q.convertToFormat(QImage::Format_Grayscale8);
    std::vector<uint8_t> grey(80 * 60);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x)
            grey[static_cast<size_t>(y * 80 + x)] = rgb.constScanLine(y)[x];
    }
    const std::vector<uint8_t> edges = ShenCastanEdges(grey, 80, 60);
    int near = 0, far = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            if (!edges[static_cast<size_t>(y * 80 + x)]) continue;
            const int dx = std::min(std::abs(x - 20), std::abs(x - 59));
            const int dy = std::min(std::abs(y - 15), std::abs(y - 44));
            // An edge pixel counts as near when it lies within 2 pixels of a side and no more than
            // 2 pixels beyond that side's ends. The outline is 2 x (40 + 30) - 4 = 136 pixels.
            const bool onBorder =
                (dx <= 2 && y >= 13 && y <= 46) || (dy <= 2 && x >= 18 && x <= 61);
            (onBorder ? near : far) += 1;
        }
    }
    EXPECT_GT(near, 120);  // most of the outline, 136 pixels long
    EXPECT_EQ(far, 0);
    // A flat image has no edges at all.
    EXPECT_EQ(std::count(edges.begin(), edges.end(), 1), near);
    const std::vector<uint8_t> flat(80 * 60, 128);
    const std::vector<uint8_t> none = ShenCastanEdges(flat, 80, 60);
    EXPECT_EQ(std::count(none.begin(), none.end(), 1), 0);

    Image image = FromQImage(q);
    EdgeDetect(image);
    // EdgeDetect leaves a 1-bit image that is white both outside the shape (5,5) and inside it
    // (40,30).
    EXPECT_EQ(image.params().BitsPerSample, 1);
    EXPECT_EQ(PixelAt(image, 5, 5), QColor(Qt::white));
    EXPECT_EQ(PixelAt(image, 40, 30), QColor(Qt::white));
    // The buffer is 80 x 60 while the call claims a height of 59, and the mismatch throws.
    EXPECT_THROW(ShenCastanEdges(flat, 80, 59), ImageError);
}

// A page of text lines, as a scan at a low resolution would show it.
QImage TextPage() {
    QImage page(850, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(Qt::black);
    const QString words = QStringLiteral(
        "The quick brown fox jumps over the lazy dog while a scanner reads every line of the "
        "page and the program straightens what came out at an angle.");
    for (int line = 0; line < 36; ++line) {
        p.drawText(QRect(90, 90 + line * 26, 670, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   words.mid((line * 13) % 60, 70 - line % 9));
    }
    return page;
}

TEST(SkewDetection, FindsTheTurnOfATextPage) {
    const QImage page = TextPage();
    for (const double t : {-10.0, -6.7, -3.2, -0.6, 0.0, 1.7, 4.6, 10.0}) {
        Image image = FromQImage(page);
        Rotate(image, t, {true, RotateInterpolation::Bicubic, 0xFFFFFF});
        const double found = DetectSkew(image, {30, 0.1, 800});
        // Each found angle must be within 0.2 degrees of the turn applied.
        EXPECT_NEAR(found, t, 0.2) << "turned by " << t;
    }
}

TEST(SkewDetection, StaysWithinTheRangeAndSaysZeroWithoutEdges) {
    Image blank = Image::Blank(300, 200);
    // A blank image has no edges, and DetectSkew answers 0.
    EXPECT_EQ(DetectSkew(blank), 0);
    Image image = FromQImage(TextPage());
    Rotate(image, 8, {true, RotateInterpolation::Bicubic, 0xFFFFFF});
    // Looking only 2 degrees either side, the answer cannot be 8.
    EXPECT_LE(std::abs(DetectSkew(image, {4, 0.1, 800})), 2.0 + 1e-9);
    const std::vector<uint8_t> none(10 * 10, 0);
    // With an edge map of all zeros and these options, DetectSkewOfEdges throws ImageError rather
    // than answering 0.
    EXPECT_THROW(DetectSkewOfEdges(none, 10, 10, {30, 0, 800}), ImageError);
}

}  // namespace
}  // namespace picadex::imaging
