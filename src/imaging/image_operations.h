// Pixel operations on an image, changed in place. Each keeps the image's parameters except where
// noted. Magick++ does the work except for the grey levels and the automatic threshold (Otsu's
// method), which are ours so that both black-and-white conversions start from the same grey
// levels: Rec. 601 luma, with transparent pixels laid over white paper.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "imaging/image.h"

namespace picadex::imaging {

enum class FlipDirection { Horizontal, Vertical };

// Mirrors left-right (Horizontal) or top-bottom (Vertical).
void Flip(Image& image, FlipDirection direction);

// Turns and mirrors the pixels as params().Orientation says, so that they stand upright; the
// orientation becomes 1 (also in what a save writes) and the resolutions follow the sides.
void TurnUpright(Image& image);

// Keeps the pixels as stored and forgets their orientation, so that a save states none.
void DropOrientation(Image& image);

// Inverts the colours; alpha is kept.
void Negative(Image& image);

// Grey levels; the parameters become 8 bits per sample, 1 sample per pixel.
void ConvertToGray(Image& image);

// Black (luma below the threshold) and white (the rest). A threshold outside 0..255, -1 included,
// means the automatic threshold. The parameters become 1 bit per sample, 1 sample per pixel.
void ConvertToBWThreshold(Image& image, int threshold);

// Ordered (8 x 8 Bayer) dithering to black and white; parameters as ConvertToBWThreshold.
void ConvertToBWOrdered(Image& image);

// Otsu's threshold of a 256-bin grey histogram: the level t that best separates the classes
// [0, t] and [t + 1, 255]. 127 for an empty or single-level histogram.
int OtsuThreshold(const std::array<uint64_t, 256>& histogram);

// The histogram of the grey levels the black-and-white conversions use.
std::array<uint64_t, 256> GreyHistogram(const Image& image);

// Filter codes of the settings, in their order.
enum class ResampleFilter : int {
    None = 0,
    Triangle,
    Hermite,
    Bell,
    Spline,
    Lanczos3,
    Mitchell,
    Nearest,
    Linear,
    FastLinear,
    Bilinear,
    Bicubic,
};

// A code outside 0..11 gives the default, FastLinear.
ResampleFilter ResampleFilterFromCode(int code);

// Resizes to exactly width x height. None and Nearest pick source pixels without filtering,
// so a black-and-white image stays black and white.
void Resample(Image& image, int width, int height, ResampleFilter filter);

enum class RotateInterpolation { Fast, Bilinear, Bicubic };

struct RotateOptions {
    bool Antialias = true;
    RotateInterpolation Interpolation = RotateInterpolation::Fast;
    uint32_t Background = 0xFFFFFF;  // 0xRRGGBB of the uncovered corners
};

// Turns by degrees, counter-clockwise positive; the canvas grows to hold the turned image.
// Multiples of 90 degrees are exact.
void Rotate(Image& image, double degrees, const RotateOptions& options = {});

// A rectangle of pixels from (x1, y1) up to, not including, (x2, y2).
struct CropRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const CropRect&) const = default;
};

// The corners put in order (left/top first) and held within a width x height image; empty when
// no pixel is left.
std::optional<CropRect> HeldCropRect(int width, int height, CropRect corners);

// Keeps the rectangle from (x1, y1) up to, not including, (x2, y2), held within the image.
void Crop(Image& image, int x1, int y1, int x2, int y2);

// Brightness and contrast in percent, -100..100 each, 0 leaving the image as it is: brightness
// moves every level up or down, contrast steepens or flattens the levels around mid grey.
void AdjustBrightnessContrast(Image& image, double brightness, double contrast);

// Sharpening by an unsharp mask: `intensity` percent of the difference to a blurred copy is
// added, except where that difference is below `rate` of the full range (noise stays flat).
void AutoSharp(Image& image, int intensity, double rate);

}  // namespace picadex::imaging
