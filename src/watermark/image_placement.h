// Where an image watermark's picture goes in the margin area for each layout.
#pragma once

#include "watermark/placement.h"
#include "watermark/watermark_item.h"
#include "watermark/watermark_link.h"

namespace picadex {

// The arguments of a rotated image draw: the picture's bottom-left corner at (x, y), width by
// height, turned counter-clockwise by `angle` about that corner.
struct TImageDraw {
    bool visible = false;  // false: nothing to draw (a zero size)
    double x = 0, y = 0, width = 0, height = 0;
    int angle = 0;
    bool operator==(const TImageDraw&) const = default;
};

struct TImagePlacementInput {
    TWatermarkItem::Twmlayout layout = TWatermarkItem::wm_origin;
    TIntRect area;                                                 // the margin area
    int angle = 0;                                                 // 0..359
    TWatermarkItem::TwmPosition position = TWatermarkItem::WM_MM;  // anchor cell, turned
    int drawWidth = 0, drawHeight = 0;                             // points, for wm_origin
    int pixelWidth = 0, pixelHeight = 0;                           // the picture, for wm_fit
};

TImageDraw PlaceImage(const TImagePlacementInput& input);

// The page area the drawn picture covers: the bounding box of the turned picture.
TLinkBox DrawnBounds(const TImageDraw& draw);

}  // namespace picadex
