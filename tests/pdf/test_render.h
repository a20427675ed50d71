// Test helpers for end-to-end image checks: rendering a PDF page, decoding the source image
// independently, and comparing the two pixel by pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdf::test {

// An 8-bit raster, rows top to bottom, `channels` samples a pixel (3 RGB, 4 CMYK).
struct Raster {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> samples;
    bool empty() const { return samples.empty(); }
};

// Reads a binary PPM (P6, maxval 255); an empty raster when the bytes are something else.
Raster ParsePpm(const std::string& bytes);

// The first page of a PDF at one pixel a point; an empty raster on failure, with the renderer's
// messages in `log`. The renderer smooths images drawn at 72 dpi (bilinear even at 1:1) but
// replicates pixels from four times up, so the page is rendered at 288 dpi and every 4 x 4 block
// gives one pixel; `mixedBlocks` counts blocks that are not one colour, which only a picture
// placed off the pixel grid produces.
Raster RenderFirstPage(const std::string& pdfPath, const std::string& folder, std::string& log,
                       long& mixedBlocks);

// The first page as MuPDF draws it at 72 dpi, one pixel a point (no smoothing at 1:1); an empty
// raster on failure, with the renderer's messages in `log`.
Raster RenderFirstPageMupdf(const std::string& pdfPath, const std::string& folder,
                            std::string& log);

// The first page rendered to CMYK, one pixel a point. The renderer writes CMYK only as JPEG, so
// the page is rendered at 576 dpi and every 8 x 8 block averaged: close, not exact.
Raster RenderFirstPageCmyk(const std::string& pdfPath, const std::string& folder, std::string& log);

// How ImageMagick's 16-bit samples become 8-bit ones.
enum class Reduce {
    Round,     // to the nearest 8-bit value (ImageMagick's own 8-bit output truncates)
    HighByte,  // what the renderer does with 16-bit samples in a PDF
};

// ImageMagick's decode of one frame (0-based) of an image file as RGB; with `onWhite` its alpha
// (rounded to 8 bits, as a soft mask holds it) lays the colours on white.
Raster MagickDecode(const std::string& path, int frame, bool onWhite, Reduce reduce,
                    std::string& log);

// ImageMagick's decode of one frame as CMYK samples, rounded to 8 bits.
Raster MagickCmyk(const std::string& path, int frame, std::string& log);

struct Difference {
    long differingSamples = 0;
    int maxDelta = 0;
    double psnr = 0;  // infinity when equal
    int firstX = -1, firstY = -1;
    bool sameSize = false;
    std::string Describe() const;
};

Difference Compare(const Raster& actual, const Raster& expected);

// What a fixture file really is, from its header, so a table row cannot silently test
// something else: e.g. "png depth 4 type 3 interlace 1", "bmp bits 8 compression 1 topdown 0",
// "gif interlaced 1 transparency 1", "jpeg sof c2 components 4"; a TIFF file by "tiff II" or "tiff
// MM" and tiffinfo's report.
std::string DescribeImageFile(const std::string& path);

}  // namespace pdf::test
