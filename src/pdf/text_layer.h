// Text layers: words a recogniser found in a picture, drawn invisibly where they stand on the
// page so that viewers can find, select and copy them.
#pragma once

#include <string>
#include <vector>

#include "pdf/image_resource.h"

namespace pdf {

struct TTextLayerWord {
    // The word's box in the picture's pixels, from its top-left corner.
    double left = 0, top = 0, right = 0, bottom = 0;
    std::string text;  // UTF-8
};

struct TTextLayer {
    double pixelWidth = 0, pixelHeight = 0;  // the picture the boxes were measured on
    std::vector<TTextLayerWord> words;       // in reading order
};

// The content that draws `layer` over a picture placed by `placement`, in the invisible font
// named `fontResource`: each word stretched to its box, in text render mode 3 (neither filled
// nor stroked). Words without text or with an empty or non-finite box are left out; empty when
// none is left.
std::string TextLayerContent(const TTextLayer& layer, const TImagePlacement& placement,
                             const std::string& fontResource);

}  // namespace pdf
