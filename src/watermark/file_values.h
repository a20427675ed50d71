// The text forms of numbers in the watermark file: 8-decimal floats, the locale-independent
// number reader, and strict decimal integers.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace picadex {

// A point, exactly 8 decimals ("0.10000000", "-2.50000000"); a value whose shortest form needs
// an exponent, and a value that is not finite, is written "0.00000000".
QString FormatFileNumber(double value);

// Reads a floating-point value of the file: "-" only first, digits, at most one "."; at most 9
// decimals count. Anything else, and anything that is not finite, reads as 0.
double ReadFileNumber(QStringView text);

// A decimal integer with an optional sign and blanks around it, within 32 bits; nothing else.
std::optional<int> ReadFileInteger(QStringView text);

}  // namespace picadex
