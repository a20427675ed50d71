/*
 * Tests the GIF decoder and the LZW decompressor under it. Files from ImageMagick check plain and
 * interlaced decoding and transparency. GIFs built by MakeGif, from blocks whose LZW data
 * LiteralLzw writes as literal codes, check clipping of blocks to the logical screen, local and
 * global colour tables, background filling and refusals. ImageLimits are passed to the decoder to
 * set how large a screen may be against what its blocks paint. The last tests feed the
 * decompressor hand-packed codes to check table overflow, undefined codes and the output bound.
 */
#include <gtest/gtest.h>

#include "image/image_test_support.h"
#include "pdf/image/gif_decoder.h"
#include "pdf/image/lzw_decompressor.h"

namespace pdf {
namespace {

const std::string kPic = test::kPicture;

TEST(GifDecoder, InterlacedAndPlainMatchImageMagick) {
    auto plain = test::Magick("gif_plain.gif", kPic + " -colors 64");
    auto interlaced = test::Magick("gif_interlaced.gif", kPic + " -colors 64 -interlace GIF");
    auto a = test::ReadBytes(plain), b = test::ReadBytes(interlaced);
    ASSERT_GT(b.size(), 30u);
    // The interlaced file must really differ in its bytes, or the comparison below proves nothing.
    ASSERT_NE(a, b);
    ImageResult ra = TPDFGIFDecoder().Read(a), rb = TPDFGIFDecoder().Read(b);
    ASSERT_TRUE(ra.ok()) << ra.error();
    ASSERT_TRUE(rb.ok()) << rb.error();
    EXPECT_EQ(ra.image().kind, ImageKind::Bitmap);
    EXPECT_EQ(ra.image().flate, FlatePolicy::Always);
    EXPECT_EQ(ra.image().colorSpace, ImageColorSpace::DeviceRGB);
    // Expected 0: the GIF decoder is not expected to report any resolution.
    EXPECT_EQ(ra.image().resolutionUnits, 0);
    EXPECT_TRUE(ra.image().softMask.empty());
    EXPECT_EQ(test::Differences(ra.image().data, test::MagickSamples(plain)), 0u);
    // Interlaced rows must land in the same places as plain ones.
    EXPECT_EQ(ra.image().data, rb.image().data);
}

TEST(GifDecoder, TransparentIndexBecomesSoftMask) {
    // The alpha expression makes every pixel with column below 12 or row above 18 transparent, so
    // the top-left pixel is transparent.
    auto file =
        test::Magick("gif_transparent.gif",
                     kPic + " -colors 32 -alpha set -channel A -fx 'i<12||j>18?0:1' +channel");
    ImageResult r = TPDFGIFDecoder().Read(test::ReadBytes(file));
    ASSERT_TRUE(r.ok()) << r.error();
    auto alpha = test::MagickAlpha(file);
    ASSERT_EQ(r.image().softMask.size(), alpha.size());
    EXPECT_EQ(test::Differences(r.image().softMask, alpha), 0u);
    EXPECT_EQ(r.image().softMask[0], 0);
    auto reference = test::MagickSamples(file);
    size_t diff = 0;
    for (size_t i = 0; i < alpha.size(); ++i) {
        // Colours under fully transparent pixels are not compared; only visible ones must match
        // ImageMagick.
        if (alpha[i] == 0) continue;
        for (int k = 0; k < 3; ++k) diff += r.image().data[i * 3 + k] != reference[i * 3 + k];
    }
    EXPECT_EQ(diff, 0u);
}

// LZW data that codes every index as a literal, with a clear code before each pair so the code
// width stays at minCodeSize + 1.
std::vector<uint8_t> LiteralLzw(const std::vector<uint8_t>& indexes, int minCodeSize) {
    // With minCodeSize 2: clear is 4, end is 5 and codes are 3 bits wide.
    const uint32_t clear = 1u << minCodeSize, width = minCodeSize + 1u;
    std::vector<uint32_t> codes;
    for (size_t i = 0; i < indexes.size(); ++i) {
        // After a clear the first literal adds no table entry and the second adds one, so the
        // table never grows far enough to widen the codes.
        if (i % 2 == 0) codes.push_back(clear);
        codes.push_back(indexes[i]);
    }
    // End-of-information code.
    codes.push_back(clear + 1);
    std::vector<uint8_t> out;
    uint32_t buffer = 0, bits = 0;
    for (uint32_t c : codes) {
        // Codes are packed least significant bit first, as GIF requires.
        buffer |= c << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(static_cast<uint8_t>(buffer));
            buffer >>= 8;
            bits -= 8;
        }
    }
    // Flushes the last partial byte.
    if (bits) out.push_back(static_cast<uint8_t>(buffer));
    return out;
}

struct GifBlock {
    uint16_t left, top, width, height;
    // Raw RGB bytes, three per entry.
    std::vector<uint8_t> localTable;  // empty: none
    std::vector<uint8_t> indexes;
    // The value written to the file; LZW data is still coded with at least 2, so 1 alone makes the
    // file bad.
    int minCodeSize = 2;
    // Negative: no graphic control extension.
    int transparent = -1;
};

std::vector<uint8_t> MakeGif(uint16_t w, uint16_t h, std::vector<uint8_t> globalTable,
                             uint8_t background, const std::vector<GifBlock>& blocks) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto put16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Returns the table-present flag with size field n, where 2 << n entries must cover the table:
    // 4 entries (12 bytes) give 0x81 and 2 entries give 0x80.
    auto tableFlag = [](const std::vector<uint8_t>& t) -> uint8_t {
        if (t.empty()) return 0;
        uint8_t n = 0;
        while ((2u << n) * 3 < t.size()) ++n;
        return static_cast<uint8_t>(0x80 | n);
    };
    put16(w);
    put16(h);
    out.push_back(tableFlag(globalTable));
    out.push_back(background);
    // Pixel aspect ratio 0.
    out.push_back(0);
    out.insert(out.end(), globalTable.begin(), globalTable.end());
    for (const GifBlock& b : blocks) {
        if (b.transparent >= 0) {
            // Graphic control extension with the transparency flag set and the block's index.
            out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<uint8_t>(b.transparent), 0});
        }
        out.push_back(0x2C);
        put16(b.left);
        put16(b.top);
        put16(b.width);
        put16(b.height);
        // The same packed byte as the screen's, with the interlace bit clear.
        out.push_back(tableFlag(b.localTable));
        out.insert(out.end(), b.localTable.begin(), b.localTable.end());
        out.push_back(static_cast<uint8_t>(b.minCodeSize));
        auto data = LiteralLzw(b.indexes, b.minCodeSize < 2 ? 2 : b.minCodeSize);
        // Data sub-blocks hold at most 255 bytes each, each preceded by its length.
        for (size_t i = 0; i < data.size(); i += 255) {
            size_t n = std::min<size_t>(255, data.size() - i);
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), data.begin() + static_cast<ptrdiff_t>(i),
                       data.begin() + static_cast<ptrdiff_t>(i + n));
        }
        // Zero-length sub-block ends the block's data.
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

