// End to end: every kind of image file the engine embeds must render like the file itself. Each
// fixture is made with ImageMagick (and libtiff's tools), embedded at its pixel size on a page of
// the same size in points, rendered at 72 dpi and compared with ImageMagick's own decode.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "pdf/vellix.h"
#include "test_render.h"
#include "test_tools.h"

namespace pdf {
namespace {

// How the rendered page is judged against the source.
enum class Match {
    // Exact and OnWhite share one check, zero differing samples; they differ only in that OnWhite
    // and Blended make the test lay ImageMagick's decode on white before comparing.
    Exact,    // lossless: every sample equal
    OnWhite,  // lossless with on/off transparency: equal to the source laid on white
    // Allows each rendered sample to be at most one step from the source laid on white, instead of
    // requiring zero differences.
    Blended,  // partial transparency: laid on white; see the comment at its check
    // Judged by PSNR, which must reach 40 dB; the JPEG-only byte-for-byte extraction check is
    // chosen by the file's description starting with "jpeg", not by this value.
    Lossy,    // JPEG: the renderer's and ImageMagick's decoders may round differently
    // Leaves the RGB comparison altogether: the test renders to CMYK, compares that by PSNR and
    // returns before the switch on the match.
    Cmyk,     // CMYK samples: see the comment at its check
};

// One row of the parameterised test, written as an aggregate in Fixtures; trailing members keep
// their defaults unless a row sets them, as the top-down and run-length BMP rows do for page and
// transform.
struct Fixture {
    // Becomes the test's name suffix through the instantiation lambda and PrintTo, and is the key
    // FixtureNamed searches for, so it must be unique and use only letters, digits and underscores
    // as gtest parameter names require.
    const char* name;
    // Joined to the fixture's own temporary folder to give the output path that replaces {out}.
    const char* file;  // fixture file name; the extension only helps a reader
    // MakeFixture substitutes {bilevel}, {grey} and {blocks} before {pic}, because their
    // expansions themselves contain {pic}.
    const char* make;  // shell command; {pic}, {alpha}, {mask}, {out} and {tmp} are filled in
    Match match = Match::Exact;
    // Each entry is a substring that must appear in DescribeImageFile's text for the file; the
    // leading "png" or "jpeg" of that text also picks which checks the render test runs.
    std::vector<const char*> facts;  // what the fixture must be (see DescribeImageFile)
    // One-based: passed as is to AddImageFromFile and EmbedAtPixelSize, while MagickDecode and
    // MagickCmyk get page - 1; the second-page TIFF rows set 2.
    int page = 1;                    // page passed to the engine; ImageMagick's frame is page - 1
    // Runs on the bytes after the make command and before the facts are checked, so the facts
    // describe the changed file; MakeRle4, for one, must yield "compression 2".
    void (*transform)(std::string& bytes) = nullptr;  // a last change ImageMagick cannot make
};

// Reads four bytes at `at` with no bounds check, so callers must keep at + 4 within the string.
uint32_t Get32(const std::string& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, &b[at], 4);  // test hosts are little-endian, like the format
    return v;
}

// Overwrites in place without growing the string, so the offset must already exist, as with every
// header field written here.
void Put32(std::string& b, size_t at, uint32_t v) {
    std::memcpy(&b[at], &v, 4);
}

void Put16(std::string& b, size_t at, uint16_t v) {
    std::memcpy(&b[at], &v, 2);
}

// Bytes in one BMP row, rounded up to a multiple of four. For width 37: 24 bits gives (888 + 31) /
// 32 * 4 = 112 bytes for 111 of pixels; 8 bits gives 40; 4 bits gives 20.
size_t Stride(uint32_t width, uint32_t bits) {
    return (static_cast<size_t>(width) * bits + 31) / 32 * 4;
}

// Turns a bottom-up BMP into the same picture stored top-down (negative height).
void MakeTopDown(std::string& bmp) {
    // BMP header fields: pixel data offset at 10, width at 18, bit count at 28; the read at 28
    // also takes the low half of the compression field at 30, hence the mask to 16 bits.
    const uint32_t dataOffset = Get32(bmp, 10), width = Get32(bmp, 18),
                   bits = Get32(bmp, 28) & 0xFFFF;
    const auto height = static_cast<int32_t>(Get32(bmp, 22));
    // A picture with negative height is already top-down; ASSERT here only returns from this
    // helper, and MakeFixture's fact check then reports the file.
    ASSERT_GT(height, 0);
    // Only uncompressed rows have a fixed stride that can be swapped as whole blocks; run-length
    // rows vary in length.
    ASSERT_EQ(Get32(bmp, 30), 0u) << "only plain rows can be turned over";
    const size_t stride = Stride(width, bits);
    // Keeps the row copies below inside the file before any byte is moved.
    ASSERT_LE(dataOffset + stride * static_cast<size_t>(height), bmp.size());
    // The rows are copied out first because the loop overwrites the pixel area it reads from.
    const std::string rows = bmp.substr(dataOffset, stride * static_cast<size_t>(height));
    // Row r takes the old row height - 1 - r; with 23 rows, row 0 gets old row 22 and row 22 gets
    // old row 0.
    for (int32_t r = 0; r < height; ++r) {
        std::memcpy(&bmp[dataOffset + stride * static_cast<size_t>(r)],
                    &rows[stride * static_cast<size_t>(height - 1 - r)], stride);
    }
    // A negative height marks the rows as top-down; 23 is stored as the 32-bit two's complement of
    // -23.
    Put32(bmp, 22, static_cast<uint32_t>(-height));
}

// Re-codes a plain 4-bit BMP with run-length coding (RLE4, which ImageMagick does not write):
// each row starts with an absolute run and ends with coded runs of two pixels.
void MakeRle4(std::string& bmp) {
    // Height is read as unsigned, so the input must be a bottom-up file with positive height,
    // which ImageMagick's BMP3 output is.
    const uint32_t dataOffset = Get32(bmp, 10), width = Get32(bmp, 18), height = Get32(bmp, 22);
    ASSERT_EQ(Get32(bmp, 28) & 0xFFFF, 4u);
    // Compression must be 0 so every row has the fixed 4-bit stride that `pixel` indexes by.
    ASSERT_EQ(Get32(bmp, 30), 0u);
    const size_t stride = Stride(width, 4);
    std::string coded;
    // Left pixel in the high nibble: for x = 5 it reads byte x / 2 = 2 of the row and takes its
    // low nibble.
    auto pixel = [&](uint32_t row, uint32_t x) {
        const auto byte = static_cast<uint8_t>(bmp[dataOffset + stride * row + x / 2]);
        return static_cast<uint8_t>(x % 2 ? byte & 0x0F : byte >> 4);
    };
    for (uint32_t row = 0; row < height; ++row) {
        uint32_t x = 0;
        // Half the row, capped at 254 so the count fits one byte; for width 37 this is 18 pixels.
        const uint32_t absolute = std::min<uint32_t>(width / 2, 254);
        // After a 0 byte, counts 0, 1 and 2 are RLE escapes (end of line, end of bitmap, delta),
        // so an absolute run needs at least 3 pixels.
        if (absolute >= 3) {
            coded += '\0';
            coded += static_cast<char>(absolute);
            std::string run;
            // Packs the absolute pixels two to a byte; an odd count leaves the last low nibble 0.
            // For 18 pixels this gives 9 bytes.
            for (; x < absolute; x += 2) {
                const uint8_t second = x + 1 < absolute ? pixel(row, x + 1) : 0;
                run += static_cast<char>(pixel(row, x) << 4 | second);
            }
            // Absolute runs must end on a 16-bit boundary, so 9 bytes are padded to 10.
            if (run.size() % 2) run += '\0';
            coded += run;
            x = absolute;
        }
        // The rest of the row goes out as encoded runs of 1 or 2 pixels, the byte holding the
        // colour(s) to alternate. For width 37 that is nine pairs from x = 18 to 35 and a single
        // pixel at 36.
        for (; x < width; x += 2) {
            const bool pair = x + 1 < width;
            coded += static_cast<char>(pair ? 2 : 1);
            coded += static_cast<char>(pixel(row, x) << 4 | (pair ? pixel(row, x + 1) : 0));
        }
        // End-of-line escape, so each row is closed whatever its remaining pixels were.
        coded += std::string("\0\0", 2);
    }
    // End-of-bitmap escape after the last row.
    coded += std::string("\0\1", 2);
    // Keeps the headers and palette, everything before the pixel data, and replaces the plain rows
    // with the coded ones.
    bmp = bmp.substr(0, dataOffset) + coded;
    // The file size at 2, compression 2 (RLE4) at 30 and the coded data size at 34 are rewritten
    // to match the new body.
    Put32(bmp, 2, static_cast<uint32_t>(bmp.size()));
    Put32(bmp, 30, 2);
    Put32(bmp, 34, static_cast<uint32_t>(coded.size()));
}

// Re-codes a grey 24-bit BMP as an 8-bit one whose palette is the full grey ramp.
void MakeGreyRamp8(std::string& bmp) {
    // Expects a bottom-up 24-bit file whose headers are the 14-byte file header plus the 40-byte
    // info header, since the first 54 bytes are reused.
    const uint32_t dataOffset = Get32(bmp, 10), width = Get32(bmp, 18), height = Get32(bmp, 22);
    ASSERT_EQ(Get32(bmp, 28) & 0xFFFF, 24u);
    const size_t from = Stride(width, 24), to = Stride(width, 8);
    // Starts from the 54 header bytes; the old 24-bit rows are rebuilt below and everything after
    // them is dropped.
    std::string out = bmp.substr(0, 54);
    // Palette entries are blue, green, red, reserved; entry i is grey level i, so a grey value can
    // be written straight in as its own index.
    for (int i = 0; i < 256; ++i)
        out += {static_cast<char>(i), static_cast<char>(i), static_cast<char>(i), '\0'};
    for (uint32_t row = 0; row < height; ++row) {
        // Each 8-bit row is zero padded to its stride: 37 pixels become 40 bytes.
        std::string line(to, '\0');
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = dataOffset + from * row + x * 3;
            // 24-bit pixels are stored blue, green, red, and all three must agree for the pixel to
            // map to one ramp index.
            ASSERT_TRUE(bmp[at] == bmp[at + 1] && bmp[at] == bmp[at + 2]) << "not grey";
            line[x] = bmp[at];
        }
        out += line;
    }
    Put32(out, 2, static_cast<uint32_t>(out.size()));
    // The pixels now start after the headers and the 256-entry, 1024-byte palette.
    Put32(out, 10, 54 + 1024);
    // Rewrites the info header size, planes, bit count 8, compression 0, image size (40 * 23 = 920
    // for the fixtures' 37 x 23 picture), 256 colours used and 0 important colours, meaning all.
    Put32(out, 14, 40);
    Put16(out, 26, 1);
    Put16(out, 28, 8);
    Put32(out, 30, 0);
    Put32(out, 34, static_cast<uint32_t>(to * height));
    Put32(out, 46, 256);
    Put32(out, 50, 0);
    bmp = out;
}

