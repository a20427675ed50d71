/*
 * Produces 8-bit rasters of a PDF's first page from poppler or MuPDF, decodes the source image
 * independently through ImageMagick, and compares the two sample by sample. The poppler paths
 * render above one pixel a point and Shrink folds each block back to one pixel, keeping the
 * block's first pixel for RGB and the rounded mean for the CMYK JPEG. ImageMagick output is
 * fetched as 16-bit big-endian raw samples by MagickRaw16 and reduced to 8 bits by Round8 or by
 * taking the high byte. DescribeImageFile reads a fixture's header bytes to report its real format
 * details.
 */
#include "test_render.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>

#include "test_tools.h"

namespace pdf::test {
namespace {

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Little-endian: bytes 0x34 then 0x12 at `at` give 0x1234.
uint32_t Le16(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1]))
                                             << 8;
}

uint32_t Le32(const std::string& b, size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

std::string DescribePng(const std::string& b) {
    // Reads the bit depth, colour type and interlace method at fixed offsets in the header chunk,
    // and reports tRNS if that name appears anywhere in the file.
    if (b.size() < 33) return "png short";
    std::ostringstream out;
    out << "png depth " << int{static_cast<uint8_t>(b[24])} << " type "
        << int{static_cast<uint8_t>(b[25])} << " interlace " << int{static_cast<uint8_t>(b[28])};
    out << " trns " << (b.find("tRNS") != std::string::npos ? 1 : 0);
    return out.str();
}

std::string DescribeBmp(const std::string& b) {
    if (b.size() < 34) return "bmp short";
    std::ostringstream out;
    const auto height = static_cast<int32_t>(Le32(b, 22));
    // A 12-byte header puts the bit count at offset 24; any other size puts it at 28, with
    // compression at 30 and a negative height meaning rows stored top down.
    if (Le32(b, 14) == 12) {
        out << "bmp header 12 bits " << Le16(b, 24);
        return out.str();
    }
    out << "bmp header " << Le32(b, 14) << " bits " << Le16(b, 28) << " compression " << Le32(b, 30)
        << " topdown " << (height < 0 ? 1 : 0);
    return out.str();
}

std::string DescribeGif(const std::string& b) {
    // Walks the blocks far enough to find the first image descriptor and any transparency.
    if (b.size() < 13) return "gif short";
    size_t at = 13;
    const auto packed = static_cast<uint8_t>(b[10]);
    // A colour table follows the 13-byte start when the top bit is set; low bits of 7 give 3 x 256
    // = 768 bytes to skip.
    if (packed & 0x80) at += 3u * (2u << (packed & 7));
    bool transparency = false, interlaced = false;
    while (at < b.size()) {
        const auto introducer = static_cast<uint8_t>(b[at]);
        // Extensions are skipped sub-block by sub-block, each length byte plus that many bytes, up
        // to the zero terminator; the 0xF9 one also sets transparency from its flag byte.
        if (introducer == 0x21 && at + 1 < b.size()) {
            if (static_cast<uint8_t>(b[at + 1]) == 0xF9 && at + 3 < b.size())
                transparency = (b[at + 3] & 1) != 0;
            at += 2;
            while (at < b.size() && b[at] != 0) at += 1 + static_cast<uint8_t>(b[at]);
            ++at;
        } else {
            // The first non-extension block ends the walk; only a 0x2C block has its interlace bit
            // read.
            if (introducer == 0x2C && at + 9 < b.size()) interlaced = (b[at + 9] & 0x40) != 0;
            break;
        }
    }
    std::ostringstream out;
    out << "gif interlaced " << interlaced << " transparency " << transparency;
    return out.str();
}

std::string DescribeJpeg(const std::string& b) {
    size_t at = 2;
    // Walks segments after the two start bytes; each big-endian length counts its own two bytes,
    // so a length of 16 at offset 2 moves on to 20.
    while (at + 9 < b.size() && static_cast<uint8_t>(b[at]) == 0xFF) {
        const auto marker = static_cast<uint8_t>(b[at + 1]);
        const size_t length = static_cast<size_t>(static_cast<uint8_t>(b[at + 2])) << 8 |
                              static_cast<uint8_t>(b[at + 3]);
        // The first marker from 0xC0 to 0xC3 reports its number and the component count nine bytes
        // in.
        if (marker >= 0xC0 && marker <= 0xC3) {
            std::ostringstream out;
            out << "jpeg sof c" << int{marker - 0xC0} << " components "
                << int{static_cast<uint8_t>(b[at + 9])};
            return out.str();
        }
        at += 2 + length;
    }
    return "jpeg without frame";
}

}  // namespace

