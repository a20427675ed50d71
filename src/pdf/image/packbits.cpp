/*
 * Decodes PackBits run-length data up to an output cap, and separately checks whether such data
 * can be passed on unchanged by walking the same runs without writing anything. Both read a signed
 * header byte: 0 to 127 copies n+1 literal bytes, -1 to -127 repeats the next byte 1-n times, and
 * -128 (0x80) is skipped by the decoder but makes the checker answer false.
 */
#include "pdf/image/packbits.h"

#include <algorithm>

namespace pdf {

std::vector<uint8_t> DecodePackBits(std::span<const uint8_t> input, uint64_t maxOutput) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(std::min<uint64_t>(maxOutput, input.size() * 2 + 16)));
    size_t i = 0;
    while (i < input.size() && out.size() < maxOutput) {
        const int n = static_cast<int8_t>(input[i++]);
        const size_t room = static_cast<size_t>(maxOutput - out.size());
        if (n >= 0) {
            // A literal run is clipped both to the bytes left in the input and to the room left in
            // the output; header 5 with only 3 bytes left copies those 3.
            size_t count = std::min<size_t>({static_cast<size_t>(n) + 1, input.size() - i, room});
            out.insert(out.end(), input.begin() + static_cast<ptrdiff_t>(i),
                       input.begin() + static_cast<ptrdiff_t>(i + count));
            i += static_cast<size_t>(n) + 1;
        } else if (n != -128) {
            if (i >= input.size()) break;
            // Header -3 (0xFD) repeats the following byte 4 times, or fewer when less room remains
            // under maxOutput.
            out.insert(out.end(), std::min<size_t>(static_cast<size_t>(1 - n), room), input[i++]);
        }
    }
    return out;
}

bool IsPassThroughPackBits(std::span<const uint8_t> input, uint64_t expected) {
    uint64_t produced = 0;
    size_t i = 0;
    while (i < input.size()) {
        const int n = static_cast<int8_t>(input[i++]);
        if (n == -128) return false;
        if (n >= 0) {
            if (input.size() - i < static_cast<size_t>(n) + 1) return false;
            i += static_cast<size_t>(n) + 1;
            produced += static_cast<uint64_t>(n) + 1;
        } else {
            if (i >= input.size()) return false;
            ++i;
            produced += static_cast<uint64_t>(1 - n);
        }
    }
    return produced == expected;
}

}  // namespace pdf
