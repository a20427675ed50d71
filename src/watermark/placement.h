// Where a watermark goes on a page: the margin area, the turn of a rotated page, the bounding
// box of rotated content with its draw point, anchoring in the 3 by 3 grid, and tiling.
#pragma once

#include <cstdint>
#include <optional>

#include "watermark/watermark_item.h"

namespace picadex {

// Rounded to the nearest integer, halves to even.
int RoundEven(double value);
// An angle in degrees brought into 0..359.
int NormalizedAngle(long long degrees);

// Integer rectangle with the origin at the top-left, y growing downwards.
struct TIntRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const TIntRect&) const = default;
};

// Margins as stored: 0 < m < 1 a fraction of the page dimension, anything else points.
struct TMargins {
    double top = 0, left = 0, right = 0, bottom = 0;
    bool operator==(const TMargins&) const = default;
};

// The margins of the page as displayed, moved to the sides they fall on unrotated.
TMargins TurnMargins(const TMargins& margins, int pageRotation);
// The margin area inside `page`.
TIntRect MarginArea(const TIntRect& page, const TMargins& margins);
// The anchor cell of the displayed page on the unrotated one.
TWatermarkItem::TwmPosition TurnPosition(TWatermarkItem::TwmPosition position, int pageRotation);

// A w by h box drawn at `angle`: its bounding box and, relative to the bounding box's top-left
// corner, the point where the box's bottom-left corner goes.
struct TRotatedBox {
    double width = 0, height = 0;
    int drawX = 0, drawY = 0;
};
TRotatedBox RotatedBox(double w, double h, int angle);

// The top-left corner of a box anchored in `area` by `position`.
struct TIntPoint {
    int x = 0, y = 0;
    bool operator==(const TIntPoint&) const = default;
};
TIntPoint AnchorBox(const TIntRect& area, int boxWidth, int boxHeight,
                    TWatermarkItem::TwmPosition position);

// The cells that cover `sheet`, stepping from a cell at (left, top) of the given size.
struct TTileGrid {
    double left = 0, top = 0;  // the first cell
    long long rows = 0, columns = 0;
};
// Nothing when the cell is smaller than a point, has no corner strictly inside the sheet, or
// the grid would need more than `maxTiles` cells.
std::optional<TTileGrid> TilingGrid(double left, double top, double width, double height,
                                    const TIntRect& sheet, long long maxTiles);

}  // namespace picadex
