/*
 * Reverses PNG row filters in place. Each stored row is a filter byte followed by rowBytes
 * filtered bytes. Each row is rebuilt from left to right, using the already rebuilt byte to its
 * left and the rebuilt row above it.
 */
#include "pdf/png_rows.h"

#include <cstdlib>

namespace pdf {

namespace {

// Returns whichever neighbour is nearest to p = a + b - c, with ties going to a and then to b. For
// a=10, b=20 and c=15, p is 15, so c wins with a distance of 0.
uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

bool UnfilterPngRows(uint8_t* data, uint64_t rows, uint64_t rowBytes, uint32_t pixelBytes,
                     bool strict) {
    const uint8_t* prev = nullptr;
    for (uint64_t y = 0; y < rows; ++y) {
        // Rows are rowBytes + 1 apart because the filter byte stays in the buffer; only the bytes
        // after it are rebuilt.
        uint8_t* row = data + y * (rowBytes + 1);
        const uint8_t filter = row[0];
        uint8_t* cur = row + 1;
        if (filter > 4 && strict) return false;
        for (uint64_t i = 0; i < rowBytes; ++i) {
            // Bytes before the first full pixel have no left neighbour, and the first row has no
            // row above it; each missing neighbour reads as zero.
            const uint8_t a = i >= pixelBytes ? cur[i - pixelBytes] : 0;
            const uint8_t b = prev ? prev[i] : 0;
            const uint8_t c = (prev && i >= pixelBytes) ? prev[i - pixelBytes] : 0;
            uint8_t add = 0;
            switch (filter) {
                case 1:
                    add = a;
                    break;
                case 2:
                    add = b;
                    break;
                case 3:
                    // a + b is summed as int, so 200 + 100 averages to 150 instead of wrapping.
                    add = static_cast<uint8_t>((a + b) / 2);
                    break;
                case 4:
                    add = Paeth(a, b, c);
                    break;
                default:
                    break;  // 0, and (when lenient) unknown types
            }
            cur[i] = static_cast<uint8_t>(cur[i] + add);
        }
        // prev must point at the rebuilt row, because the next row's Up, Average and Paeth filters
        // read reconstructed values.
        prev = cur;
    }
    return true;
}

}  // namespace pdf
