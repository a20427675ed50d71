// Whether preparing an image would leave it as the file already holds it, judged from the
// header alone, so such a file is embedded without a decode and re-encode round trip.
#pragma once

#include "convert/apply_image.h"
#include "imaging/image_loader.h"

namespace picadex {

// `info` describes the file's first image and `loadedType` is its type code. True for a Group 4
// bilevel TIFF page in the default, small or black-and-white profile, and for a JPEG whose own
// quality is at or below the profile's, when no other edit applies and the resolution limit does
// not resample it.
bool AlreadyInFinalForm(int loadedType, const imaging::ImageInfo& info,
                        const TPrepareOptions& options, const TImagetoPdfSettings& settings);

}  // namespace picadex
