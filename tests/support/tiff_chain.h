// Test fixture: TIFF files whose directory chain is long, looping or broken, made in memory.
#pragma once

#include <cstdint>
#include <vector>

namespace picadex::test {

// A little-endian TIFF whose chain holds `pages` one-pixel grey pages sharing one sample byte;
// the last one links to `lastNext` (0 ends the chain; an earlier offset makes a loop).
inline std::vector<uint8_t> TiffDirectoryChain(uint32_t pages, uint32_t lastNext = 0) {
    std::vector<uint8_t> bytes = {'I', 'I', 42, 0, 10, 0, 0, 0, 0x80, 0};
    auto put = [&](uint32_t value, int size) {
        for (int shift = 0; shift < 8 * size; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    };
    // Width, length, bits per sample, photometric, strip offset, strip byte count.
    const uint32_t entries[][3] = {{256, 3, 1}, {257, 3, 1}, {258, 3, 8},
                                   {262, 3, 1}, {273, 4, 8}, {279, 4, 1}};
    const uint32_t size = 2 + 6 * 12 + 4;
    for (uint32_t i = 0; i < pages; ++i) {
        const uint32_t at = 10 + i * size;
        put(6, 2);
        for (const auto& [tag, type, value] : entries) {
            put(tag, 2);
            put(type, 2);
            put(1, 4);
            put(value, 4);
        }
        put(i + 1 < pages ? at + size : lastNext, 4);
    }
    return bytes;
}

}  // namespace picadex::test
