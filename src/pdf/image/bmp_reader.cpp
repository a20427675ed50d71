/*
 * Decodes BMP files into a DecodedBitmap with rows top to bottom and reads their resolution. It
 * handles OS/2 and Windows headers, 1-, 4- and 8-bit palettes, 16-, 24- and 32-bit direct colour,
 * and RLE4/RLE8. DecodeBmp checks the signature, reads the header and checks the size limits, then
 * finds the bit masks and palette after the header. Run-length data is decoded into palette
 * indexes; other data is sliced into fixed-stride rows. FromIndexes turns indexes into bilevel,
 * grey or RGB samples, depending on the palette. ReadBmpImage runs decoding, conversion and
 * resolution reading inside GuardImageRead.
 */
#include "pdf/image/bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "pdf/image/byte_reader.h"
#include "pdf/image/image_error.h"

namespace pdf {
namespace {

// Compression values from the Windows info header.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
constexpr size_t kFileHeaderSize = 14;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

struct Header {
    uint32_t size = 0;
    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;
    uint16_t bitCount = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
    std::array<uint32_t, 3> masks{};
    // Marks OS/2 headers, for which bit-field compression is not honoured.
    bool os2 = false;
};

// One colour channel of a bit-field pixel, scaled to 8 bits.
class Channel {
  public:
    // Shift is the position of the lowest mask bit and bits is the mask's width; for example,
    // 0x03E0 gives shift 5 and 5 bits.
    explicit Channel(uint32_t mask)
        : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), bits_(std::popcount(mask)) {}
    uint8_t operator()(uint32_t pixel) const {
        if (bits_ == 0) return 0;
        uint32_t v = (pixel & mask_) >> shift_;
        // With more than 8 bits, only the top 8 are kept.
        if (bits_ >= 8) return static_cast<uint8_t>(v >> (bits_ - 8));
        // Repeat the bits to fill the byte, so full scale stays full scale.
        uint32_t out = 0;
        // For a 5-bit value of 31: shift 3 gives 248, shift -2 adds 7, and the result is 255. A
        // 1-bit value of 1 is repeated eight times to give 255.
        for (int shift = 8 - bits_; shift > -bits_; shift -= bits_) {
            out |= shift >= 0 ? v << shift : v >> -shift;
        }
        return static_cast<uint8_t>(out);
    }

  private:
    uint32_t mask_;
    int shift_;
    int bits_;
};

Header ReadHeader(ByteReader& in) {
    Header h;
    in.seek(kFileHeaderSize);
    h.size = in.u32();
    // A 12-byte header has 16-bit width and height, and no compression or colour count.
    if (h.size == 12) {
        h.os2 = true;
        h.width = in.u16();
        h.height = in.u16();
        in.skip(2);
        h.bitCount = in.u16();
    } else {
        // At least 16 bytes are needed to reach width, height, planes and bit count.
        if (h.size < 16) throw ImageFormatError("bad header size");
        // OS/2 2.x headers may stop after any field; missing fields read as 0.
        std::array<uint8_t, 124> raw{};
        auto have = in.slice(kFileHeaderSize + 4, std::min<uint32_t>(h.size, 124) - 4);
        std::memcpy(raw.data(), have.data(), have.size());
        ByteReader f(raw, ByteOrder::LittleEndian);
        // Sizes below 40, and exactly 64, are treated as OS/2 headers.
        h.os2 = h.size < 40 || h.size == 64;
        h.width = f.i32();
        h.height = f.i32();
        f.skip(2);
        h.bitCount = f.u16();
        h.compression = f.u32();
        // Skips image size and the two pixels-per-metre fields; the colour count follows, then 4
        // skipped bytes.
        f.skip(12);
        h.colorsUsed = f.u32();
        f.skip(4);
        // The masks lie inside the header only from 52 bytes on.
        if (h.size >= 52) h.masks = {f.u32(), f.u32(), f.u32()};
    }
    // Width and height are 64-bit, so negating the smallest 32-bit height cannot overflow.
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }
    if (h.width <= 0 || h.height == 0) throw ImageFormatError("bad image size");
    return h;
}

