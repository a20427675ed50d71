// One decoded image with its input/output parameters; a value type (copies are independent).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "imaging/image_params.h"

namespace picadex::imaging {

namespace internal {
struct ImageImpl;
}

class Image {
  public:
    Image();
    ~Image();
    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;

    // Filled white image with 8-bit RGB parameters.
    static Image Blank(int width, int height);

    bool isNull() const;
    int width() const;
    int height() const;
    // True when the pixels carry an alpha channel.
    bool hasAlpha() const;

    ImageParams& params();
    const ImageParams& params() const;

    // Sets the horizontal and vertical resolution of the parameters.
    void setDpi(double dpi);

    // Non-fatal problems the decoder or an operation reported (for example a truncated file).
    const std::vector<std::string>& warnings() const;
    void addWarning(std::string warning);

    internal::ImageImpl& impl();
    const internal::ImageImpl& impl() const;

  private:
    std::unique_ptr<internal::ImageImpl> impl_;
};

}  // namespace picadex::imaging
