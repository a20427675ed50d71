/*
 * Turns a shape watermark's settings and margin area into draw coordinates and the area they
 * cover. PlaceShape picks the rectangle, either the whole area or a box of stored size anchored in
 * it. It fills a TShapeDraw whose four numbers mean different things for each type, and
 * DrawnBounds reads them back the same way.
 */
#include "watermark/shape_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "watermark/box_fit.h"

namespace picadex {

TShapeDraw LineThrough(const TIntRect& r, int angle) {
    const int w = r.width(), h = r.height();
    // The halves use integer division, so an odd width puts the centre half a point left of the
    // middle.
    const double cx = r.left + w / 2, cy = r.top + h / 2;
    const double t = std::tan(NormalizedAngle(angle) * std::numbers::pi / 180);
    TShapeDraw line;
    line.type = TShapeWatermark::st_line;
    const double e = (w / 2.0) * t;
    // At 0 and 180 degrees the tangent is 0: the line is horizontal even in a flat rectangle.
    if (std::abs(e) < h / 2.0 || t == 0) {
        line.x1 = r.left, line.y1 = cy + e;
        line.x2 = r.right, line.y2 = cy - e;
    } else {
        const double g = (h / 2.0) / t;
        line.x1 = cx - g, line.y1 = r.bottom;
        line.x2 = cx + g, line.y2 = r.top;
    }
    return line;
}

TShapeDraw PlaceShape(const TShapePlacementInput& in) {
    TIntRect rect = in.area;
    if (in.layout == TWatermarkItem::wm_origin) {
        int w = std::abs(in.shapeWidth), h = std::max(in.shapeHeight, 1);
        // A page turned by 90 or 270 degrees swaps the box's sides, so the box matches the
        // unrotated page.
        if (NormalizedAngle(in.pageRotation) % 180 == 90) std::swap(w, h);
        const TIntPoint at = AnchorBox(in.area, w, h, in.position);
        rect = {at.x, at.y, at.x + w, at.y + h};
    }
    TShapeDraw draw;
    draw.type = in.type;
    switch (in.type) {
        case TShapeWatermark::st_line:
            return LineThrough(rect, in.angle);
        case TShapeWatermark::st_box:
            draw.x1 = rect.left, draw.y1 = rect.top;
            draw.x2 = rect.width(), draw.y2 = rect.height();
            return draw;
        default:
            // A fitted ellipse is a circle: the square of the shorter side, fitted in the
            // rectangle, gives its centre and size.
            if (in.layout == TWatermarkItem::wm_fit) {
                const double side = std::min(rect.width(), rect.height());
                const TFittedBox square = FitBoxInArea(side, side, rect);
                draw.x1 = square.left + square.width / 2;
                draw.y1 = square.top + square.height / 2;
                draw.x2 = square.width, draw.y2 = square.height;
            } else {
                draw.x1 = rect.left + rect.width() / 2.0;
                draw.y1 = rect.top + rect.height() / 2.0;
                draw.x2 = rect.width(), draw.y2 = rect.height();
            }
            return draw;
    }
}

TLinkBox DrawnBounds(const TShapeDraw& draw, double lineWidth) {
    // A zero width still strokes the thinnest line the device has.
    const double half = std::max(std::isfinite(lineWidth) ? lineWidth : 0.0, 1.0) / 2;
    switch (draw.type) {
        case TShapeWatermark::st_line: {
            // Butt ends: the stroke reaches out across the line only.
            const double dx = draw.x2 - draw.x1, dy = draw.y2 - draw.y1;
            const double length = std::hypot(dx, dy);
            // The stroke's reach across the line is split by direction. A level line gets px 0 and
            // py half, and a zero-length line gets half both ways.
            const double px = length > 0 ? half * std::abs(dy) / length : half;
            const double py = length > 0 ? half * std::abs(dx) / length : half;
            return {std::min(draw.x1, draw.x2) - px, std::min(draw.y1, draw.y2) - py,
                    std::max(draw.x1, draw.x2) + px, std::max(draw.y1, draw.y2) + py};
        }
        case TShapeWatermark::st_box:
            return {draw.x1 - half, draw.y1 - half, draw.x1 + draw.x2 + half,
                    draw.y1 + draw.y2 + half};
        default:
            return {draw.x1 - draw.x2 / 2 - half, draw.y1 - draw.y2 / 2 - half,
                    draw.x1 + draw.x2 / 2 + half, draw.y1 + draw.y2 / 2 + half};
    }
}

}  // namespace picadex
