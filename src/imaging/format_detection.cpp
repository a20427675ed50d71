/*
 * Guesses an image's type code from its leading bytes. It tests fixed signatures and a few header
 * plausibility checks in a set order and returns the first match. Only when none matches does the
 * extension decide, and only for TGA and WBMP. Where signatures could overlap, the order of the
 * tests decides the result.
 */
#include "imaging/format_detection.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "imaging/type_codes.h"

namespace picadex::imaging {

namespace {

// Short input returns false before any read, so nothing past the end is touched. Each magic char
// compares as an unsigned byte, so "\xFF" matches 0xFF.
bool StartsWith(std::span<const uint8_t> bytes, std::string_view magic, size_t at = 0) {
    if (bytes.size() < at + magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<ptrdiff_t>(at),
                      [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; });
}

// Little-endian read; callers check the length first.
uint16_t Le16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Icons and cursors: reserved 0, type 1 or 2, a plausible count and first entry.
bool IsIconDirectory(std::span<const uint8_t> b, uint16_t type) {
    // 22 bytes cover the 6-byte header and one 16-byte directory entry, whose reserved byte is
    // b[9] and must be zero.
    if (b.size() < 22 || Le16(b, 0) != 0 || Le16(b, 2) != type) return false;
    const uint16_t count = Le16(b, 4);
    return count > 0 && b[9] == 0;  // the first entry's reserved byte
}

bool IsPcx(std::span<const uint8_t> b) {
    // Requires the full 128-byte header, 0x0A as the first byte, a listed version, an encoding
    // byte of 0 or 1, and 1, 2, 4 or 8 bits per plane.
    if (b.size() < 128 || b[0] != 0x0A) return false;
    const uint8_t version = b[1];
    const bool knownVersion =
        version == 0 || version == 2 || version == 3 || version == 4 || version == 5;
    const uint8_t bits = b[3];
    return knownVersion && b[2] <= 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

bool IsPnm(std::span<const uint8_t> b) {
    // "P1".."P7" followed by whitespace, as in "P6\n"; "P5x" is refused.
    return b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '7' &&
           std::isspace(static_cast<unsigned char>(b[2]));
}

bool IsEmf(std::span<const uint8_t> b) {
    // Record type 1 as a little-endian 32-bit value, and " EMF" at offset 40 of the header record.
    return b.size() >= 44 && b[0] == 1 && b[1] == 0 && b[2] == 0 && b[3] == 0 &&
           StartsWith(b, " EMF", 40);
}

bool IsStandardWmf(std::span<const uint8_t> b) {
    // Header type 1 (memory) or 2 (disk) and header size 9 words, whatever version it names.
    if (b.size() < 18) return false;
    const uint16_t type = Le16(b, 0);
    return (type == 1 || type == 2) && Le16(b, 2) == 9;
}

// Also drops one leading dot, so ".TGA" and "tga" both give "tga".
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!out.empty() && out.front() == '.') out.erase(out.begin());
    return out;
}

}  // namespace

int DetectTypeCode(std::span<const uint8_t> b, std::string_view extensionHint) {
    using namespace std::string_view_literals;
    // TIFF in both byte orders, classic ('*') and BigTIFF ('+').
    if (StartsWith(b, "II*\0"sv) || StartsWith(b, "MM\0*"sv) || StartsWith(b, "II+\0"sv) ||
        StartsWith(b, "MM\0+"sv)) {
        return kTypeTiff;
    }
    if (StartsWith(b, "GIF87a"sv) || StartsWith(b, "GIF89a"sv)) return kTypeGif;
    if (StartsWith(b, "\xFF\xD8\xFF"sv)) return kTypeJpeg;
    if (StartsWith(b, "\x89PNG\r\n\x1A\n"sv)) return kTypePng;
    // 26 bytes hold the 14-byte file header and the smallest, 12-byte core header.
    if (StartsWith(b, "BM"sv) && b.size() >= 26) return kTypeBmp;
    if (StartsWith(b, "\xD7\xCD\xC6\x9A"sv) || IsStandardWmf(b)) return kTypeWmf;
    if (IsEmf(b)) return kTypeEmf;
    if (IsIconDirectory(b, 1)) return kTypeIco;
    if (IsIconDirectory(b, 2)) return kTypeCur;
    if (StartsWith(b, "\xB1\x68\xDE\x3A"sv)) return kTypeDcx;
    if (IsPcx(b)) return kTypePcx;
    if (StartsWith(b, "8BPS"sv)) return kTypePsd;
    if (StartsWith(b, "\0\0\0\x0CjP  \r\n\x87\n"sv)) return kTypeJp2;
    if (StartsWith(b, "\xFF\x4F\xFF\x51"sv)) return kTypeJ2k;
    // The DICOM marker follows a 128-byte preamble.
    if (StartsWith(b, "DICM"sv, 128)) return kTypeDicom;
    if (StartsWith(b, "RIFF"sv) && StartsWith(b, "WEBP"sv, 8)) return kTypeWebp;
    if (IsPnm(b)) return kTypePnm;
    // No signature: trust the extension, and let the decoder judge the bytes.
    const std::string ext = Lower(extensionHint);
    if (ext == "tga" || ext == "icb" || ext == "vda" || ext == "vst") return kTypeTga;
    // WBMP also needs its first two bytes zero and at least four bytes present.
    if (ext == "wbmp" && b.size() >= 4 && b[0] == 0 && b[1] == 0) return kTypeWbmp;
    return kTypeNone;
}

}  // namespace picadex::imaging
