/*
 * Orders file names naturally, so that digit runs compare by their value. The first pass ignores
 * case, the second respects it, and a final plain comparison breaks the remaining ties.
 */
#include "cli/cli_natural_order.h"

namespace picadex::cli {

namespace {

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// -1, 0 or 1 for the digit runs a[i..) and b[j..), advancing both past their runs.
int CompareNumbers(const QString& a, qsizetype& i, const QString& b, qsizetype& j) {
    // Leading zeros are skipped but the last digit is kept: "007" compares as "7", and "00" as
    // "0".
    auto skipZeros = [](const QString& s, qsizetype& k) {
        while (k + 1 < s.size() && s[k] == QLatin1Char('0') && IsDigit(s[k + 1])) ++k;
    };
    skipZeros(a, i);
    skipZeros(b, j);
    qsizetype endA = i, endB = j;
    while (endA < a.size() && IsDigit(a[endA])) ++endA;
    while (endB < b.size() && IsDigit(b[endB])) ++endB;
    int result = 0;
    // With leading zeros gone, a shorter run is a smaller number: "9" sorts before "10" even
    // though '9' > '1'.
    if (endA - i != endB - j) {
        result = endA - i < endB - j ? -1 : 1;  // fewer digits, smaller value
    } else {
        for (qsizetype k = 0; k < endA - i && result == 0; ++k) {
            if (a[i + k] != b[j + k]) result = a[i + k] < b[j + k] ? -1 : 1;
        }
    }
    i = endA;
    j = endB;
    return result;
}

int CompareNatural(const QString& a, const QString& b, bool caseSensitive) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            if (const int numbers = CompareNumbers(a, i, b, j); numbers != 0) return numbers;
            continue;
        }
        const QChar x = caseSensitive ? a[i] : a[i].toCaseFolded();
        const QChar y = caseSensitive ? b[j] : b[j].toCaseFolded();
        // Characters compare by their UTF-16 code unit.
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // When one name is a prefix of the other, the shorter name sorts first: "img" before "img1".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

// Ties are broken in turn: case-folded first, then case-sensitive, then plain string order. So
// "Img1" and "img1" still differ, and so do "img01" and "img1".
bool NaturalLess(const QString& a, const QString& b) {
    if (const int folded = CompareNatural(a, b, false); folded != 0) return folded < 0;
    if (const int exact = CompareNatural(a, b, true); exact != 0) return exact < 0;
    return a < b;  // "img01" and "img1": still one order
}

}  // namespace picadex::cli
