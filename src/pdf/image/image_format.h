// Recognises an image file's format from its first bytes.
#pragma once

#include <cstdint>
#include <span>

namespace pdf {

// PlaceableWmf has the 22-byte placeable header, Wmf starts with the standard header.
enum class ImageFormat { Unknown, PlaceableWmf, Wmf, Emf, Bmp, Jpeg, Tiff, Png, Gif };

// The tests run in a fixed order and the first match decides.
ImageFormat DetectImageFormat(std::span<const uint8_t> head);

const char* ImageFormatName(ImageFormat format);

}  // namespace pdf
