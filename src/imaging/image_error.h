// The one exception type the image layer throws: what went wrong, in words and as a kind.
#pragma once

#include <stdexcept>
#include <string>

namespace picadex::imaging {

enum class ImageErrorKind {
    Io,               // the file could not be opened or read
    UnknownFormat,    // the bytes are no image format this program reads
    Corrupt,          // the decoder gave up on the data
    LimitExceeded,    // the image is larger than the configured limits allow
    Unsupported,      // the operation or output format is not available for this image
    InvalidArgument,  // a caller passed a value outside its range
    Encode,           // writing the image failed
};

class ImageError : public std::runtime_error {
  public:
    ImageError(ImageErrorKind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}

    ImageErrorKind kind() const { return kind_; }

  private:
    ImageErrorKind kind_;
};

}  // namespace picadex::imaging
