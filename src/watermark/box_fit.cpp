/*
 * Scales a box uniformly to the largest size that fits the area and centres it along the axis that
 * has room to spare.
 */
#include "watermark/box_fit.h"

#include <cmath>

namespace picadex {

TFittedBox FitBoxInArea(double d, double e, const TIntRect& area) {
    if (!(d > 0) || !std::isfinite(d)) d = 1;
    if (!(e > 0) || !std::isfinite(e)) e = 1;
    const double b = area.width(), c = area.height();
    TFittedBox fitted;
    // The products avoid a division: a 2 by 1 box in 100 by 100 gives 200 ≥ 100, so it fills the
    // width at 100 by 50, 25 down, with scale 50.
    if (c * d < b * e) {
        fitted.height = c;
        fitted.width = d * c / e;
        fitted.left = area.left + RoundEven((b - fitted.width) / 2);
        fitted.top = area.top;
        fitted.scale = fitted.width / d;
    } else {
        fitted.width = b;
        fitted.height = e * b / d;
        fitted.left = area.left;
        fitted.top = area.top + RoundEven((c - fitted.height) / 2);
        fitted.scale = fitted.height / e;
    }
    return fitted;
}

}  // namespace picadex
