#include "settings/value_rules.h"

#include <algorithm>
#include <cstring>

namespace picadex {

double applyValueRule(const TValueRule& rule, double value) {
    for (int a : rule.allowed) {
        if (value == a) return value;
    }
    const bool hasRange = rule.min <= rule.max;
    if (hasRange && value >= rule.min && value <= rule.max) return value;
    if (rule.mode == TValueRule::Mode::Clamp && hasRange) {
        return std::clamp(value, rule.min, rule.max);
    }
    return rule.fallback;
}

const TValueRule* findValueRule(std::span<const TValueRule> rules, const char* property) {
    for (const TValueRule& r : rules) {
        if (std::strcmp(r.property, property) == 0) return &r;
    }
    return nullptr;
}

}  // namespace picadex
