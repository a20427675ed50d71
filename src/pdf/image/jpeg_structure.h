// Walks a JPEG file's segments and scans to prove it holds picture data, without decoding pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pdf {

// The offset just past the end-of-image marker reached by walking the file: segments are skipped
// by their lengths, each scan's entropy-coded data by looking for its next marker. Bytes after
// that marker are left alone. A file that ends in or after scan data without that marker ends at
// its size (whether its scans are whole is for a decoder to say). Raises ImageFormatError when
// the data ends before any scan data or inside a segment, or a segment is malformed. Linear in
// the file size.
size_t FindJpegEnd(std::span<const uint8_t> file);

}  // namespace pdf
