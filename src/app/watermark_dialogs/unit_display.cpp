/*
 * Converts watermark lengths between the points they are stored in and the values the spinners
 * show, in inches, millimetres, points or percent. A margin stored strictly between 0 and 1 is
 * read as a fraction of a reference length. SpinRules and LimitedMargin give the spinners their
 * ranges and steps, and stop two opposite margins from meeting.
 */
#include "app/watermark_dialogs/unit_display.h"

#include <QStringList>

#include <cmath>

#include "watermark/placement.h"

namespace picadex {

namespace {

// Points, and any unit value not listed, use a factor of 1.
double PointsPerUnit(TWmUnit unit) {
    switch (unit) {
        case TWatermarkItem::wmu_inch:
            return kPointsPerInch;
        case TWatermarkItem::wmu_milli:
            return kPointsPerMillimetre;
        case TWatermarkItem::wmu_point:
            break;
    }
    return 1;
}

// 0 and 1 themselves are not fractions, so they count as point lengths.
bool Fraction(double value) {
    return value > 0 && value < 1;
}

// The whole number a spinner holds for a shown value.
double SpinnerPosition(double shown, bool percentage, TWmUnit unit) {
    // Points are truncated toward zero; percentages and other units are rounded half to even.
    if (!percentage && unit == TWatermarkItem::wmu_point) return std::trunc(shown);
    return RoundEven(shown);
}

}  // namespace

double PointsToUnit(double points, TWmUnit unit) {
    return points / PointsPerUnit(unit);
}

int UnitToPoints(double value, TWmUnit unit) {
    return RoundEven(value * PointsPerUnit(unit));
}

int UnitDecimals(TWmUnit unit) {
    return unit == TWatermarkItem::wmu_point ? 0 : 2;
}

// Non-finite results show as 0. Points are truncated, and inches or millimetres are rounded to two
// decimals.
double ShownInUnit(double points, TWmUnit unit) {
    const double value = PointsToUnit(points, unit);
    if (!std::isfinite(value)) return 0;
    if (unit == TWatermarkItem::wmu_point) return std::trunc(value);
    return std::round(value * 100) / 100;
}

double MarginToDisplay(double stored, int reference, bool percentage, TWmUnit unit) {
    if (!std::isfinite(stored)) stored = 0;
    if (percentage) {
        // For example, a stored 0.25 shows as 25%, and a stored 50 points against a reference of
        // 500 shows as 10%. A negative result shows as 1% and one above 100 as 99%.
        double q = Fraction(stored) ? stored * 100 : stored * 100 / reference;
        if (q < 0) q = 1;
        if (q > 100) q = 99;
        return RoundEven(q);
    }
    return ShownInUnit(Fraction(stored) ? stored * reference : stored, unit);
}

double MarginFromDisplay(double typed, bool percentage, TWmUnit unit) {
    if (!std::isfinite(typed)) typed = 0;
    // The result is a fraction of the reference; for example, 25 gives 0.25, 150 gives 0.99 and −5
    // gives 0.01, while exactly 100 gives 1.
    if (percentage) {
        const double fraction = typed / 100;
        if (fraction > 1) return 0.99;
        if (fraction < 0) return 0.01;
        return fraction;
    }
    return UnitToPoints(typed, unit);
}

TSpinRules SpinRules(bool percentage, TWmUnit unit) {
    TSpinRules rules;
    // The small subtraction keeps a reference that converts to an exact whole number from being
    // pushed up to the next integer by floating-point error.
    const double width = std::ceil(PointsToUnit(kReferenceWidth, unit) - 1e-9);
    const double height = std::ceil(PointsToUnit(kReferenceHeight, unit) - 1e-9);
    rules.gapMaxX = width;
    rules.gapMaxY = height;
    if (percentage) {
        rules.verticalMax = rules.horizontalMax = 100;
        rules.marginStep = 5;
        rules.gapStep = 1;
        return rules;
    }
    rules.verticalMax = height;
    rules.horizontalMax = width;
    const bool inches = unit == TWatermarkItem::wmu_inch;
    rules.marginStep = inches ? 1 : 10;
    rules.gapStep = inches ? 1 : 2;
    return rules;
}

std::optional<double> LimitedMargin(double typed, double opposite, bool vertical, bool percentage,
                                    TWmUnit unit) {
    struct TLimit {
        double limit, set;
    };
    TLimit rule{100, 95};
    if (!percentage) {
        switch (unit) {
            case TWatermarkItem::wmu_inch:
                rule = vertical ? TLimit{12, 11} : TLimit{9, 8};
                break;
            case TWatermarkItem::wmu_milli:
                rule = vertical ? TLimit{305, 300} : TLimit{205, 200};
                break;
            case TWatermarkItem::wmu_point:
                rule = vertical ? TLimit{830, 825} : TLimit{570, 565};
                break;
        }
    }
    // When the typed margin and the spinner position of the opposite one together reach the limit,
    // this returns the margin that leaves the set total instead. For example, in percent with an
    // opposite of 30, typing 75 reaches 100 − 30, so it returns 95 − 30 = 65.
    const double o = SpinnerPosition(opposite, percentage, unit);
    if (typed >= rule.limit - o) return rule.set - o;
    return std::nullopt;
}

QStringList UnitNames() {
    return {QStringLiteral("Inches"), QStringLiteral("Millimeters"), QStringLiteral("Points")};
}

}  // namespace picadex
