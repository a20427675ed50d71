// The facade's entry for decoded pixels with an alpha channel.
#include <utility>

#include "pdf/facade_guard.h"
#include "pdf/vellix.h"

namespace pdf {

TPDFImage* TVellix::AddImageFromSamples(TImageSamples samples) {
    return Safely<TPDFImage*>(nullptr, [&]() -> TPDFImage* {
        AddImageResult added = AddImageSamples(*selected_, std::move(samples));
        lastImageError_ = added.error;
        if (added.image) selectedImage_ = added.image;
        return added.image;
    });
}

}  // namespace pdf
