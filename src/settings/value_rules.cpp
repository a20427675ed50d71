/*
 * Keeps, clamps or replaces numeric setting values according to per-property rules, describes a
 * rule in words and finds the rule for a property name.
 */
#include "settings/value_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace picadex {

double applyValueRule(const TValueRule& rule, double value) {
    for (int a : rule.allowed) {
        if (value == a) return value;
    }
    // A rule with min > max has no range, so only its allowed values pass, and Clamp mode falls
    // through to the fallback as well.
    const bool hasRange = rule.min <= rule.max;
    if (hasRange && value >= rule.min && value <= rule.max) return value;
    if (rule.mode == TValueRule::Mode::Clamp && hasRange) {
        return std::clamp(value, rule.min, rule.max);
    }
    return rule.fallback;
}

bool withinValueRule(const TValueRule& rule, double value) {
    // Accepted means the rule would return the value unchanged; NaN is tested first because it
    // never compares equal.
    return !std::isnan(value) && applyValueRule(rule, value) == value;
}

namespace {

std::string Number(double value) {
    // Whole values are printed without decimals (3 gives "3"), and other values with four
    // significant digits (2.5 gives "2.5").
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    std::ostringstream text;
    text.precision(4);
    text << value;
    return text.str();
}

}  // namespace

std::string describeValueRule(const TValueRule& rule) {
    std::ostringstream text;
    const bool hasRange = rule.min <= rule.max;
    if (hasRange) text << "from " << Number(rule.min) << " to " << Number(rule.max);
    for (std::size_t i = 0; i < rule.allowed.size(); ++i) {
        // The allowed values are printed as plain integers after the range text or the "one of "
        // opening.
        text << (i == 0 ? (hasRange ? ", or " : "one of ") : ", ") << rule.allowed[i];
    }
    return text.str();
}

const TValueRule* findValueRule(std::span<const TValueRule> rules, const char* property) {
    for (const TValueRule& r : rules) {
        // The first rule with the same spelling wins, and nullptr is returned when no rule
        // matches.
        if (std::strcmp(r.property, property) == 0) return &r;
    }
    return nullptr;
}

}  // namespace picadex
