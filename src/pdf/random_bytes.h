// Bytes from a cryptographic random source: file identifiers, name salts, keys and IVs.
#pragma once

#include <string>

namespace pdf {

std::string RandomBytes(std::size_t count);

}  // namespace pdf