std::vector<Rgb> ReadPalette(ByteReader& in, const Header& h, uint64_t at) {
    std::vector<Rgb> palette;
    if (h.bitCount > 8) return palette;
    // A colour count of 0 means the full 2^bitCount, and larger counts are capped there; an 8-bit
    // image with count 0 reads 256 entries.
    uint32_t count = h.colorsUsed ? h.colorsUsed : (1u << h.bitCount);
    count = std::min(count, 1u << h.bitCount);
    // Entries are stored blue, green, red; OS/2 core entries have 3 bytes, the others 4 with a pad
    // byte.
    uint32_t entrySize = h.size == 12 ? 3 : 4;
    ByteReader p(in.slice(at, uint64_t{count} * entrySize), ByteOrder::LittleEndian);
    for (uint32_t i = 0; i < count; ++i) {
        Rgb c;
        c.b = p.u8();
        c.g = p.u8();
        c.r = p.u8();
        if (entrySize == 4) p.skip(1);
        palette.push_back(c);
    }
    return palette;
}

// Palette indexes of a run-length coded image, put straight into their top-to-bottom rows
// (`rowOf` maps a file row, bottom-up, to its place). Pixels no code reaches stay at index 0.
template <class RowOf>
std::vector<uint8_t> DecodeRle(ByteReader& in, const Header& h, uint32_t w, uint32_t height,
                               RowOf rowOf) {
    std::vector<uint8_t> index(size_t{w} * height, 0);
    bool four = h.compression == kRle4;
    uint64_t x = 0, y = 0;
    // Writes only inside the image, but x still advances, so runs past the right edge are dropped.
    auto put = [&](uint8_t v) {
        if (x < w && y < height) index[size_t{rowOf(static_cast<uint32_t>(y))} * w + x] = v;
        ++x;
    };
    // Stops at the last row, at end-of-bitmap, or when fewer than two bytes remain.
    while (y < height && in.remaining() >= 2) {
        uint8_t count = in.u8();
        uint8_t code = in.u8();
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i) {
                // RLE4 runs alternate the high and low nibble: count 5 with code 0x12 gives 1 2 1
                // 2 1.
                put(four ? ((i & 1) ? code & 0x0F : code >> 4) : code);
            }
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            break;
        } else if (code == 2) {
            // A delta moves right and up in file rows, which are bottom-up.
            x += in.u8();
            y += in.u8();
        } else {
            // Absolute mode holds code pixels, two per byte for RLE4, padded to an even byte
            // count. RLE4 with code 5 reads 3 bytes plus 1 pad byte.
            unsigned bytes = four ? (code + 1u) / 2 : code;
            auto run = in.bytes(bytes);
            for (unsigned i = 0; i < code; ++i) {
                put(four ? ((i & 1) ? run[i / 2] & 0x0F : run[i / 2] >> 4) : run[i]);
            }
            if (bytes & 1) in.skip(std::min<size_t>(1, in.remaining()));
        }
    }
    return index;
}

bool IsBlackAndWhite(const std::vector<Rgb>& p) {
    auto black = [](Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; };
    auto white = [](Rgb c) { return c.r == 255 && c.g == 255 && c.b == 255; };
    // Two entries, one pure black and one pure white, in either order.
    return p.size() == 2 && ((black(p[0]) && white(p[1])) || (white(p[0]) && black(p[1])));
}

bool IsGreyRamp(const std::vector<Rgb>& p) {
    if (p.size() != 256) return false;
    for (size_t i = 0; i < 256; ++i) {
        if (p[i].r != i || p[i].g != i || p[i].b != i) return false;
    }
    return true;
}

DecodedBitmap FromIndexes(std::vector<uint8_t> index, const std::vector<Rgb>& palette,
                          uint16_t bitCount, uint32_t w, uint32_t height) {
    DecodedBitmap out;
    out.width = w;
    out.height = height;
    if (bitCount == 1 && IsBlackAndWhite(palette)) {
        out.format = DecodedBitmap::Format::Bilevel;
        // Only the low bit of each index is used, and palette[0] tells whether 0 is black.
        out.zeroIsBlack = palette[0].r == 0;
        // Rows are padded to whole bytes with the leftmost pixel in the top bit; a width of 10
        // gives a stride of 2.
        size_t stride = (size_t{w} + 7) / 8;
        out.samples.assign(stride * height, 0);
        for (size_t y = 0; y < height; ++y) {
            for (size_t x = 0; x < w; ++x) {
                if (index[y * w + x] & 1) out.samples[y * stride + x / 8] |= 0x80 >> (x % 8);
            }
        }
    } else if (bitCount == 8 && IsGreyRamp(palette)) {
        out.format = DecodedBitmap::Format::Gray8;
        out.samples = std::move(index);
    } else {
        out.format = DecodedBitmap::Format::Rgb24;
        out.samples.resize(index.size() * 3);
        for (size_t i = 0; i < index.size(); ++i) {
            // Indexes past the end of the palette give black.
            Rgb c = index[i] < palette.size() ? palette[index[i]] : Rgb{};
            out.samples[i * 3] = c.r;
            out.samples[i * 3 + 1] = c.g;
            out.samples[i * 3 + 2] = c.b;
        }
    }
    return out;
}

}  // namespace

