/*
 * Reads a box from an array of exactly four finite numbers, or takes four given coordinates. It
 * then orders them so that left <= right and bottom <= top.
 */
#include "pdf/rectangle.h"

#include <cmath>
#include <utility>

#include "pdf/objects.h"

namespace pdf {

TPDFRectangle::TPDFRectangle(TPDFObject* object) {
    TPDFArray* array = AsArray(Resolve(object));
    // Every early return leaves valid_ false and all sides at zero.
    if (!array || array->Count() != 4) return;
    double values[4];
    for (std::size_t i = 0; i < 4; ++i) {
        TPDFNumeric* number = AsNumeric(array->ResolvedItem(i));
        if (!number || !std::isfinite(number->value)) return;
        values[i] = number->value;
    }
    left_ = values[0];
    bottom_ = values[1];
    right_ = values[2];
    top_ = values[3];
    valid_ = true;
    Normalise();
}

TPDFRectangle::TPDFRectangle(double x1, double y1, double x2, double y2)
    : valid_(true), left_(x1), bottom_(y1), right_(x2), top_(y2) {
    Normalise();
}

void TPDFRectangle::Normalise() {
    // For example, [612 792 0 0] becomes left 0, bottom 0, right 612, top 792, so width() and
    // height() are never negative.
    if (left_ > right_) std::swap(left_, right_);
    if (bottom_ > top_) std::swap(bottom_, top_);
}

}  // namespace pdf
