// End to end: every kind of image file the engine embeds must render like the file itself. Each
// fixture is made with ImageMagick (and libtiff's tools), embedded at its pixel size on a page of
// the same size in points, rendered at 72 dpi and compared with ImageMagick's own decode.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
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
    Exact,    // lossless: every sample equal
    OnWhite,  // lossless with on/off transparency: equal to the source laid on white
    Blended,  // partial transparency: laid on white; see the comment at its check
    Lossy,    // JPEG: the renderer's and ImageMagick's decoders may round differently
    Cmyk,     // CMYK samples: see the comment at its check
};

struct Fixture {
    const char* name;
    const char* file;  // fixture file name; the extension only helps a reader
    const char* make;  // shell command; {pic}, {alpha}, {mask}, {out} and {tmp} are filled in
    Match match = Match::Exact;
    std::vector<const char*> facts;  // what the fixture must be (see DescribeImageFile)
    int page = 1;                    // page passed to the engine; ImageMagick's frame is page - 1
    void (*transform)(std::string& bytes) = nullptr;  // a last change ImageMagick cannot make
};

uint32_t Get32(const std::string& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, &b[at], 4);  // test hosts are little-endian, like the format
    return v;
}

void Put32(std::string& b, size_t at, uint32_t v) {
    std::memcpy(&b[at], &v, 4);
}

void Put16(std::string& b, size_t at, uint16_t v) {
    std::memcpy(&b[at], &v, 2);
}

size_t Stride(uint32_t width, uint32_t bits) {
    return (static_cast<size_t>(width) * bits + 31) / 32 * 4;
}

// Turns a bottom-up BMP into the same picture stored top-down (negative height).
void MakeTopDown(std::string& bmp) {
    const uint32_t dataOffset = Get32(bmp, 10), width = Get32(bmp, 18),
                   bits = Get32(bmp, 28) & 0xFFFF;
    const auto height = static_cast<int32_t>(Get32(bmp, 22));
    ASSERT_GT(height, 0);
    ASSERT_EQ(Get32(bmp, 30), 0u) << "only plain rows can be turned over";
    const size_t stride = Stride(width, bits);
    ASSERT_LE(dataOffset + stride * static_cast<size_t>(height), bmp.size());
    const std::string rows = bmp.substr(dataOffset, stride * static_cast<size_t>(height));
    for (int32_t r = 0; r < height; ++r) {
        std::memcpy(&bmp[dataOffset + stride * static_cast<size_t>(r)],
                    &rows[stride * static_cast<size_t>(height - 1 - r)], stride);
    }
    Put32(bmp, 22, static_cast<uint32_t>(-height));
}

// Re-codes a plain 4-bit BMP with run-length coding (RLE4, which ImageMagick does not write):
// each row starts with an absolute run and ends with coded runs of two pixels.
void MakeRle4(std::string& bmp) {
    const uint32_t dataOffset = Get32(bmp, 10), width = Get32(bmp, 18), height = Get32(bmp, 22);
    ASSERT_EQ(Get32(bmp, 28) & 0xFFFF, 4u);
    ASSERT_EQ(Get32(bmp, 30), 0u);
    const size_t stride = Stride(width, 4);
    std::string coded;
    auto pixel = [&](uint32_t row, uint32_t x) {
        const auto byte = static_cast<uint8_t>(bmp[dataOffset + stride * row + x / 2]);
        return static_cast<uint8_t>(x % 2 ? byte & 0x0F : byte >> 4);
    };
    for (uint32_t row = 0; row < height; ++row) {
        uint32_t x = 0;
        const uint32_t absolute = std::min<uint32_t>(width / 2, 254);
        if (absolute >= 3) {
            coded += '\0';
            coded += static_cast<char>(absolute);
            std::string run;
            for (; x < absolute; x += 2) {
                const uint8_t second = x + 1 < absolute ? pixel(row, x + 1) : 0;
                run += static_cast<char>(pixel(row, x) << 4 | second);
            }
            if (run.size() % 2) run += '\0';
            coded += run;
            x = absolute;
        }
        for (; x < width; x += 2) {
            const bool pair = x + 1 < width;
            coded += static_cast<char>(pair ? 2 : 1);
            coded += static_cast<char>(pixel(row, x) << 4 | (pair ? pixel(row, x + 1) : 0));
        }
        coded += std::string("\0\0", 2);
    }
    coded += std::string("\0\1", 2);
    bmp = bmp.substr(0, dataOffset) + coded;
    Put32(bmp, 2, static_cast<uint32_t>(bmp.size()));
    Put32(bmp, 30, 2);
    Put32(bmp, 34, static_cast<uint32_t>(coded.size()));
}

