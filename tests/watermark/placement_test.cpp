// Placement geometry: margins, page rotation, rotated boxes, anchoring and tiling.
#include <gtest/gtest.h>

#include "watermark/placement.h"

namespace picadex {
namespace {

using P = TWatermarkItem;

TEST(Placement, RoundingAndAngles) {
    EXPECT_EQ(RoundEven(0.5), 0);
    EXPECT_EQ(RoundEven(1.5), 2);
    EXPECT_EQ(RoundEven(-2.5), -2);
    EXPECT_EQ(RoundEven(2.6), 3);
    EXPECT_EQ(NormalizedAngle(-90), 270);
    EXPECT_EQ(NormalizedAngle(450), 90);
    EXPECT_EQ(NormalizedAngle(360), 0);
}

TEST(Placement, MarginAreaTable) {
    const TIntRect page{0, 0, 600, 800};
    const struct {
        TMargins margins;
        TIntRect area;
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0, 600, 800}},
        {{0.5, 0.5, 0, 0}, {300, 400, 600, 800}},  // half the page
        {{1, 1, 1, 1}, {1, 1, 599, 799}},          // 1 is a point, not the whole page
        {{36, 36, 36, 36}, {36, 36, 564, 764}},
        {{0.1, 0.25, 0.25, 0.1}, {150, 80, 450, 720}},
    };
    for (const auto& c : cases) EXPECT_EQ(MarginArea(page, c.margins), c.area);
    // A crop box away from the origin moves the area with it.
    EXPECT_EQ(MarginArea({50, 100, 550, 700}, {10, 20, 30, 40}), (TIntRect{70, 110, 520, 660}));
}

TEST(Placement, RotatedPagesTurnMarginsAndAnchors) {
    const TMargins m{1, 2, 3, 4};  // top, left, right, bottom
    EXPECT_EQ(TurnMargins(m, 0), m);
    EXPECT_EQ(TurnMargins(m, 90), (TMargins{3, 1, 4, 2}));
    EXPECT_EQ(TurnMargins(m, 180), (TMargins{4, 3, 2, 1}));
    EXPECT_EQ(TurnMargins(m, 270), (TMargins{2, 4, 1, 3}));
    EXPECT_EQ(TurnMargins(m, -90), TurnMargins(m, 270));
    const struct {
        P::TwmPosition from, to;
    } quarter[] = {{P::WM_LT, P::WM_LB}, {P::WM_LM, P::WM_MB}, {P::WM_LB, P::WM_RB},
                   {P::WM_MT, P::WM_LM}, {P::WM_MM, P::WM_MM}, {P::WM_MB, P::WM_RM},
                   {P::WM_RT, P::WM_LT}, {P::WM_RM, P::WM_MT}, {P::WM_RB, P::WM_RT}};
    for (const auto& c : quarter) {
        EXPECT_EQ(TurnPosition(c.from, 90), c.to);
        EXPECT_EQ(TurnPosition(c.from, 0), c.from);
        EXPECT_EQ(TurnPosition(TurnPosition(c.from, 180), 180), c.from);
        EXPECT_EQ(TurnPosition(c.from, 360), c.from);
    }
}

TEST(Placement, RotatedBoxTable) {
    const struct {
        int angle;
        double width, height;
        int x, y;
    } cases[] = {
        {0, 100, 20, 0, 20},     // bottom-left corner
        {90, 100, 20, 20, 100},  // (h, w)
        {180, 100, 20, 100, 0}, {270, 100, 20, 0, 0}, {45, 84.85281374, 84.85281374, 14, 85},
    };
    for (const auto& c : cases) {
        const TRotatedBox box = RotatedBox(100, 20, c.angle);
        EXPECT_NEAR(box.width, c.angle == 90 || c.angle == 270 ? 20 : c.width, 1e-6) << c.angle;
        EXPECT_NEAR(box.height, c.angle == 90 || c.angle == 270 ? 100 : c.height, 1e-6) << c.angle;
        EXPECT_EQ(box.drawX, c.x) << c.angle;
        EXPECT_EQ(box.drawY, c.y) << c.angle;
    }
}

TEST(Placement, NineAnchors) {
    const TIntRect area{10, 20, 111, 221};  // 101 by 201: halves truncate
    const struct {
        P::TwmPosition position;
        TIntPoint corner;
    } cases[] = {
        {P::WM_LT, {10, 20}}, {P::WM_LM, {10, 110}}, {P::WM_LB, {10, 201}},
        {P::WM_MT, {50, 20}}, {P::WM_MM, {50, 110}}, {P::WM_MB, {50, 201}},
        {P::WM_RT, {91, 20}}, {P::WM_RM, {91, 110}}, {P::WM_RB, {91, 201}},
    };
    for (const auto& c : cases) EXPECT_EQ(AnchorBox(area, 20, 20, c.position), c.corner);
    // A box larger than the area hangs out evenly.
    EXPECT_EQ(AnchorBox({0, 0, 10, 10}, 21, 10, P::WM_MM), (TIntPoint{-5, 0}));
}

TEST(Placement, TilingGrid) {
    const TIntRect sheet{0, 0, 100, 50};
    // Edge to edge from a cell in the middle: the grid starts where the sheet does.
    std::optional<TTileGrid> grid = TilingGrid(40, 20, 20, 10, sheet, 1000);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->left, 0);
    EXPECT_EQ(grid->top, 0);
    EXPECT_EQ(grid->rows, 5);
    EXPECT_EQ(grid->columns, 5);
    // Off the grid: the first cell hangs over the top-left edge.
    grid = TilingGrid(35, 15, 20, 10, sheet, 1000);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->left, -5);
    EXPECT_EQ(grid->top, -5);
    EXPECT_EQ(grid->rows, 6);
    EXPECT_EQ(grid->columns, 6);
    // No room, no corner inside, or too many tiles: nothing.
    EXPECT_FALSE(TilingGrid(0, 0, 0, 10, sheet, 1000));
    EXPECT_FALSE(TilingGrid(0, 0, -20, 10, sheet, 1000));
    EXPECT_FALSE(TilingGrid(-10, -10, 200, 200, sheet, 1000));
    EXPECT_FALSE(TilingGrid(0, 0, 1, 1, {0, 0, 1000000000, 1000000000}, 10000));
}

}  // namespace
}  // namespace picadex