Raster ParsePpm(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    in >> magic >> width >> height >> maxval;
    // Anything but a binary 8-bit PPM with a positive size gives an empty raster.
    if (magic != "P6" || maxval != 255 || width <= 0 || height <= 0) return {};
    in.get();  // the single white-space byte before the samples
    Raster raster;
    raster.width = width;
    raster.height = height;
    raster.samples.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    in.read(reinterpret_cast<char*>(raster.samples.data()),
            static_cast<std::streamsize>(raster.samples.size()));
    // A truncated file gives an empty raster rather than one padded with zeros.
    if (in.gcount() != static_cast<std::streamsize>(raster.samples.size())) return {};
    return raster;
}

namespace {

constexpr int kFactor = 4;
// CMYK pages come as JPEG: at eight device pixels a point each image pixel fills one whole
// 8 x 8 block of the JPEG, which keeps flat colour nearly exact.
constexpr int kCmykFactor = 8;

size_t Offset(const Raster& r, int x, int y) {
    // Index of the first sample of pixel (x, y); Offset(r, 0, r.height) is the total sample count.
    return (static_cast<size_t>(y) * static_cast<size_t>(r.width) + static_cast<size_t>(x)) *
           static_cast<size_t>(r.channels);
}

// One pixel a block of factor x factor: the block's first pixel, or the rounded mean.
Raster Shrink(const Raster& big, int factor, bool average, long& mixedBlocks) {
    mixedBlocks = 0;
    // The source must divide evenly: 800 x 800 with factor 4 gives 200 x 200, while 801 wide gives
    // an empty raster.
    if (big.empty() || big.width % factor != 0 || big.height % factor != 0) return {};
    Raster small;
    small.width = big.width / factor;
    small.height = big.height / factor;
    small.channels = big.channels;
    small.samples.resize(Offset(small, 0, small.height));
    const auto channels = static_cast<size_t>(big.channels);
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            const uint8_t* corner = &big.samples[Offset(big, x * factor, y * factor)];
            bool mixed = false;
            std::vector<int> sums(channels, 0);
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const uint8_t* p = &big.samples[Offset(big, x * factor + dx, y * factor + dy)];
                    // A block counts as mixed when any pixel differs from its corner in any
                    // channel, whichever value is kept.
                    mixed |= std::memcmp(p, corner, channels) != 0;
                    for (size_t c = 0; c < channels; ++c) sums[c] += p[c];
                }
            }
            mixedBlocks += mixed ? 1 : 0;
            uint8_t* out = &small.samples[Offset(small, x, y)];
            for (size_t c = 0; c < channels; ++c) {
                const int count = factor * factor;
                // Rounded mean: with factor 8 the count is 64, so sums of 6431 and 6432 give 100
                // and 101.
                out[c] = average ? static_cast<uint8_t>((sums[c] + count / 2) / count) : corner[c];
            }
        }
    }
    return small;
}

// A frame's size as ImageMagick sees it.
bool MagickSize(const std::string& input, int& width, int& height, std::string& log) {
    const ToolResult size = RunTool("convert " + Quoted(input) + " -format '%w %h' info:");
    log = size.output;
    std::istringstream in(size.output);
    // Succeeds only with exit status 0 and two positive integers at the start of the output.
    return size.status == 0 && (in >> width >> height) && width > 0 && height > 0;
}

