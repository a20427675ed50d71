/*
 * Turns decoded 8-bit samples into an image XObject and, when alpha is present, a second grey
 * XObject linked from it as /SMask, then registers a TPDFImage that points at the first. All size
 * checks run before any object is added, so a refused input leaves the document untouched. The
 * colour stream follows the document's compressImages setting, while the mask is always
 * compressed. Both streams use row prediction.
 */
#include "pdf/image_samples.h"

#include "pdf/document.h"
#include "pdf/image/image_limits.h"
#include "pdf/objects.h"

#include <utility>

namespace pdf {

AddImageResult AddImageSamples(TPDFDocument& document, TImageSamples samples) {
    AddImageResult result;
    if (samples.width <= 0 || samples.height <= 0 ||
        (samples.channels != 1 && samples.channels != 3)) {
        result.error = "the image has no pixels or an unsupported number of channels";
        return result;
    }
    // Multiplied in 64 bits so the product cannot wrap: 70000 x 70000 gives 4.9e9 pixels, compared
    // exactly against kMaxImagePixels.
    const auto pixels =
        static_cast<std::uint64_t>(samples.width) * static_cast<std::uint64_t>(samples.height);
    if (pixels > kMaxImagePixels) {
        result.error = "the image has more pixels than allowed";
        return result;
    }
    // For example, a 10 x 2 RGB image needs exactly 60 data bytes and, if alpha is given, exactly
    // 20 alpha bytes.
    if (samples.data.size() != pixels * static_cast<std::uint64_t>(samples.channels) ||
        (!samples.alpha.empty() && samples.alpha.size() != pixels)) {
        result.error = "the image's samples do not match its size";
        return result;
    }
    const bool hasAlpha = !samples.alpha.empty();
    ImageXObjectData image;
    image.kind = ImageKind::Bitmap;
    image.width = static_cast<std::uint32_t>(samples.width);
    image.height = static_cast<std::uint32_t>(samples.height);
    image.bitsPerComponent = 8;
    image.colorSpace =
        samples.channels == 1 ? ImageColorSpace::DeviceGray : ImageColorSpace::DeviceRGB;
    // The policy is paired with the compress flag passed below, so the stream is Flate-encoded
    // only when the document compresses images.
    image.flate = FlatePolicy::WhenCompressing;
    image.predictRows = true;
    image.data = std::move(samples.data);
    TPDFStream* xobject = AddImageXObject(document, image, document.compressImages);
    if (!xobject) {
        result.error = "the image could not be stored";
        return result;
    }
    if (hasAlpha) {
        ImageXObjectData mask;
        mask.kind = ImageKind::Bitmap;
        mask.width = image.width;
        mask.height = image.height;
        mask.colorSpace = ImageColorSpace::DeviceGray;
        mask.flate = FlatePolicy::Always;
        mask.predictRows = true;
        mask.data = std::move(samples.alpha);
        // The mask is added with compress true regardless of the document setting.
        TPDFStream* smask = AddImageXObject(document, mask, true);
        // At this point the colour XObject already exists, but no TPDFImage is registered.
        if (!smask) {
            result.error = "the transparency mask could not be stored";
            return result;
        }
        // Links the mask as an indirect reference with generation 0.
        xobject->dictionary().SetValue("SMask",
                                       document.structure().NewReference(smask->number, 0));
    }
    // Resolution and orientation keep their defaults (0 and upright 1). Registration happens only
    // after both streams exist.
    auto added = std::make_unique<TPDFImage>();
    added->kind = ImageKind::Bitmap;
    added->width = samples.width;
    added->height = samples.height;
    added->compress = document.compressImages;
    added->xobject = xobject;
    result.image = RegisterImage(document, std::move(added));
    return result;
}

}  // namespace pdf
