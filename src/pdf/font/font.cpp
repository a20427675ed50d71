/*
 * Turns caller text into a TPDFFont's single-byte codes and keeps only codes the font gives a
 * positive width. FromUtf8 maps each character through the subset table or the code page, then
 * filters the bytes through Encode, which relies on Width.
 */
#include "pdf/font/font.h"

#include "pdf/font/unicode_text.h"

namespace pdf {

std::int32_t TPDFFont::Width(std::uint8_t code) const {
    // With the defaults firstCode 0 and lastCode -1 every code fails here until a width range is
    // set.
    if (code < firstCode || code > lastCode) return 0;
    const auto index = static_cast<std::size_t>(code - firstCode);
    return index < widths.size() ? widths[index] : 0;
}

std::string TPDFFont::Encode(std::string_view bytes) const {
    std::string shown;
    shown.reserve(bytes.size());
    for (char byte : bytes) {
        // Codes with a zero or negative width are left out.
        if (Width(static_cast<std::uint8_t>(byte)) > 0) shown += byte;
    }
    return shown;
}

std::string TPDFFont::FromUtf8(std::string_view utf8, int* dropped) const {
    std::string bytes;
    const std::vector<char32_t> characters = DecodeUtf8Lenient(utf8);
    for (char32_t character : characters) {
        if (kind == FontKind::Subset) {
            auto found = subsetCodes.find(character);
            if (found != subsetCodes.end()) bytes += static_cast<char>(found->second);
        } else if (auto code = UnicodeToCodePage(codePage, character)) {
            bytes += static_cast<char>(*code);
        }
    }
    std::string shown = Encode(bytes);
    // Mapping gives at most one byte per character, so the difference counts both unmapped
    // characters and codes Encode removed; 5 characters with 4 shown bytes gives 1.
    if (dropped) *dropped = static_cast<int>(characters.size() - shown.size());
    return shown;
}

}  // namespace pdf