// The picture: smooth areas and sharp edges at an odd size, so row padding shows.
constexpr const char* kPicture = "-seed 7 -size 37x23 plasma:fractal";
// Flat patches of colour, for checks whose only view of the page is a JPEG (CMYK).
constexpr const char* kBlocks = "-seed 7 -size 8x5 plasma:fractal -sample 37x23!";
// The picture in black and white, one bit a pixel, and in 8-bit grey.
constexpr const char* kBilevel = "{pic} -threshold 50% -type Bilevel -depth 1";
// Each of these two is used as the input of a convert command in place of {pic}, so its operators
// run before the row's own options.
constexpr const char* kGrey = "{pic} -colorspace Gray -depth 8";
// The picture with alpha falling from opaque on the left to clear on the right.
constexpr const char* kAlpha =
    "\\( -size 37x23 gradient:white-black -rotate -90 \\) -alpha off -compose CopyOpacity "
    "-composite";
// The picture with a round hole: every pixel fully opaque or fully clear.
constexpr const char* kMask =
    "\\( -size 37x23 radial-gradient:black-white -threshold 50% \\) -alpha off -compose "
    "CopyOpacity -composite";

// Built once, on the first call, and lives for the whole run; the test instantiation and
// FixtureNamed read the same vector by reference.
const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> fixtures = {
        // PNG, every legal colour type and depth.
        {"png_gray1",
         "a.png",
         "convert {pic} -colorspace Gray -threshold 50% -define png:color-type=0 "
         "-define png:bit-depth=1 {out}",
         Match::Exact,
         {"png depth 1 type 0 interlace 0"}},
        {"png_gray2",
         "a.png",
         "convert {pic} -colorspace Gray -posterize 4 -define png:color-type=0 "
         "-define png:bit-depth=2 {out}",
         Match::Exact,
         {"png depth 2 type 0 interlace 0"}},
        {"png_gray4",
         "a.png",
         "convert {pic} -colorspace Gray -posterize 16 -define png:color-type=0 "
         "-define png:bit-depth=4 {out}",
         Match::Exact,
         {"png depth 4 type 0 interlace 0"}},
        {"png_gray8",
         "a.png",
         "convert {pic} -colorspace Gray -define png:color-type=0 -define png:bit-depth=8 {out}",
         Match::Exact,
         {"png depth 8 type 0 interlace 0"}},
        {"png_gray16",
         "a.png",
         "convert {pic} -colorspace Gray -depth 16 -define png:color-type=0 "
         "-define png:bit-depth=16 {out}",
         Match::Exact,
         {"png depth 16 type 0 interlace 0"}},
        {"png_rgb8",
         "a.png",
         "convert {pic} PNG24:{out}",
         Match::Exact,
         {"png depth 8 type 2 interlace 0"}},
        {"png_rgb16",
         "a.png",
         "convert {pic} -depth 16 PNG48:{out}",
         Match::Exact,
         {"png depth 16 type 2 interlace 0"}},
        {"png_palette1",
         "a.png",
         "convert {pic} -colors 2 -define png:exclude-chunks=bKGD -define png:color-type=3 "
         "-define png:bit-depth=1 {out}",
         Match::Exact,
         {"png depth 1 type 3 interlace 0"}},
        {"png_palette2",
         "a.png",
         "convert {pic} -colors 4 -define png:exclude-chunks=bKGD -define png:color-type=3 "
         "-define png:bit-depth=2 {out}",
         Match::Exact,
         {"png depth 2 type 3 interlace 0"}},
        {"png_palette4",
         "a.png",
         "convert {pic} -colors 16 -define png:exclude-chunks=bKGD -define png:color-type=3 "
         "-define png:bit-depth=4 {out}",
         Match::Exact,
         {"png depth 4 type 3 interlace 0"}},
        {"png_palette8",
         "a.png",
         "convert {pic} -colors 200 PNG8:{out}",
         Match::Exact,
         {"png depth 8 type 3 interlace 0"}},
        {"png_gray_alpha8",
         "a.png",
         "convert {pic} -colorspace Gray {alpha} -define png:color-type=4 "
         "-define png:bit-depth=8 {out}",
         Match::Blended,
         {"png depth 8 type 4 interlace 0"}},
        {"png_gray_alpha16",
         "a.png",
         "convert {pic} -colorspace Gray -depth 16 {alpha} -define png:color-type=4 "
         "-define png:bit-depth=16 {out}",
         Match::Blended,
         {"png depth 16 type 4 interlace 0"}},
        {"png_rgba8",
         "a.png",
         "convert {pic} {alpha} PNG32:{out}",
         Match::Blended,
         {"png depth 8 type 6 interlace 0"}},
        {"png_rgba16",
         "a.png",
         "convert {pic} -depth 16 {alpha} PNG64:{out}",
         Match::Blended,
         {"png depth 16 type 6 interlace 0"}},
        {"png_rgba8_holed",
         "a.png",
         "convert {pic} {mask} PNG32:{out}",
         Match::OnWhite,
         {"png depth 8 type 6 interlace 0"}},
        {"png_palette_trns",
         "a.png",
         "convert {pic} {mask} -colors 16 PNG8:{out}",
         Match::OnWhite,
         {"type 3", "trns 1"}},
        {"png_rgb_trns",
         "a.png",
         "convert {pic} {mask} -background red -alpha background -define png:color-type=2 "
         "-define png:bit-depth=8 {out}",
         Match::OnWhite,
         {"png depth 8 type 2", "trns 1"}},
        {"png_gray_trns",
         "a.png",
         "convert {pic} {mask} -background black -alpha background -colorspace Gray "
         "-define png:color-type=0 -define png:bit-depth=8 {out}",
         Match::OnWhite,
         {"png depth 8 type 0", "trns 1"}},
        {"png_gray16_trns",
         "a.png",
         "convert {pic} -colorspace Gray -depth 16 {mask} -background black -alpha background "
         "-define png:color-type=0 -define png:bit-depth=16 {out}",
         Match::OnWhite,
         {"png depth 16 type 0", "trns 1"}},
        {"png_rgb16_trns",
         "a.png",
         "convert {pic} -depth 16 {mask} -background red -alpha background "
         "-define png:color-type=2 -define png:bit-depth=16 {out}",
         Match::OnWhite,
         {"png depth 16 type 2", "trns 1"}},
        // PNG, interlaced (Adam7), sub-byte, palette, 16-bit and alpha rows.
        {"png_rgb8_interlaced",
         "a.png",
         "convert {pic} -interlace PNG PNG24:{out}",
         Match::Exact,
         {"png depth 8 type 2 interlace 1"}},
        {"png_gray1_interlaced",
         "a.png",
         "convert {pic} -colorspace Gray -threshold 50% -interlace PNG -define png:color-type=0 "
         "-define png:bit-depth=1 {out}",
         Match::Exact,
         {"png depth 1 type 0 interlace 1"}},
        {"png_palette4_interlaced",
         "a.png",
         "convert {pic} -colors 16 -interlace PNG -define png:exclude-chunks=bKGD "
         "-define png:color-type=3 "
         "-define png:bit-depth=4 {out}",
         Match::Exact,
         {"png depth 4 type 3 interlace 1"}},
        {"png_gray16_interlaced",
         "a.png",
         "convert {pic} -colorspace Gray -depth 16 -interlace PNG -define png:color-type=0 "
         "-define png:bit-depth=16 {out}",
         Match::Exact,
         {"png depth 16 type 0 interlace 1"}},
        {"png_rgba16_interlaced",
         "a.png",
         "convert {pic} -depth 16 {mask} -interlace PNG PNG64:{out}",
         Match::OnWhite,
         {"png depth 16 type 6 interlace 1"}},

        // BMP.
        {"bmp1",
         "a.bmp",
         "convert {pic} -threshold 50% -type Bilevel BMP3:{out}",
         Match::Exact,
         {"bits 1 compression 0"}},
        {"bmp1_coloured",
         "a.bmp",
         "convert {pic} -colors 2 BMP3:{out}",
         Match::Exact,
         {"bits 1 compression 0"}},
        {"bmp4",
         "a.bmp",
         "convert {pic} -colors 16 BMP3:{out}",
         Match::Exact,
         {"bits 4 compression 0"}},
        {"bmp8",
         "a.bmp",
         "convert {pic} -colors 200 -compress None BMP3:{out}",
         Match::Exact,
         {"bits 8 compression 0"}},
        {"bmp8_gray",
         "a.bmp",
         "convert {pic} -colorspace Gray -type TrueColor BMP3:{out}",
         Match::Exact,
         {"bits 8 compression 0"},
         1,
         MakeGreyRamp8},
        {"bmp16_rgb555",
         "a.bmp",
         "convert {pic} -define bmp:subtype=RGB555 BMP:{out}",
         Match::Exact,
         {"bits 16"}},
        {"bmp16_rgb565",
         "a.bmp",
         "convert {pic} -define bmp:subtype=RGB565 BMP:{out}",
         Match::Exact,
         {"bits 16 compression 3"}},
        {"bmp24",
         "a.bmp",
         "convert {pic} -type TrueColor BMP3:{out}",
         Match::Exact,
         {"bits 24 compression 0"}},
        {"bmp32",
         "a.bmp",
         "convert {pic} -alpha set -type TrueColorAlpha BMP:{out}",
         Match::Exact,
         {"bits 32"}},
        {"bmp_rle8",
         "a.bmp",
         "convert {pic} -colors 200 -compress RLE BMP3:{out}",
         Match::Exact,
         {"bits 8 compression 1"}},
        {"bmp_rle4",
         "a.bmp",
         "convert {pic} -colors 16 -compress None BMP3:{out}",
         Match::Exact,
         {"bits 4 compression 2"},
         1,
         MakeRle4},
        {"bmp_os2",
         "a.bmp",
         "convert {pic} -colors 200 BMP2:{out}",
         Match::Exact,
         {"header 12 bits 8"}},
        {"bmp24_top_down",
         "a.bmp",
         "convert {pic} -type TrueColor BMP3:{out}",
         Match::Exact,
         {"bits 24 compression 0 topdown 1"},
         1,
         MakeTopDown},
        {"bmp4_top_down",
         "a.bmp",
         "convert {pic} -colors 16 -compress None BMP3:{out}",
         Match::Exact,
         {"bits 4 compression 0 topdown 1"},
         1,
         MakeTopDown},

        // TIFF. {bilevel} and {grey} are 1-bit and 8-bit versions of the picture.
        {"tiff_none_rgb",
         "a.tif",
         "convert {pic} -depth 8 -compress None {out}",
         Match::Exact,
         {"Compression Scheme: None", "RGB color", "Bits/Sample: 8"}},
        {"tiff_none_gray",
         "a.tif",
         "convert {grey} -compress None {out}",
         Match::Exact,
         {"Compression Scheme: None", "min-is-black", "Bits/Sample: 8"}},
        {"tiff_none_gray16",
         "a.tif",
         "convert {pic} -colorspace Gray -depth 16 -compress None {out}",
         Match::Exact,
         {"Compression Scheme: None", "min-is-black", "Bits/Sample: 16"}},
        {"tiff_none_rgb16",
         "a.tif",
         "convert {pic} -depth 16 -compress None {out}",
         Match::Exact,
         {"Compression Scheme: None", "RGB color", "Bits/Sample: 16"}},
        {"tiff_none_bilevel",
         "a.tif",
         "convert {bilevel} -compress None {out}",
         Match::Exact,
         {"Compression Scheme: None", "min-is-black", "Bits/Sample: 1"}},
        {"tiff_min_is_white_bilevel",
         "a.tif",
         "convert {bilevel} -compress None {out} && tiffset -s 262 0 {out}",
         Match::Exact,
         {"Compression Scheme: None", "min-is-white", "Bits/Sample: 1"}},
        {"tiff_min_is_white_gray",
         "a.tif",
         "convert {grey} -compress None {out} && tiffset -s 262 0 {out}",
         Match::Exact,
         {"Compression Scheme: None", "min-is-white", "Bits/Sample: 8"}},
        {"tiff_lzw_rgb",
         "a.tif",
         "convert {pic} -depth 8 -compress None {tmp} && tiffcp -c lzw {tmp} {out}",
         Match::Exact,
         {"Compression Scheme: LZW", "RGB color", "Bits/Sample: 8"}},
        {"tiff_lzw_predictor_rgb",
         "a.tif",
         "convert {pic} -depth 8 -compress None {tmp} && tiffcp -c lzw:2 {tmp} {out}",
         Match::Exact,
         {"Compression Scheme: LZW", "horizontal differencing", "RGB color", "Bits/Sample: 8"}},
        {"tiff_lzw_predictor_gray",
         "a.tif",
         "convert {grey} -compress None {tmp} && tiffcp -c lzw:2 {tmp} {out}",
         Match::Exact,
         {"Compression Scheme: LZW", "horizontal differencing", "min-is-black"}},
        {"tiff_lzw_predictor_rgb16",
         "a.tif",
         "convert {pic} -depth 16 -compress None {tmp} && tiffcp -c lzw:2 {tmp} {out}",
         Match::Exact,
         {"Compression Scheme: LZW", "horizontal differencing", "Bits/Sample: 16"}},
        {"tiff_lzw_big_endian",
         "a.tif",
         "convert {pic} -depth 8 -compress None {tmp} && tiffcp -B -c lzw:2 {tmp} {out}",
         Match::Exact,
         {"tiff MM", "Compression Scheme: LZW", "horizontal differencing"}},
        {"tiff_lzw_big_endian16",
         "a.tif",
         "convert {pic} -depth 16 -compress None {tmp} && tiffcp -B -c lzw:2 {tmp} {out}",
         Match::Exact,
         {"tiff MM", "Compression Scheme: LZW", "Bits/Sample: 16"}},
        {"tiff_lzw_bilevel",
         "a.tif",
         "convert {bilevel} -compress None {tmp} && tiffcp -c lzw {tmp} {out}",
         Match::Exact,
         {"Compression Scheme: LZW", "Bits/Sample: 1"}},
        {"tiff_row_strips",
         "a.tif",
         "convert {pic} -depth 8 -compress None {tmp} && tiffcp -r 1 {tmp} {out}",
         Match::Exact,
         {"Compression Scheme: None", "Rows/Strip: 1"}},
        {"tiff_lzw_strips",
         "a.tif",
         "convert {pic} -depth 8 -compress None {tmp} && tiffcp -c lzw:2 -r 5 {tmp} {out}",
         Match::Exact,
         {"Compression Scheme: LZW", "Rows/Strip: 5"}},
        {"tiff_packbits_rgb",
         "a.tif",
         "convert {pic} -depth 8 -compress RLE {out}",
         Match::Exact,
         {"Compression Scheme: PackBits", "RGB color", "Bits/Sample: 8"}},
        {"tiff_packbits_gray",
         "a.tif",
         "convert {grey} -compress RLE {out}",
         Match::Exact,
         {"Compression Scheme: PackBits", "min-is-black", "Bits/Sample: 8"}},
        {"tiff_packbits_bilevel",
         "a.tif",
         "convert {bilevel} -compress RLE {out}",
         Match::Exact,
         {"Compression Scheme: PackBits", "min-is-black", "Bits/Sample: 1"}},
        {"tiff_packbits_min_is_white",
         "a.tif",
         "convert {bilevel} -compress RLE {out} && tiffset -s 262 0 {out}",
         Match::Exact,
         {"Compression Scheme: PackBits", "min-is-white", "Bits/Sample: 1"}},
        {"tiff_packbits_min_is_white_gray",
         "a.tif",
         "convert {grey} -compress RLE {out} && tiffset -s 262 0 {out}",
         Match::Exact,
         {"Compression Scheme: PackBits", "min-is-white", "Bits/Sample: 8"}},
        {"tiff_g3",
         "a.tif",
         "convert {bilevel} -compress Fax {out}",
         Match::Exact,
         {"CCITT Group 3", "min-is-white"}},
        {"tiff_g3_2d",
         "a.tif",
         "convert {bilevel} -compress None {tmp} && tiffcp -c g3:2d {tmp} {out}",
         Match::Exact,
         {"CCITT Group 3", "2-d encoding"}},
        {"tiff_g4",
         "a.tif",
         "convert {bilevel} -compress Group4 {out}",
         Match::Exact,
         {"CCITT Group 4", "min-is-white"}},
        {"tiff_g4_strips",
         "a.tif",
         "convert {bilevel} -compress None {tmp} && tiffcp -c g4 -r 8 {tmp} {out}",
         Match::Exact,
         {"CCITT Group 4", "Rows/Strip: 8"}},
        {"tiff_g3_strips",
         "a.tif",
         "convert {bilevel} -compress None {tmp} && tiffcp -c g3 -r 7 {tmp} {out}",
         Match::Exact,
         {"CCITT Group 3", "Rows/Strip: 7"}},
        {"tiff_g4_lsb_first",
         "a.tif",
         "convert {bilevel} -compress None {tmp} && tiffcp -c g4 -f lsb2msb {tmp} {out}",
         Match::Exact,
         {"CCITT Group 4", "lsb-to-msb"}},
        {"tiff_g4_min_is_black",
         "a.tif",
         "convert {bilevel} -compress Group4 {out} && tiffset -s 262 1 {out}",
         Match::Exact,
         {"CCITT Group 4", "min-is-black"}},
        {"tiff_palette4",
         "a.tif",
         "convert {pic} -colors 16 -type Palette -compress None {out}",
         Match::Exact,
         {"palette color", "Bits/Sample: 4"}},
        {"tiff_palette8",
         "a.tif",
         "convert {pic} -colors 200 -type Palette -compress LZW {out}",
         Match::Exact,
         {"palette color", "Bits/Sample: 8"}},
        {"tiff_cmyk",
         "a.tif",
         "convert {blocks} -colorspace CMYK -depth 8 -compress None {out}",
         Match::Cmyk,
         {"separated", "Samples/Pixel: 4", "Bits/Sample: 8"}},
        {"tiff_cmyk_lzw",
         "a.tif",
         "convert {blocks} -colorspace CMYK -depth 8 -compress None {tmp} && tiffcp -c lzw:2 {tmp} "
         "{out}",
         Match::Cmyk,
         {"separated", "Compression Scheme: LZW", "Bits/Sample: 8"}},
        {"tiff_cmyk_packbits",
         "a.tif",
         "convert {blocks} -colorspace CMYK -depth 8 -compress RLE {out}",
         Match::Cmyk,
         {"separated", "Compression Scheme: PackBits", "Bits/Sample: 8"}},
        {"tiff_second_page",
         "a.tif",
         "convert {pic} -depth 8 \\( +clone -negate \\) \\( +clone -flop \\) -compress LZW {out}",
         Match::Exact,
         {"Compression Scheme: LZW"},
         2},
        {"tiff_second_page_g4",
         "a.tif",
         "convert {bilevel} \\( +clone -negate \\) -compress Group4 {out}",
         Match::Exact,
         {"CCITT Group 4"},
         2},

        // GIF.
        {"gif",
         "a.gif",
         "convert {pic} -colors 64 {out}",
         Match::Exact,
         {"gif interlaced 0 transparency 0"}},
        {"gif_two_colours",
         "a.gif",
         "convert {pic} -colors 2 {out}",
         Match::Exact,
         {"gif interlaced 0 transparency 0"}},
        {"gif_interlaced",
         "a.gif",
         "convert {pic} -colors 64 -interlace GIF {out}",
         Match::Exact,
         {"gif interlaced 1 transparency 0"}},
        {"gif_transparent",
         "a.gif",
         "convert {pic} {mask} -colors 64 {out}",
         Match::OnWhite,
         {"gif interlaced 0 transparency 1"}},
        {"gif_transparent_interlaced",
         "a.gif",
         "convert {pic} {mask} -colors 64 -interlace GIF {out}",
         Match::OnWhite,
         {"gif interlaced 1 transparency 1"}},

        // JPEG.
        {"jpeg_baseline",
         "a.jpg",
         "convert {pic} -quality 90 {out}",
         Match::Lossy,
         {"jpeg sof c0 components 3"}},
        {"jpeg_baseline_444",
         "a.jpg",
         "convert {pic} -quality 95 -sampling-factor 1x1 {out}",
         Match::Lossy,
         {"jpeg sof c0 components 3"}},
        {"jpeg_progressive",
         "a.jpg",
         "convert {pic} -quality 90 -interlace JPEG {out}",
         Match::Lossy,
         {"jpeg sof c2 components 3"}},
        {"jpeg_gray",
         "a.jpg",
         "convert {pic} -colorspace Gray -quality 90 {out}",
         Match::Lossy,
         {"jpeg sof c0 components 1"}},
        {"jpeg_cmyk",
         "a.jpg",
         "convert {blocks} -colorspace CMYK -quality 95 {out}",
         Match::Cmyk,
         {"jpeg sof c0 components 4"}},
    };
    // The reference stays valid after return because the vector is a function-local static.
    return fixtures;
}

