// The facade's image operations: adding image files and drawing, rotating and fitting them.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <istream>
#include <iterator>
#include <utility>

#include "pdf/facade_guard.h"
#include "pdf/image/exif_reader.h"
#include "pdf/number_format.h"
#include "pdf/read_file.h"
#include "pdf/vellix.h"

namespace pdf {
namespace {

// A buffer up to this size stays for the next image file; larger ones are given back.
constexpr std::size_t kKeptReadBuffer = 16u << 20;

}  // namespace

// Matches by pointer identity within the selected document's images.
bool TVellix::OwnsImage(const TPDFImage* image) const {
    if (!image) return false;
    return std::any_of(selected_->images.begin(), selected_->images.end(),
                       [&](const auto& owned) { return owned.get() == image; });
}

// A successful add also makes the image the selected image, which the drawing and mask calls act
// on.
TPDFImage* TVellix::AddImageFromBytes(std::string_view bytes, int pageIndex) {
    return Safely<TPDFImage*>(nullptr, [&]() -> TPDFImage* {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        AddImageResult added = AddImage(*selected_, {data, bytes.size()}, pageIndex);
        lastImageError_ = added.error;
        if (added.image) selectedImage_ = added.image;
        return added.image;
    });
}

TPDFImage* TVellix::AddImageFromFile(const std::string& path, int pageIndex) {
    return Safely<TPDFImage*>(nullptr, [&]() -> TPDFImage* {
        // The size limit is 4 GiB. readBuffer_ is handed over so its storage can be reused for
        // this file.
        ReadFileResult file = ReadWholeFile(path, std::uint64_t{4} << 30, std::move(readBuffer_));
        if (!file.ok) {
            lastImageError_ = file.error;
            return nullptr;
        }
        const auto* data = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
        AddImageResult added = AddImage(*selected_, {data, file.bytes.size()}, pageIndex,
                                        FileDataSource(path, file.bytes.size(), file.modified));
        // This must follow AddImage, because data points into file.bytes. Only a buffer of 16 MiB
        // capacity or less is kept for the next file.
        if (file.bytes.capacity() <= kKeptReadBuffer) readBuffer_ = std::move(file.bytes);
        lastImageError_ = added.error;
        if (added.image) selectedImage_ = added.image;
        return added.image;
    });
}

TPDFImage* TVellix::AddImageFromStream(std::istream& stream, int pageIndex) {
    return Safely<TPDFImage*>(nullptr, [&]() -> TPDFImage* {
        // The stream is always read from its start, whatever its current position. A bad stream
        // returns nullptr and leaves lastImageError_ as it was.
        stream.seekg(0);
        std::string bytes((std::istreambuf_iterator<char>(stream)),
                          std::istreambuf_iterator<char>());
        if (stream.bad()) return nullptr;
        return AddImageFromBytes(bytes, pageIndex);
    });
}

int TVellix::SelectImage(TPDFImage* image) {
    // Only an image of the selected document can be selected.
    if (!OwnsImage(image)) return 0;
    selectedImage_ = image;
    return 1;
}

int TVellix::SetImageOrientation(int orientation) {
    // The orientation must be 1 to 8, as in EXIF. It changes the sides and resolutions reported
    // below and the fit computed in FitImage.
    if (!selectedImage_ || orientation < 1 || orientation > 8) return 0;
    selectedImage_->orientation = orientation;
    return 1;
}
int TVellix::ImageOrientation() const {
    return selectedImage_ ? selectedImage_->orientation : 0;
}

namespace {

bool SidesSwapped(const TPDFImage* image) {
    return image && OrientationSwapsSides(image->orientation);
}

}  // namespace

int TVellix::ImageWidth() const {
    if (!selectedImage_) return 0;
    // Sizes are reported as displayed. For example, a 4000 × 3000 image whose orientation swaps
    // sides reports a width of 3000 and a height of 4000.
    return SidesSwapped(selectedImage_) ? selectedImage_->height : selectedImage_->width;
}
int TVellix::ImageHeight() const {
    if (!selectedImage_) return 0;
    return SidesSwapped(selectedImage_) ? selectedImage_->width : selectedImage_->height;
}
int TVellix::ImageHorizontalResolution() const {
    if (!selectedImage_) return 0;
    // The resolutions swap together with the sides.
    return SidesSwapped(selectedImage_) ? selectedImage_->verticalResolution
                                        : selectedImage_->horizontalResolution;
}
int TVellix::ImageVerticalResolution() const {
    if (!selectedImage_) return 0;
    return SidesSwapped(selectedImage_) ? selectedImage_->horizontalResolution
                                        : selectedImage_->verticalResolution;
}
int TVellix::ImageResolutionUnits() const {
    return selectedImage_ ? selectedImage_->resolutionUnits : 0;
}

int TVellix::CompressImages(int flag) {
    // Only 0 or 1 is accepted. The flag applies to the whole selected document.
    if (flag != 0 && flag != 1) return 0;
    selected_->compressImages = flag == 1;
    return 1;
}

int TVellix::DrawImage(double left, double top, double width, double height) {
    if (!selectedImage_) return 0;
    return Safely(0, [&] {
        if (!pages().editable()) return 0;  // never over a layer that could not be read
        const double x = ToPointsX(left), y = ToPointsY(top);
        const double w = ToPointsLength(width), h = ToPointsLength(height);
        if (!Finite({x, y, w, h})) return 0;
        // The image's XObject is registered on the current page before the drawing operators refer
        // to it.
        pages().RegisterResource(
            "XObject", selectedImage_->resourceName,
            selected_->structure().NewReference(selectedImage_->xobject->number, 0));
        NotePlacement(WritePlainImage(painter(), *selectedImage_, x, y, w, h));
        return 1;
    });
}

int TVellix::DrawRotatedImage(double x, double y, double width, double height, double angle) {
    if (!selectedImage_) return 0;
    return Safely(0, [&] {
        if (!pages().editable()) return 0;  // never over a layer that could not be read
        const double px = ToPointsX(x), py = ToPointsY(y);
        const double w = ToPointsLength(width), h = ToPointsLength(height);
        if (!Finite({px, py, w, h, angle})) return 0;
        pages().RegisterResource(
            "XObject", selectedImage_->resourceName,
            selected_->structure().NewReference(selectedImage_->xobject->number, 0));
        NotePlacement(WriteRotatedImage(painter(), *selectedImage_, px, py, w, h, angle));
        return 1;
    });
}

int TVellix::FitImage(double left, double top, double width, double height, int horizontalAlignment,
                      int verticalAlignment, int rotation) {
    // Each alignment is 0, 1 or 2, and rotation counts quarter turns from 0 to 3.
    if (!selectedImage_ || horizontalAlignment < 0 || horizontalAlignment > 2 ||
        verticalAlignment < 0 || verticalAlignment > 2 || rotation < 0 || rotation > 3) {
        return 0;
    }
    return Safely(0, [&] {
        if (!pages().editable()) return 0;  // never over a layer that could not be read
        const TPDFImage& image = *selectedImage_;
        double w = image.width, h = image.height;
        if (w <= 0 || h <= 0) return 0;
        // Non-square pixels rescale the width. For example, 100 px at 200 horizontal and 100
        // vertical gives round(100 × 100 / 200) = 50.
        if (image.horizontalResolution != image.verticalResolution &&
            image.horizontalResolution > 0 && image.verticalResolution > 0) {
            w = std::round(w * image.verticalResolution / image.horizontalResolution);
        }
        if (SidesSwapped(&image)) std::swap(w, h);
        // Rotations 1 and 2 turn the image by a quarter, so its footprint in the box swaps sides.
        const bool turned = rotation == 1 || rotation == 2;
        const double footW = turned ? h : w, footH = turned ? w : h;
        // s is the largest scale that keeps the footprint inside the box. For example, a 200 × 100
        // box and a 400 × 100 footprint give s = min(0.5, 1) = 0.5, a 200 × 50 footprint.
        const double s = std::min(width / footW, height / footH);
        double x = ToPointsX(left), y = ToPointsY(top);
        // Alignment 1 centres and 2 moves to the right or bottom. y decreases because it starts at
        // the top edge.
        if (horizontalAlignment == 1) x += ToPointsLength((width - footW * s) / 2);
        if (horizontalAlignment == 2) x += ToPointsLength(width - footW * s);
        if (verticalAlignment == 1) y -= ToPointsLength((height - footH * s) / 2);
        if (verticalAlignment == 2) y -= ToPointsLength(height - footH * s);
        // W and H are the image's own scaled sides, not the footprint, because the rotated writers
        // turn them into place.
        const double W = ToPointsLength(w * s), H = ToPointsLength(h * s);
        if (!Finite({x, y, W, H})) return 0;
        pages().RegisterResource("XObject", image.resourceName,
                                 selected_->structure().NewReference(image.xobject->number, 0));
        // Each quarter turn shifts the anchor, to (x + H, y - W) for 90 and to (x + W, y) for 180,
        // so the turned image keeps the aligned footprint.
        switch (rotation) {
            case 0:
                NotePlacement(WritePlainImage(painter(), image, x, y, W, H));
                break;
            case 1:
                NotePlacement(WriteRotatedImage(painter(), image, x + H, y - W, W, H, 90));
                break;
            case 2:
                NotePlacement(WriteRotatedImage(painter(), image, x, y, W, H, -90));
                break;
            default:
                NotePlacement(WriteRotatedImage(painter(), image, x + W, y, W, H, 180));
                break;
        }
        return 1;
    });
}

int TVellix::SetImageMask(double redFrom, double greenFrom, double blueFrom, double redTo,
                          double greenTo, double blueTo) {
    if (!selectedImage_) return 0;
    return Safely(0, [&] {
        // The clamp maps 0 to 1 onto 0 to 255, and NaN counts as 0. For example, 0.5 gives
        // round(127.5) = 128.
        auto level = [](double v) {
            return std::round((std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0)) * 255);
        };
        TPDFStructure& s = selected_->structure();
        selectedImage_->dictionary().SetValue(
            "Mask", s.NewArray({level(redFrom), level(redTo), level(greenFrom), level(greenTo),
                                level(blueFrom), level(blueTo)}));
        return 1;
    });
}

