/*
 * Turns one layout request into one draw call. The code first finds the image's box: either the
 * page itself, sized to the image, or one cell of a grid cut from the area inside the page
 * margins. It then returns that box unchanged for fitting, or moves its origin for a rotated
 * stretch. GridOf gives the grid to both ComputeLayout and CellsPerPage, so both use the same cell
 * count. EffectiveAngle decides whether the requested rotation applies to this image's shape.
 */
#include "convert/page_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace picadex {
namespace {

struct Grid {
    int rows, columns;
};

// The result is {rows, columns}: 2 gives 2 rows of 1, and 6 gives 3 rows of 2. The custom grid
// (99) is held to at least 1×1, so the cell sizes are never divided by zero.
Grid GridOf(int imagesPerPage, int gridColumns, int gridRows) {
    switch (imagesPerPage) {
        case 2:
            return {2, 1};
        case 3:
            return {3, 1};
        case 4:
            return {2, 2};
        case 6:
            return {3, 2};
        case 9:
            return {3, 3};
        case 16:
            return {4, 4};
        case 99:
            return {std::max(1, gridRows), std::max(1, gridColumns)};
        default:
            return {1, 1};
    }
}

// autoPortrait keeps the angle only for wide images (height < width). autoLandscape keeps it only
// for tall ones, and when both are set it overrides autoPortrait. A square image loses its
// rotation under either.
double EffectiveAngle(const TLayoutInput& in) {
    double angle = in.rotationAngle;
    if (in.autoPortrait && !(in.imageHeight < in.imageWidth)) angle = 0;
    if (in.autoLandscape) angle = in.imageWidth < in.imageHeight ? in.rotationAngle : 0;
    return angle;
}

}  // namespace

int CellsPerPage(int imagesPerPage, int gridColumns, int gridRows) {
    const Grid grid = GridOf(imagesPerPage, gridColumns, gridRows);
    return grid.rows * grid.columns;
}

TLayoutDraw ComputeLayout(const TLayoutInput& in) {
    const double angle = EffectiveAngle(in);
    const TLayoutBox& m = in.pageMargins;
    const TLayoutBox& g = in.cellGaps;
    double x, y, width, height;
    if (in.pageFromImageSize) {
        x = m.left;
        y = m.top;
        width = in.imageSizeWidth;
        height = in.imageSizeHeight;
    } else {
        // The gaps are added back so that the outer gaps sit inside the margins. Example: a page
        // 612 wide, margins 36, gaps 9, 2 columns: area 558, cell 279. The first image is at x 36,
        // width 261; the second is at 315 and ends at 576, on the right margin.
        const double areaWidth = in.pageWidth - m.left - m.right + g.left + g.right;
        const double areaHeight = in.pageHeight - m.top - m.bottom + g.top + g.bottom;
        const double x0 = m.left - g.left, y0 = m.top - g.top;
        Grid grid = GridOf(in.imagesPerPage, in.gridColumns, in.gridRows);
        const int cells = grid.rows * grid.columns;
        // With 2 or 3 images and row-after-row order, the images sit side by side in one row
        // instead of stacked.
        if (cells <= 3 && in.ordering == 1) std::swap(grid.rows, grid.columns);
        const double cellWidth = areaWidth / grid.columns, cellHeight = areaHeight / grid.rows;
        // Images 1..cells map to cells 0..cells-1, and a remainder of 0 is the last cell. With 4
        // per page, image 8 gives k 3.
        const int remainder = in.imageNumber % cells;
        const int k = (remainder == 0 ? cells : remainder) - 1;
        int row = 0, column = 0;
        // Column after column fills downward first: in a 2×2 grid, k 1 is row 1, column 0. An
        // ordering other than 0 or 1 leaves every image in row 0, column 0.
        if (in.ordering == 0) {
            row = k % grid.rows;
            column = k / grid.rows;
        } else if (in.ordering == 1) {
            column = k % grid.columns;
            row = k / grid.columns;
        }
        x = x0 + column * cellWidth + g.left;
        y = y0 + row * cellHeight + g.top;
        width = cellWidth - g.left - g.right;
        height = cellHeight - g.top - g.bottom;
    }

    TLayoutDraw draw;
    if (in.placement == 1) {
        draw.fit = true;
        draw.x = x;
        draw.y = y;
        draw.width = width;
        draw.height = height;
        // Only exact angles of 90, 180 and 270 give a turn code; any other angle fits unturned.
        draw.fitRotation = angle == 90 ? 1 : angle == 180 ? 3 : angle == 270 ? 2 : 0;
        return draw;
    }
    // Scaling by 100 and truncating makes, for example, 90.004 count as 90. A non-finite angle
    // counts as 0 here, and any other angle draws without moving the corner.
    const double scaled = angle * 100;
    const long long q = std::isfinite(scaled) ? static_cast<long long>(scaled) : 0;
    // For quarter turns, the corner the rotated draw starts from is moved, and for 90 and 270
    // width and height trade places.
    if (q == 9000) {
        y -= width - height;
        x += width;
        std::swap(width, height);
    } else if (q == 18000) {
        x += width;
        y -= height;
    } else if (q == 27000) {
        y -= width;
        std::swap(width, height);
    }
    draw.x = x;
    // The y returned is the box's lower edge: a box at y 36, height 300 gives 336.
    draw.y = y + height;
    draw.width = width;
    draw.height = height;
    draw.angle = angle;
    return draw;
}

}  // namespace picadex
