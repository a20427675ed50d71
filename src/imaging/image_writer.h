// Saving images: encodes with the image's own parameters (bits per sample, samples per pixel,
// DPI, JPEG quality, TIFF compression), as one file or one multi-page TIFF.
#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/image.h"

namespace picadex::imaging {

// The type codes that can be written: TIFF, GIF, JPEG, PCX, BMP, PNG, TGA.
bool IsWritableType(int typeCode);

// Throws ImageError (Unsupported for a type that cannot be written, Encode on failure).
// A compression the pixels cannot take is replaced: fax compressions need 1 bit per sample
// (others get LZW), JPEG compression needs 8 bits (1-bit pages get Group 4).
std::vector<uint8_t> SaveImage(const Image& image, int typeCode);

// Every page with its own parameters, in order.
std::vector<uint8_t> SaveMultiPageTiff(std::span<const Image> pages);

// Writes atomically: the target only changes when the whole file was written.
void SaveImageFile(const Image& image, const QString& path, int typeCode);
void SaveBytesToFile(std::span<const uint8_t> bytes, const QString& path);

}  // namespace picadex::imaging