DecodedBitmap DecodeBmp(std::span<const uint8_t> file, const ImageLimits& limits) {
    ByteReader in(file, ByteOrder::LittleEndian);
    if (in.u8() != 'B' || in.u8() != 'M') throw ImageFormatError("no BM signature");
    // The file header holds the pixel-data offset at byte 10.
    in.seek(10);
    uint32_t dataOffset = in.u32();
    Header h = ReadHeader(in);
    // Limits are checked before anything is allocated.
    CheckImageSize(static_cast<uint64_t>(h.width), static_cast<uint64_t>(h.height), limits);
    const auto w = static_cast<uint32_t>(h.width);
    const auto height = static_cast<uint32_t>(h.height);

    uint64_t paletteAt = kFileHeaderSize + uint64_t{h.size};
    bool bitFields = !h.os2 && (h.compression == kBitFields || h.compression == kAlphaBitFields);
    // For short headers, the masks follow the header as 12 bytes, or 16 with an alpha mask, and
    // the palette starts after them.
    if (bitFields && h.size < 52) {
        ByteReader m(in.slice(paletteAt, 12), ByteOrder::LittleEndian);
        h.masks = {m.u32(), m.u32(), m.u32()};
        paletteAt += h.compression == kAlphaBitFields ? 16 : 12;
    }
    switch (h.bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            throw ImageFormatError("unsupported bit count");
    }
    // Run-length data is accepted only with its matching depth: RLE8 at 8 bits, RLE4 at 4 bits.
    bool rle =
        (h.compression == kRle8 && h.bitCount == 8) || (h.compression == kRle4 && h.bitCount == 4);
    // Uncompressed data at any allowed depth, or bit fields at 16 or 32 bits.
    bool plain = h.compression == kRgb || (bitFields && (h.bitCount == 16 || h.bitCount == 32));
    if (!rle && !plain) throw ImageFormatError("unsupported compression");
    if (rle && h.topDown) throw ImageFormatError("run-length data cannot be stored top-down");

    std::vector<Rgb> palette = ReadPalette(in, h, paletteAt);
    in.seek(dataOffset);

    // Rows come bottom-up unless the height was negative.
    auto rowOf = [&](uint32_t fileRow) { return h.topDown ? fileRow : height - 1 - fileRow; };

    if (rle) {
        // Two bytes of codes paint at most 255 pixels. End-of-line, delta and end-of-bitmap codes
        // leave pixels unpainted, so a few bytes could claim any size: only a fixed area beyond
        // what the data can paint is allowed, and memory follows the file's size.
        const uint64_t paintable = kRlePixelsPerByte * in.remaining() + limits.maxUnpaintedPixels;
        if (uint64_t{w} * height > paintable) {
            throw ImageFormatError("run-length data too short for the image size");
        }
        return FromIndexes(DecodeRle(in, h, w, height, rowOf), palette, h.bitCount, w, height);
    }

    // Rows are padded to 4 bytes. A width of 3 at 24 bits gives a stride of 12, with 9 bytes used
    // in the last row.
    uint64_t stride = (uint64_t{w} * h.bitCount + 31) / 32 * 4;
    uint64_t lastRow = (uint64_t{w} * h.bitCount + 7) / 8;
    // Only the used bytes of the last row need to exist; remaining() counts from the data offset.
    if (stride * (height - 1) + lastRow > in.remaining()) {
        throw ImageFormatError("pixel data shorter than the image");
    }
    auto rowBytes = [&](uint32_t r) { return in.slice(dataOffset + stride * r, lastRow); };

    if (h.bitCount <= 8) {
        std::vector<uint8_t> index(size_t{w} * height);
        unsigned bits = h.bitCount;
        for (uint32_t r = 0; r < height; ++r) {
            auto row = rowBytes(r);
            uint8_t* dst = &index[size_t{rowOf(r)} * w];
            for (size_t x = 0; x < w; ++x) {
                size_t bit = x * bits;
                // Pixels are packed from the top bit down. At 4 bits, x = 1 starts at bit 4,
                // shifts by 0 and masks 0xF, giving the low nibble of byte 0.
                dst[x] = static_cast<uint8_t>((row[bit / 8] >> (8 - bits - bit % 8)) &
                                              ((1u << bits) - 1));
            }
        }
        return FromIndexes(std::move(index), palette, h.bitCount, w, height);
    }

    // Without masks, 16-bit uses 5-5-5 and 32-bit uses 8-8-8, ignoring the top byte.
    if (!bitFields || (h.masks[0] == 0 && h.masks[1] == 0 && h.masks[2] == 0)) {
        h.masks = h.bitCount == 16 ? std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                                   : std::array<uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF};
    }
    Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
    DecodedBitmap out;
    out.width = w;
    out.height = height;
    out.format = DecodedBitmap::Format::Rgb24;
    out.samples.resize(size_t{w} * height * 3);
    for (uint32_t r = 0; r < height; ++r) {
        auto row = rowBytes(r);
        uint8_t* dst = &out.samples[size_t{rowOf(r)} * w * 3];
        for (size_t x = 0; x < w; ++x) {
            // 24-bit pixels are stored blue, green, red and are copied directly.
            if (h.bitCount == 24) {
                dst[x * 3] = row[x * 3 + 2];
                dst[x * 3 + 1] = row[x * 3 + 1];
                dst[x * 3 + 2] = row[x * 3];
                continue;
            }
            // 16- and 32-bit pixels are little-endian.
            uint32_t px = h.bitCount == 16
                              ? uint32_t{row[x * 2]} | (uint32_t{row[x * 2 + 1]} << 8)
                              : uint32_t{row[x * 4]} | (uint32_t{row[x * 4 + 1]} << 8) |
                                    (uint32_t{row[x * 4 + 2]} << 16) |
                                    (uint32_t{row[x * 4 + 3]} << 24);
            dst[x * 3] = red(px);
            dst[x * 3 + 1] = green(px);
            dst[x * 3 + 2] = blue(px);
        }
    }
    return out;
}

