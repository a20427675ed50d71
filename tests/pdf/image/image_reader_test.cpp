/*
 * Tests format detection, the byte reader, PackBits decoding and the top-level image reader, using
 * hand-built headers and fixtures made by ImageMagick. DetectImageFormat is checked on a table of
 * short byte prefixes, including near misses that must give Unknown. ByteReader and the PackBits
 * helpers are checked on tiny buffers, where reads past the end must throw and runs must decode to
 * known bytes. A hand-built TIFF shows a PackBits strip being decoded rather than passed through.
 * Prefixes and randomly corrupted copies of real files must each be read or refused without
 * crashing, and any image read must stay within the pixel limit.
 */
#include <gtest/gtest.h>

#include "image/image_test_support.h"
#include "pdf/image/byte_reader.h"
#include "pdf/image/image_format.h"
#include "pdf/image/image_reader.h"
#include "pdf/image/packbits.h"

namespace pdf {
namespace {

// Copies the characters as bytes; a std::string built with an explicit length keeps its embedded
// zeros, which the BMP cases need.
std::vector<uint8_t> Bytes(std::string text) {
    return {text.begin(), text.end()};
}

TEST(ImageFormat, DetectionOrderAndSignatures) {
    // A 22-byte placeable header: four signature bytes, zeros, and a two-byte checksum at offsets
    // 20 and 21.
    std::vector<uint8_t> wmf(22, 0);
    wmf[0] = 0xD7, wmf[1] = 0xCD, wmf[2] = 0xC6, wmf[3] = 0x9A;
    // Every other word is zero, so the checksum is just the first two little-endian words xored,
    // done byte by byte.
    wmf[20] = 0xD7 ^ 0xC6, wmf[21] = 0xCD ^ 0x9A;  // xor of the ten words
    std::vector<uint8_t> badWmf = wmf;
    // Flipping one checksum bit must give Unknown, not plain Wmf.
    badWmf[20] ^= 1;
    std::vector<uint8_t> emf(44, 0);
    emf[0] = 1;
    emf[40] = ' ', emf[41] = 'E', emf[42] = 'M', emf[43] = 'F';
    // The standard header: type 2 (disk), 9 words; without and after the placeable header.
    std::vector<uint8_t> plainWmf(18, 0);
    plainWmf[0] = 2, plainWmf[2] = 9;
    // The case table expects PlaceableWmf for this one, so a valid 18-byte standard header after
    // the 22 bytes is accepted even though the checksum fails.
    std::vector<uint8_t> badWmfWithHeader = badWmf;
    badWmfWithHeader.insert(badWmfWithHeader.end(), plainWmf.begin(), plainWmf.end());
    std::vector<uint8_t> notWmf = plainWmf;
    // A header size of 10 words instead of 9 must not be detected.
    notWmf[2] = 10;
    // Each positive prefix is only as long as its signature needs; the PNG one byte short, GIF88a,
    // and the BMP with a nonzero byte at offset 6 are the matching near misses.
    const std::pair<std::vector<uint8_t>, ImageFormat> cases[] = {
        {wmf, ImageFormat::PlaceableWmf},
        {badWmf, ImageFormat::Unknown},
        {badWmfWithHeader, ImageFormat::PlaceableWmf},
        {plainWmf, ImageFormat::Wmf},
        {notWmf, ImageFormat::Unknown},
        {emf, ImageFormat::Emf},
        {Bytes(std::string("BM\x10\0\0\0\0\0\0\0", 10)), ImageFormat::Bmp},
        {Bytes(std::string("BM\x10\0\0\0\1\0\0\0", 10)), ImageFormat::Unknown},
        {{0xFF, 0xD8}, ImageFormat::Jpeg},
        {Bytes("II*"), ImageFormat::Tiff},
        {Bytes("MM"), ImageFormat::Tiff},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, ImageFormat::Png},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, ImageFormat::Unknown},
        {Bytes("GIF87a"), ImageFormat::Gif},
        {Bytes("GIF89a"), ImageFormat::Gif},
        {Bytes("GIF88a"), ImageFormat::Unknown},
        {{}, ImageFormat::Unknown},
    };
    for (const auto& [head, format] : cases) {
        // The format name streamed after the check labels any failing row.
        EXPECT_EQ(DetectImageFormat(head), format) << ImageFormatName(format);
    }
}

