// Locale-independent text form of floating-point setting values.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace picadex {

// Shortest general form with at most 15 significant digits and a "." separator: fixed
// notation from 0.00001 up to 15 integer digits, scientific otherwise; no trailing zeros
// (8.27 -> "8.27", 0.1 -> "0.1", 0 -> "0"). Non-finite values give "0".
QString formatDecimal(double value);

// Reads a decimal number written with "." or "," as separator (no grouping separators),
// surrounding blanks allowed. Returns nothing for other text and for non-finite numbers.
std::optional<double> parseDecimal(QStringView text);

}  // namespace picadex
