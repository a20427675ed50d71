// TPDFFont: a font resource of a document with the metrics that measuring and drawing text need.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pdf {

class TPDFDictionary;

enum class FontKind : int { Standard = 1, TrueType = 2, TrueTypeEmbedded = 3, Subset = 6 };

class TPDFFont {
  public:
    std::string resourceName;  // "VLXRF" and eight hexadecimal digits
    FontKind kind = FontKind::Standard;
    TPDFDictionary* dictionary = nullptr;  // the indirect font dictionary
    std::int32_t number = 0;               // its object number
    std::string baseFont;                  // what the font dictionary names, for reports
    std::string family;                    // the family actually used for a named face

    // Advance widths of the codes firstCode..lastCode in 1/1000 em.
    int firstCode = 0;
    int lastCode = -1;
    std::vector<std::int32_t> widths;
    std::int32_t ascent = 0, descent = 0;
    std::int32_t boxLeft = 0, boxBottom = 0, boxRight = 0, boxTop = 0;
    // (first code x 65536 + second code, amount in 1/1000 em with inverted sign).
    std::vector<std::pair<std::uint32_t, std::int32_t>> kerning;

    // The code page caller text is mapped to (a subset maps through `subsetCodes` instead).
    int codePage = 1252;
    std::map<char32_t, std::uint8_t> subsetCodes;
    // What went wrong while the font was made without refusing it (a glyph drawn empty).
    std::vector<std::string> warnings;

    // The width of one code, 0 outside first..last.
    std::int32_t Width(std::uint8_t code) const;
    // The bytes the font can show: codes within first..last with a width above 0.
    std::string Encode(std::string_view bytes) const;
    // UTF-8 caller text as this font's codes; characters the font cannot show are dropped and
    // counted in `dropped` when given.
    std::string FromUtf8(std::string_view utf8, int* dropped = nullptr) const;
};

}  // namespace pdf
