// Private to the image layer: what an Image holds.
#pragma once

#include <Magick++.h>

#include <string>
#include <vector>

#include "imaging/image_params.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging::internal {

// Starts the library before the first Magick object exists: that object would start it on its
// own, without the limits of this layer.
struct MagickStarted {
    MagickStarted() { EnsureMagickStarted(); }
};

struct ImageImpl {
    MagickStarted started;
    Magick::Image pixels;  // shares pixel data copy-on-write
    bool loaded = false;
    ImageParams params;
    std::vector<std::string> warnings;
};

}  // namespace picadex::imaging::internal