// Entries: 0 dark grey, 1 red, 2 green, 3 blue.
const std::vector<uint8_t> kGlobal = {10, 10, 10, 200, 0, 0, 0, 200, 0, 0, 0, 200};

TEST(GifDecoder, BlocksAreClippedAndUseLocalTables) {
    // 3 x 2 screen; a 2 x 2 block at (2, 1) with its own table shows only its top-left pixel.
    GifBlock b{2, 1, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13}, {2, 1, 0, 3}};
    ImageResult r = TPDFGIFDecoder().Read(MakeGif(3, 2, kGlobal, 1, {b}));
    ASSERT_TRUE(r.ok()) << r.error();
    std::vector<uint8_t> want(18);
    for (size_t i = 0; i < 6; ++i) {
        want[i * 3] = 200;  // background entry 1
    }
    // Screen pixel 5 is (2, 1), the block's first index 2, which is entry 2 of its local table: 7,
    // 8, 9.
    want[5 * 3] = 7;
    want[5 * 3 + 1] = 8;
    want[5 * 3 + 2] = 9;
    EXPECT_EQ(r.image().data, want);
}

TEST(GifDecoder, IndexPastTheTableGivesBackground) {
    // A 2-entry table read with 2-bit codes: index 3 has no colour.
    GifBlock b{0, 0, 2, 1, {}, {3, 1}};
    // The table holds 2 entries, so index 3 gets the background (entry 0: 1, 2, 3) and index 1
    // gives 4, 5, 6.
    ImageResult r = TPDFGIFDecoder().Read(MakeGif(2, 1, {1, 2, 3, 4, 5, 6}, 0, {b}));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.image().data, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(GifDecoder, BadFilesAreRefused) {
    GifBlock ok{0, 0, 2, 1, {}, {0, 1}};
    GifBlock badCode = ok;
    badCode.minCodeSize = 9;
    GifBlock one = ok;
    one.minCodeSize = 1;
    // The LZW minimum code size must be 2 to 8, a colour table is required, and a 65535-square
    // screen exceeds the 2^24 pixel limit set below.
    const std::pair<const char*, std::vector<uint8_t>> bad[] = {
        {"code_size_9", MakeGif(2, 1, kGlobal, 0, {badCode})},
        {"code_size_1", MakeGif(2, 1, kGlobal, 0, {one})},
        {"no_colour_table", MakeGif(2, 1, {}, 0, {ok})},
        {"no_image", MakeGif(2, 1, kGlobal, 0, {})},
        {"zero_screen", MakeGif(0, 1, kGlobal, 0, {ok})},
        {"huge_screen", MakeGif(65535, 65535, kGlobal, 0, {ok})},
        {"header_only", {'G', 'I', 'F', '8', '9', 'a', 1, 0}},
    };
    ImageLimits limits;
    limits.maxPixels = 1u << 24;
    for (const auto& [name, bytes] : bad) {
        ImageResult r = TPDFGIFDecoder(limits).Read(bytes);
        EXPECT_FALSE(r.ok()) << name;
    }
}

// The logical screen is allocated only when its blocks can paint enough of it: the unpainted
// rest may be at most limits.maxUnpaintedPixels or three times what the blocks paint. A block
// counts with its area inside the screen, and only as far as its data can decode.
TEST(GifDecoder, ScreenFarLargerThanItsBlocksIsRefused) {
    ImageLimits limits;
    // A screen passes if the unpainted part is at most 100, or at most three times the painted
    // part.
    limits.maxUnpaintedPixels = 100;
    auto block = [](uint16_t left, uint16_t top, uint16_t w, uint16_t h) {
        return GifBlock{left, top, w, h, {}, std::vector<uint8_t>(size_t{w} * h, 2)};
    };
    struct Case {
        const char* name;
        uint16_t width, height;
        std::vector<GifBlock> blocks;
        bool accepted;
    };
    GifBlock claimsTheScreen = block(0, 0, 2, 1);
    claimsTheScreen.width = claimsTheScreen.height = 4096;
    // 20 x 20 less 100 painted leaves 300, exactly three times; 21 x 20 leaves 320. The block at
    // (15, 15) has only 5 x 5 inside, leaving 375. A 10 x 10 screen less 2 leaves 98, within 100,
    // but 12 x 10 leaves 118. The 4096-square block carries data for only 2 pixels.
    const Case cases[] = {
        {"three_times_the_block", 20, 20, {block(0, 0, 10, 10)}, true},
        {"more_than_three_times", 21, 20, {block(0, 0, 10, 10)}, false},
        {"block_mostly_outside", 20, 20, {block(15, 15, 10, 10)}, false},
        {"small_screen_within_the_limit", 10, 10, {block(0, 0, 2, 1)}, true},
        {"small_screen_past_the_limit", 12, 10, {block(0, 0, 2, 1)}, false},
        {"two_blocks_tiling_it", 40, 40, {block(0, 0, 40, 20), block(0, 20, 40, 20)}, true},
        {"block_claiming_more_than_its_data", 4096, 4096, {claimsTheScreen}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageResult r =
            TPDFGIFDecoder(limits).Read(MakeGif(c.width, c.height, kGlobal, 1, c.blocks));
        ASSERT_EQ(r.ok(), c.accepted) << r.error();
        if (!r.ok()) {
            // The refusal must come from the screen check.
            EXPECT_NE(r.error().find("logical screen"), std::string::npos) << r.error();
            continue;
        }
        // Index 2 is green, the background (entry 1) red.
        const auto& data = r.image().data;
        ASSERT_EQ(data.size(), size_t{c.width} * c.height * 3);
        size_t green = 0;
        // Green pixels must number exactly the indexes the blocks supply.
        for (size_t i = 0; i < data.size(); i += 3) green += data[i] == 0 && data[i + 1] == 200;
        size_t painted = 0;
        for (const GifBlock& b : c.blocks) painted += b.indexes.size();
        EXPECT_EQ(green, painted);
        // Every accepted block starts at (0, 0), so the first pixel is green.
        EXPECT_EQ(data[0], 0);
        EXPECT_EQ(data[1], 200);
        // The last pixel shows the red background unless the two blocks cover the whole screen.
        EXPECT_EQ(data[data.size() - 3], c.name == std::string("two_blocks_tiling_it") ? 0 : 200);
    }
    // With the default limits: a 1 x 1 block on a screen of 16384 squared.
    EXPECT_FALSE(
        TPDFGIFDecoder().Read(MakeGif(16384, 16384, kGlobal, 1, {block(0, 0, 1, 1)})).ok());
}

TEST(LzwDecompressor, OutOfTableCodesAndFullTablesStop) {
    // TIFF, 9-bit MSB-first: clear (256), then 300, which is not in the table yet.
    const std::vector<uint8_t> outside = {0x80, 0x4B, 0x00};
    EXPECT_THROW(TPDFLZWDecompressor(TPDFLZWDecompressor::Tiff()).Decode(outside, 100),
                 std::exception);
    // GIF, 3-bit LSB-first codes: clear (4), 7 (not yet defined: the table holds 0..5).
    const std::vector<uint8_t> gifOutside = {0x3C};
    EXPECT_THROW(TPDFLZWDecompressor(TPDFLZWDecompressor::Gif(2)).Decode(gifOutside, 100),
                 std::exception);
    // 4000 literal codes after one clear: the table fills up. TIFF stops with an error, GIF
    // goes on without adding entries.
    auto literals = [](bool msb, bool early) {
        std::vector<uint8_t> out;
        uint64_t buffer = 0;
        int bits = 0, width = 9;
        // The next free table slot after clear (256) and end (257).
        uint32_t next = 258;
        auto put = [&](uint32_t code) {
            if (msb) {
                buffer = (buffer << width) | code;
            } else {
                buffer |= uint64_t{code} << bits;
            }
            bits += width;
            while (bits >= 8) {
                out.push_back(static_cast<uint8_t>(msb ? buffer >> (bits - 8) : buffer));
                if (!msb) buffer >>= 8;
                bits -= 8;
            }
        };
        put(256);
        for (int i = 0; i < 4000; ++i) {
            put(static_cast<uint32_t>(i % 200));
            // The first literal after a clear adds no entry, and the table stops at 4096.
            if (i > 0 && next < 4096) ++next;
            // TIFF widens one code earlier than GIF, and widths stop at 12.
            if ((early ? next + 1 : next) >= (1u << width) && width < 12) ++width;
        }
        // After 4000 literals the table would need 258 + 3999 slots, more than 4096.
        put(257);
        // put writes only whole bytes, so these codes push the end code's last bits out. The exact
        // 4000-byte GIF result shows nothing after the end code is decoded.
        put(0);
        put(0);
        return out;
    };
    EXPECT_THROW(
        TPDFLZWDecompressor(TPDFLZWDecompressor::Tiff()).Decode(literals(true, true), 1 << 20),
        std::exception);
    // Gif(8) gives the same clear 256 and end 257 that the packing assumes.
    auto gif =
        TPDFLZWDecompressor(TPDFLZWDecompressor::Gif(8)).Decode(literals(false, false), 1 << 20);
    ASSERT_EQ(gif.size(), 4000u);
    EXPECT_EQ(gif[3999], 3999 % 200);
}

TEST(LzwDecompressor, OutputIsBounded) {
    std::vector<uint8_t> data = LiteralLzw(std::vector<uint8_t>(100, 1), 2);
    // 100 literal 1s stopped after the 10 bytes allowed.
    auto out = TPDFLZWDecompressor(TPDFLZWDecompressor::Gif(2)).Decode(data, 10);
    EXPECT_EQ(out, std::vector<uint8_t>(10, 1));
}

}  // namespace
}  // namespace pdf
