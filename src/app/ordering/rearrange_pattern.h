// The page-order patterns of the "Rearrange..." dialog: the five generated sequences and the
// check of a pattern typed by hand.
#pragma once

#include <QList>
#include <QString>

namespace picadex {

// Mode numbers as stored in SRRangeMode: 0..3 are "Mode 1".."Mode 4", 4 is manual, 5 "Mode 5".
enum class TRearrangeMode : int {
    Mode1 = 0,
    Mode2 = 1,
    Mode3 = 2,
    Mode4 = 3,
    Manual = 4,
    Mode5 = 5
};

// The sequence for positions `from`..`to` (1-based), numbers in decimal separated by commas;
// empty when to < from. Manual gives every number in order (the memo's initial text).
QString GeneratePattern(TRearrangeMode mode, int from, int to);

struct TManualPattern {
    bool ok = false;
    QString offending;     // the first entry refused, as typed (after trimming)
    QList<int> positions;  // the 1-based positions in pattern order, when ok
};

// A pattern typed by hand: one leading and one trailing comma are dropped and blanks trimmed;
// every entry must be an integer within from..to and none may repeat. The entries are checked in
// string order, so the entry reported is the first offending one in that order.
TManualPattern ValidateManualPattern(const QString& text, int from, int to);

// The positions of a generated or validated pattern text (entries that are no number skipped).
QList<int> PatternPositions(const QString& text);

}  // namespace picadex
