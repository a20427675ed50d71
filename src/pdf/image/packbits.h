// PackBits run-length data as found in TIFF strips.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pdf {

// Decodes up to maxOutput bytes; a run cut off by the end of the input gives what is there.
std::vector<uint8_t> DecodePackBits(std::span<const uint8_t> input, uint64_t maxOutput);

// Whether the data can be handed unchanged to a PDF run-length filter: every run lies inside
// the data, none is the no-op header 0x80 (which that filter reads as end of data), and the
// runs decode to exactly `expected` bytes.
bool IsPassThroughPackBits(std::span<const uint8_t> input, uint64_t expected);

}  // namespace pdf
