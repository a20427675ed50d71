/*
 * Filters raster rows for PNG-predictor compression. For each row it computes all five PNG filter
 * types into scratch buffers and scores each by its summed signed byte magnitude. It then writes
 * the cheapest type's number followed by that type's filtered bytes. The output holds rows times
 * (rowBytes + 1) bytes, and the first row is filtered against a row of zeros.
 */
#include "pdf/png_predictor.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pdf {
namespace {

// Branch-free so that the loops below vectorise.
inline uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
    // Predicts from the left byte a, the byte above b and the upper-left byte c, choosing
    // whichever lies nearest p = a + b - c, with ties going to a, then b. For example, a=10, b=20,
    // c=15 gives p=15 and picks c.
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    const uint8_t bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}

// Bytes read as signed distances from zero, as the usual heuristic weighs them.
uint64_t Cost(const uint8_t* row, uint64_t n) {
    uint64_t sum = 0;
    for (uint64_t i = 0; i < n; ++i) {
        // Byte 0xFF counts as 1 and 0x80 as 128, so small changes in either direction score low.
        const auto v = static_cast<int8_t>(row[i]);
        sum += static_cast<uint64_t>(v < 0 ? -v : v);
    }
    return sum;
}

}  // namespace

std::string FilterPngRows(const uint8_t* samples, uint64_t rows, uint64_t rowBytes,
                          uint32_t pixelBytes) {
    std::string out(rows * (rowBytes + 1), '\0');
    std::vector<uint8_t> zero(rowBytes, 0);
    std::array<std::vector<uint8_t>, 5> trial;
    for (auto& t : trial) t.resize(rowBytes);
    // The first pixelBytes bytes of a row have no left pixel; min keeps a row narrower than one
    // pixel in bounds.
    const uint64_t lead = std::min<uint64_t>(pixelBytes, rowBytes);
    for (uint64_t y = 0; y < rows; ++y) {
        const uint8_t* cur = samples + y * rowBytes;
        const uint8_t* prev = y ? cur - rowBytes : zero.data();
        uint8_t *none = trial[0].data(), *sub = trial[1].data(), *up = trial[2].data(),
                *avg = trial[3].data(), *paeth = trial[4].data();
        // The first pixel has no left neighbour (a = c = 0).
        for (uint64_t i = 0; i < lead; ++i) {
            none[i] = sub[i] = cur[i];
            up[i] = paeth[i] = static_cast<uint8_t>(cur[i] - prev[i]);
            // With a = c = 0 the Paeth prediction is b, so these lead bytes of Paeth equal those
            // of Up.
            avg[i] = static_cast<uint8_t>(cur[i] - prev[i] / 2);
        }
        for (uint64_t i = lead; i < rowBytes; ++i) {
            const uint8_t a = cur[i - pixelBytes], b = prev[i], c = prev[i - pixelBytes];
            none[i] = cur[i];
            sub[i] = static_cast<uint8_t>(cur[i] - a);
            up[i] = static_cast<uint8_t>(cur[i] - b);
            avg[i] = static_cast<uint8_t>(cur[i] - (a + b) / 2);
            paeth[i] = static_cast<uint8_t>(cur[i] - Paeth(a, b, c));
        }
        int best = 0;
        uint64_t bestCost = UINT64_MAX;
        for (int f = 0; f < 5; ++f) {
            const uint64_t cost = Cost(trial[static_cast<size_t>(f)].data(), rowBytes);
            // Strict less-than keeps the lower type number on a tie, so an all-zero row is written
            // as type 0.
            if (cost < bestCost) {
                bestCost = cost;
                best = f;
            }
        }
        char* dst = &out[y * (rowBytes + 1)];
        dst[0] = static_cast<char>(best);
        // A zero rowBytes makes every output row a single type byte of 0.
        if (rowBytes) std::memcpy(dst + 1, trial[static_cast<size_t>(best)].data(), rowBytes);
    }
    return out;
}

}  // namespace pdf
