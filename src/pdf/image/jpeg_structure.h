// Walks a JPEG file's segments and scans to prove it is whole, without decoding any pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pdf {

// The offset just past the end-of-image marker reached by walking the file: segments are skipped
// by their lengths, each scan's entropy-coded data by looking for its next marker. Bytes after
// that marker are left alone. Raises ImageFormatError when the data ends before the end-of-image
// marker or a segment is malformed. Linear in the file size.
size_t FindJpegEnd(std::span<const uint8_t> file);

}  // namespace pdf
