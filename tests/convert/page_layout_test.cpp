// Page layout: the cell, gaps, margins and rotation of each image, in points.
#include <gtest/gtest.h>

#include "convert/page_layout.h"

namespace picadex {
namespace {

// A 600 by 800 point page with a 9.6-point gap on each side of every cell and a square 100-point
// image; the cases show ordering 1 placing image 2 beside image 1 and ordering 0 placing it below.
TLayoutInput Page600x800(int imagesPerPage, int ordering, int number) {
    TLayoutInput in;
    in.pageWidth = 600;
    in.pageHeight = 800;
    in.cellGaps = {9.6, 9.6, 9.6, 9.6};
    in.imagesPerPage = imagesPerPage;
    in.ordering = ordering;
    in.imageNumber = number;
    in.imageWidth = in.imageHeight = 100;
    return in;
}

struct BoxCase {
    const char* name;
    TLayoutInput input;
    double x, y, width, height;  // of the box before the draw call's bottom-edge shift
};

class LayoutBoxes : public testing::TestWithParam<BoxCase> {};

TEST_P(LayoutBoxes, PutsTheImageInItsCell) {
    const BoxCase& c = GetParam();
    const TLayoutDraw draw = ComputeLayout(c.input);
    EXPECT_FALSE(draw.fit);
    EXPECT_NEAR(draw.x, c.x, 1e-9) << c.name;
    // The draw's y is the box's bottom edge, measured down from the page top, so subtracting the
    // height gives the top edge the table lists: image 1 of four ends at 390.4, and 390.4 - 390.4
    // = 0.
    EXPECT_NEAR(draw.y - draw.height, c.y, 1e-9) << c.name;
    EXPECT_NEAR(draw.width, c.width, 1e-9) << c.name;
    EXPECT_NEAR(draw.height, c.height, 1e-9) << c.name;
}

// The grid spans the page plus one gap beyond each edge, so outer images touch the page. With four
// per page each column is 619.2 / 2 = 309.6 wide, the image is 290.4 after 19.2 of gaps, and the
// second starts at -9.6 + 309.6 + 9.6. Images 7 and 8 land in cells 3 and 4 of the next page.
INSTANTIATE_TEST_SUITE_P(
    Table, LayoutBoxes,
    testing::Values(BoxCase{"one per page fills the page", Page600x800(1, 0, 1), 0, 0, 600, 800},
                    BoxCase{"four per page, first", Page600x800(4, 1, 1), 0, 0, 290.4, 390.4},
                    BoxCase{"four per page, second ends at the right edge", Page600x800(4, 1, 2),
                            309.6, 0, 290.4, 390.4},
                    BoxCase{"two side by side", Page600x800(2, 1, 2), 309.6, 0, 290.4, 800},
                    BoxCase{"two one above the other", Page600x800(2, 0, 2), 0, 409.6, 600, 390.4},
                    BoxCase{"six vertical: image 3 bottom left", Page600x800(6, 0, 3), 0,
                            2 * 819.2 / 3, 290.4, 819.2 / 3 - 19.2},
                    BoxCase{"six vertical: image 4 top right", Page600x800(6, 0, 4), 309.6, 0,
                            290.4, 819.2 / 3 - 19.2},
                    BoxCase{"image 7 of four per page: third cell", Page600x800(4, 1, 7), 0, 409.6,
                            290.4, 390.4},
                    BoxCase{"image 8 of four per page: last cell", Page600x800(4, 1, 8), 309.6,
                            409.6, 290.4, 390.4}));

TEST(Layout, SixPerPageHeightsIncludeTheOuterGaps) {
    // Six per page: area 800 + 19.2 high in three rows; cell 273.0666 minus both gaps.
    const TLayoutDraw draw = ComputeLayout(Page600x800(6, 0, 2));
    EXPECT_NEAR(draw.height, (800 + 19.2) / 3 - 19.2, 1e-9);
    // Image 2 is the middle cell of the first column: its row starts at -9.6 + 273.0667, and the
    // image sits 9.6 inside it.
    EXPECT_NEAR(draw.y - draw.height, (800 + 19.2) / 3 - 9.6 + 9.6, 1e-9);
}

TEST(Layout, CustomGridHasColumnsTimesRowsCells) {
    // A per-page value of 99 takes its cell count from gridColumns times gridRows, as
    // CellsPerPage(99, 3, 2) giving 6 confirms, so image 6 is the last cell.
    TLayoutInput in = Page600x800(99, 1, 6);
    in.cellGaps = {};
    in.gridColumns = 3;
    in.gridRows = 2;
    EXPECT_EQ(CellsPerPage(99, 3, 2), 6);
    const TLayoutDraw draw = ComputeLayout(in);
    // Without gaps each of the 3 columns is 600 / 3 = 200 wide and each of the 2 rows is 800 / 2 =
    // 400 high, so the sixth cell starts at 400 on both axes.
    EXPECT_NEAR(draw.x, 400, 1e-9);
    EXPECT_NEAR(draw.y - draw.height, 400, 1e-9);
    EXPECT_EQ(CellsPerPage(5, 1, 1), 1) << "values outside the list count as one";
    EXPECT_EQ(CellsPerPage(99, 0, -4), 1);
}

TEST(Layout, StretchRotationsCoverTheBox) {
    struct Case {
        double angle;
        double x, y, width, height;
    };
    // The margins leave a 100 by 200 box from x 10 to 110 and y 20 to 220. Each quarter turn
    // starts the draw at a different corner of it, and 90 and 270 swap width and height. 45 starts
    // at x 10, y 220 with the unswapped size, yet its angle is still reported.
    for (const Case& c : {Case{90, 110, 220, 200, 100}, Case{180, 110, 20, 100, 200},
                          Case{270, 10, 20, 200, 100}, Case{45, 10, 220, 100, 200}}) {
        TLayoutInput in;
        in.pageWidth = 120;
        in.pageHeight = 240;
        in.pageMargins = {20, 10, 10, 20};
        in.rotationAngle = c.angle;
        in.imageWidth = in.imageHeight = 10;
        const TLayoutDraw draw = ComputeLayout(in);
        EXPECT_NEAR(draw.x, c.x, 1e-9) << c.angle;
        EXPECT_NEAR(draw.y, c.y, 1e-9) << c.angle;
        EXPECT_NEAR(draw.width, c.width, 1e-9) << c.angle;
        EXPECT_NEAR(draw.height, c.height, 1e-9) << c.angle;
        EXPECT_EQ(draw.angle, c.angle);
    }
}

TEST(Layout, FitUsesRotationCodes) {
    // In fit mode the quarter turns become codes 1, 3 and 2 for 90, 180 and 270, any other angle
    // gives 0, and the width stays the page's 600 points at every angle.
    for (auto [angle, code] : {std::pair{90.0, 1}, {180.0, 3}, {270.0, 2}, {45.0, 0}, {0.0, 0}}) {
        TLayoutInput in = Page600x800(1, 0, 1);
        in.placement = 1;
        in.rotationAngle = angle;
        const TLayoutDraw draw = ComputeLayout(in);
        EXPECT_TRUE(draw.fit);
        EXPECT_EQ(draw.fitRotation, code) << angle;
        EXPECT_NEAR(draw.width, 600, 1e-9);
    }
}

TEST(Layout, AutomaticOrientation) {
    struct Case {
        bool portrait, landscape;
        int width, height;
        double angle;
    };
    // With autoPortrait alone the asked-for 90 degrees is kept only for a wider-than-tall image,
    // and a square counts as not wider. With autoLandscape, alone or together with autoPortrait,
    // it is kept only for a taller-than-wide image. Every other case draws at 0.
    for (const Case& c : {Case{true, false, 1000, 500, 90}, Case{true, false, 500, 1000, 0},
                          Case{true, false, 500, 500, 0}, Case{false, true, 500, 1000, 90},
                          Case{false, true, 1000, 500, 0}, Case{true, true, 1000, 500, 0},
                          Case{true, true, 500, 1000, 90}}) {
        TLayoutInput in = Page600x800(1, 0, 1);
        in.rotationAngle = 90;
        in.autoPortrait = c.portrait;
        in.autoLandscape = c.landscape;
        in.imageWidth = c.width;
        in.imageHeight = c.height;
        EXPECT_EQ(ComputeLayout(in).angle, c.angle) << c.width << "x" << c.height;
    }
}

TEST(Layout, ImageSizePagesUseTheWholePage) {
    TLayoutInput in = Page600x800(4, 0, 3);
    in.pageFromImageSize = true;
    in.imageSizeWidth = 600;
    in.imageSizeHeight = 800;
    // With pageFromImageSize the per-page count and image number pick no cell: image 3 of four
    // starts at x 0, ends at y 800 and spans all 600 points.
    const TLayoutDraw draw = ComputeLayout(in);
    EXPECT_EQ(draw.x, 0);
    EXPECT_EQ(draw.y, 800);
    EXPECT_EQ(draw.width, 600);
}

}  // namespace
}  // namespace picadex
