// Bytes from the system's random source: file identifiers and name salts.
#pragma once

#include <string>

namespace pdf {

std::string RandomBytes(std::size_t count);

}  // namespace pdf
