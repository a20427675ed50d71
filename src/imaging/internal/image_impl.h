// Private to the image layer: what an Image holds.
#pragma once

#include <Magick++.h>

#include <string>
#include <vector>

#include "imaging/image_params.h"

namespace picadex::imaging::internal {

struct ImageImpl {
    Magick::Image pixels;  // shares pixel data copy-on-write
    bool loaded = false;
    ImageParams params;
    std::vector<std::string> warnings;
};

}  // namespace picadex::imaging::internal
