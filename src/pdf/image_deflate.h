// Flate (zlib format) for image samples: a strong level of a compressor built for speed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pdf {

// The zlib stream of `bytes`; nullopt when the compressor cannot be set up.
std::optional<std::string> DeflateImageData(std::string_view bytes);

}  // namespace pdf
