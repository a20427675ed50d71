/*
 * Computes watermark geometry in integer page points, with y growing downwards. TurnMargins and
 * TurnPosition move the displayed page's settings onto the unrotated page, and MarginArea derives
 * the area from the page box. RotatedBox sizes rotated content, and AnchorBox places a box of that
 * size in one of nine cells. TilingGrid instead covers a sheet with repeated cells. The functions
 * share no state.
 */
#include "watermark/placement.h"

#include <cmath>
#include <numbers>

namespace picadex {

// Non-finite input gives 0. With the default rounding mode, 2.5 becomes 2 and 3.5 becomes 4.
int RoundEven(double value) {
    // Bounded well inside int, so that a page origin plus an offset still fits.
    if (!std::isfinite(value)) return 0;
    const double rounded = std::nearbyint(value);
    if (rounded > 1e9) return 1000000000;
    if (rounded < -1e9) return -1000000000;
    return static_cast<int>(rounded);
}

int NormalizedAngle(long long degrees) {
    // The % keeps the sign of the dividend, so 360 is added before the second %: -90 gives -90,
    // then 270, then 270.
    return static_cast<int>(((degrees % 360) + 360) % 360);
}

TMargins TurnMargins(const TMargins& m, int pageRotation) {
    // A rotation that is not a multiple of 90 falls to its lower quarter: 45 acts as 0 and 100
    // acts as 90.
    switch (NormalizedAngle(pageRotation) / 90) {
        case 1:
            return {m.right, m.top, m.bottom, m.left};
        case 2:
            return {m.bottom, m.right, m.left, m.top};
        case 3:
            return {m.left, m.bottom, m.top, m.right};
        default:
            return m;
    }
}

TIntRect MarginArea(const TIntRect& page, const TMargins& m) {
    const double w = page.width(), h = page.height();
    const auto fraction = [](double v) { return v > 0 && v < 1; };
    // Margins strictly between 0 and 1 scale by the page size; any other value is points, so 1
    // means one point. A 600 by 800 page with top 0.1, left 50, right 0.25 and bottom 20 gives
    // (50, 80, 450, 780) before the page origin is added.
    const double top = fraction(m.top) ? m.top * h : m.top;
    const double left = fraction(m.left) ? m.left * w : m.left;
    const double right = fraction(m.right) ? w * (1 - m.right) : w - m.right;
    const double bottom = fraction(m.bottom) ? h * (1 - m.bottom) : h - m.bottom;
    return {RoundEven(left) + page.left, RoundEven(top) + page.top, RoundEven(right) + page.left,
            RoundEven(bottom) + page.top};
}

TWatermarkItem::TwmPosition TurnPosition(TWatermarkItem::TwmPosition position, int pageRotation) {
    using P = TWatermarkItem;
    // One quarter turn: the displayed cell on the unrotated page.
    static constexpr TWatermarkItem::TwmPosition kTurn[] = {
        P::WM_LB, P::WM_MB, P::WM_RB, P::WM_LM, P::WM_MM, P::WM_RM, P::WM_LT, P::WM_MT, P::WM_RT};
    // Each quarter turn maps the cell's ordinal through the table once, so position must be an
    // ordinal from 0 to 8.
    for (int turns = NormalizedAngle(pageRotation) / 90; turns > 0; --turns)
        position = kTurn[static_cast<int>(position)];
    return position;
}

TRotatedBox RotatedBox(double w, double h, int angle) {
    const double radians = angle * std::numbers::pi / 180;
    const double s = std::sin(radians), c = std::cos(radians);
    TRotatedBox box;
    box.width = std::abs(w * c) + std::abs(h * s);
    box.height = std::abs(w * s) + std::abs(h * c);
    double px = 0, py = 0;
    // The angle must be 0..359. At 0 the draw point is (0, h). At 90 with w 100 and h 20, the
    // bounding box is 20 by 100 and the point is (20, 100).
    if (angle < 90) {
        py = RoundEven(w * s);
    } else if (angle < 180) {
        px = -RoundEven(w * c);
        py = RoundEven(box.height);
    } else if (angle < 270) {
        px = RoundEven(box.width);
        py = -RoundEven(h * c);
    } else {
        px = -RoundEven(h * s);
    }
    box.drawX = RoundEven(px + h * s);
    box.drawY = RoundEven(py + h * c);
    return box;
}

TIntPoint AnchorBox(const TIntRect& area, int boxWidth, int boxHeight,
                    TWatermarkItem::TwmPosition position) {
    const int dw = area.width() - boxWidth, dh = area.height() - boxHeight;
    const int column = static_cast<int>(position) / 3, row = static_cast<int>(position) % 3;
    // The ordinal divided by 3 picks no, half or all of the horizontal slack, and the remainder
    // picks the row the same way. An area 500 wide with a box 100 wide puts the middle column at
    // 200. A box larger than the area gives negative slack.
    const int x = column == 0 ? 0 : column == 1 ? dw / 2 : dw;
    const int y = row == 0 ? 0 : row == 1 ? dh / 2 : dh;
    return {area.left + x, area.top + y};
}

std::optional<TTileGrid> TilingGrid(double left, double top, double width, double height,
                                    const TIntRect& sheet, long long maxTiles) {
    if (!(width >= 1 && height >= 1) || !std::isfinite(left) || !std::isfinite(top))
        return std::nullopt;
    const auto inside = [&](double x, double y) {
        const auto in = [&](double px, double py) {
            return px > sheet.left && px < sheet.right && py > sheet.top && py < sheet.bottom;
        };
        return in(x, y) || in(x + width, y) || in(x, y + height) || in(x + width, y + height);
    };
    if (!inside(left, top)) return std::nullopt;
    // A huge sheet and a small cell would step for long: the walk is bounded, and a grid that
    // needs more steps than that has more tiles than allowed anyway.
    const long long maxSteps = std::max<long long>(maxTiles, 1) + 2;
    long long steps = 0;
    double y = top, x = left;
    // The start moves up, then left, while the previous cell still has a corner inside the sheet.
    // Rows are then counted down the first column and columns along the last row. For sheet (0, 0,
    // 100, 100) and a 40-point cell at (10, 10), the start becomes (-30, -30) and the grid is 4 by
    // 4.
    while (inside(x, y - height)) {
        y -= height;
        if (++steps > maxSteps) return std::nullopt;
    }
    while (inside(x - width, y)) {
        x -= width;
        if (++steps > maxSteps) return std::nullopt;
    }
    TTileGrid grid{x, y, 0, 0};
    while (inside(x, y + static_cast<double>(grid.rows) * height)) {
        if (++grid.rows > maxSteps) return std::nullopt;
    }
    const double lastRow = y + static_cast<double>(grid.rows - 1) * height;
    while (inside(x + static_cast<double>(grid.columns) * width, lastRow)) {
        if (++grid.columns > maxSteps) return std::nullopt;
    }
    if (grid.rows * grid.columns > maxTiles) return std::nullopt;
    return grid;
}

}  // namespace picadex