// Re-codes a grey 24-bit BMP as an 8-bit one whose palette is the full grey ramp.
void MakeGreyRamp8(std::string& bmp) {
    const uint32_t dataOffset = Get32(bmp, 10), width = Get32(bmp, 18), height = Get32(bmp, 22);
    ASSERT_EQ(Get32(bmp, 28) & 0xFFFF, 24u);
    const size_t from = Stride(width, 24), to = Stride(width, 8);
    std::string out = bmp.substr(0, 54);
    for (int i = 0; i < 256; ++i)
        out += {static_cast<char>(i), static_cast<char>(i), static_cast<char>(i), '\0'};
    for (uint32_t row = 0; row < height; ++row) {
        std::string line(to, '\0');
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = dataOffset + from * row + x * 3;
            ASSERT_TRUE(bmp[at] == bmp[at + 1] && bmp[at] == bmp[at + 2]) << "not grey";
            line[x] = bmp[at];
        }
        out += line;
    }
    Put32(out, 2, static_cast<uint32_t>(out.size()));
    Put32(out, 10, 54 + 1024);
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
constexpr const char* kGrey = "{pic} -colorspace Gray -depth 8";
// The picture with alpha falling from opaque on the left to clear on the right.
constexpr const char* kAlpha =
    "\\( -size 37x23 gradient:white-black -rotate -90 \\) -alpha off -compose CopyOpacity "
    "-composite";
// The picture with a round hole: every pixel fully opaque or fully clear.
constexpr const char* kMask =
    "\\( -size 37x23 radial-gradient:black-white -threshold 50% \\) -alpha off -compose "
    "CopyOpacity -composite";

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
    return fixtures;
}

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
    for (const char* tool : {"convert", "tiffcp", "tiffinfo", "tiffset"}) {
        EXPECT_TRUE(test::HaveTool(tool)) << tool << " makes or describes the fixtures";
    }
    const std::string out = folder + "/" + f.file;
    std::string command = Replace(f.make, "{bilevel}", kBilevel);
    command = Replace(command, "{grey}", kGrey);
    command = Replace(command, "{blocks}", kBlocks);
    command = Replace(command, "{pic}", kPicture);
    command = Replace(command, "{alpha}", kAlpha);
    command = Replace(command, "{mask}", kMask);
    command = Replace(command, "{tmp}", "'" + folder + "/scratch.tif'");
    command = Replace(command, "{out}", "'" + out + "'");
    const test::ToolResult made = test::RunTool(command);
    EXPECT_EQ(made.status, 0) << command << "\n" << made.output;
    if (f.transform) {
        std::string bytes = test::ReadFile(out);
        f.transform(bytes);
        test::WriteFile(out, bytes);
    }
    const std::string facts = test::DescribeImageFile(out);
    for (const char* fact : f.facts) {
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
    TPDFImage* added = engine.AddImageFromFile(image, page);
    if (!added) return nullptr;
    const double w = engine.ImageWidth(), h = engine.ImageHeight();
    EXPECT_EQ(engine.SetOrigin(0), 1);
    EXPECT_EQ(engine.SetPageDimensions(w, h), 1);
    EXPECT_EQ(engine.DrawImage(0, h, w, h), 1);
    EXPECT_EQ(engine.SaveToFile(pdf), 1);
    return added;
}

