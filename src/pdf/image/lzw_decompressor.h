// The LZW decoder shared by the TIFF reader (MSB-first codes) and the GIF decoder (LSB-first).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pdf {

class TPDFLZWDecompressor {
  public:
    enum class BitOrder { MsbFirst, LsbFirst };
    struct Settings {
        BitOrder order = BitOrder::MsbFirst;
        int initialWidth = 9;      // code width after a clear code
        bool earlyChange = true;   // widths grow one code early (TIFF)
        bool stopWhenFull = true;  // a full table is an error; otherwise codes go on unadded (GIF)
    };
    static Settings Tiff() { return {}; }
    // minCodeSize must be 2..8; raises ImageFormatError otherwise.
    static Settings Gif(int minCodeSize);

    explicit TPDFLZWDecompressor(Settings settings) : settings_(settings) {}

    // Decodes until the end-of-information code, the end of the input or maxOutput bytes.
    // A code outside the table, or a full table without a clear code when stopWhenFull is set,
    // raises ImageFormatError.
    std::vector<uint8_t> Decode(std::span<const uint8_t> input, uint64_t maxOutput) const;

  private:
    Settings settings_;
};

}  // namespace pdf
