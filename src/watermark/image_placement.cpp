#include "watermark/image_placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "watermark/box_fit.h"

namespace picadex {
namespace {

TImageDraw Fit(const TImagePlacementInput& in) {
    const double w = in.pixelWidth > 0 ? in.pixelWidth : 1;
    const double h = in.pixelHeight > 0 ? in.pixelHeight : 1;
    const TRotatedBox box = RotatedBox(w, h, in.angle);
    const TFittedBox fitted = FitBoxInArea(box.width, box.height, in.area);
    // The draw point of the scaled box itself: scaling a rounded point would move a small
    // picture blown up to the area by up to half its scale.
    const TRotatedBox scaled = RotatedBox(w * fitted.scale, h * fitted.scale, in.angle);
    TImageDraw draw;
    draw.visible = fitted.scale > 0 && in.area.width() > 0 && in.area.height() > 0;
    draw.x = fitted.left + scaled.drawX;
    draw.y = fitted.top + scaled.drawY;
    draw.width = w * fitted.scale;
    draw.height = h * fitted.scale;
    draw.angle = in.angle;
    return draw;
}

}  // namespace

TImageDraw PlaceImage(const TImagePlacementInput& in) {
    const TIntRect& area = in.area;
    switch (in.layout) {
        case TWatermarkItem::wm_fit:
            return Fit(in);
        case TWatermarkItem::wm_strech: {
            int reduced = in.angle;
            while (reduced >= 180) reduced -= 180;
            while (reduced > 90) reduced -= 90;
            // Only quarter turns can cover the area exactly; any other angle fits instead.
            if (reduced != 0 && reduced != 90) return Fit(in);
            TImageDraw draw;
            draw.visible = area.width() > 0 && area.height() > 0;
            draw.angle = in.angle;
            draw.width = reduced == 0 ? area.width() : area.height();
            draw.height = reduced == 0 ? area.height() : area.width();
            if (in.angle < 90) {
                draw.x = area.left, draw.y = area.bottom;
            } else if (in.angle < 180) {
                draw.x = area.right, draw.y = area.bottom;
            } else if (in.angle < 270) {
                draw.x = area.right, draw.y = area.top;
            } else {
                draw.x = area.left, draw.y = area.top;
            }
            return draw;
        }
        default: {
            const TRotatedBox box = RotatedBox(in.drawWidth, in.drawHeight, in.angle);
            const TIntPoint at =
                AnchorBox(area, RoundEven(box.width), RoundEven(box.height), in.position);
            TImageDraw draw;
            draw.visible = in.drawWidth > 0 && in.drawHeight > 0;
            draw.x = at.x + box.drawX;
            draw.y = at.y + box.drawY;
            draw.width = in.drawWidth;
            draw.height = in.drawHeight;
            draw.angle = in.angle;
            return draw;
        }
    }
}

TLinkBox DrawnBounds(const TImageDraw& draw) {
    const int angle = NormalizedAngle(draw.angle);
    // Quarter turns exactly, so that a stretched picture's box is the margin area itself.
    static constexpr double kQuarterSin[] = {0, 1, 0, -1}, kQuarterCos[] = {1, 0, -1, 0};
    const double radians = angle * std::numbers::pi / 180;
    const double s = angle % 90 == 0 ? kQuarterSin[angle / 90] : std::sin(radians);
    const double c = angle % 90 == 0 ? kQuarterCos[angle / 90] : std::cos(radians);
    // The corners about the bottom-left one, turned counter-clockwise (y grows downwards).
    TLinkBox box{draw.x, draw.y, draw.x, draw.y};
    for (const auto& [dx, dy] : {std::pair{draw.width, 0.0}, std::pair{0.0, -draw.height},
                                 std::pair{draw.width, -draw.height}}) {
        const double x = draw.x + dx * c + dy * s, y = draw.y - dx * s + dy * c;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    }
    return box;
}

}  // namespace picadex