void ExpectJpegsExtractedUnchanged(const std::string& pdf, const std::string& jpeg,
                                   const std::string& folder) {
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
    EXPECT_EQ(d.differingSamples, 0) << "the CMYK samples changed on the way in: " << d.Describe();
}

// Names the row in failure messages instead of dumping its bytes.
void PrintTo(const Fixture& f, std::ostream* out) {
    *out << f.name;
}

class ImageRender : public testing::TestWithParam<Fixture> {};

TEST_P(ImageRender, RendersLikeTheSource) {
    const Fixture& f = GetParam();
    const std::string folder = test::TempFolder(std::string("ImageRender/") + f.name);
    ASSERT_TRUE(test::HaveTool("pdftoppm")) << "poppler's pdftoppm renders the pages";
    const std::string image = MakeFixture(f, folder);
    if (testing::Test::HasFailure()) return;
    const std::string facts = test::DescribeImageFile(image);
    const bool jpeg = facts.rfind("jpeg", 0) == 0;
    // A 16-bit PNG keeps its 16-bit samples in the PDF, and the renderer shows their high byte.
    const test::Reduce reduce =
        facts.rfind("png depth 16", 0) == 0 ? test::Reduce::HighByte : test::Reduce::Round;

    std::string log;
    const bool onWhite = f.match == Match::OnWhite || f.match == Match::Blended;
    const test::Raster source = test::MagickDecode(image, f.page - 1, onWhite, reduce, log);
    ASSERT_FALSE(source.empty()) << "ImageMagick cannot decode the fixture: " << log;

    const std::string pdf = folder + "/out.pdf";
    TVellix engine;
    TPDFImage* added = EmbedAtPixelSize(engine, image, f.page, pdf);
    ASSERT_NE(added, nullptr) << engine.lastImageError();
    EXPECT_EQ(engine.ImageWidth(), source.width);
    EXPECT_EQ(engine.ImageHeight(), source.height);
    test::ExpectQpdfClean(pdf);
    if (jpeg) ExpectJpegsExtractedUnchanged(pdf, image, folder);

    long mixedBlocks = 0;
    const test::Raster rendered = test::RenderFirstPage(pdf, folder, log, mixedBlocks);
    ASSERT_FALSE(rendered.empty()) << "pdftoppm failed: " << log;
    ASSERT_EQ(rendered.width, source.width);
    ASSERT_EQ(rendered.height, source.height);
    if (!jpeg) EXPECT_EQ(mixedBlocks, 0) << "the picture is not placed on the page's pixel grid";
    if (f.match == Match::Cmyk) {
        // CMYK reaches RGB through each program's own rule (the renderer mixes inks, ImageMagick
        // takes 1 - ink), so the page is rendered to CMYK instead. That output exists only as
        // JPEG, hence closeness; for decoded files the samples are also compared exactly.
        const test::Raster cmyk = test::RenderFirstPageCmyk(pdf, folder, log);
        ASSERT_FALSE(cmyk.empty()) << "pdftoppm failed: " << log;
        const test::Raster expected = test::MagickCmyk(image, f.page - 1, log);
        ASSERT_FALSE(expected.empty()) << log;
        const test::Difference d = test::Compare(cmyk, expected);
        EXPECT_GE(d.psnr, 40.0) << d.Describe();
        if (!jpeg) ExpectCmykSamplesKept(pdf, image, f.page - 1, folder);
        return;
    }
    const test::Difference d = test::Compare(rendered, source);
    switch (f.match) {
        case Match::Exact:
        case Match::OnWhite:
            EXPECT_EQ(d.differingSamples, 0) << d.Describe();
            break;
        case Match::Blended:
            // The renderer's blend of a partly clear sample with white may round one step away
            // from the exact blend computed here.
            EXPECT_LE(d.maxDelta, 1) << d.Describe();
            break;
        case Match::Lossy:
            EXPECT_GE(d.psnr, 40.0) << d.Describe();
            break;
        case Match::Cmyk:
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(ImageRender, ImageRender, testing::ValuesIn(Fixtures()),
                         [](const testing::TestParamInfo<Fixture>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pdf
