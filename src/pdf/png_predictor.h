// PNG row filters applied before Flate (the PDF predictors 10 to 15), chosen row by row.
#pragma once

#include <cstdint>
#include <string>

namespace pdf {

// Filters `rows` rows of `rowBytes` bytes each (no filter bytes in `samples`) and returns them
// each preceded by its filter type, ready for Flate with Predictor 15. `pixelBytes` is the
// distance to the left neighbour (at least 1). Each row takes the filter whose output has the
// smallest sum of magnitudes, which usually compresses best.
std::string FilterPngRows(const uint8_t* samples, uint64_t rows, uint64_t rowBytes,
                          uint32_t pixelBytes);

}  // namespace pdf
