/*
 * Reduces an image to 8-bit, single-sample grey levels, with the parameters updated to match.
 */
#include "imaging/image_operations.h"
#include "imaging/internal/grey_levels.h"

namespace picadex::imaging {

void ConvertToGray(Image& image) {
    internal::SetGreyPixels(image, internal::GreyLevels(image));
    image.params().BitsPerSample = 8;
    image.params().SamplesPerPixel = 1;
}

}  // namespace picadex::imaging
