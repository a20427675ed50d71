// Whether a JPEG's picture data is whole: libjpeg decodes every scan and reports corrupt or
// missing data, which decoders otherwise paint grey without failing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pdf {

// The decoder's reason when the scans are corrupt or cut short; nullopt when they decode whole
// (a missing end-of-image marker included) or when libjpeg cannot read the file at all, which
// the caller's own reader then reports. Images above `maxPixels` are not looked at. Decodes at
// an eighth of the size: the cost is about that of the entropy decoding.
std::optional<std::string> FindJpegDamage(std::span<const uint8_t> jpeg, uint64_t maxPixels);

}  // namespace pdf
