// PDF number text: at most `precision` decimals, cut rather than rounded, no exponent, "." always.
#pragma once

#include <string>

namespace pdf {

// Appends the PDF text form of `value`. Values that are not finite, below 1e-5 in magnitude or
// of 1e15 and above are written as 0, so "nan", "inf" and exponents never reach a file.
void AppendNumber(std::string& out, double value, int precision);

std::string FormatNumber(double value, int precision);

// True when `value` can be written as itself (finite and below 1e15 in magnitude).
bool IsWritableNumber(double value);

}  // namespace pdf
