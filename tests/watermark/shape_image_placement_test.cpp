// Placement of image and shape watermarks in the margin area, against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "watermark/box_fit.h"
#include "watermark/image_placement.h"
#include "watermark/shape_placement.h"

namespace picadex {
namespace {

using W = TWatermarkItem;

// 200 by 100 points with its top-left corner at (10, 20).
constexpr TIntRect kArea{10, 20, 210, 120};

TEST(BoxFit, NarrowBoxesFitTheHeightWideOnesTheWidth) {
    struct Case {
        double d, e;
        TFittedBox expected;
    };
    const Case cases[] = {
        {400, 100, {10, 45, 200, 50, 0.5}},   // wide: the width, 25 above and below
        {100, 400, {98, 20, 25, 100, 0.25}},  // narrow: 87.5 each side, rounded to even
        {2, 1, {10, 20, 200, 100, 100}},      // the same shape: the width
        {0, 0, {60, 20, 100, 100, 100}},      // zero sides count as 1
    };
    for (const Case& c : cases) {
        const TFittedBox f = FitBoxInArea(c.d, c.e, kArea);
        EXPECT_DOUBLE_EQ(f.left, c.expected.left) << c.d << "x" << c.e;
        EXPECT_DOUBLE_EQ(f.top, c.expected.top) << c.d << "x" << c.e;
        EXPECT_DOUBLE_EQ(f.width, c.expected.width) << c.d << "x" << c.e;
        EXPECT_DOUBLE_EQ(f.height, c.expected.height) << c.d << "x" << c.e;
        EXPECT_DOUBLE_EQ(f.scale, c.expected.scale) << c.d << "x" << c.e;
    }
}

TEST(ImagePlacement, EachLayoutAgainstHandComputedDraws) {
    struct Case {
        const char* name;
        W::Twmlayout layout;
        int angle;
        W::TwmPosition position;
        int drawW, drawH, pixelW, pixelH;
        TImageDraw expected;
    };
    const Case cases[] = {
        // At its own size: the box anchored, the picture's bottom-left corner drawn.
        {"origin LT", W::wm_origin, 0, W::WM_LT, 50, 30, 0, 0, {true, 10, 50, 50, 30, 0}},
        {"origin RB", W::wm_origin, 0, W::WM_RB, 50, 30, 0, 0, {true, 160, 120, 50, 30, 0}},
        // Turned a quarter: a 30 by 50 box centred at (95, 45); the corner at its bottom right.
        {"origin MM 90", W::wm_origin, 90, W::WM_MM, 50, 30, 0, 0, {true, 125, 95, 50, 30, 90}},
        {"origin of no size", W::wm_origin, 0, W::WM_MM, 0, 0, 0, 0, {false, 110, 70, 0, 0, 0}},
        // Fitted: 400 x 100 pixels fill the width, 25 points above and below.
        {"fit", W::wm_fit, 0, W::WM_LT, 0, 0, 400, 100, {true, 10, 95, 200, 50, 0}},
        // Turned a quarter, the 100 x 400 box fits the height: 25 wide, 88 points in.
        {"fit 90", W::wm_fit, 90, W::WM_LT, 0, 0, 400, 100, {true, 123, 120, 100, 25, 90}},
        // Stretched: the picture covers the area, turning about the corner its angle needs.
        {"stretch 0", W::wm_strech, 0, W::WM_LT, 0, 0, 4, 3, {true, 10, 120, 200, 100, 0}},
        {"stretch 90", W::wm_strech, 90, W::WM_LT, 0, 0, 4, 3, {true, 210, 120, 100, 200, 90}},
        {"stretch 180", W::wm_strech, 180, W::WM_LT, 0, 0, 4, 3, {true, 210, 20, 200, 100, 180}},
        {"stretch 270", W::wm_strech, 270, W::WM_LT, 0, 0, 4, 3, {true, 10, 20, 100, 200, 270}},
    };
    for (const Case& c : cases) {
        TImagePlacementInput in;
        in.layout = c.layout;
        in.area = kArea;
        in.angle = c.angle;
        in.position = c.position;
        in.drawWidth = c.drawW;
        in.drawHeight = c.drawH;
        in.pixelWidth = c.pixelW;
        in.pixelHeight = c.pixelH;
        const TImageDraw d = PlaceImage(in);
        EXPECT_EQ(d.visible, c.expected.visible) << c.name;
        if (!c.expected.visible) continue;
        EXPECT_NEAR(d.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(d.y, c.expected.y, 1e-9) << c.name;
        EXPECT_NEAR(d.width, c.expected.width, 1e-9) << c.name;
        EXPECT_NEAR(d.height, c.expected.height, 1e-9) << c.name;
        EXPECT_EQ(d.angle, c.expected.angle) << c.name;
    }
}

// The corners of a drawn picture, y growing downwards, turned counter-clockwise as seen.
std::array<std::pair<double, double>, 4> Corners(const TImageDraw& d) {
    const double t = d.angle * std::numbers::pi / 180, c = std::cos(t), s = std::sin(t);
    const auto at = [&](double u, double v) {  // u along the width, v up the height
        return std::pair{d.x + u * c - v * s, d.y - u * s - v * c};
    };
    return {at(0, 0), at(d.width, 0), at(0, d.height), at(d.width, d.height)};
}

TEST(ImagePlacement, FittedPicturesAtAnyAngleTouchTheAreaAndStayInside) {
    for (int angle : {0, 17, 30, 45, 90, 135, 200, 315, 359}) {
        for (auto [w, h] : {std::pair{3, 3}, std::pair{640, 20}, std::pair{20, 640}}) {
            TImagePlacementInput in;
            in.layout = W::wm_fit;
            in.area = kArea;
            in.angle = angle;
            in.pixelWidth = w;
            in.pixelHeight = h;
            const TImageDraw d = PlaceImage(in);
            double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
            for (auto [x, y] : Corners(d)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
            const std::string what =
                std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(angle);
            EXPECT_GE(left, kArea.left - 1.0) << what;
            EXPECT_LE(right, kArea.right + 1.0) << what;
            EXPECT_GE(top, kArea.top - 1.0) << what;
            EXPECT_LE(bottom, kArea.bottom + 1.0) << what;
            // It fills one direction of the area.
            EXPECT_TRUE(right - left > kArea.width() - 2 || bottom - top > kArea.height() - 2)
                << what;
        }
    }
}

TEST(ImagePlacement, StretchAtOtherAnglesFits) {
    for (int angle : {45, 135, 30, 100}) {
        TImagePlacementInput in;
        in.area = kArea;
        in.angle = angle;
        in.pixelWidth = 50;
        in.pixelHeight = 20;
        in.layout = W::wm_fit;
        const TImageDraw fitted = PlaceImage(in);
        in.layout = W::wm_strech;
        EXPECT_EQ(PlaceImage(in), fitted) << angle;
    }
}

TEST(ShapePlacement, LinesThroughTheCentre) {
    const TIntRect area{0, 0, 200, 100};
    struct Case {
        int angle;
        double x1, y1, x2, y2;
    };
    const double t30 = std::tan(30 * std::numbers::pi / 180),
                 t10 = std::tan(10 * std::numbers::pi / 180);
    const Case cases[] = {
        {0, 0, 50, 200, 50},  // along the horizontal centre line
        {180, 0, 50, 200, 50},
        {90, 100, 100, 100, 0},                        // along the vertical centre line
        {45, 50, 100, 150, 0},                         // rises to the right
        {30, 100 - 50 / t30, 100, 100 + 50 / t30, 0},  // leaves through top and bottom
        {10, 0, 50 + 100 * t10, 200, 50 - 100 * t10},  // leaves through the sides
        {315, 50, 100, 150, 0},                        // -45: tan -1, the ends swap
    };
    for (const Case& c : cases) {
        const TShapeDraw line = LineThrough(area, c.angle);
        // At 315 the bottom end comes second; compare as a set of two points.
        const bool swapped = std::abs(line.x1 - c.x1) > 1e-6 && std::abs(line.x1 - c.x2) < 1e-6;
        const double x1 = swapped ? line.x2 : line.x1, y1 = swapped ? line.y2 : line.y1;
        const double x2 = swapped ? line.x1 : line.x2, y2 = swapped ? line.y1 : line.y2;
        if (c.angle == 315) {
            EXPECT_NEAR(std::min(x1, x2), 50, 1e-6);
            EXPECT_NEAR(std::max(x1, x2), 150, 1e-6);
            // Falling to the right: the left end is the top one.
            const bool leftIsTop = (x1 < x2 ? y1 : y2) < (x1 < x2 ? y2 : y1);
            EXPECT_TRUE(leftIsTop);
            continue;
        }
        EXPECT_NEAR(x1, c.x1, 1e-6) << c.angle;
        EXPECT_NEAR(y1, c.y1, 1e-6) << c.angle;
        EXPECT_NEAR(x2, c.x2, 1e-6) << c.angle;
        EXPECT_NEAR(y2, c.y2, 1e-6) << c.angle;
    }
}

TEST(ShapePlacement, BoxesAndEllipsesByLayout) {
    struct Case {
        const char* name;
        TShapeWatermark::TshapeType type;
        W::Twmlayout layout;
        int pageRotation;
        W::TwmPosition position;
        int w, h;
        TShapeDraw expected;
    };
    using S = TShapeWatermark;
    const Case cases[] = {
        {"box fit", S::st_box, W::wm_fit, 0, W::WM_MM, 0, 0, {S::st_box, 10, 20, 200, 100}},
        {"box stretch", S::st_box, W::wm_strech, 0, W::WM_MM, 0, 0, {S::st_box, 10, 20, 200, 100}},
        {"box origin RB",
         S::st_box,
         W::wm_origin,
         0,
         W::WM_RB,
         40,
         30,
         {S::st_box, 170, 90, 40, 30}},
        {"box origin, negative width, no height",
         S::st_box,
         W::wm_origin,
         0,
         W::WM_LT,
         -40,
         0,
         {S::st_box, 10, 20, 40, 1}},
        {"box origin on a turned page",
         S::st_box,
         W::wm_origin,
         90,
         W::WM_LT,
         40,
         30,
         {S::st_box, 10, 20, 30, 40}},
        {"circle fit: a centred square",
         S::st_circle,
         W::wm_fit,
         0,
         W::WM_LT,
         0,
         0,
         {S::st_circle, 110, 70, 100, 100}},
        {"circle stretch: the area",
         S::st_circle,
         W::wm_strech,
         0,
         W::WM_LT,
         0,
         0,
         {S::st_circle, 110, 70, 200, 100}},
        {"circle origin LB",
         S::st_circle,
         W::wm_origin,
         0,
         W::WM_LB,
         40,
         30,
         {S::st_circle, 30, 105, 40, 30}},
        {"line origin",
         S::st_line,
         W::wm_origin,
         0,
         W::WM_LT,
         40,
         30,
         {S::st_line, 10, 35, 50, 35}},
    };
    for (const Case& c : cases) {
        TShapePlacementInput in;
        in.type = c.type;
        in.layout = c.layout;
        in.area = kArea;
        in.pageRotation = c.pageRotation;
        in.position = c.position;
        in.shapeWidth = c.w;
        in.shapeHeight = c.h;
        EXPECT_EQ(PlaceShape(in), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace picadex
