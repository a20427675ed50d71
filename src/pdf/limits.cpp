/*
 * Hands out one Limits with default values, built on first call and shared.
 */
#include "pdf/limits.h"

namespace pdf {

const Limits& DefaultLimits() {
    static const Limits limits;
    return limits;
}

}  // namespace pdf
