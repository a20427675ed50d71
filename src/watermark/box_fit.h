// Fitting a box into the margin area, keeping its proportions and centring it.
#pragma once

#include "watermark/placement.h"

namespace picadex {

struct TFittedBox {
    double left = 0, top = 0, width = 0, height = 0;
    double scale = 0;  // fitted size / box size
};

// A box of d by e (a zero or negative side counts as 1) fitted into `area`: to the area's height
// when the box is the narrower (the horizontal slack split evenly, rounded), else to its width.
TFittedBox FitBoxInArea(double d, double e, const TIntRect& area);

}  // namespace picadex
