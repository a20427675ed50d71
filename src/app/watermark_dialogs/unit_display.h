// How the watermark dialogs show margins, tile gaps and picture sizes: in inches, millimetres or
// points, or margins as percentages of a reference page, while the item keeps points or fractions.
#pragma once

#include <QString>

#include <optional>

#include "watermark/watermark_item.h"

namespace picadex {

using TWmUnit = TWatermarkItem::TWmUnit;

// The page the dialogs measure percentages against, in points.
inline constexpr int kReferenceWidth = 585;
inline constexpr int kReferenceHeight = 841;
inline constexpr double kPointsPerInch = 72;
inline constexpr double kPointsPerMillimetre = 72 / 25.4;

// Points in the display unit, unrounded.
double PointsToUnit(double points, TWmUnit unit);
// A value typed in the display unit as whole points (halves to even).
int UnitToPoints(double value, TWmUnit unit);
// Decimals the unit is shown with: two, none for points.
int UnitDecimals(TWmUnit unit);
// Points as the dialog shows them: two decimals, or the integer part for points.
double ShownInUnit(double points, TWmUnit unit);

// A stored margin as the field shows it; `reference` is the page side it runs along.
double MarginToDisplay(double stored, int reference, bool percentage, TWmUnit unit);
// A typed margin as stored: a fraction 0.01..0.99 in percentage mode, whole points otherwise.
double MarginFromDisplay(double typed, bool percentage, TWmUnit unit);

// The spinner ranges and steps of one display mode.
struct TSpinRules {
    double verticalMax = 0;    // top and bottom margins
    double horizontalMax = 0;  // left and right margins
    double marginStep = 0;
    double gapStep = 0;
    double gapMaxX = 0;  // tile gaps: the reference page converted, rounded up
    double gapMaxY = 0;
};
TSpinRules SpinRules(bool percentage, TWmUnit unit);

// A margin and its opposite must leave room: when `typed` reaches into the opposite margin's
// room, the value the margin is set back to; nothing when it may stay.
std::optional<double> LimitedMargin(double typed, double opposite, bool vertical, bool percentage,
                                    TWmUnit unit);

// The unit combo's items, in TWmUnit order.
QStringList UnitNames();

}  // namespace picadex
