/*
 * Inflates a zlib stream into a buffer that grows by doubling from 64 KiB but never past
 * maxOutput. Each inflate call receives at most 1 GiB of input and of output, because zlib's
 * counters are 32-bit.
 */
#include "pdf/image/zlib_inflate.h"

#include <zlib.h>

#include <algorithm>

#include "pdf/image/image_error.h"

namespace pdf {

std::vector<uint8_t> InflateBounded(std::span<const uint8_t> input, uint64_t maxOutput) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw ImageFormatError("zlib initialisation failed");
    std::vector<uint8_t> out;
    size_t produced = 0;
    size_t inPos = 0;
    int rc = Z_OK;
    // Stops at the stream's end or once maxOutput bytes exist; any output beyond the limit is not
    // produced.
    while (produced < maxOutput && rc != Z_STREAM_END) {
        if (produced == out.size()) {
            // Growth steps give sizes of 64K, 128K, 256K and so on, so memory follows the output
            // actually produced.
            uint64_t grow = std::max<uint64_t>(out.size(), 64 * 1024);
            out.resize(static_cast<size_t>(std::min<uint64_t>(maxOutput, out.size() + grow)));
        }
        uInt chunkIn = static_cast<uInt>(std::min<size_t>(input.size() - inPos, 1u << 30));
        zs.next_in = const_cast<Bytef*>(input.data() + inPos);
        zs.avail_in = chunkIn;
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - produced, 1u << 30));
        uInt outBefore = zs.avail_out;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Advances by what this call consumed and produced, so the next round resumes where zlib
        // stopped.
        inPos += chunkIn - zs.avail_in;
        produced += outBefore - zs.avail_out;
        if (rc == Z_BUF_ERROR) break;  // no progress possible: the input ran out
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            inflateEnd(&zs);
            throw ImageFormatError("corrupt compressed data");
        }
    }
    inflateEnd(&zs);
    // Trims the unused tail of the last growth step.
    out.resize(produced);
    return out;
}

}  // namespace pdf