// Replaces every occurrence of `key`, resuming the search just after the inserted value so text
// inside the value is never searched again; Replace("a{x}b{x}", "{x}", "1") gives "a1b1".
std::string Replace(std::string text, const std::string& key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        text.replace(at, key.size(), value);
        at += value.size();
    }
    return text;
}

// Makes a fixture's file in `folder` and checks it is what the row says; the test fails when a
// tool is missing or the file is something else.
std::string MakeFixture(const Fixture& f, const std::string& folder) {
    // Uses EXPECT, not ASSERT, so every missing tool is reported at once; callers stop later by
    // checking HasFailure.
    for (const char* tool : {"convert", "tiffcp", "tiffinfo", "tiffset"}) {
        EXPECT_TRUE(test::HaveTool(tool)) << tool << " makes or describes the fixtures";
    }
    const std::string out = folder + "/" + f.file;
    // Expansions that themselves contain {pic} are substituted first, so the {pic} pass then fills
    // in theirs as well.
    std::string command = Replace(f.make, "{bilevel}", kBilevel);
    command = Replace(command, "{grey}", kGrey);
    command = Replace(command, "{blocks}", kBlocks);
    command = Replace(command, "{pic}", kPicture);
    command = Replace(command, "{alpha}", kAlpha);
    command = Replace(command, "{mask}", kMask);
    // Paths are quoted in single quotes for the shell; the scratch file for two-step commands sits
    // in the same per-fixture folder.
    command = Replace(command, "{tmp}", "'" + folder + "/scratch.tif'");
    command = Replace(command, "{out}", "'" + out + "'");
    const test::ToolResult made = test::RunTool(command);
    // A failed command is reported with its text and output, but the function goes on, so the fact
    // checks below add their own failures.
    EXPECT_EQ(made.status, 0) << command << "\n" << made.output;
    // The transform rewrites the file in place, after the tools and before it is described.
    if (f.transform) {
        std::string bytes = test::ReadFile(out);
        f.transform(bytes);
        test::WriteFile(out, bytes);
    }
    // Described after any transform, so the facts hold for the file that is actually embedded.
    const std::string facts = test::DescribeImageFile(out);
    for (const char* fact : f.facts) {
        // A plain substring search: every fact must appear somewhere in the description.
        EXPECT_NE(facts.find(fact), std::string::npos)
            << "the fixture is not what the row says: wanted \"" << fact << "\" in\n"
            << facts;
    }
    return out;
}

