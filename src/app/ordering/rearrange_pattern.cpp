/*
 * Builds the comma-separated page orders offered by the Rearrange dialog and turns pattern text
 * back into positions. Generated modes split from..to into a list a and an optional list b, then
 * join them; manual text is checked entry by entry before its positions are used.
 */
#include "app/ordering/rearrange_pattern.h"

#include <QStringList>

#include <algorithm>

namespace picadex {

namespace {

QString Joined(const QList<int>& numbers) {
    QStringList parts;
    parts.reserve(numbers.size());
    for (const int n : numbers) parts.append(QString::number(n));
    return parts.join(QLatin1Char(','));
}

}  // namespace

QString GeneratePattern(TRearrangeMode mode, int from, int to) {
    if (to < from) return {};
    // Computed in 64 bits: the bounds are user input and to - from + 1 must not overflow.
    const long long count = static_cast<long long>(to) - from + 1;
    const long long half = (count + 1) / 2;
    QList<int> a;
    QList<int> b;
    switch (mode) {
        case TRearrangeMode::Mode1:
        case TRearrangeMode::Mode2:
        case TRearrangeMode::Mode3:
            for (long long n = from; n <= to; ++n) {
                const bool odd = n % 2 != 0;
                // Parity is that of the number, not its place. Mode1 and Mode3 put odd numbers in
                // a, Mode2 even ones; for 1..6 Mode1 gives 1,3,5,2,4,6, Mode2 gives 2,4,6,1,3,5,
                // and Mode3 prepends the evens for 1,3,5,6,4,2.
                const bool toA = mode == TRearrangeMode::Mode2 ? !odd : odd;
                if (toA) {
                    a.append(static_cast<int>(n));
                } else if (mode == TRearrangeMode::Mode3) {
                    b.prepend(static_cast<int>(n));
                } else {
                    b.append(static_cast<int>(n));
                }
            }
            break;
        case TRearrangeMode::Mode4:
        case TRearrangeMode::Mode5:
            // Pairs each number of the first half with one from the second: Mode4 adds half, Mode5
            // mirrors from the end. For 1..5 half is 3, giving 1,4,2,5,3 and 1,5,2,4,3.
            for (long long n = from; n <= from + half - 1; ++n) {
                a.append(static_cast<int>(n));
                if (n + half <= to) {
                    a.append(
                        static_cast<int>(mode == TRearrangeMode::Mode4 ? n + half : to + from - n));
                }
            }
            break;
        case TRearrangeMode::Manual:
            for (long long n = from; n <= to; ++n) a.append(static_cast<int>(n));
            break;
    }
    a.append(b);
    return Joined(a);
}

TManualPattern ValidateManualPattern(const QString& text, int from, int to) {
    QString body = text.trimmed();
    if (body.startsWith(QLatin1Char(','))) body.remove(0, 1);
    if (body.endsWith(QLatin1Char(','))) body.chop(1);
    body = body.trimmed();

    QStringList entries = body.split(QLatin1Char(','));
    for (QString& entry : entries) entry = entry.trimmed();
    QStringList sorted = entries;
    // Sorted as strings, so for 1..10 the entry 10 is checked before 9; duplicates end up next to
    // each other.
    std::sort(sorted.begin(), sorted.end());

    TManualPattern result;
    QList<int> seen;
    for (const QString& entry : sorted) {
        bool isNumber = false;
        const int n = entry.toInt(&isNumber);
        if (!isNumber || n < from || n > to || seen.contains(n)) {
            result.offending = entry;
            return result;
        }
        seen.append(n);
    }
    // Positions keep the typed order; blank text has already failed, since its one empty entry is
    // no number.
    for (const QString& entry : entries) result.positions.append(entry.toInt());
    result.ok = true;
    return result;
}

QList<int> PatternPositions(const QString& text) {
    QList<int> positions;
    for (const QString& entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int n = entry.trimmed().toInt(&isNumber);
        if (isNumber) positions.append(n);
    }
    return positions;
}

}  // namespace picadex