BmpResolution ReadBmpResolution(std::span<const uint8_t> file) {
    BmpResolution res;
    // 46 bytes reach the end of the vertical resolution; headers shorter than 40 bytes carry none.
    if (file.size() < 46) return res;
    ByteReader in(file, ByteOrder::LittleEndian);
    in.seek(kFileHeaderSize);
    if (in.u32() < 40) return res;
    // Offset 38 is the horizontal pixels-per-metre field, 24 bytes into the info header.
    in.seek(38);
    auto toDpi = [](int32_t perMetre) {
        // Converts pixels per metre to pixels per inch: 2835 gives 72. Zero or negative values
        // count as unknown.
        return perMetre <= 0 ? 0 : static_cast<int32_t>(std::lround(perMetre / 39.370079));
    };
    res.horizontal = toDpi(in.i32());
    res.vertical = toDpi(in.i32());
    // A missing value in one direction takes the other's value.
    if (res.horizontal == 0) res.horizontal = res.vertical;
    if (res.vertical == 0) res.vertical = res.horizontal;
    res.units = res.horizontal != 0 ? 2 : 1;
    return res;
}

ImageResult ReadBmpImage(std::span<const uint8_t> file, const ImageLimits& limits) {
    return GuardImageRead("BMP", [&] {
        DecodedBitmap bitmap = DecodeBmp(file, limits);
        ImageXObjectData img =
            ConvertBitmap(std::move(bitmap), ImageKind::Bitmap, FlatePolicy::WhenCompressing);
        BmpResolution res = ReadBmpResolution(file);
        img.horizontalResolution = res.horizontal;
        img.verticalResolution = res.vertical;
        img.resolutionUnits = res.units;
        return ImageResult::Success(std::move(img));
    });
}

}  // namespace pdf