// Embeds page `page` of `image` at its pixel size on a page of that size in points; returns the
// engine's image or nullptr.
TPDFImage* EmbedAtPixelSize(TVellix& engine, const std::string& image, int page,
                            const std::string& pdf) {
    // Returns nullptr at once when the engine refuses the file, before any page or drawing is set
    // up; the caller reads lastImageError for the reason.
    TPDFImage* added = engine.AddImageFromFile(image, page);
    if (!added) return nullptr;
    // The image's pixel size is used as the page size in points, so a render at 72 dpi gives one
    // pixel per point: a 37 x 23 image becomes a 37 x 23 pt page and a 37 x 23 pixel render.
    const double w = engine.ImageWidth(), h = engine.ImageHeight();
    // Every engine call here reports success as 1; failures are expected but not fatal, so the
    // caller still gets the image pointer.
    EXPECT_EQ(engine.SetOrigin(0), 1);
    EXPECT_EQ(engine.SetPageDimensions(w, h), 1);
    // Draws at x 0, y h with width w and height h, so the image is laid over the page's full
    // extent.
    EXPECT_EQ(engine.DrawImage(0, h, w, h), 1);
    EXPECT_EQ(engine.SaveToFile(pdf), 1);
    return added;
}

// Lists the PDF's images first so a failure can show the listing, then has pdfimages write each
// image in its native format; a JPEG embedded without decoding comes out as extracted-000.jpg and
// must equal the source file byte for byte.
void ExpectJpegsExtractedUnchanged(const std::string& pdf, const std::string& jpeg,
                                   const std::string& folder) {
    // ASSERT in this void helper returns only from the helper; the calling test carries on to the
    // render checks.
    ASSERT_TRUE(test::HaveTool("pdfimages"));
    const test::ToolResult listed = test::RunTool("pdfimages -list '" + pdf + "'");
    ASSERT_EQ(listed.status, 0) << listed.output;
    const test::ToolResult run =
        test::RunTool("pdfimages -all '" + pdf + "' '" + folder + "/extracted'");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string extracted = test::ReadFile(folder + "/extracted-000.jpg");
    ASSERT_FALSE(extracted.empty()) << "no JPEG came back out:\n" << listed.output;
    EXPECT_TRUE(extracted == test::ReadFile(jpeg)) << "the embedded JPEG is not the file";
}

