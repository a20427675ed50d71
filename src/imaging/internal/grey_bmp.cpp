/*
 * Builds an uncompressed 8-bit palette BMP in memory from a grey-level buffer. It writes a 14-byte
 * file header, a 40-byte info header and 256 grey palette entries, then the rows from last to
 * first, each padded to a multiple of four bytes. Put16 and Put32 append every multi-byte field
 * little-endian.
 */
#include "imaging/internal/grey_bmp.h"

#include <cmath>

#include "imaging/image_error.h"

namespace picadex::imaging::internal {

namespace {

// That comes to 1078 bytes, so the pixel data starts right after the palette.
constexpr uint32_t kHeaderBytes = 14 + 40 + 256 * 4;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

uint32_t PixelsPerMetre(double dpi) {
    // Converts through inches per metre: 300 dpi gives lround(11811.02) = 11811. Zero, negative,
    // NaN, infinite or huge values give 0, which the header leaves unstated.
    return dpi > 0 && dpi < 1e6 ? static_cast<uint32_t>(std::lround(dpi * 39.37007874015748)) : 0;
}

}  // namespace

std::vector<uint8_t> EncodeGreyBmp(std::span<const uint8_t> levels, uint32_t width, uint32_t height,
                                   double dpiX, double dpiY) {
    // Each row is padded to four bytes: width 5 gives stride 8, so three zero bytes follow each
    // row.
    const uint64_t stride = (uint64_t{width} + 3) / 4 * 4;
    const uint64_t size = kHeaderBytes + stride * height;
    if (width == 0 || height == 0 || levels.size() != uint64_t{width} * height ||
        size > 0x7FFFFFFF) {
        throw ImageError(ImageErrorKind::Encode, "no grey BMP of this size can be written");
    }
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(size));
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<uint32_t>(size));
    Put32(out, 0);
    Put32(out, kHeaderBytes);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);
    Put16(out, 1);  // planes
    Put16(out, 8);  // bits per pixel
    Put32(out, 0);  // no compression
    Put32(out, static_cast<uint32_t>(stride * height));
    Put32(out, PixelsPerMetre(dpiX > 0 ? dpiX : dpiY));
    Put32(out, PixelsPerMetre(dpiY > 0 ? dpiY : dpiX));
    Put32(out, 256);
    Put32(out, 0);
    for (uint32_t i = 0; i < 256; ++i) {
        for (int k = 0; k < 3; ++k) out.push_back(static_cast<uint8_t>(i));
        out.push_back(0);
    }
    // Counts y down from height - 1 to 0 without unsigned wrap, which writes the rows bottom-up.
    for (uint32_t y = height; y-- > 0;) {
        const uint8_t* row = levels.data() + uint64_t{y} * width;
        out.insert(out.end(), row, row + width);
        out.resize(out.size() + static_cast<size_t>(stride - width), 0);
    }
    return out;
}

}  // namespace picadex::imaging::internal
