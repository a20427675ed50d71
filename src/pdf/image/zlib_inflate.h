// Bounded zlib decompression for image data.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pdf {

// Inflates a zlib stream, stopping after maxOutput bytes; the buffer grows with the data actually
// produced, so a lying header cannot make it allocate. Raises ImageFormatError on corrupt data;
// a stream that ends early returns what it produced.
std::vector<uint8_t> InflateBounded(std::span<const uint8_t> input, uint64_t maxOutput);

}  // namespace pdf
