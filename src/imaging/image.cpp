/*
 * Implements Image as a handle to a heap ImageImpl that holds the Magick pixels, the loaded flag,
 * the parameters and the warnings. Copies duplicate the whole ImageImpl. A moved-from image holds
 * a fresh or swapped implementation, so impl_ is never null. Constructing an Image first makes
 * sure Magick has been started.
 */
#include "imaging/image.h"

#include "imaging/internal/image_impl.h"
#include "imaging/internal/magick_runtime.h"

namespace picadex::imaging {

Image::Image() : impl_(std::make_unique<internal::ImageImpl>()) {
    internal::EnsureMagickStarted();
}

Image::~Image() = default;

Image::Image(const Image& other) : impl_(std::make_unique<internal::ImageImpl>(*other.impl_)) {}

Image& Image::operator=(const Image& other) {
    if (this != &other) *impl_ = *other.impl_;
    return *this;
}

Image::Image(Image&& other) noexcept : impl_(std::move(other.impl_)) {
    // The source gets a new implementation like a default-constructed Image's, so impl() on it
    // stays valid.
    other.impl_ = std::make_unique<internal::ImageImpl>();
}

Image& Image::operator=(Image&& other) noexcept {
    // The source ends up holding this image's previous contents rather than an empty one.
    std::swap(impl_, other.impl_);
    return *this;
}

Image Image::Blank(int width, int height) {
    // Non-positive sizes throw before any Magick work. The parameters are reset to their defaults
    // after the pixels exist.
    if (width <= 0 || height <= 0) {
        throw ImageError(ImageErrorKind::InvalidArgument, "an image needs a positive size");
    }
    Image image;
    internal::ImageImpl& impl = image.impl();
    internal::RunMagickOn(impl.pixels, impl.warnings, "create image", [&] {
        impl.pixels =
            Magick::Image(Magick::Geometry(static_cast<size_t>(width), static_cast<size_t>(height)),
                          Magick::Color("white"));
        impl.pixels.type(Magick::TrueColorType);
    });
    impl.loaded = true;
    impl.params = ImageParams{};
    return image;
}

bool Image::isNull() const {
    return !impl_->loaded;
}

int Image::width() const {
    // Reports 0 for an image with nothing loaded, as height() does.
    return isNull() ? 0 : static_cast<int>(impl_->pixels.columns());
}

int Image::height() const {
    return isNull() ? 0 : static_cast<int>(impl_->pixels.rows());
}

bool Image::hasAlpha() const {
    return !isNull() && impl_->pixels.matte();
}

ImageParams& Image::params() {
    return impl_->params;
}

const ImageParams& Image::params() const {
    return impl_->params;
}

void Image::setDpi(double dpi) {
    impl_->params.DpiX = dpi;
    impl_->params.DpiY = dpi;
}

const std::vector<std::string>& Image::warnings() const {
    return impl_->warnings;
}

void Image::addWarning(std::string warning) {
    impl_->warnings.push_back(std::move(warning));
}

internal::ImageImpl& Image::impl() {
    return *impl_;
}

const internal::ImageImpl& Image::impl() const {
    return *impl_;
}

}  // namespace picadex::imaging
