/*
 * Maps each TEditCode to one call into the imaging library, range-checking the request's
 * parameters on the way. Problems are reported by throwing ImageError, which EditImageFile turns
 * into a message. Deskew is the one code that may leave the image alone on purpose, returning
 * false. Reload is refused because it changes list items, not pixels.
 */
#include "app/image_edit/edit_request.h"

#include "imaging/edge_detection.h"
#include "imaging/image_error.h"
#include "imaging/skew_detection.h"

#include <algorithm>
#include <cmath>

namespace picadex {

namespace {

using namespace imaging;

// The quarter turns use antialiasing with the fast interpolation. Free rotation and de-skew use
// bicubic instead.
constexpr RotateOptions kQuarterTurn{true, RotateInterpolation::Fast, 0xFFFFFF};

// Throws InvalidArgument carrying the reason, which EditImageFile shows after "was not changed:".
void Refuse(const char* why) {
    throw ImageError(ImageErrorKind::InvalidArgument, why);
}

}  // namespace

bool ApplyEdit(Image& image, const TEditRequest& r) {
    switch (r.code) {
        case TEditCode::FlipHorizontal:
            Flip(image, FlipDirection::Horizontal);
            return true;
        case TEditCode::FlipVertical:
            Flip(image, FlipDirection::Vertical);
            return true;
        // Angles are counter-clockwise positive, so a clockwise quarter turn is -90 and a
        // counter-clockwise one is +90.
        case TEditCode::RotateClockwise:
            Rotate(image, -90, kQuarterTurn);
            return true;
        case TEditCode::RotateCounterClockwise:
            Rotate(image, 90, kQuarterTurn);
            return true;
        case TEditCode::Rotate:
            // A NaN or infinite angle is refused up front with a readable reason instead of being
            // passed to Rotate.
            if (!std::isfinite(r.angle)) Refuse("the angle is not a number");
            Rotate(image, r.angle, {r.antialias, RotateInterpolation::Bicubic, 0xFFFFFF});
            return true;
        case TEditCode::Crop:
            Crop(image, r.crop.x1, r.crop.y1, r.crop.x2, r.crop.y2);
            return true;
        case TEditCode::Deskew: {
            // The range is clamped as the dialog does, so a stored 0 becomes 1.
            const double skew = DetectSkew(image, {double(std::clamp(r.deskewRange, 1, 90))});
            // Returning false reports that the image is unchanged on purpose. For example, a skew
            // of 0.15 degrees is within kLevelEnough (0.2) and is left alone, while -0.3 is turned
            // by +0.3.
            if (std::abs(skew) <= kLevelEnough) return false;
            // The content is turned by `skew`: turning back by as much levels it.
            Rotate(image, -skew, {true, RotateInterpolation::Bicubic, 0xFFFFFF});
            return true;
        }
        case TEditCode::ContrastUp:
        case TEditCode::ContrastDown:
            // Brightness and contrast share one call: the unused one is passed 0 and the used one
            // ±kToneStep, so each click moves 5 percent.
            AdjustBrightnessContrast(image, 0,
                                     r.code == TEditCode::ContrastUp ? kToneStep : -kToneStep);
            return true;
        case TEditCode::BrightnessUp:
        case TEditCode::BrightnessDown:
            AdjustBrightnessContrast(image,
                                     r.code == TEditCode::BrightnessUp ? kToneStep : -kToneStep, 0);
            return true;
        case TEditCode::Sharpen:
            AutoSharp(image, 68, 0.035);
            return true;
        case TEditCode::BlackWhite:
            if (r.ordered) {
                ConvertToBWOrdered(image);
            } else {
                // With autoThreshold, -1 is passed in place of a level. Otherwise the level is
                // clamped to 1..255, so 0 becomes 1 and 300 becomes 255.
                ConvertToBWThreshold(image, r.autoThreshold ? -1 : std::clamp(r.threshold, 1, 255));
            }
            return true;
        case TEditCode::Gray:
            ConvertToGray(image);
            return true;
        case TEditCode::EdgeDetect:
            imaging::EdgeDetect(image);
            return true;
        // Reload breaks out of the switch into the refusal below, so it counts as an error here
        // rather than as no change.
        case TEditCode::Reload:
            break;
    }
    // Also reached by any code value outside the listed enumerators, since the switch has no
    // default.
    Refuse("this edit works on the list, not on pixels");
    return false;
}

}  // namespace picadex
