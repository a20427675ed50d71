// The engine's hardening limits in one place: what untrusted input may cost us.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pdf {

struct Limits {
    // Arrays and dictionaries nested deeper than this are refused, by the parser and every walk.
    int maxNesting = 500;
    // Decoded stream data larger than this is an error (a Flate bomb, not an image).
    std::size_t maxDecodedBytes = std::size_t{1} << 30;
    // Highest object number the classic cross-reference table of a written file may hold.
    std::int32_t maxObjectNumber = 8388607;
    // Longest chain of Parent links followed upwards from a page.
    int maxTreeDepth = 500;
};

// The limits every document starts with.
const Limits& DefaultLimits();

}  // namespace pdf