int TVellix::SetImageMaskFromImage(TPDFImage* mask) {
    // The mask must be a different image of the selected document.
    if (!selectedImage_ || !OwnsImage(mask) || mask == selectedImage_) return 0;
    return Safely(0, [&] {
        TPDFDictionary& d = mask->dictionary();
        TPDFObject* imageMask = d.GetValue("ImageMask");
        // Only a boolean ImageMask that is true counts as a stencil.
        const bool isStencil = imageMask && imageMask->kind() == Kind::Boolean &&
                               static_cast<TPDFBoolean*>(imageMask)->value;
        // A mask image that carries its own Mask or SMask is refused.
        if (d.Has("Mask") || d.Has("SMask")) return 0;
        TPDFStructure& s = selected_->structure();
        if (isStencil) {
            const std::int64_t bits = d.GetInteger("BitsPerComponent", 1);
            TPDFArray* decode = d.GetArray("Decode");
            const std::string decodeText = decode ? decode->GetText() : "";
            // A stencil must use 1 bit, have no ColorSpace, and have either no Decode or one of
            // the two plain Decode arrays. It then becomes an explicit Mask.
            if (bits != 1 || d.Has("ColorSpace") ||
                (decode && decodeText != "[ 0 1 ]" && decodeText != "[ 1 0 ]")) {
                return 0;
            }
            selectedImage_->dictionary().SetValue("Mask", s.NewReference(mask->xobject->number, 0));
            return 1;
        }
        // A mask that is not a stencil must be DeviceGray, and it becomes a soft mask.
        if (!d.IsName("ColorSpace", "DeviceGray")) return 0;
        selectedImage_->dictionary().SetValue("SMask", s.NewReference(mask->xobject->number, 0));
        return 1;
    });
}

int TVellix::SetImageOptional(TPDFObject* optionalContentGroup) {
    // Only an indirect reference is accepted. Its number and generation are copied into OC.
    if (!selectedImage_ || !AsIndRef(optionalContentGroup)) return 0;
    return Safely(0, [&] {
        const TPDFIndRef* ref = AsIndRef(optionalContentGroup);
        selectedImage_->dictionary().SetValue(
            "OC", selected_->structure().NewReference(ref->objectNumber, ref->objectGeneration));
        return 1;
    });
}

}  // namespace pdf
