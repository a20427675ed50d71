/*
 * Streams the zlib data through a fixed 64 KiB buffer, asking for no more output than the rows
 * need, and looks only at the byte that starts each row, the PNG filter type, as it passes. The
 * input is handed over in pieces of at most 2^30 bytes because zlib counts input in uInt.
 */
#include "pdf/image/png_data_check.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "pdf/image/image_error.h"

namespace pdf {

void CheckPngRowData(std::span<const uint8_t> zlibData, uint64_t rows, uint64_t rowBytes) {
    const uint64_t stride = rowBytes + 1;
    const uint64_t expected = rows * stride;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw ImageFormatError("zlib initialisation failed");
    std::array<uint8_t, 64 * 1024> buffer;
    uint64_t produced = 0;
    size_t inPos = 0;
    int rc = Z_OK;
    bool badFilter = false;
    // Stops once the expected bytes are in, the stream ends, or a bad filter byte is seen; output
    // past the expected rows is never inflated.
    while (produced < expected && rc != Z_STREAM_END && !badFilter) {
        const uInt chunkIn = static_cast<uInt>(std::min<size_t>(zlibData.size() - inPos, 1u << 30));
        zs.next_in = const_cast<Bytef*>(zlibData.data() + inPos);
        zs.avail_in = chunkIn;
        zs.next_out = buffer.data();
        zs.avail_out = static_cast<uInt>(std::min<uint64_t>(buffer.size(), expected - produced));
        const uInt outBefore = zs.avail_out;
        rc = inflate(&zs, Z_NO_FLUSH);
        inPos += chunkIn - zs.avail_in;
        const uint64_t got = outBefore - zs.avail_out;
        // The filter bytes that fell into this piece.
        uint64_t next = (produced + stride - 1) / stride * stride;
        for (; next < produced + got; next += stride) {
            if (buffer[next - produced] > 4) badFilter = true;
        }
        produced += got;
        if (rc == Z_BUF_ERROR) break;  // no progress possible: the input ran out
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            throw ImageFormatError("corrupt compressed data");
        }
    }
    inflateEnd(&zs);
    if (badFilter) throw ImageFormatError("bad filter type");
    if (produced < expected) throw ImageFormatError("image data shorter than the image");
}

}  // namespace pdf
