// The facade's boundary: nothing thrown below it reaches a caller, and no number that cannot be
// written reaches a page.
#pragma once

#include <algorithm>
#include <initializer_list>

#include "pdf/number_format.h"

namespace pdf {

// Runs `body`; any exception, out-of-memory included, becomes `fallback`.
template <class T, class F>
T Safely(T fallback, F&& body) {
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

// True when every value can be written as a PDF number.
inline bool Finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return IsWritableNumber(v); });
}

}  // namespace pdf
