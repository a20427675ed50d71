// Where a shape watermark goes in the margin area: the line's end points, the box or the
// ellipse, for each shape type and layout.
#pragma once

#include "watermark/placement.h"
#include "watermark/shape_watermark.h"
#include "watermark/watermark_link.h"

namespace picadex {

struct TShapeDraw {
    TShapeWatermark::TshapeType type = TShapeWatermark::st_line;
    // Lines: from (x1, y1) to (x2, y2). Boxes: left, top, width, height in x1, y1, x2, y2.
    // Ellipses: centre x, centre y, width, height in x1, y1, x2, y2.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const TShapeDraw&) const = default;
};

struct TShapePlacementInput {
    TShapeWatermark::TshapeType type = TShapeWatermark::st_circle;
    TWatermarkItem::Twmlayout layout = TWatermarkItem::wm_fit;
    TIntRect area;  // the margin area
    int angle = 0;  // 0..359, the page's rotation included
    int pageRotation = 0;
    TWatermarkItem::TwmPosition position = TWatermarkItem::WM_MM;  // anchor cell, turned
    int shapeWidth = 0, shapeHeight = 0;                           // as stored
};

// The line through the centre of `rect` at `angle` (y grows downwards, so a positive angle rises
// to the right), ending where it leaves the rectangle.
TShapeDraw LineThrough(const TIntRect& rect, int angle);

TShapeDraw PlaceShape(const TShapePlacementInput& input);

// The page area the drawn shape covers: its outline grown by half the stroke on every side,
// so that a level line still has a height to click on.
TLinkBox DrawnBounds(const TShapeDraw& draw, double lineWidth);

}  // namespace picadex
