// PDF date strings ("D:YYYYMMDDHHmmSS" and the local offset from UTC).
#pragma once

#include <ctime>
#include <string>

namespace pdf {

// The date string of `when` in the local time zone, daylight saving included.
std::string PdfDateString(std::time_t when);
std::string PdfDateNow();

}  // namespace pdf
