// Builds small PNG files byte by byte, for cases ImageMagick will not write.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pdf::test {

struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Appends v most significant byte first, the order PNG uses for lengths, sizes and CRCs: 3780
// becomes 00 00 0E C4.
inline void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

inline std::vector<uint8_t> Zlib(const std::vector<uint8_t>& raw) {
    // compressBound is zlib's worst-case output size; the buffer is then cut to the size compress
    // writes back.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

inline std::vector<uint8_t> Ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t type,
                                 uint8_t interlace = 0) {
    std::vector<uint8_t> d;
    PutBe32(d, w);
    PutBe32(d, h);
    // Compression and filter method are fixed at 0, the only values PNG defines, so each IHDR body
    // is 13 bytes.
    d.insert(d.end(), {depth, type, 0, 0, interlace});
    return d;
}

inline std::vector<uint8_t> MakePng(const std::vector<PngChunk>& chunks) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const PngChunk& c : chunks) {
        PutBe32(out, static_cast<uint32_t>(c.data.size()));
        size_t typeAt = out.size();
        out.insert(out.end(), c.type.begin(), c.type.end());
        out.insert(out.end(), c.data.begin(), c.data.end());
        // The CRC covers type and data but not the length, hence the start recorded in typeAt. No
        // IEND is added, so callers must list it.
        uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
        PutBe32(out, static_cast<uint32_t>(crc));
    }
    return out;
}

// A 2 x 2 8-bit grey PNG whose rows carry the given filter bytes and samples.
inline std::vector<uint8_t> SmallGreyPng(std::vector<uint8_t> raw,
                                         std::vector<PngChunk> extra = {}) {
    std::vector<PngChunk> chunks = {{"IHDR", Ihdr(2, 2, 8, 0)}};
    // Extra chunks go between IHDR and IDAT, where PNG requires tRNS and pHYs to be.
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    chunks.push_back({"IDAT", Zlib(raw)});
    chunks.push_back({"IEND", {}});
    return MakePng(chunks);
}

}  // namespace pdf::test
