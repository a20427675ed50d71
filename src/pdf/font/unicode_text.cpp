/*
 * Turns UTF-8 text into code points, skipping bad bytes, and maps single bytes of a few Windows
 * and DOS code pages to and from Unicode through iconv. Each supported page gets a 256-entry
 * table, built on first use by converting bytes 1..255 one at a time to UTF-32LE, then cached
 * under a mutex for the rest of the process. Both directions read the same table: forward is an
 * index, and backward is a linear search for the lowest byte holding the character. Byte 0 and any
 * byte iconv cannot convert stay 0, so 0 means "no character".
 */
#include "pdf/font/unicode_text.h"

#include <iconv.h>

#include <array>
#include <map>
#include <mutex>

namespace pdf {
namespace {

using Table = std::array<char32_t, 256>;

// The supported code pages and the iconv names they are opened with; any other number gives
// nullptr, which both KnownCodePage and TableOf treat as an unknown page.
const char* IconvName(int codePage) {
    switch (codePage) {
        case 1250:
            return "CP1250";
        case 1251:
            return "CP1251";
        case 1252:
            return "CP1252";
        case 1255:
            return "CP1255";
        case 437:
            return "CP437";
        case 850:
            return "CP850";
        case 852:
            return "CP852";
        default:
            return nullptr;
    }
}

// Converts each byte on its own: a byte the page leaves undefined stays 0.
Table BuildTable(const char* name) {
    // Value-initialised, so a page iconv cannot open yields an all-zero table instead of an error.
    Table table{};
    iconv_t converter = iconv_open("UTF-32LE", name);
    if (converter == reinterpret_cast<iconv_t>(-1)) return table;
    for (int code = 1; code < 256; ++code) {
        char in = static_cast<char>(code);
        unsigned char out[8] = {};
        char* inPointer = &in;
        char* outPointer = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        // Resets the converter's shift state before each byte, so one byte's conversion cannot
        // carry state into the next.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // Stores a value only when the single byte was fully consumed and produced exactly one
        // 4-byte code unit; anything else leaves the entry 0.
        if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == 0 && inLeft == 0 &&
            sizeof out - outLeft == 4) {
            // Assembles the little-endian code unit; for example, the bytes AC 20 00 00 give
            // 0x20AC.
            table[static_cast<std::size_t>(code)] =
                static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) |
                                      (static_cast<std::uint32_t>(out[3]) << 24));
        }
    }
    iconv_close(converter);
    return table;
}

// The returned pointer stays valid after later insertions, because std::map nodes never move.
const Table* TableOf(int codePage) {
    static std::mutex guard;
    static std::map<int, Table> tables;
    const char* name = IconvName(codePage);
    // Unknown pages return before the lock is taken and never add a map entry.
    if (!name) return nullptr;
    std::lock_guard lock(guard);
    auto found = tables.find(codePage);
    // Builds under the lock, so two threads using a page for the first time still build it only
    // once.
    if (found == tables.end()) found = tables.emplace(codePage, BuildTable(name)).first;
    return &found->second;
}

}  // namespace

std::vector<char32_t> DecodeUtf8Lenient(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Length from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and
        // 11110xxx gives 4. Stray continuation bytes and 0xF8..0xFF give 0.
        const int length = c < 0x80         ? 1
                           : (c >> 5) == 6  ? 2
                           : (c >> 4) == 14 ? 3
                           : (c >> 3) == 30 ? 4
                                            : 0;
        // An invalid lead byte, or a sequence cut off by the end of the text, drops only this one
        // byte; scanning resumes at the next byte.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        char32_t code = length == 1 ? c : c & (0x7Fu >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            // A bad continuation byte does not stop the loop, but it marks the whole sequence for
            // rejection below.
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Smallest code point for each length, so overlong forms fail. For example, C0 80 decodes
        // to 0, which is below 0x80: only C0 is dropped, and 80 is then skipped as a stray
        // continuation byte.
        constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // Surrogates and values above 0x10FFFF are rejected the same way: one byte is dropped and
        // the following bytes are examined again.
        if (!valid || code < kMinimum[length] || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

bool KnownCodePage(int codePage) {
    return IconvName(codePage) != nullptr;
}

char32_t CodePageToUnicode(int codePage, std::uint8_t code) {
    const Table* table = TableOf(codePage);
    return table ? (*table)[code] : 0;
}

// Searches upward from byte 1, so when two bytes map to the same character the lower byte is
// returned. Character 0 is never searched, because 0 marks an empty entry.
std::optional<std::uint8_t> UnicodeToCodePage(int codePage, char32_t character) {
    const Table* table = TableOf(codePage);
    if (!table || character == 0) return std::nullopt;
    for (std::size_t code = 1; code < 256; ++code) {
        if ((*table)[code] == character) return static_cast<std::uint8_t>(code);
    }
    return std::nullopt;
}

}  // namespace pdf
