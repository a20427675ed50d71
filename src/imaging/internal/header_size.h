// Private to the image layer: the size some headers state, read without the library: its PNG
// decoder gives up silently on oversized images (no reason to report), and its PNM decoder
// leaks memory when asked for the header only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace picadex::imaging::internal {

using PixelSize = std::pair<uint64_t, uint64_t>;

// (width, height), or empty when the header cannot be read.
std::optional<PixelSize> PnmSize(std::span<const uint8_t> bytes);
std::optional<PixelSize> PngSize(std::span<const uint8_t> bytes);

}  // namespace picadex::imaging::internal