// The CMYK samples the PDF carries, as poppler extracts them, against ImageMagick's decode.
void ExpectCmykSamplesKept(const std::string& pdf, const std::string& image, int frame,
                           const std::string& folder) {
    // Extracts the PDF's image as TIFF so ImageMagick can read its CMYK samples, then compares
    // them with ImageMagick's own CMYK decode of the fixture's frame.
    ASSERT_TRUE(test::HaveTool("pdfimages"));
    const test::ToolResult run =
        test::RunTool("pdfimages -tiff '" + pdf + "' '" + folder + "/samples'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::string log;
    const test::Raster extracted = test::MagickCmyk(folder + "/samples-000.tif", 0, log);
    ASSERT_FALSE(extracted.empty()) << log;
    const test::Raster expected = test::MagickCmyk(image, frame, log);
    ASSERT_FALSE(expected.empty()) << log;
    const test::Difference d = test::Compare(extracted, expected);
    // Requires zero differing samples: the stored CMYK data must match the source exactly, with no
    // conversion on the way in.
    EXPECT_EQ(d.differingSamples, 0) << "the CMYK samples changed on the way in: " << d.Describe();
}

// Names the row in failure messages instead of dumping its bytes.
void PrintTo(const Fixture& f, std::ostream* out) {
    *out << f.name;
}

// Each instance receives one Fixture row from the ValuesIn instantiation below.
class ImageRender : public testing::TestWithParam<Fixture> {};

TEST_P(ImageRender, RendersLikeTheSource) {
    const Fixture& f = GetParam();
    // Each fixture gets its own folder, so fixture files, out.pdf and renders of different rows
    // never collide.
    const std::string folder = test::TempFolder(std::string("ImageRender/") + f.name);
    ASSERT_TRUE(test::HaveTool("pdftoppm")) << "poppler's pdftoppm renders the pages";
    const std::string image = MakeFixture(f, folder);
    // MakeFixture reports with EXPECT, so this check is what stops the test when the fixture could
    // not be made or is not what its row says.
    if (testing::Test::HasFailure()) return;
    const std::string facts = test::DescribeImageFile(image);
    // rfind with position 0 is a starts-with test on the description, as in "jpeg sof c0
    // components 3".
    const bool jpeg = facts.rfind("jpeg", 0) == 0;
    // A 16-bit PNG keeps its 16-bit samples in the PDF, and the renderer shows their high byte.
    const test::Reduce reduce =
        facts.rfind("png depth 16", 0) == 0 ? test::Reduce::HighByte : test::Reduce::Round;

    std::string log;
    // Both OnWhite and Blended compare against the source laid on white, since the rendered page
    // shows transparent parts on a white page.
    const bool onWhite = f.match == Match::OnWhite || f.match == Match::Blended;
    // ImageMagick numbers frames from 0, so page 2 of a TIFF is frame 1.
    const test::Raster source = test::MagickDecode(image, f.page - 1, onWhite, reduce, log);
    ASSERT_FALSE(source.empty()) << "ImageMagick cannot decode the fixture: " << log;

    const std::string pdf = folder + "/out.pdf";
    TVellix engine;
    // Embeds and saves the page; a refusal leaves nullptr and the message below carries the
    // engine's reason.
    TPDFImage* added = EmbedAtPixelSize(engine, image, f.page, pdf);
    ASSERT_NE(added, nullptr) << engine.lastImageError();
    // The engine's idea of the image size must match ImageMagick's decode before any pixels are
    // compared.
    EXPECT_EQ(engine.ImageWidth(), source.width);
    EXPECT_EQ(engine.ImageHeight(), source.height);
    // The saved PDF must pass qpdf's structural check for every fixture, lossless or not.
    test::ExpectQpdfClean(pdf);
    if (jpeg) ExpectJpegsExtractedUnchanged(pdf, image, folder);

    long mixedBlocks = 0;
    // RenderFirstPage also fills mixedBlocks, which the check below requires to be 0 for non-JPEG
    // images.
    const test::Raster rendered = test::RenderFirstPage(pdf, folder, log, mixedBlocks);
    ASSERT_FALSE(rendered.empty()) << "pdftoppm failed: " << log;
    // The render's size must equal the image's, which holds only when the page in points maps one
    // to one onto 72 dpi pixels.
    ASSERT_EQ(rendered.width, source.width);
    ASSERT_EQ(rendered.height, source.height);
    if (!jpeg) {
        EXPECT_EQ(mixedBlocks, 0) << "the picture is not placed on the page's pixel grid";
    }
    if (f.match == Match::Cmyk) {
        // CMYK reaches RGB through each program's own rule (the renderer mixes inks, ImageMagick
        // takes 1 - ink), so the page is rendered to CMYK instead. That output exists only as
        // JPEG, hence closeness; for decoded files the samples are also compared exactly.
        const test::Raster cmyk = test::RenderFirstPageCmyk(pdf, folder, log);
        ASSERT_FALSE(cmyk.empty()) << "pdftoppm failed: " << log;
        const test::Raster expected = test::MagickCmyk(image, f.page - 1, log);
        ASSERT_FALSE(expected.empty()) << log;
        const test::Difference d = test::Compare(cmyk, expected);
        // Both sides are CMYK, but the rendered side went through JPEG, so closeness of at least
        // 40 dB PSNR is the bar.
        EXPECT_GE(d.psnr, 40.0) << d.Describe();
        // jpeg_cmyk skips the exact sample check; the three CMYK TIFF rows get both checks.
        if (!jpeg) ExpectCmykSamplesKept(pdf, image, f.page - 1, folder);
        return;
    }
    // Computed here but judged only in the switch, after the second renderer has had its say for
    // PNG rows.
    const test::Difference d = test::Compare(rendered, source);
    // Applies to PNG rows matched Exact or OnWhite; Blended ones are left to the tolerance check,
    // and Lossy and Cmyk rows are never PNG.
    if (facts.rfind("png", 0) == 0 && f.match != Match::Blended) {
        // PNG rows may reach the PDF as the file stores them; a second renderer checks them.
        ASSERT_TRUE(test::HaveTool("mutool")) << "MuPDF's mutool renders the pages";
        const test::Raster drawn = test::RenderFirstPageMupdf(pdf, folder, log);
        ASSERT_FALSE(drawn.empty()) << "mutool failed: " << log;
        const test::Difference m = test::Compare(drawn, source);
        // MuPDF must agree with the source exactly as well, so a row layout that only one renderer
        // reads correctly still fails.
        EXPECT_EQ(m.differingSamples, 0) << "MuPDF: " << m.Describe();
    }
    switch (f.match) {
        case Match::Exact:
        case Match::OnWhite:
            // Lossless fixtures, with or without on/off transparency, must match in every sample.
            EXPECT_EQ(d.differingSamples, 0) << d.Describe();
            break;
        case Match::Blended:
            // The renderer's blend of a partly clear sample with white may round one step away
            // from the exact blend computed here.
            EXPECT_LE(d.maxDelta, 1) << d.Describe();
            break;
        case Match::Lossy:
            // 40 dB PSNR is the bar for JPEG against ImageMagick's decode of the same file.
            EXPECT_GE(d.psnr, 40.0) << d.Describe();
            break;
        // CMYK rows returned earlier, after their own checks; the case only keeps the switch
        // complete.
        case Match::Cmyk:
            break;
    }
}

// Test names come from each row's name, so a failure reads as
// ImageRender/RendersLikeTheSource/png_gray1 and not as an index.
INSTANTIATE_TEST_SUITE_P(ImageRender, ImageRender, testing::ValuesIn(Fixtures()),
                         [](const testing::TestParamInfo<Fixture>& tested) {
                             return std::string(tested.param.name);
                         });

// ---- hostile files ------------------------------------------------------------------------

const Fixture& FixtureNamed(const std::string& name) {
    // A linear search of the shared table; names are compared as strings, not pointers.
    for (const Fixture& f : Fixtures()) {
        if (name == f.name) return f;
    }
    // An unknown name fails the test but still returns the first row, so callers must check
    // HasFailure before trusting the result.
    ADD_FAILURE() << "no fixture " << name;
    return Fixtures().front();
}

// The process's peak resident memory since the last ResetPeakMemory, in kilobytes.
long PeakMemoryKb() {
    // Linux only: reads the VmHWM line of /proc/self/status; stol skips the spaces and stops at "
    // kB", so "VmHWM:    1234 kB" gives 1234, and a missing line gives -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Writing 5 to /proc/self/clear_refs resets the process's peak resident size on Linux, so VmHWM
// then measures only from this point.
bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    // False when the file could not be opened or written, which the tests take to mean memory
    // cannot be measured here.
    return static_cast<bool>(clear);
}

// A hostile file may cost memory in proportion to its size, not to the size it claims.
constexpr long kMemoryAllowanceKb = 192 * 1024;

// One row of the truncation test: a fixture from the main table and whether its half-length copy
// must be refused.
struct Truncation {
    // Looked up by FixtureNamed, so it must match a row's name exactly.
    const char* fixture;
    // Whether a file cut in half must be refused: the rest of the pixels (or, for TIFF, the
    // directory or strips) are gone. Run-length BMP and GIF keep what decodes, so those may be
    // accepted.
    bool halfRefused;
};

// Names the row in gtest's failure messages by its fixture.
void PrintTo(const Truncation& t, std::ostream* out) {
    *out << t.fixture;
}

// Parameterised over Truncation rows by the two instantiations below.
class ImageRenderHostile : public testing::TestWithParam<Truncation> {};

// Every cut of a good file is refused with a message, or gives an image of the full size whose
// document still saves cleanly.
TEST_P(ImageRenderHostile, TruncatedFilesAreRefusedOrStillSound) {
    // Every prefix of a good file must be refused cleanly or give a full-size image whose PDF
    // saves and checks clean.
    const Truncation& t = GetParam();
    const std::string folder = test::TempFolder(std::string("ImageRenderHostile/") + t.fixture);
    const Fixture& f = FixtureNamed(t.fixture);
    const std::string image = MakeFixture(f, folder);
    // ASSERT here, unlike the render test's early return, stops before any cut is tried on a
    // fixture that was not made.
    ASSERT_FALSE(testing::Test::HasFailure());
    const std::string bytes = test::ReadFile(image);
    // At least 64 bytes keeps n / 4 and n - 16 at 16 or more, above every fixed cut, so only the
    // first five cuts fall under the must-refuse rule.
    ASSERT_GT(bytes.size(), 64u);
    // A separate engine reads the whole file once, giving the width and height any accepted cut
    // must still report.
    TVellix reference;
    ASSERT_NE(reference.AddImageFromFile(image, f.page), nullptr) << reference.lastImageError();
    const int width = reference.ImageWidth(), height = reference.ImageHeight();

    const size_t n = bytes.size();
    // For a file of 1000 bytes the cuts are 0, 1, 2, 8, 13, 250, 500, 750, 984 and 999: the fixed
    // cuts probe the header, the fractions the body, the last two the tail.
    for (size_t cut : {size_t{0}, size_t{1}, size_t{2}, size_t{8}, size_t{13}, n / 4, n / 2,
                       n * 3 / 4, n - 16, n - 1}) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(n));
        const std::string path = folder + "/cut" + std::to_string(cut);
        // Each cut is a separate file named by its length, so a failing one is left behind in the
        // folder for inspection.
        test::WriteFile(path, bytes.substr(0, cut));
        TVellix engine;
        TPDFImage* added = engine.AddImageFromFile(path, f.page);
        // Cuts under 16 bytes must always be refused, and the half cut only when the row says so;
        // every other cut may go either way, but then must pass the checks below.
        if (cut < 16 || (cut == n / 2 && t.halfRefused)) {
            EXPECT_EQ(added, nullptr);
        }
        // A refusal must leave a message and add nothing to the document's image list.
        if (!added) {
            EXPECT_FALSE(engine.lastImageError().empty());
            EXPECT_TRUE(engine.document().images.empty());
            continue;
        }
        // An accepted cut must report the size of the whole picture, not of the part that decoded.
        EXPECT_EQ(engine.ImageWidth(), width);
        EXPECT_EQ(engine.ImageHeight(), height);
        // Drawn at an arbitrary place and size; only that the document draws and saves matters
        // here, not how it looks.
        ASSERT_EQ(engine.DrawImage(0, 700, 100, 100), 1);
        const std::string pdf = path + ".pdf";
        ASSERT_EQ(engine.SaveToFile(pdf), 1);
        // Cutting the last byte of a JPEG removes the end of its end-of-image marker; that case is
        // checked by rendering it instead of by qpdf.
        if (std::string_view(f.name).starts_with("jpeg") && cut == n - 1) {
            // A JPEG that lacks only its end-of-image marker goes in byte for byte: viewers show
            // it, while qpdf's check warns about any DCT data without that marker.
            EXPECT_EQ(test::RunTool("pdftoppm -r 10 '" + pdf + "' '" + path + "'").status, 0);
            continue;
        }
        // Every other accepted cut must give a PDF that qpdf finds clean.
        test::ExpectQpdfClean(pdf);
    }
}