// Raw 16-bit samples, most significant byte first, in the given layout ("rgba", "cmyk").
std::vector<uint32_t> MagickRaw16(const std::string& input, const std::string& options,
                                  const std::string& layout, size_t count, std::string& log) {
    // The frame suffix is cut from the output name, so "a.gif[0]" with layout rgba writes
    // "a.gif.rgba.raw"; a path without '[' is kept whole.
    const std::string out = input.substr(0, input.rfind('[')) + "." + layout + ".raw";
    const ToolResult run = RunTool("convert " + Quoted(input) + " " + options +
                                   " -depth 16 -endian MSB " + Quoted(layout + ":" + out));
    log = run.output;
    const std::string bytes = ReadFile(out);
    // A failed run, or any byte count other than two a sample, gives an empty vector.
    if (run.status != 0 || bytes.size() != count * 2) return {};
    std::vector<uint32_t> values(count);
    for (size_t i = 0; i < count; ++i) {
        values[i] = static_cast<uint32_t>(static_cast<uint8_t>(bytes[2 * i])) << 8 |
                    static_cast<uint8_t>(bytes[2 * i + 1]);
    }
    return values;
}

uint8_t Round8(uint32_t v) {
    // Rounds to the nearest 8-bit value: 65535 gives 255, 128 gives 0 and 129 gives 1; v * 255
    // stays within 32 bits for 16-bit input.
    return static_cast<uint8_t>((v * 255 + 32767) / 65535);
}

}  // namespace

Raster RenderFirstPage(const std::string& pdfPath, const std::string& folder, std::string& log,
                       long& mixedBlocks) {
    const std::string root = folder + "/rendered";
    // Removing the old file keeps a failed run from reading a previous page.
    std::filesystem::remove(root + ".ppm");
    const ToolResult run =
        RunTool("pdftoppm -r " + std::to_string(72 * kFactor) + " -singlefile -f 1 -l 1 " +
                Quoted(pdfPath) + " " + Quoted(root));
    log = run.output;
    if (run.status != 0) return {};
    // At 288 dpi a 200-point page is 800 pixels, folded back to 200; blocks are not averaged, so
    // each keeps its first pixel.
    return Shrink(ParsePpm(ReadFile(root + ".ppm")), kFactor, false, mixedBlocks);
}

Raster RenderFirstPageMupdf(const std::string& pdfPath, const std::string& folder,
                            std::string& log) {
    const std::string out = folder + "/mupdf.ppm";
    std::filesystem::remove(out);
    const ToolResult run =
        RunTool("mutool draw -q -r 72 -c rgb -o " + Quoted(out) + " " + Quoted(pdfPath) + " 1");
    log = run.output;
    if (run.status != 0) return {};
    return ParsePpm(ReadFile(out));
}

Raster RenderFirstPageCmyk(const std::string& pdfPath, const std::string& folder,
                           std::string& log) {
    const std::string root = folder + "/rendered-cmyk";
    std::filesystem::remove(root + ".jpg");
    const ToolResult run =
        RunTool("pdftoppm -r " + std::to_string(72 * kCmykFactor) +
                " -singlefile -f 1 -l 1 -jpegcmyk " + Quoted(pdfPath) + " " + Quoted(root));
    log = run.output;
    if (run.status != 0) return {};
    Raster big;
    big.channels = 4;
    // From here log holds the last tool's messages, not the renderer's.
    if (!MagickSize(root + ".jpg", big.width, big.height, log)) return {};
    const std::vector<uint32_t> values =
        MagickRaw16(root + ".jpg", "", "cmyk", Offset(big, 0, big.height), log);
    if (values.empty()) return {};
    // Samples are appended to an empty vector, ending with width x height x 4 bytes.
    for (uint32_t v : values) big.samples.push_back(Round8(v));
    long mixed = 0;
    // Blocks are averaged, and the mixed count is not passed back for CMYK.
    return Shrink(big, kCmykFactor, true, mixed);
}

