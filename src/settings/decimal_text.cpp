/*
 * Converts doubles to and from text independently of the user's locale. Formatting uses 'g' with
 * 15 significant digits, except in a narrow band where fixed notation is forced. Parsing accepts a
 * single comma as the separator by rewriting it to a point before the C locale reads the number.
 */
#include "settings/decimal_text.h"

#include <QLocale>

#include <cmath>

namespace picadex {

namespace {

constexpr int kSignificantDigits = 15;

QString trimFractionZeros(QString text) {
    if (!text.contains(QLatin1Char('.'))) return text;
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

}  // namespace

QString formatDecimal(double value) {
    if (!std::isfinite(value) || value == 0.0) return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    // 'g' switches to scientific notation below 0.0001; keep fixed notation down to 0.00001.
    if (magnitude >= 0.00001 && magnitude < 0.0001) {
        // For example, 0.000025 has exponent -5, so 15 - 1 + 5 = 19 decimals keep 15 significant
        // digits, and the trim cuts the padding back to "0.000025".
        const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
        const int decimals = kSignificantDigits - 1 - exponent;
        return trimFractionZeros(QString::number(value, 'f', decimals));
    }
    return QString::number(value, 'g', kSignificantDigits);
}

std::optional<double> parseDecimal(QStringView text) {
    QString t = text.trimmed().toString();
    if (t.isEmpty()) return std::nullopt;
    const bool hasComma = t.contains(QLatin1Char(','));
    if (hasComma && (t.contains(QLatin1Char('.')) || t.count(QLatin1Char(',')) > 1)) {
        return std::nullopt;  // grouping separators or a list, not one number
    }
    if (hasComma) t.replace(QLatin1Char(','), QLatin1Char('.'));
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(t, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace picadex
