// Loading images from bytes or files: the first image, page k of a multi-page file, page counts
// and a header-only probe. Files are always read through memory, never by name, so a user's
// path is never interpreted by the image library.
#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/image.h"

namespace picadex::imaging {

struct LoadOptions {
    std::string ExtensionHint;  // the file's extension, for formats without a signature
    int Page = 0;               // 0-based page of a multi-page file
    // When set, decoders that can shrink while they decode (JPEG) stop at the smallest size
    // that still covers this box; the others decode the whole picture.
    int SizeHintWidth = 0;
    int SizeHintHeight = 0;
};

// What the header says, without decoding the pixels.
struct ImageInfo {
    int Width = 0;
    int Height = 0;
    ImageParams Params;
};

// All load functions throw ImageError: UnknownFormat, Corrupt, LimitExceeded, Io.
Image LoadImage(std::span<const uint8_t> bytes, const LoadOptions& options = {});
ImageInfo ProbeImage(std::span<const uint8_t> bytes, const LoadOptions& options = {});
int CountPages(std::span<const uint8_t> bytes, std::string_view extensionHint = {});

// The whole file, refused when it is larger than the configured limit.
std::vector<uint8_t> ReadFileBytes(const QString& path);

Image LoadImageFile(const QString& path, int page = 0);
ImageInfo ProbeImageFile(const QString& path, int page = 0);
int CountPagesInFile(const QString& path);

// The lower-case extension of a path without the dot, as a load hint.
std::string ExtensionOf(const QString& path);

}  // namespace picadex::imaging
