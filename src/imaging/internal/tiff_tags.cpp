#include "imaging/internal/tiff_tags.h"

namespace picadex::imaging::internal {

namespace {

class Reader {
  public:
    Reader(std::span<const uint8_t> bytes, bool little) : bytes_(bytes), little_(little) {}

    bool has(uint64_t at, uint64_t n) const {
        return at <= bytes_.size() && n <= bytes_.size() - at;
    }

    uint32_t u16(uint64_t at) const {
        const uint32_t a = bytes_[at], b = bytes_[at + 1];
        return little_ ? (a | b << 8) : (a << 8 | b);
    }

    uint32_t u32(uint64_t at) const {
        const uint32_t lo = u16(at), hi = u16(at + 2);
        return little_ ? (lo | hi << 16) : (lo << 16 | hi);
    }

  private:
    std::span<const uint8_t> bytes_;
    bool little_;
};

}  // namespace

TiffCompression TiffCompressionFromTag(uint32_t value, uint32_t t4Options) {
    switch (value) {
        case 2:
            return TiffCompression::Ccitt1D;
        case 3:
            return (t4Options & 1) ? TiffCompression::G3Fax2D : TiffCompression::G3Fax1D;
        case 4:
            return TiffCompression::G4Fax;
        case 5:
            return TiffCompression::Lzw;
        case 6:
            return TiffCompression::OldJpeg;
        case 7:
            return TiffCompression::Jpeg;
        case 8:
            return TiffCompression::Zip;
        case 32773:
            return TiffCompression::PackBits;
        case 32946:
            return TiffCompression::Deflate;
        default:
            return TiffCompression::None;
    }
}

std::optional<TiffPageTags> ReadTiffPageTags(std::span<const uint8_t> file, int page) {
    if (file.size() < 8 || page < 0) return std::nullopt;
    bool little;
    if (file[0] == 'I' && file[1] == 'I') {
        little = true;
    } else if (file[0] == 'M' && file[1] == 'M') {
        little = false;
    } else {
        return std::nullopt;
    }
    Reader in(file, little);
    if (in.u16(2) != 42) return std::nullopt;  // BigTIFF pages are left to the decoder
    uint64_t ifd = in.u32(4);
    for (int i = 0; i < page; ++i) {
        if (ifd == 0 || !in.has(ifd, 2)) return std::nullopt;
        const uint64_t count = in.u16(ifd);
        if (!in.has(ifd + 2, count * 12 + 4)) return std::nullopt;
        const uint64_t next = in.u32(ifd + 2 + count * 12);
        if (next <= ifd) return std::nullopt;  // only forward links: no loops
        ifd = next;
    }
    if (ifd == 0 || !in.has(ifd, 2)) return std::nullopt;
    const uint64_t count = in.u16(ifd);
    if (!in.has(ifd + 2, count * 12)) return std::nullopt;
    TiffPageTags tags;
    uint32_t compression = 1, t4Options = 0;
    for (uint64_t e = 0; e < count; ++e) {
        const uint64_t at = ifd + 2 + e * 12;
        const uint32_t tag = in.u16(at), type = in.u16(at + 2), n = in.u32(at + 4);
        // The first value of a SHORT or LONG field; arrays of shorts hold it inline when n <= 2.
        uint32_t value;
        if (type == 3) {
            if (n <= 2) {
                value = in.u16(at + 8);
            } else {
                const uint64_t off = in.u32(at + 8);
                if (!in.has(off, 2)) continue;
                value = in.u16(off);
            }
        } else if (type == 4) {
            if (n <= 1) {
                value = in.u32(at + 8);
            } else {
                const uint64_t off = in.u32(at + 8);
                if (!in.has(off, 4)) continue;
                value = in.u32(off);
            }
        } else {
            continue;
        }
        if (tag == 258) tags.BitsPerSample = static_cast<int>(value);
        if (tag == 259) compression = value;
        if (tag == 277) tags.SamplesPerPixel = static_cast<int>(value);
        if (tag == 292) t4Options = value;
    }
    tags.Compression = TiffCompressionFromTag(compression, t4Options);
    return tags;
}

}  // namespace picadex::imaging::internal
