/*
 * Implements ByteReader's checked moves and reads. Each one tests the request against the bytes
 * left and throws ImageFormatError before touching pos_, so a failed call leaves the position
 * unchanged. u16 and u32 build their values from bytes() in the current byte order.
 */
#include "pdf/image/byte_reader.h"

#include "pdf/image/image_error.h"

namespace pdf {

void ByteReader::seek(uint64_t position) {
    // Seeking to exactly size() is allowed; it leaves the reader at the end, where any further
    // read throws.
    if (position > data_.size()) throw ImageFormatError("offset beyond the end of the data");
    pos_ = static_cast<size_t>(position);
}

void ByteReader::skip(uint64_t count) {
    if (count > remaining()) throw ImageFormatError("unexpected end of data");
    pos_ += static_cast<size_t>(count);
}

uint8_t ByteReader::u8() {
    if (remaining() < 1) throw ImageFormatError("unexpected end of data");
    return data_[pos_++];
}

uint16_t ByteReader::u16() {
    auto b = bytes(2);
    if (order_ == ByteOrder::BigEndian) return static_cast<uint16_t>((b[0] << 8) | b[1]);
    return static_cast<uint16_t>((b[1] << 8) | b[0]);
}

uint32_t ByteReader::u32() {
    auto b = bytes(4);
    if (order_ == ByteOrder::BigEndian) {
        return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
    }
    return (uint32_t{b[3]} << 24) | (uint32_t{b[2]} << 16) | (uint32_t{b[1]} << 8) | b[0];
}

std::span<const uint8_t> ByteReader::bytes(uint64_t count) {
    auto result = slice(pos_, count);
    pos_ += result.size();
    return result;
}

std::span<const uint8_t> ByteReader::slice(uint64_t offset, uint64_t count) const {
    // Testing count > size - offset, with offset checked first, avoids both underflow and the wrap
    // that offset + count could hit with a huge 64-bit count.
    if (offset > data_.size() || count > data_.size() - offset) {
        throw ImageFormatError("unexpected end of data");
    }
    return data_.subspan(static_cast<size_t>(offset), static_cast<size_t>(count));
}

}  // namespace pdf
