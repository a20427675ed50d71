/*
 * Decodes a GIF into an Rgb24 bitmap of its logical screen in two passes. ReadLayout walks every
 * block once without decoding, recording each image block's place, colour table, LZW settings,
 * data offset and transparent index. CheckScreenIsPainted then refuses a mostly unpainted screen
 * before anything large is allocated. Decode fills the screen with the background colour, re-reads
 * each block's sub-blocks from its recorded offset, LZW-decodes them and paints the indices in
 * file order. A soft mask is built only when some block enabled transparency.
 */
#include "pdf/image/gif_decoder.h"

#include <algorithm>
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
    // The low three bits n give 2 << n entries: n = 0 gives 2 entries (6 bytes), and n = 7 gives
    // 256 entries (768 bytes); bytes() throws if the file is shorter.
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
        // A sub-block longer than what is left is taken as far as it goes and sets truncated,
        // which ends the caller's walk.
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

// Skips the data sub-blocks as ReadSubBlocks reads them; returns how many data bytes they hold.
uint64_t SkipSubBlocks(ByteReader& in, bool& truncated) {
    uint64_t total = 0;
    while (true) {
        if (in.atEnd()) {
            truncated = true;
            break;
        }
        uint8_t size = in.u8();
        if (size == 0) break;
        size_t take = std::min<size_t>(size, in.remaining());
        in.skip(take);
        // Counts exactly the bytes ReadSubBlocks would append, so dataBytes matches what Decode
        // later reads.
        total += take;
        if (take < size) {
            truncated = true;
            break;
        }
    }
    return total;
}

// File row order of an interlaced block: passes from rows 0, 4, 2, 1 with steps 8, 8, 4, 2.
std::vector<uint32_t> RowOrder(uint32_t height, bool interlaced) {
    std::vector<uint32_t> rows;
    rows.reserve(height);
    if (!interlaced) {
        for (uint32_t y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    // For height 10, the passes give 0, 8; then 4; then 2, 6; then 1, 3, 5, 7, 9. That is ten
    // entries and each row once, so rows[k] is the screen row of the k-th row stored.
    const uint32_t start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p) {
        for (uint32_t y = start[p]; y < height; y += step[p]) rows.push_back(y);
    }
    return rows;
}

// One image block, located but not yet decoded.
struct ImageBlock {
    uint32_t left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    ColorTable table;
    TPDFLZWDecompressor::Settings settings;
    size_t dataAt = 0;       // offset of its first data sub-block
    uint64_t dataBytes = 0;  // LZW bytes in its sub-blocks
    // The palette index left unpainted, or -1 when no preceding extension enabled transparency.
    int transparent = -1;
};

struct GifLayout {
    uint32_t width = 0, height = 0;
    uint8_t background[3] = {0, 0, 0};
    std::vector<ImageBlock> blocks;
    // Set by any extension that enables transparency; it alone decides whether Decode builds the
    // mask.
    bool usesTransparency = false;
};

// Walks the file's blocks without decoding any pixels.
GifLayout ReadLayout(std::span<const uint8_t> file, const ImageLimits& limits) {
    ByteReader in(file, ByteOrder::LittleEndian);
    auto sig = in.bytes(6);
    if (std::memcmp(sig.data(), "GIF87a", 6) != 0 && std::memcmp(sig.data(), "GIF89a", 6) != 0) {
        throw ImageFormatError("no GIF signature");
    }
    GifLayout layout;
    layout.width = in.u16();
    layout.height = in.u16();
    const uint8_t packed = in.u8(), background = in.u8();
    in.skip(1);
    CheckImageSize(layout.width, layout.height, limits);
    const ColorTable global = ReadTable(in, packed);
    // With no global table, or an index beyond it, the background stays black.
    if (background < global.size()) std::memcpy(layout.background, &global.rgb[background * 3u], 3);

    int transparent = -1;
    bool truncated = false;
    while (!truncated && !in.atEnd()) {
        uint8_t introducer = in.u8();
        if (introducer == 0x3B) break;
        if (introducer == 0x21) {
            if (in.atEnd()) break;
            uint8_t label = in.u8();
            std::vector<uint8_t> ext = ReadSubBlocks(in, truncated);
            if (label == 0xF9 && ext.size() >= 4) {
                // In a graphic control extension, bit 0 of the first byte enables transparency and
                // the fourth byte is the index. It applies only to the next image block, as reset
                // after each block.
                transparent = (ext[0] & 1) ? ext[3] : -1;
                if (transparent >= 0) layout.usesTransparency = true;
            }
            continue;
        }
        if (introducer != 0x2C) {
            // An unknown block before any picture is an error; after one, the pictures found so
            // far are kept.
            if (layout.blocks.empty()) throw ImageFormatError("unexpected block type");
            break;  // trailing garbage after a picture
        }
        // Blocks beyond maxGifBlocks are ignored rather than refused.
        if (layout.blocks.size() >= limits.maxGifBlocks) break;
        ImageBlock b;
        b.left = in.u16();
        b.top = in.u16();
        b.width = in.u16();
        b.height = in.u16();
        const uint8_t flags = in.u8();
        b.interlaced = (flags & 0x40) != 0;
        const ColorTable local = ReadTable(in, flags);
        b.table = (flags & 0x80) ? local : global;
        if (b.table.size() == 0) throw ImageFormatError("image block without a colour table");
        b.settings = TPDFLZWDecompressor::Gif(in.u8());
        b.dataAt = in.position();
        b.dataBytes = SkipSubBlocks(in, truncated);
        b.transparent = transparent;
        transparent = -1;
        // Empty blocks are kept in the layout but skipped by Decode.
        if (b.width != 0 && b.height != 0) CheckImageSize(b.width, b.height, limits);
        layout.blocks.push_back(b);
    }
    if (layout.blocks.empty()) throw ImageFormatError("no image block");
    return layout;
}

// Refuses a logical screen far larger than what its blocks can paint, before the screen is
// allocated. A block paints at most its area inside the screen and at most what its LZW data
// decodes to; the rest of the screen shows the background.
void CheckScreenIsPainted(const GifLayout& layout, const ImageLimits& limits) {
    const uint64_t screen = uint64_t{layout.width} * layout.height;
    uint64_t paintable = 0;
    for (const ImageBlock& b : layout.blocks) {
        const uint64_t w = b.left < layout.width ? std::min(b.width, layout.width - b.left) : 0;
        const uint64_t h = b.top < layout.height ? std::min(b.height, layout.height - b.top) : 0;
        // A block counts for at most its area clipped to the screen and at most what its LZW data
        // can yield. For example, a 1000 x 1000 screen with one 10 x 10 block gives 100 paintable
        // pixels. That leaves 999,900 unpainted, which throws unless maxUnpaintedPixels is at
        // least that.
        paintable += std::min(w * h, b.dataBytes * kGifPixelsPerLzwByte);
        // Returning here also guarantees screen - paintable below cannot underflow.
        if (paintable >= screen) return;
    }
    if (screen - paintable > std::max(limits.maxUnpaintedPixels, 3 * paintable)) {
        throw ImageFormatError("logical screen far larger than its pictures");
    }
}

}  // namespace

