/*
 * Formats a time as a PDF date string in local time, followed by "Z" for a zero UTC offset or by a
 * signed hours'minutes' suffix.
 */
#include "pdf/pdf_date.h"

#include <cstdio>
#include <cstdlib>

namespace pdf {

std::string PdfDateString(std::time_t when) {
    std::tm local{};
    // An empty string is returned when the local time cannot be computed.
    if (!localtime_r(&when, &local)) return {};
    char text[40];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string date = text;
    // tm_gmtoff is in seconds east of UTC: 19800 gives 330 minutes, written "+05'30'". Any
    // leftover seconds are dropped.
    const long offset = local.tm_gmtoff;
    if (offset == 0) return date + "Z";
    const long minutes = std::labs(offset) / 60;
    std::snprintf(text, sizeof text, "%c%02ld'%02ld'", offset > 0 ? '+' : '-', minutes / 60,
                  minutes % 60);
    return date + text;
}

std::string PdfDateNow() {
    return PdfDateString(std::time(nullptr));
}

}  // namespace pdf
