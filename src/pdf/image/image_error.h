// The error the image readers raise internally; every public entry turns it into an ImageResult.
#pragma once

#include <stdexcept>
#include <string>

#include "pdf/image/image_data.h"
#include "pdf/image/image_limits.h"

namespace pdf {

class ImageFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Refuses an empty image or one with more pixels than the limits allow, before anything is
// allocated.
inline void CheckImageSize(uint64_t width, uint64_t height, const ImageLimits& limits) {
    if (width == 0 || height == 0) throw ImageFormatError("zero width or height");
    if (width > limits.maxPixels || height > limits.maxPixels / width) {
        throw ImageFormatError("image too large");
    }
}

// Runs a reader body and turns any failure, including running out of memory, into a result.
template <class Body>
ImageResult GuardImageRead(const char* format, Body&& body) noexcept {
    try {
        return body();
    } catch (const ImageFormatError& e) {
        return ImageResult::Failure(std::string(format) + ": " + e.what());
    } catch (const std::bad_alloc&) {
        return ImageResult::Failure(std::string(format) + ": out of memory");
    } catch (const std::exception& e) {
        return ImageResult::Failure(std::string(format) + ": " + e.what());
    } catch (...) {
        return ImageResult::Failure(std::string(format) + ": unexpected failure");
    }
}

}  // namespace pdf