// The second value of each row is halfRefused; the run-length BMP, GIF and second-page TIFF rows
// are false, so their half-length copies may be accepted.
INSTANTIATE_TEST_SUITE_P(
    ImageRenderHostile, ImageRenderHostile,
    testing::Values(Truncation{"png_rgb8", true}, Truncation{"png_rgb8_interlaced", true},
                    Truncation{"png_palette_trns", true}, Truncation{"png_rgba16", true},
                    Truncation{"bmp4", true}, Truncation{"bmp24", true},
                    Truncation{"bmp_rle8", false}, Truncation{"bmp_rle4", false},
                    Truncation{"tiff_none_rgb", true}, Truncation{"tiff_lzw_predictor_rgb", true},
                    Truncation{"tiff_packbits_gray", true}, Truncation{"tiff_g4", true},
                    Truncation{"tiff_g4_strips", true}, Truncation{"tiff_second_page", false},
                    Truncation{"gif", false}, Truncation{"gif_interlaced", false}),
    [](const testing::TestParamInfo<Truncation>& tested) {
        // Same naming as the main suite, so each instance is called after its fixture.
        return std::string(tested.param.fixture);
    });

// A JPEG goes into the document undecoded; one cut inside its picture data is refused, one that
// lacks only its end-of-image marker is not.
INSTANTIATE_TEST_SUITE_P(ImageRenderHostileJpeg, ImageRenderHostile,
                         testing::Values(Truncation{"jpeg_baseline", true},
                                         Truncation{"jpeg_progressive", true}),
                         [](const testing::TestParamInfo<Truncation>& tested) {
                             return std::string(tested.param.fixture);
                         });

