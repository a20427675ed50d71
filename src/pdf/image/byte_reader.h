// A bounded reader over a byte range: every read is checked, and reading past the end is an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pdf {

enum class ByteOrder { LittleEndian, BigEndian };

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> data, ByteOrder order = ByteOrder::BigEndian)
        : data_(data), order_(order) {}

    size_t size() const { return data_.size(); }
    size_t position() const { return pos_; }
    size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }
    ByteOrder order() const { return order_; }
    void setOrder(ByteOrder order) { order_ = order; }

    // All of these raise ImageFormatError when the range does not hold the bytes.
    void seek(uint64_t position);
    void skip(uint64_t count);
    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    std::span<const uint8_t> bytes(uint64_t count);
    // The bytes [offset, offset + count) of the whole range, without moving.
    std::span<const uint8_t> slice(uint64_t offset, uint64_t count) const;
    bool has(uint64_t count) const { return count <= remaining(); }

  private:
    std::span<const uint8_t> data_;
    ByteOrder order_;
    size_t pos_ = 0;
};

}  // namespace pdf
