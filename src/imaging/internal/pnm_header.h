// Private to the image layer: the size a PNM header states, read without the library, whose
// PNM decoder leaks memory when asked for the header only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace picadex::imaging::internal {

// (width, height), or empty when the header cannot be read.
std::optional<std::pair<uint64_t, uint64_t>> PnmSize(std::span<const uint8_t> bytes);

}  // namespace picadex::imaging::internal
