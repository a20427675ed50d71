// Checks a PNG's compressed image data without keeping the decoded rows, so the data can be
// embedded as it is.
#pragma once

#include <cstdint>
#include <span>

namespace pdf {

// Inflates `zlibData` in small pieces and checks that it holds at least `rows` rows of a filter
// byte (0 to 4) and `rowBytes` bytes. Raises ImageFormatError otherwise.
void CheckPngRowData(std::span<const uint8_t> zlibData, uint64_t rows, uint64_t rowBytes);

}  // namespace pdf
