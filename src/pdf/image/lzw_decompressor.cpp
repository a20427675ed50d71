/*
 * Expands LZW-coded bytes with a table of at most 4096 entries and codes of at most 12 bits, read
 * most or least significant bit first. BitSource hands Decode one code at a time. Each table entry
 * keeps its prefix code, last byte, length and first byte, so a string is written back to front
 * without a stack. Output stops at maxOutput.
 */
#include "pdf/image/lzw_decompressor.h"

#include <algorithm>
#include <array>

#include "pdf/image/image_error.h"

namespace pdf {
namespace {

constexpr uint32_t kTableSize = 4096;
constexpr int kMaxWidth = 12;

class BitSource {
  public:
    BitSource(std::span<const uint8_t> data, TPDFLZWDecompressor::BitOrder order)
        : data_(data), msb_(order == TPDFLZWDecompressor::BitOrder::MsbFirst) {}

    // False when the input holds fewer than width bits.
    bool read(int width, uint32_t& code) {
        // Width is at most 12 and a byte is added only while fewer bits are held, so at most 19
        // bits ever sit in the buffer.
        while (count_ < width) {
            if (pos_ >= data_.size()) return false;
            uint32_t byte = data_[pos_++];
            if (msb_) {
                buffer_ = (buffer_ << 8) | byte;
            } else {
                buffer_ |= byte << count_;
            }
            count_ += 8;
        }
        uint32_t mask = (1u << width) - 1;
        if (msb_) {
            // The code is the top width bits of the count_ bits held: with width 9 and count_ 16
            // it is buffer_ >> 7.
            code = (buffer_ >> (count_ - width)) & mask;
        } else {
            code = buffer_ & mask;
            buffer_ >>= width;
        }
        count_ -= width;
        if (msb_) buffer_ &= (1u << count_) - 1;
        return true;
    }

  private:
    std::span<const uint8_t> data_;
    bool msb_;
    size_t pos_ = 0;
    uint32_t buffer_ = 0;
    int count_ = 0;
};

}  // namespace

TPDFLZWDecompressor::Settings TPDFLZWDecompressor::Gif(int minCodeSize) {
    // Minimum size 8, for example, gives clear 256, end 257, first free entry 258 and a starting
    // width of 9.
    if (minCodeSize < 2 || minCodeSize > 8) throw ImageFormatError("bad LZW minimum code size");
    return {BitOrder::LsbFirst, minCodeSize + 1, false, false};
}

std::vector<uint8_t> TPDFLZWDecompressor::Decode(std::span<const uint8_t> input,
                                                 uint64_t maxOutput) const {
    const uint32_t clear = 1u << (settings_.initialWidth - 1);
    const uint32_t eoi = clear + 1;
    std::array<uint16_t, kTableSize> prefix{};
    std::array<uint8_t, kTableSize> suffix{};
    std::array<uint16_t, kTableSize> length{};
    std::array<uint8_t, kTableSize> first{};
    for (uint32_t i = 0; i < clear; ++i) {
        suffix[i] = static_cast<uint8_t>(i);
        first[i] = static_cast<uint8_t>(i);
        length[i] = 1;
    }
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(std::min<uint64_t>(maxOutput, input.size() * 4 + 64)));
    BitSource bits(input, settings_.order);
    uint32_t next = clear + 2;
    int width = settings_.initialWidth;
    int64_t prev = -1;

    // Appends the string of a table entry; false once maxOutput is reached.
    auto emit = [&](uint32_t code) {
        // Walks the prefix chain from the last byte back to the first; bytes beyond room are
        // dropped but the walk goes on. With len 5 and room 3 only the first three bytes are
        // stored and false is returned.
        size_t len = length[code];
        size_t start = out.size();
        size_t room = static_cast<size_t>(maxOutput - start);
        out.resize(start + std::min(len, room));
        for (size_t i = len; i-- > 0;) {
            if (i < room) out[start + i] = suffix[code];
            code = prefix[code];
        }
        return len < room;
    };

    uint32_t code = 0;
    // Input that runs out of whole codes ends the output without an error, with no end code
    // needed.
    while (out.size() < maxOutput && bits.read(width, code)) {
        if (code == clear) {
            next = clear + 2;
            width = settings_.initialWidth;
            prev = -1;
            continue;
        }
        if (code == eoi) break;
        if (prev < 0) {
            if (code >= clear) throw ImageFormatError("LZW code outside the table");
            prev = code;
            if (!emit(code)) break;
            continue;
        }
        if (code > next || (code == next && next >= kTableSize)) {
            throw ImageFormatError("LZW code outside the table");
        }
        if (next < kTableSize) {
            prefix[next] = static_cast<uint16_t>(prev);
            // For code == next (not yet in the table) the string is prev's plus prev's first byte:
            // prev "ab" gives "aba".
            suffix[next] = first[code == next ? static_cast<size_t>(prev) : code];
            first[next] = first[prev];
            length[next] = static_cast<uint16_t>(length[prev] + 1);
            ++next;
            int limit = settings_.earlyChange ? static_cast<int>(next + 1) : static_cast<int>(next);
            // Width grows once next reaches 2^width, or one code earlier with earlyChange: next
            // 512 at width 9 makes it 10.
            if (width < kMaxWidth && limit >= (1 << width)) ++width;
        } else if (settings_.stopWhenFull) {
            throw ImageFormatError("LZW table full");
        }
        prev = code;
        if (!emit(code)) break;
    }
    return out;
}

}  // namespace pdf
