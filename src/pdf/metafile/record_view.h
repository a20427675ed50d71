// Bounded little-endian reads from one metafile record: a read outside the record gives 0, and
// Has() says beforehand whether the bytes are there.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pdf {

class RecordView {
  public:
    explicit RecordView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    // True when [offset, offset + count) lies inside the record, without overflow.
    bool Has(std::uint64_t offset, std::uint64_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    std::uint8_t U8(std::size_t at) const { return Has(at, 1) ? bytes_[at] : 0; }
    std::uint16_t U16(std::size_t at) const {
        return Has(at, 2) ? static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8)) : 0;
    }
    std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::size_t at) const {
        if (!Has(at, 4)) return 0;
        return std::uint32_t{bytes_[at]} | (std::uint32_t{bytes_[at + 1]} << 8) |
               (std::uint32_t{bytes_[at + 2]} << 16) | (std::uint32_t{bytes_[at + 3]} << 24);
    }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    float F32(std::size_t at) const { return std::bit_cast<float>(U32(at)); }
    // The bytes [offset, offset + count), empty when they are not all inside the record.
    std::span<const std::uint8_t> Bytes(std::uint64_t offset, std::uint64_t count) const {
        if (!Has(offset, count)) return {};
        return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
    }

  private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace pdf
