// Limits on numeric setting values read from storage.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace picadex {

// No stored value may make later code divide by zero or index outside a list.
struct TValueRule {
    enum class Mode {
        Clamp,     // outside [min, max] (and not in `allowed`): moved to the nearest bound
        Fallback,  // outside [min, max] and not in `allowed`: replaced by `fallback`
    };

    const char* property;
    Mode mode;
    double min;
    double max;
    double fallback = 0;
    // Values accepted besides the range; with an empty range (min > max) the only ones.
    std::span<const int> allowed = {};
};

// Brings `value` inside `rule`.
double applyValueRule(const TValueRule& rule, double value);

// Whether `value` already lies inside `rule` (NaN never does): a value typed by the user is
// refused rather than moved.
bool withinValueRule(const TValueRule& rule, double value);

// The values `rule` accepts, in words: "from 1 to 100", "one of 1, 2, 3", "from 1 to 9, or -1".
std::string describeValueRule(const TValueRule& rule);

// The rule for `property` (exact spelling), if any.
const TValueRule* findValueRule(std::span<const TValueRule> rules, const char* property);

}  // namespace picadex