TEST(ImageReader, MetafilesAndUnknownFilesAreRefused) {
    std::vector<uint8_t> emf(44, 0);
    emf[0] = 1;
    emf[40] = ' ', emf[41] = 'E', emf[42] = 'M', emf[43] = 'F';
    // The EMF is detected as a format, yet it must still be refused as an image XObject, like
    // plain text.
    EXPECT_FALSE(ReadImageXObject(emf).ok());
    EXPECT_FALSE(ReadImageXObject(Bytes("hello")).ok());
}

TEST(ByteReader, ReadsAreChecked) {
    const std::vector<uint8_t> d = {1, 2, 3, 4, 5};
    ByteReader be(d, ByteOrder::BigEndian);
    EXPECT_EQ(be.u16(), 0x0102);
    EXPECT_EQ(be.u16(), 0x0304);
    // After two reads at position 4 only one byte is left, so a third u16 throws, and the next
    // check shows that the failed read leaves the position at 4.
    EXPECT_THROW(be.u16(), std::exception);
    EXPECT_EQ(be.position(), 4u);
    ByteReader le(d, ByteOrder::LittleEndian);
    EXPECT_EQ(le.u32(), 0x04030201u);
    EXPECT_THROW(le.seek(6), std::exception);
    EXPECT_THROW(le.slice(4, 2), std::exception);
    // Offset and length of 2^63 each sum to 2^64, which wraps to 0 in 64 bits, and the slice must
    // still throw.
    EXPECT_THROW(le.slice(uint64_t{1} << 63, uint64_t{1} << 63), std::exception);
    // Offset 4 with length 1 ends exactly at the buffer's end, the largest range accepted.
    EXPECT_EQ(le.slice(4, 1)[0], 5);
}

TEST(PackBits, DecodeAndPassThroughCheck) {
    // literal 2 bytes, repeat 3 times, no-op header, repeat 2 times
    const std::vector<uint8_t> withNoOp = {1, 'a', 'b', 0xFE, 'c', 0x80, 0xFF, 'd'};
    // As signed headers: 1 copies 2 literals (ab), 0xFE is -2 and repeats c three times, 0x80 is
    // skipped, and 0xFF is -1 and repeats d twice, giving abcccdd.
    EXPECT_EQ(DecodePackBits(withNoOp, 100), Bytes("abcccdd"));
    // The 0x80 header alone makes the stream not pass-through, even though 7 is the right decoded
    // size.
    EXPECT_FALSE(IsPassThroughPackBits(withNoOp, 7));
    const std::vector<uint8_t> clean = {1, 'a', 'b', 0xFE, 'c'};
    EXPECT_TRUE(IsPassThroughPackBits(clean, 5));
    // The stream decodes to exactly 5 bytes, so asking for 6 fails.
    EXPECT_FALSE(IsPassThroughPackBits(clean, 6));
    const std::vector<uint8_t> cutOff = {3, 'a'};  // literal of 4 with 1 byte left
    EXPECT_FALSE(IsPassThroughPackBits(cutOff, 4));
    // Decoding keeps the one byte that is available of a truncated literal instead of failing.
    EXPECT_EQ(DecodePackBits(cutOff, 100), Bytes("a"));
    const std::vector<uint8_t> longRun = {0x81, 'x'};  // 128 copies
    // The second argument caps the output, so the 128-byte run stops after 5.
    EXPECT_EQ(DecodePackBits(longRun, 5), Bytes("xxxxx"));
}

