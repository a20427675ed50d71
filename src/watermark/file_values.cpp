/*
 * Writes numbers with exactly eight decimals and reads them back using only ASCII digits, a
 * leading minus and one point, so that locale never matters. Integers are read strictly and
 * checked to fit in an int. Text that cannot be read gives 0 for numbers and nothing for integers.
 */
#include "watermark/file_values.h"

#include <cmath>
#include <limits>

#include "settings/decimal_text.h"

namespace picadex {

QString FormatFileNumber(double value) {
    // The shortest form decides: one that needs an exponent is not written as a number.
    if (!std::isfinite(value) ||
        formatDecimal(value).contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return QStringLiteral("0.00000000");
    QString text = QString::number(value, 'f', 8);
    // A small negative such as -1e-9 rounds to "-0.00000000", and the sign is dropped so zero is
    // always written the same way.
    if (text == QLatin1String("-0.00000000")) text.remove(0, 1);
    return text;
}

namespace {

// The value of a run of ASCII digits; nothing for other text or an empty run.
std::optional<double> DigitsValue(QStringView digits) {
    if (digits.isEmpty()) return std::nullopt;
    double value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

}  // namespace

double ReadFileNumber(QStringView text) {
    text = text.trimmed();
    int points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A minus anywhere but first makes the whole text read as 0, and so does any non-ASCII
        // digit.
        if (c == QLatin1Char('-') && i != 0) return 0;
        if (c == QLatin1Char('.')) ++points;
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return 0;
    }
    if (points > 1) return 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView body = negative ? text.mid(1) : text;
    double value = 0;
    if (points == 0) {
        // A whole number, as a decimal integer reads it ("-" alone is not one).
        const std::optional<double> whole = DigitsValue(body);
        // "-" alone or an empty text leaves an empty body, which reads as 0.
        value = whole ? *whole : 0;
    } else {
        const qsizetype point = body.indexOf(QLatin1Char('.'));
        const std::optional<double> whole = DigitsValue(body.left(point));
        // Only the first nine decimals count. "-.25" reads as 0 for the whole part plus 25/100,
        // then is negated to -0.25.
        const QStringView fraction = body.mid(point + 1).left(9);
        const std::optional<double> part = DigitsValue(fraction);
        value = (whole ? *whole : 0) +
                (part ? *part / std::pow(10.0, static_cast<double>(fraction.size())) : 0);
    }
    if (negative) value = -value;
    // A very long digit run that overflows to infinity reads as 0.
    return std::isfinite(value) ? value : 0;
}

std::optional<int> ReadFileInteger(QStringView text) {
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    // Twelve digits at most fit in a long long, so the range check below cannot itself overflow.
    // "-" or "+" alone is refused.
    if (text.isEmpty() || text.size() > 12) return std::nullopt;
    long long value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace picadex