DecodedBitmap TPDFGIFDecoder::Decode(std::span<const uint8_t> file) const {
    const GifLayout layout = ReadLayout(file, limits_);
    CheckScreenIsPainted(layout, limits_);
    const uint32_t width = layout.width, height = layout.height;
    const uint8_t* bg = layout.background;

    DecodedBitmap out;
    out.width = width;
    out.height = height;
    out.format = DecodedBitmap::Format::Rgb24;
    out.samples.resize(size_t{width} * height * 3);
    // Every pixel starts as the background, which is what unpainted and transparent areas show.
    for (size_t i = 0; i < out.samples.size(); i += 3) std::memcpy(&out.samples[i], bg, 3);
    std::vector<uint8_t> painted;
    if (layout.usesTransparency) painted.assign(size_t{width} * height, 0);

    ByteReader in(file, ByteOrder::LittleEndian);
    for (const ImageBlock& b : layout.blocks) {
        if (b.width == 0 || b.height == 0) continue;
        in.seek(b.dataAt);
        bool truncated = false;
        // Reads the same sub-blocks that SkipSubBlocks measured; truncation was already handled in
        // the layout.
        const std::vector<uint8_t> data = ReadSubBlocks(in, truncated);
        const std::vector<uint8_t> index =
            TPDFLZWDecompressor(b.settings).Decode(data, uint64_t{b.width} * b.height);
        const std::vector<uint32_t> rows = RowOrder(b.height, b.interlaced);
        for (size_t i = 0; i < index.size(); ++i) {
            // Positions are computed in 64 bits so left + column cannot wrap. For an interlaced
            // block of height 10, stored row 1 lands on screen row rows[1] = 8.
            const uint64_t x = b.left + i % b.width, y = b.top + uint64_t{rows[i / b.width]};
            // Pixels past the screen are clipped. A transparent index keeps whatever the
            // background or an earlier block left there.
            if (x >= width || y >= height || index[i] == b.transparent) continue;
            const size_t at = static_cast<size_t>(y * width + x);
            // An index beyond the block's table paints the background colour.
            const uint8_t* colour = index[i] < b.table.size() ? &b.table.rgb[index[i] * 3u] : bg;
            std::memcpy(&out.samples[at * 3], colour, 3);
            // Later blocks overwrite earlier ones, and any pixel one of them paints becomes opaque
            // in the mask.
            if (!painted.empty()) painted[at] = 255;
        }
    }
    // Without transparency softMask stays empty.
    if (layout.usesTransparency) out.softMask = std::move(painted);
    return out;
}

ImageResult TPDFGIFDecoder::Read(std::span<const uint8_t> file) const {
    return GuardImageRead("GIF", [&] {
        return ImageResult::Success(
            ConvertBitmap(Decode(file), ImageKind::Bitmap, FlatePolicy::Always));
    });
}

}  // namespace pdf