TEST(TiffPackBits, StripWithNoOpHeaderIsDecodedNotPassedThrough) {
    // 4 x 1 grey page; its strip uses the 0x80 header, which a PDF run-length filter would
    // read as end of data.
    std::vector<uint8_t> f = {'I', 'I', 42, 0, 8, 0, 0, 0, 7, 0};
    // Appends one 12-byte directory entry with count 1, with the value stored little-endian in the
    // low two bytes of the value field.
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
        f.insert(f.end(), {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8),
                           static_cast<uint8_t>(type), 0, 1, 0, 0, 0, static_cast<uint8_t>(value),
                           static_cast<uint8_t>(value >> 8), 0, 0});
    };
    // 0x80 is skipped, then 0xFD (-3) repeats 9 four times, filling the 4 x 1 page.
    const std::vector<uint8_t> strip = {0x80, 0xFD, 9};
    entry(256, 3, 4);
    entry(257, 3, 1);
    entry(258, 3, 8);
    entry(259, 3, 32773);
    entry(262, 3, 1);
    // The strip starts after the 8-byte header, the 2-byte entry count, seven 12-byte entries and
    // the 4-byte next-directory offset: 8 + 2 + 84 + 4 = 98, where the strip bytes are appended.
    entry(273, 4, 8 + 2 + 7 * 12 + 4);
    entry(279, 4, static_cast<uint32_t>(strip.size()));
    f.insert(f.end(), {0, 0, 0, 0});
    f.insert(f.end(), strip.begin(), strip.end());
    ImageResult r = ReadImageXObject(f);
    ASSERT_TRUE(r.ok()) << r.error();
    // An empty filter means the decoded samples are stored, not the PackBits stream.
    EXPECT_EQ(r.image().filter, "");
    EXPECT_EQ(r.image().data, (std::vector<uint8_t>{9, 9, 9, 9}));
}

// Every prefix and many corrupted copies of real files must give a result, never a crash.
TEST(ImageReader, TruncatedAndCorruptedFilesAreHandled) {
    const std::string pic = test::kPicture;
    const std::pair<const char*, std::string> fixtures[] = {
        {"h.png", pic + " -depth 8 -interlace PNG"},
        {"h.bmp", pic + " -colors 16 -compress RLE"},
        {"h8.bmp", pic + " -colors 100 -compress RLE"},
        {"h.gif", pic + " -colors 64 -interlace GIF"},
        {"h.tif", pic + " -depth 8 -compress LZW -define tiff:predictor=2"},
        {"hg4.tif", pic + " -monochrome -depth 1 -compress Group4"},
        {"h.jpg", pic},
    };
    ImageLimits limits;
    // A cap of 2^20 pixels, far above the 37x23 picture, bounds what a corrupted size field can
    // make the reader accept.
    limits.maxPixels = 1u << 20;
    for (const auto& [name, args] : fixtures) {
        SCOPED_TRACE(name);
        auto bytes = test::ReadBytes(test::Magick(std::string("hostile_") + name, args));
        ASSERT_GT(bytes.size(), 100u);
        ASSERT_TRUE(ReadImageXObject(bytes, 1, limits).ok());
        size_t failures = 0;
        // The step is 1 + n/16: every length from 0 to 16, then 18, 20 and so on, so the steps
        // grow with n and long files need few cuts; n = 0 tries the empty input.
        for (size_t n = 0; n < bytes.size(); n += 1 + n / 16) {
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
            ImageResult r = ReadImageXObject(cut, 1, limits);
            if (!r.ok()) {
                ++failures;
                EXPECT_FALSE(r.error().empty());
            }
        }
        // At least one prefix must be refused.
        EXPECT_GT(failures, 0u);
        uint32_t seed = 12345;
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> copy = bytes;
            for (int k = 0; k < 4; ++k) {
                // A fixed-seed linear congruential step makes the 300 rounds identical on every
                // run; each of the four writes picks a position from the middle bits and a value
                // from the top byte.
                seed = seed * 1103515245 + 12345;
                copy[(seed >> 8) % copy.size()] = static_cast<uint8_t>(seed >> 24);
            }
            ImageResult r = ReadImageXObject(copy, 1, limits);
            if (r.ok()) {
                // Widening to 64 bits keeps width times height from wrapping before the
                // comparison.
                EXPECT_LE(uint64_t{r.image().width} * r.image().height, limits.maxPixels);
            }
        }
    }
}

}  // namespace
}  // namespace pdf
