/*
 * Parses decorated face names into a family, style flags, a code page and a character set, and
 * maps character-set numbers to languages and family/style pairs to PDF font names. ParseFaceName
 * first cuts off a brace group holding a code page, then removes at most one style suffix, then
 * trims what is left. The remaining helpers are pure lookups with no shared state.
 */
#include "pdf/font/face_name.h"

#include <array>
#include <charconv>

namespace pdf {
namespace {

// Only spaces and tabs count as blank here; other whitespace stays part of the name.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Unlisted code pages fall to 1, the same as FaceName's default charset, while the code page
// itself is still recorded.
int CharsetOfCodePage(int codePage) {
    switch (codePage) {
        case 437:
        case 850:
        case 852:
            return 255;
        case 1250:
            return 238;
        case 1251:
            return 204;
        case 1255:
            return 177;
        default:
            return 1;
    }
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

FaceName ParseFaceName(std::string_view text) {
    FaceName name;
    // The number runs to the first '}' or, without one, to the end of the text, so "Arial {1250"
    // still yields code page 1250.
    const std::size_t brace = text.find('{');
    if (brace != std::string_view::npos) {
        std::string_view number = text.substr(brace + 1);
        number = number.substr(0, number.find('}'));
        int value = 0;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), value);
        // The whole text between the braces must parse: "{12x}" or "{ 1250}" leaves codePage 0 and
        // charset 1, though the brace part is still cut from the name.
        if (error == std::errc() && end == number.data() + number.size()) {
            name.codePage = value;
            name.charset = CharsetOfCodePage(value);
        }
        text = Trim(text.substr(0, brace));
    }
    struct Suffix {
        std::string_view text;
        bool bold, italic;
    };
    // Only the first matching suffix is removed, and its leading space is part of the match, so
    // "Arial[Bold]" stays the family unchanged.
    for (const Suffix& suffix : {Suffix{" [Bold]", true, false}, Suffix{" [Italic]", false, true},
                                 Suffix{" [BoldItalic]", true, true}}) {
        if (EndsWith(text, suffix.text)) {
            text.remove_suffix(suffix.text.size());
            name.bold = suffix.bold;
            name.italic = suffix.italic;
            break;
        }
    }
    // Trimming again removes extra spaces before a suffix, e.g. "Arial  [Bold]" gives "Arial".
    name.family = std::string(Trim(text));
    return name;
}

int CharsetOfArgument(int argument) {
    constexpr std::array<int, 19> kCharsets = {0,   1,   2,   128, 129, 134, 136, 255, 130, 177,
                                               178, 161, 162, 163, 222, 238, 204, 77,  186};
    // The range check comes before indexing; argument 1 gives kCharsets[0], which is 0, and 19
    // gives kCharsets[18], which is 186.
    if (argument < 1 || argument > 19) return -1;
    return kCharsets[static_cast<std::size_t>(argument - 1)];
}

std::string_view LanguageOfCharset(int charset) {
    switch (charset) {
        case 128:
            return "ja";
        case 129:
        case 130:
            return "ko";
        case 134:
            return "zh-cn";
        case 136:
            return "zh-tw";
        case 161:
            return "el";
        case 162:
            return "tr";
        case 163:
            return "vi";
        case 177:
            return "he";
        case 178:
            return "ar";
        case 186:
            return "lt";
        case 204:
            return "ru";
        case 222:
            return "th";
        case 238:
            return "pl";
        default:
            return {};
    }
}

// Only spaces are removed, not tabs; ("Times New Roman", true, false) gives "TimesNewRoman,Bold".
std::string PdfFontName(std::string_view family, bool bold, bool italic) {
    std::string name;
    for (char c : family) {
        if (c != ' ') name += c;
    }
    if (bold && italic) return name + ",BoldItalic";
    if (bold) return name + ",Bold";
    if (italic) return name + ",Italic";
    return name;
}

}  // namespace pdf
