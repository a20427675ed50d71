#include "pdf/image/gif_decoder.h"

#include <cstring>
#include <vector>

#include "pdf/image/byte_reader.h"
#include "pdf/image/image_error.h"
#include "pdf/image/lzw_decompressor.h"

namespace pdf {
namespace {

struct ColorTable {
    std::span<const uint8_t> rgb;  // 3 bytes an entry
    size_t size() const { return rgb.size() / 3; }
};

ColorTable ReadTable(ByteReader& in, uint8_t packed) {
    if (!(packed & 0x80)) return {};
    return {in.bytes(3u * (2u << (packed & 7)))};
}

// The data sub-blocks up to the terminator; a file that ends early gives what is there.
std::vector<uint8_t> ReadSubBlocks(ByteReader& in, bool& truncated) {
    std::vector<uint8_t> data;
    while (true) {
        if (in.atEnd()) {
            truncated = true;
            break;
        }
        uint8_t size = in.u8();
        if (size == 0) break;
        size_t take = std::min<size_t>(size, in.remaining());
        auto part = in.bytes(take);
        data.insert(data.end(), part.begin(), part.end());
        if (take < size) {
            truncated = true;
            break;
        }
    }
    return data;
}

// File row order of an interlaced block: passes from rows 0, 4, 2, 1 with steps 8, 8, 4, 2.
std::vector<uint32_t> RowOrder(uint32_t height, bool interlaced) {
    std::vector<uint32_t> rows;
    rows.reserve(height);
    if (!interlaced) {
        for (uint32_t y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    const uint32_t start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p) {
        for (uint32_t y = start[p]; y < height; y += step[p]) rows.push_back(y);
    }
    return rows;
}

}  // namespace

DecodedBitmap TPDFGIFDecoder::Decode(std::span<const uint8_t> file) const {
    ByteReader in(file, ByteOrder::LittleEndian);
    auto sig = in.bytes(6);
    if (std::memcmp(sig.data(), "GIF87a", 6) != 0 && std::memcmp(sig.data(), "GIF89a", 6) != 0) {
        throw ImageFormatError("no GIF signature");
    }
    const uint32_t width = in.u16(), height = in.u16();
    const uint8_t packed = in.u8(), background = in.u8();
    in.skip(1);
    CheckImageSize(width, height, limits_);
    const ColorTable global = ReadTable(in, packed);
    uint8_t bg[3] = {0, 0, 0};
    if (background < global.size()) std::memcpy(bg, &global.rgb[background * 3u], 3);

    DecodedBitmap out;
    out.width = width;
    out.height = height;
    out.format = DecodedBitmap::Format::Rgb24;
    out.samples.resize(size_t{width} * height * 3);
    for (size_t i = 0; i < out.samples.size(); i += 3) std::memcpy(&out.samples[i], bg, 3);
    std::vector<uint8_t> painted(size_t{width} * height, 0);
    bool usesTransparency = false;
    int transparent = -1;
    uint32_t blocks = 0;
    bool truncated = false;

    while (!truncated && !in.atEnd()) {
        uint8_t introducer = in.u8();
        if (introducer == 0x3B) break;
        if (introducer == 0x21) {
            if (in.atEnd()) break;
            uint8_t label = in.u8();
            std::vector<uint8_t> ext = ReadSubBlocks(in, truncated);
            if (label == 0xF9 && ext.size() >= 4) {
                transparent = (ext[0] & 1) ? ext[3] : -1;
                if (transparent >= 0) usesTransparency = true;
            }
            continue;
        }
        if (introducer != 0x2C) {
            if (blocks == 0) throw ImageFormatError("unexpected block type");
            break;  // trailing garbage after a picture
        }
        if (++blocks > limits_.maxGifBlocks) break;
        const uint32_t left = in.u16(), top = in.u16(), bw = in.u16(), bh = in.u16();
        const uint8_t flags = in.u8();
        const ColorTable local = ReadTable(in, flags);
        const ColorTable& table = (flags & 0x80) ? local : global;
        if (table.size() == 0) throw ImageFormatError("image block without a colour table");
        auto settings = TPDFLZWDecompressor::Gif(in.u8());
        std::vector<uint8_t> data = ReadSubBlocks(in, truncated);
        if (bw == 0 || bh == 0) continue;
        CheckImageSize(bw, bh, limits_);
        std::vector<uint8_t> index = TPDFLZWDecompressor(settings).Decode(data, uint64_t{bw} * bh);
        std::vector<uint32_t> rows = RowOrder(bh, (flags & 0x40) != 0);
        for (size_t i = 0; i < index.size(); ++i) {
            const uint64_t x = left + i % bw, y = top + uint64_t{rows[i / bw]};
            if (x >= width || y >= height || index[i] == transparent) continue;
            const size_t at = static_cast<size_t>(y * width + x);
            const uint8_t* colour = index[i] < table.size() ? &table.rgb[index[i] * 3u] : bg;
            std::memcpy(&out.samples[at * 3], colour, 3);
            painted[at] = 255;
        }
        transparent = -1;
    }
    if (blocks == 0) throw ImageFormatError("no image block");
    if (usesTransparency) out.softMask = std::move(painted);
    return out;
}

ImageResult TPDFGIFDecoder::Read(std::span<const uint8_t> file) const {
    return GuardImageRead("GIF", [&] {
        return ImageResult::Success(
            ConvertBitmap(Decode(file), ImageKind::Bitmap, FlatePolicy::Always));
    });
}

}  // namespace pdf