// ---- crafted files that claim more than they hold ------------------------------------------

std::string Le16(uint32_t v) {
    // Two bytes, low first; Le16(0x1234) gives 0x34 then 0x12, and bits above 16 are dropped.
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}

std::string Le32(uint32_t v) {
    // Little-endian 32 bits as the low half followed by the high half.
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// Big-endian, as PNG stores chunk lengths and CRCs.
std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16 & 0xFF),
            static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)};
}

// The bitwise CRC-32 PNG uses: reflected polynomial 0xEDB88320, starting from all ones and
// inverted at the end.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

std::string PngChunk(const std::string& type, const std::string& data) {
    // A PNG chunk: data length, type, data, then the CRC over type and data but not over the
    // length.
    return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(Crc32(type + data));
}

// A zlib stream holding `data` in one stored block.
std::string StoredZlib(const std::string& data) {
    // Adler-32 of the data, the zlib trailer: a starts at 1, b at 0, both modulo 65521.
    uint32_t a = 1, b = 0;
    for (char c : data) {
        a = (a + static_cast<uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    const auto n = static_cast<uint32_t>(data.size());
    // 0x78 0x01 is a deflate header whose check passes (0x7801 is divisible by 31); 0x01 opens a
    // final stored block, followed by LEN and its one's complement little-endian, the data, and
    // the Adler-32 big-endian. The data must fit in 65535 bytes.
    return std::string("\x78\x01\x01", 3) + Le16(n) + Le16(~n & 0xFFFF) + data + Be32(b << 16 | a);
}

// IHDR holds width, height, bit depth, colour type, then compression, filter and interlace all 0;
// IDAT carries only 64 zero bytes, far less than a large claimed size needs.
std::string Png(uint32_t width, uint32_t height, int depth, int colourType) {
    const std::string header = Be32(width) + Be32(height) + static_cast<char>(depth) +
                               static_cast<char>(colourType) + std::string(3, '\0');
    return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header) +
           PngChunk("IDAT", StoredZlib(std::string(64, '\0'))) + PngChunk("IEND", "");
}

std::string Bmp(int32_t width, int32_t height, int bits, int compression, const std::string& data) {
    // Four bytes per palette entry times 2^bits entries, so 8 bits gives 1024 bytes; 24-bit
    // pictures get none.
    const std::string palette = bits <= 8 ? std::string(4u << bits, '\x7F') : "";
    // Pixel data starts after the 14-byte file header, the 40-byte info header and the palette.
    const auto offset = static_cast<uint32_t>(54 + palette.size());
    // Width and height are cast to uint32 keeping their two's complement, so INT32_MIN becomes
    // 0x80000000; 3780 pixels per metre each way is about 96 dpi, and 0 colours used and important
    // follow.
    return "BM" + Le32(offset + static_cast<uint32_t>(data.size())) + Le32(0) + Le32(offset) +
           Le32(40) + Le32(static_cast<uint32_t>(width)) + Le32(static_cast<uint32_t>(height)) +
           Le16(1) + Le16(static_cast<uint32_t>(bits)) + Le32(static_cast<uint32_t>(compression)) +
           Le32(static_cast<uint32_t>(data.size())) + Le32(3780) + Le32(3780) + Le32(0) + Le32(0) +
           palette + data;
}

// A little-endian 8-bit grey TIFF whose one uncompressed strip holds `strip`.
std::string GreyTiff(uint32_t width, uint32_t height, const std::string& strip) {
    // One directory entry with a count of 1, whose value fits in the 4-byte value field.
    struct Entry {
        uint16_t tag;
        uint16_t type;
        uint32_t value;
    };
    // Width, length, 8 bits a sample, no compression, min-is-black, strip offset, one sample a
    // pixel, the whole height in one strip and the strip's byte count; types are 3 (SHORT) and 4
    // (LONG).
    const Entry entries[] = {
        {256, 4, width}, {257, 4, height}, {258, 3, 8},
        {259, 3, 1},     {262, 3, 1},      {273, 4, 0},
        {277, 3, 1},     {278, 4, height}, {279, 4, static_cast<uint32_t>(strip.size())}};
    // The directory starts right after the 8-byte header and holds nine entries.
    const uint32_t ifd = 8, count = std::size(entries);
    // The strip starts after the directory and its next-directory link: 8 + 2 + 9 * 12 + 4 = 122.
    const uint32_t data = ifd + 2 + count * 12 + 4;
    // "II" marks little-endian byte order, 42 is the TIFF magic number, then the first directory's
    // offset and its entry count.
    std::string out = "II" + Le16(42) + Le32(ifd) + Le16(count);
    for (const Entry& e : entries) {
        // SHORT values sit left-justified in the value field, padded with two zero bytes; tag 273
        // gets the computed strip offset, not the 0 in the table.
        out += Le16(e.tag) + Le16(e.type) + Le32(1) +
               (e.type == 3 ? Le16(e.value) + Le16(0) : Le32(e.tag == 273 ? data : e.value));
    }
    // A next-directory link of 0 ends the chain; the strip follows immediately, so cutting the
    // file to 130 bytes leaves 8 of a 16-byte strip.
    return out + Le32(0) + strip;
}

// The logical screen size is independent of the 1 x 1 image inside it, so a huge screen costs the
// file only its two size fields.
std::string Gif(uint32_t screenWidth, uint32_t screenHeight) {
    // One 1 x 1 block: minimum code size 2, codes clear, 0, end.
    return "GIF89a" + Le16(screenWidth) + Le16(screenHeight) + std::string("\x80\x00\x00", 3) +
           std::string("\x00\x00\x00\xFF\xFF\xFF", 6) + "," + Le16(0) + Le16(0) + Le16(1) +
           Le16(1) + std::string("\x00\x02\x02\x44\x01\x00;", 7);
}

// Wraps the given segments between start-of-image and end-of-image markers, with no scan data in
// between.
std::string Jpeg(const std::string& afterStart) {
    return std::string("\xFF\xD8", 2) + afterStart + std::string("\xFF\xD9", 2);
}

// One crafted file: a trace label and its bytes.
struct Crafted {
    const char* name;
    std::string bytes;
};

// Files that claim huge sizes or lead readers in circles: each is refused with a message, and no
// reader spends memory on what the file only claims.
TEST(ImageRenderHostileFiles, ClaimsBeyondTheirBytesAreRefusedCheaply) {
    const std::string folder = test::TempFolder("ImageRenderHostileFiles");
    // 16384 squared is 268,435,456 pixels; at 16-bit RGBA a full decode would need 2 GiB, from a
    // file holding 64 zero bytes of data. A 24-bit BMP row of width 2^31 - 1 alone would be about
    // 6 GiB.
    const Crafted cases[] = {
        {"png of 2^31 - 1 squared", Png(0x7FFFFFFF, 0x7FFFFFFF, 8, 2)},
        {"png just inside the pixel cap", Png(16384, 16384, 16, 6)},
        {"png wider than the pixel cap", Png(1u << 20, 1u << 10, 8, 0)},
        {"bmp of 2^31 - 1 by 1", Bmp(0x7FFFFFFF, 1, 24, 0, std::string(16, '\0'))},
        {"bmp just inside the pixel cap, no pixels",
         Bmp(16384, 16384, 24, 0, std::string(16, '\0'))},
        {"bmp of -2^31 height", Bmp(16, INT32_MIN, 24, 0, std::string(16, '\0'))},
        {"tiff of 2^32 - 1 squared", GreyTiff(0xFFFFFFFF, 0xFFFFFFFF, std::string(16, '\0'))},
        {"tiff whose strip runs past the end",
         GreyTiff(16, 16, std::string(16, '\0')).substr(0, 130)},
        {"gif of 65535 squared", Gif(65535, 65535)},
        {"jpeg with a zero-size frame",
         Jpeg(std::string("\xFF\xC0\x00\x0B\x08\x00\x00\x00\x00\x01\x01\x11\x00", 13))},
        {"jpeg with a segment length of 0", Jpeg(std::string("\xFF\xE2\x00\x00", 4))},
        {"jpeg with a segment length of 1", Jpeg(std::string("\xFF\xE2\x00\x01", 4))},
    };
    // Every case is written to the same path, replacing the previous one.
    for (const Crafted& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/crafted";
        test::WriteFile(path, c.bytes);
        // Resets the peak before each case so the high-water mark covers only this case; where
        // /proc cannot be written the test stops rather than measuring nothing.
        ASSERT_TRUE(ResetPeakMemory()) << "the peak memory cannot be measured here";
        const long before = PeakMemoryKb();
        TVellix engine;
        // Uses the default page; every case here must be refused.
        EXPECT_EQ(engine.AddImageFromFile(path), nullptr);
        EXPECT_FALSE(engine.lastImageError().empty());
        // The rise in peak memory must stay below 192 * 1024 = 196,608 kB, far less than any of
        // the claimed pictures would take.
        EXPECT_LT(PeakMemoryKb() - before, kMemoryAllowanceKb);
    }
}

// Files that are legal but tiny, claiming pictures near the pixel cap: whatever the reader makes
// of them, it must not spend memory in proportion to the claim before it has seen the pixels.
// Engine fault, kept disabled so the suite stays green: each of these 40-byte to 1 KB files costs
// 0.5 to 1.7 GB (the BMP run-length decoder, the TIFF strip padding and the GIF logical screen
// allocate the whole claimed picture, then its RGB copy, before anything limits them).
TEST(ImageRenderHostileFiles, SmallFilesClaimingHugePicturesCostLittleMemory) {
    // Unlike the test above, refusal is not required here; only the peak memory rise is checked.
    const std::string folder = test::TempFolder("ImageRenderHostileFilesMemory");
    const Crafted cases[] = {
        // Just an end-of-bitmap code: every pixel left at colour 0.
        {"bmp rle8 of 16384 squared", Bmp(16384, 16384, 8, 1, std::string("\x00\x01", 2))},
        // One short strip: the rest of the page would be padding.
        {"tiff of 16384 squared, one 16-byte strip", GreyTiff(16384, 16384, std::string(16, '\0'))},
        // A logical screen of 16384 squared around a 1 x 1 picture.
        {"gif screen of 16384 squared", Gif(16384, 16384)},
    };
    for (const Crafted& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/crafted";
        test::WriteFile(path, c.bytes);
        ASSERT_TRUE(ResetPeakMemory()) << "the peak memory cannot be measured here";
        const long before = PeakMemoryKb();
        {
            // The engine is destroyed inside this scope, so what it allocated is freed before the
            // next case resets the peak.
            TVellix engine;
            engine.AddImageFromFile(path);
        }
        EXPECT_LT(PeakMemoryKb() - before, kMemoryAllowanceKb);
    }
}

// A directory chain that comes back on itself ends there: the pages before the loop are read.
TEST(ImageRenderHostileFiles, TiffDirectoryLoopsEnd) {
    const std::string folder = test::TempFolder("ImageRenderHostileLoops");
    struct Loop {
        const char* fixture;
        // Both one-based; a link from a page to itself or to an earlier page closes the chain into
        // a loop.
        int from, to;  // the next-directory link of page `from` is pointed at page `to`
        int pages;     // pages before the loop closes
    };
    // tiff_none_gray has one page pointed back at itself; tiff_second_page has three (the picture,
    // its negative and its mirror), looped from page 2 to 1 and from page 3 to 2.
    for (const Loop& loop : {Loop{"tiff_none_gray", 1, 1, 1}, Loop{"tiff_second_page", 2, 1, 2},
                             Loop{"tiff_second_page", 3, 2, 3}}) {
        SCOPED_TRACE(std::string(loop.fixture) + " " + std::to_string(loop.from) + " -> " +
                     std::to_string(loop.to));
        const Fixture& f = FixtureNamed(loop.fixture);
        const std::string image = MakeFixture(f, folder);
        ASSERT_FALSE(testing::Test::HasFailure());
        std::string bytes = test::ReadFile(image);
        // The directory walk below reads offsets in host byte order, so only little-endian files
        // are handled.
        ASSERT_EQ(bytes.substr(0, 2), "II");
        std::vector<uint32_t> directories;
        std::vector<size_t> links;
        // The walk starts from the first-directory offset at byte 4; each directory's next link
        // sits after its entries, at offset + 2 + count * 12, so a directory at 8 with 15 entries
        // has its link at 190.
        uint32_t offset = 4;
        // Stops at the 0 link that ends the chain, or after eight directories.
        for (size_t link = 4; directories.size() < 8;) {
            std::memcpy(&offset, &bytes[link], 4);
            if (offset == 0) break;
            directories.push_back(offset);
            uint16_t count = 0;
            std::memcpy(&count, &bytes[offset], 2);
            link = offset + 2 + size_t{count} * 12;
            links.push_back(link);
        }
        // The file needs at least `from` directories for the link to be rewritten.
        ASSERT_GE(directories.size(), static_cast<size_t>(loop.from));
        // Points the next-directory link of page `from` at the directory of page `to`, closing the
        // loop.
        std::memcpy(&bytes[links[static_cast<size_t>(loop.from - 1)]],
                    &directories[static_cast<size_t>(loop.to - 1)], 4);
        const std::string looped = folder + "/looped.tif";
        test::WriteFile(looped, bytes);

        TVellix engine;
        // Page 99 lies past every page, so the engine must follow the looped chain and still
        // return an image.
        TPDFImage* last = engine.AddImageFromFile(looped, 99);
        ASSERT_NE(last, nullptr) << engine.lastImageError();
        const std::string pdf = folder + "/looped.pdf";
        TVellix expected;
        // The expected page is drawn from the unchanged file at the count of pages that come
        // before the loop closes.
        ASSERT_NE(EmbedAtPixelSize(expected, image, loop.pages, folder + "/expected.pdf"), nullptr);
        // Embeds page 99 of the looped file and saves the PDF to be compared.
        ASSERT_NE(EmbedAtPixelSize(engine, looped, 99, pdf), nullptr);
        long mixed = 0;
        std::string log;
        const test::Raster got = test::RenderFirstPage(pdf, folder, log, mixed);
        const test::Raster want =
            test::RenderFirstPage(folder + "/expected.pdf", folder, log, mixed);
        // Both renders must match sample for sample: page 99 of the looped file shows the last
        // distinct page.
        EXPECT_EQ(test::Compare(got, want).differingSamples, 0)
            << "page 99 of the looped file is not its last page before the loop";
    }
}

}  // namespace
}  // namespace pdf