Raster MagickDecode(const std::string& path, int frame, bool onWhite, Reduce reduce,
                    std::string& log) {
    const std::string input = path + "[" + std::to_string(frame) + "]";
    Raster r;
    if (!MagickSize(input, r.width, r.height, log)) return {};
    const size_t pixels = static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
    const std::vector<uint32_t> rgba =
        MagickRaw16(input, "-colorspace sRGB -alpha set", "rgba", pixels * 4, log);
    if (rgba.empty()) return {};
    r.samples.resize(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) {
        // Without onWhite alpha is 255 and the colours pass through unchanged.
        const int alpha = onWhite ? Round8(rgba[i * 4 + 3]) : 255;
        for (size_t c = 0; c < 3; ++c) {
            const uint32_t v = rgba[i * 4 + c];
            // The two reductions differ: 448 has high byte 1 but rounds to 2.
            const int colour = reduce == Reduce::HighByte ? static_cast<int>(v >> 8) : Round8(v);
            // Composites on white with rounding: colour 0 at alpha 128 gives (255 x 127 + 127) /
            // 255 = 127.
            r.samples[i * 3 + c] =
                static_cast<uint8_t>((colour * alpha + 255 * (255 - alpha) + 127) / 255);
        }
    }
    return r;
}

Raster MagickCmyk(const std::string& path, int frame, std::string& log) {
    const std::string input = path + "[" + std::to_string(frame) + "]";
    Raster r;
    r.channels = 4;
    if (!MagickSize(input, r.width, r.height, log)) return {};
    const std::vector<uint32_t> values =
        MagickRaw16(input, "", "cmyk", Offset(r, 0, r.height), log);
    if (values.empty()) return {};
    for (uint32_t v : values) r.samples.push_back(Round8(v));
    return r;
}

std::string Difference::Describe() const {
    std::ostringstream out;
    // A size mismatch is reported alone, without counts.
    if (!sameSize) return "the rasters differ in size";
    out << differingSamples << " samples differ, largest difference " << maxDelta << ", PSNR "
        << psnr << " dB";
    // firstX stays -1 when every sample matches.
    if (firstX >= 0) out << ", first at pixel (" << firstX << ", " << firstY << ")";
    return out.str();
}

Difference Compare(const Raster& actual, const Raster& expected) {
    Difference d;
    // Also false when actual is empty, so two empty rasters never compare as equal.
    d.sameSize = actual.width == expected.width && actual.height == expected.height &&
                 actual.channels == expected.channels &&
                 actual.samples.size() == expected.samples.size() && !actual.empty();
    if (!d.sameSize) return d;
    double squares = 0;
    for (size_t i = 0; i < actual.samples.size(); ++i) {
        const int delta = std::abs(int{actual.samples[i]} - int{expected.samples[i]});
        if (delta == 0) continue;
        if (d.differingSamples++ == 0) {
            // Sample index to pixel: with 3 channels and width 10, sample 35 is pixel 11, at (1,
            // 1).
            const size_t pixel = i / static_cast<size_t>(actual.channels);
            d.firstX = static_cast<int>(pixel % static_cast<size_t>(actual.width));
            d.firstY = static_cast<int>(pixel / static_cast<size_t>(actual.width));
        }
        d.maxDelta = std::max(d.maxDelta, delta);
        squares += double{1.0} * delta * delta;
    }
    // Mean squared error over all samples: one sample off by 255 in a 3-sample raster gives 21675,
    // about 4.8 dB.
    const double mse = squares / static_cast<double>(actual.samples.size());
    d.psnr =
        mse == 0 ? std::numeric_limits<double>::infinity() : 10 * std::log10(255.0 * 255.0 / mse);
    return d;
}

std::string DescribeImageFile(const std::string& path) {
    const std::string b = ReadFile(path);
    // rfind with position 0 tests only for a prefix.
    if (b.rfind("\x89PNG", 0) == 0) return DescribePng(b);
    if (b.rfind("BM", 0) == 0) return DescribeBmp(b);
    if (b.rfind("GIF8", 0) == 0) return DescribeGif(b);
    if (b.rfind("\xFF\xD8", 0) == 0) return DescribeJpeg(b);
    if (b.rfind("II", 0) == 0 || b.rfind("MM", 0) == 0) {
        // TIFF headers are not parsed here; tiffinfo's report follows the two byte-order letters.
        return "tiff " + b.substr(0, 2) + "\n" + RunTool("tiffinfo " + Quoted(path)).output;
    }
    return "unknown";
}

}  // namespace pdf::test
