// Recognises an image file's format from its first bytes.
#pragma once

#include <cstdint>
#include <span>

namespace pdf {

enum class ImageFormat { Unknown, PlaceableWmf, Emf, Bmp, Jpeg, Tiff, Png, Gif };

// The tests run in a fixed order and the first match decides.
ImageFormat DetectImageFormat(std::span<const uint8_t> head);

const char* ImageFormatName(ImageFormat format);

}  // namespace pdf
