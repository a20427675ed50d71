/*
 * Recognises an image file's format from its leading bytes, using little-endian reads that are
 * size-checked before use, and gives each format a name for messages. DetectImageFormat tries
 * placeable WMF, EMF, standard WMF, BMP, JPEG, TIFF, PNG and GIF in that order; both WMF kinds
 * share one name.
 */
#include "pdf/image/image_format.h"

#include <cstring>

namespace pdf {
namespace {

// Low byte first; every caller checks the size before reading.
uint16_t Le16(std::span<const uint8_t> d, size_t at) {
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}

uint32_t Le32(std::span<const uint8_t> d, size_t at) {
    // Two 16-bit reads, low word first: bytes 01 00 00 00 give 1.
    return uint32_t{Le16(d, at)} | (uint32_t{Le16(d, at + 2)} << 16);
}

bool StartsWith(std::span<const uint8_t> d, size_t at, const char* text) {
    size_t n = std::strlen(text);
    // The size test comes first, so a short file is never read past its end; the text's
    // terminating null is not compared.
    return d.size() >= at + n && std::memcmp(d.data() + at, text, n) == 0;
}

// The standard header: type 1 (memory) or 2 (disk) and a header size of 9 words.
bool IsWmfHeader(std::span<const uint8_t> d, size_t at) {
    // 18 bytes is the 9-word header, though only its first two words are tested.
    if (d.size() < at + 18) return false;
    const uint16_t type = Le16(d, at);
    return (type == 1 || type == 2) && Le16(d, at + 2) == 9;
}

// The key and a right checksum, or the key and a standard header after it: many writers get the
// checksum wrong.
bool IsPlaceableWmf(std::span<const uint8_t> d) {
    if (d.size() < 22 || Le32(d, 0) != 0x9AC6CDD7u) return false;
    uint16_t check = 0;
    // XOR of the ten little-endian words at offsets 0 to 18, compared with the word at offset 20.
    for (size_t at = 0; at <= 18; at += 2) check ^= Le16(d, at);
    return check == Le16(d, 20) || IsWmfHeader(d, 22);
}

}  // namespace

ImageFormat DetectImageFormat(std::span<const uint8_t> d) {
    if (IsPlaceableWmf(d)) return ImageFormat::PlaceableWmf;
    if (d.size() >= 44 && Le32(d, 0) == 1 && StartsWith(d, 40, " EMF")) return ImageFormat::Emf;
    if (IsWmfHeader(d, 0)) return ImageFormat::Wmf;
    if (d.size() >= 10 && StartsWith(d, 0, "BM") && Le16(d, 6) == 0 && Le16(d, 8) == 0) {
        return ImageFormat::Bmp;
    }
    if (d.size() >= 2 && d[0] == 0xFF && d[1] == 0xD8) return ImageFormat::Jpeg;
    // Only the byte-order letters are tested, so any data starting with them goes to the TIFF
    // reader.
    if (StartsWith(d, 0, "II") || StartsWith(d, 0, "MM")) return ImageFormat::Tiff;
    if (StartsWith(d, 0, "\x89PNG\r\n\x1a\n")) return ImageFormat::Png;
    if (StartsWith(d, 0, "GIF87a") || StartsWith(d, 0, "GIF89a")) return ImageFormat::Gif;
    return ImageFormat::Unknown;
}

const char* ImageFormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::PlaceableWmf:
        case ImageFormat::Wmf:
            return "WMF";
        case ImageFormat::Emf:
            return "EMF";
        case ImageFormat::Bmp:
            return "BMP";
        case ImageFormat::Jpeg:
            return "JPEG";
        case ImageFormat::Tiff:
            return "TIFF";
        case ImageFormat::Png:
            return "PNG";
        case ImageFormat::Gif:
            return "GIF";
        case ImageFormat::Unknown:
            break;
    }
    return "unknown";
}

}  // namespace pdf
