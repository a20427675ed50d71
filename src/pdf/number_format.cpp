#include "pdf/number_format.h"

#include <charconv>
#include <cmath>

namespace pdf {

bool IsWritableNumber(double value) {
    return std::isfinite(value) && std::fabs(value) < 1e15;
}

void AppendNumber(std::string& out, double value, int precision) {
    const double magnitude = std::fabs(value);
    if (!IsWritableNumber(value) || magnitude < 1e-5) {
        out += '0';
        return;
    }
    // Fifteen significant digits in fixed notation; below 1e-4 the general form would switch to
    // an exponent, so ask for the fixed form with enough decimals to keep those digits.
    char buffer[64];
    std::to_chars_result result =
        magnitude < 1e-4
            ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 19)
            : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (result.ec != std::errc() || text.find('e') != std::string_view::npos) {
        out += '0';
        return;
    }
    const std::size_t dot = text.find('.');
    if (dot != std::string_view::npos) {
        std::size_t end = std::min(text.size(), dot + 1 + static_cast<std::size_t>(precision));
        while (end > dot + 1 && text[end - 1] == '0') --end;
        if (end == dot + 1) end = dot;
        text = text.substr(0, end);
    }
    if (text == "-0") text = "0";
    out += text;
}

std::string FormatNumber(double value, int precision) {
    std::string out;
    AppendNumber(out, value, precision);
    return out;
}

}  // namespace pdf
