// What one image edit does to each image: the operation's code and its parameters.
#pragma once

#include "imaging/image.h"
#include "imaging/image_operations.h"

namespace picadex {

// The edit codes, in their fixed order.
enum class TEditCode {
    FlipHorizontal = 0,
    FlipVertical = 1,
    RotateClockwise = 2,
    RotateCounterClockwise = 3,
    Rotate = 4,
    Crop = 5,
    Deskew = 6,
    ContrastUp = 7,
    ContrastDown = 8,
    BrightnessUp = 9,
    BrightnessDown = 10,
    Sharpen = 11,
    BlackWhite = 12,
    Gray = 13,
    EdgeDetect = 14,
    Reload = 15,
};

struct TEditRequest {
    TEditCode code = TEditCode::FlipHorizontal;
    double angle = 0;        // Rotate: degrees, counter-clockwise positive
    bool antialias = true;   // Rotate
    imaging::CropRect crop;  // Crop: image pixels, the same for every image
    bool ordered = false;    // BlackWhite: ordered dithering instead of a threshold
    bool autoThreshold = false;
    int threshold = 200;   // BlackWhite with a threshold, 1..255
    int deskewRange = 30;  // Deskew: degrees looked at, half either side of level
};

// One step of the tone commands, in percent.
inline constexpr double kToneStep = 5;
// Detected skews up to this many degrees are left alone.
inline constexpr double kLevelEnough = 0.2;

// Applies the edit to the image in place (not Reload, which works on the list). Returns false
// when the image was left unchanged on purpose (a de-skew found it level enough); throws
// imaging::ImageError when the edit cannot be done.
bool ApplyEdit(imaging::Image& image, const TEditRequest& request);

}  // namespace picadex
