// PNG row filters (also the PDF predictors 10 to 15): undone in place, shared by the stream
// filters and the PNG reader.
#pragma once

#include <cstdint>

namespace pdf {

// Undoes the filters of `rows` rows laid out as a filter-type byte followed by `rowBytes` bytes,
// in place; `pixelBytes` is the distance to the left neighbour (at least 1). A filter type above
// 4 fails when `strict`, and otherwise leaves its row as it is. Returns false on such a failure.
bool UnfilterPngRows(uint8_t* data, uint64_t rows, uint64_t rowBytes, uint32_t pixelBytes,
                     bool strict);

}  // namespace pdf
