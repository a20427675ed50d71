/*
 * Converts text between UTF-8, Windows-1252, PDFDocEncoding and UTF-16BE strings marked by FE FF.
 * Encoding tries UTF-8 to Windows-1252, which fails on any character the code page lacks, and then
 * maps the bytes to PDFDocEncoding; otherwise it writes UTF-16BE. Decoding chooses by the leading
 * mark: FE FF means UTF-16BE, EF BB BF means UTF-8 when the rest validates, and anything else goes
 * from PDFDocEncoding back through Windows-1252 to UTF-8. The two byte tables are built once, on
 * the first call to tables(), and DecodeUtf8 is the strict check both encoders use.
 */
#include "pdf/text_encoding.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pdf {
namespace {

// Unicode of the Windows-1252 bytes 0x80..0x9F (0 where the code page has no character).
constexpr std::array<char16_t, 32> kWinAnsiHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Windows-1252 byte -> PDFDocEncoding byte, for the values that differ from identity.
constexpr std::pair<unsigned char, unsigned char> kToPdfDoc[] = {
    {26, 159},  {31, 135},  {128, 160}, {129, 138}, {130, 145}, {131, 134}, {132, 140},
    {133, 131}, {134, 129}, {135, 130}, {136, 26},  {137, 139}, {138, 151}, {139, 136},
    {140, 150}, {141, 147}, {142, 153}, {143, 148}, {144, 149}, {145, 143}, {146, 144},
    {147, 141}, {148, 142}, {149, 128}, {150, 133}, {151, 132}, {152, 31},  {153, 146},
    {154, 157}, {155, 137}, {157, 173}, {159, 152}, {160, 154}, {173, 155}};

// A lookup table in each direction, indexed by byte value.
struct Tables {
    std::array<unsigned char, 256> toPdfDoc{};
    std::array<unsigned char, 256> toWinAnsi{};
    Tables() {
        for (int i = 0; i < 256; ++i)
            toPdfDoc[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
        // Only the listed bytes move; every other byte maps to itself.
        for (auto [from, to] : kToPdfDoc) toPdfDoc[from] = to;
        // Each table is filled as the reverse of the other: toWinAnsi[toPdfDoc[i]] = i.
        for (int i = 0; i < 256; ++i)
            toWinAnsi[toPdfDoc[static_cast<std::size_t>(i)]] = static_cast<unsigned char>(i);
    }
};

const Tables& tables() {
    // A function-local static is built on the first call only, and C++11 makes that first build
    // thread-safe.
    static const Tables instance;
    return instance;
}

// Decodes UTF-8 into code points; invalid sequences give nullopt.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Sequence length comes from the lead byte: 0xC3 >> 5 is 6, giving 2 bytes; 0xE2 >> 4 is
        // 14, giving 3; 0xF0 >> 3 is 30, giving 4. Continuation bytes (0x80..0xBF) and 0xF8..0xFF
        // give 0 and are rejected.
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence that runs past the end of the text is rejected.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
        // The mask keeps the lead byte's payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4.
        char32_t code = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // The minimums reject overlong forms (C0 80 decodes to 0, under 0x80), and the other tests
        // reject surrogates and values above 0x10FFFF.
        const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

bool StartsWithUtf16Mark(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
           static_cast<unsigned char>(bytes[1]) == 0xFF;
}

}  // namespace

std::optional<std::string> Utf8ToWinAnsi(std::string_view utf8) {
    std::optional<std::vector<char32_t>> codes = DecodeUtf8(utf8);
    if (!codes) return std::nullopt;
    std::string out;
    out.reserve(codes->size());
    for (char32_t code : *codes) {
        // ASCII and U+00A0..U+00FF have the same byte value in Windows-1252. U+0080..U+009F fall
        // through to the search, which has no match for them, so they give nullopt.
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            out += static_cast<char>(code);
            continue;
        }
        // Searches the 32 slots; the byte is 0x80 plus the slot, so U+20AC in slot 0 becomes 0x80.
        std::size_t i = 0;
        while (i < kWinAnsiHigh.size() && (kWinAnsiHigh[i] == 0 || kWinAnsiHigh[i] != code)) ++i;
        // One character without a slot fails the whole string, which sends EncodeTextString to
        // UTF-16BE.
        if (i == kWinAnsiHigh.size()) return std::nullopt;
        out += static_cast<char>(0x80 + i);
    }
    return out;
}

std::string WinAnsiToUtf8(std::string_view bytes) {
    std::string out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        char32_t code = c;
        // Slots with no character decode to U+FFFD.
        if (c >= 0x80 && c <= 0x9F) code = kWinAnsiHigh[c - 0x80] ? kWinAnsiHigh[c - 0x80] : 0xFFFD;
        AppendUtf8(out, code);
    }
    return out;
}

std::string WinAnsiToPdfDoc(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out) c = static_cast<char>(tables().toPdfDoc[static_cast<unsigned char>(c)]);
    return out;
}

std::string PdfDocToWinAnsi(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out) c = static_cast<char>(tables().toWinAnsi[static_cast<unsigned char>(c)]);
    return out;
}

std::string ToPDFUnicode(std::string_view utf8) {
    // The mark comes first even for empty input, so "" gives just FE FF.
    std::string out = "\xFE\xFF";
    std::vector<char32_t> codes;
    if (std::optional<std::vector<char32_t>> decoded = DecodeUtf8(utf8)) {
        codes = std::move(*decoded);
    } else {
        // Input that is not valid UTF-8 keeps its ASCII bytes, and every other byte becomes its
        // own U+FFFD: C3 28 gives U+FFFD and "(".
        for (char c : utf8)
            codes.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char32_t>(c)
                                                                 : 0xFFFD);
    }
    auto unit = [&](char32_t u) {
        out += static_cast<char>((u >> 8) & 0xFF);
        out += static_cast<char>(u & 0xFF);
    };
    for (char32_t code : codes) {
        // Characters beyond U+FFFF become surrogate pairs: U+1F600 minus 0x10000 is 0xF600, giving
        // D83D (0xD800 + 0x3D) and DE00 (0xDC00 + 0x200).
        if (code >= 0x10000) {
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out;
}

std::string EncodeTextString(std::string_view utf8) {
    // Bytes that already carry the UTF-16 mark are passed through unchanged.
    if (StartsWithUtf16Mark(utf8)) return std::string(utf8);
    // The single-byte PDFDocEncoding is preferred, and UTF-16BE is used only when that fails.
    if (std::optional<std::string> winAnsi = Utf8ToWinAnsi(utf8)) return WinAnsiToPdfDoc(*winAnsi);
    return ToPDFUnicode(utf8);
}

std::string DecodeTextString(std::string_view bytes) {
    if (StartsWithUtf16Mark(bytes)) {
        std::string out;
        // The loop reads pairs of bytes after the mark, so a final odd byte is ignored.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            char32_t code = (static_cast<unsigned char>(bytes[i]) << 8) |
                            static_cast<unsigned char>(bytes[i + 1]);
            // A high surrogate followed by a low one is merged; `i += 2` together with the loop's
            // own step moves past all four bytes.
            if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size()) {
                const char32_t low = (static_cast<unsigned char>(bytes[i + 2]) << 8) |
                                     static_cast<unsigned char>(bytes[i + 3]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            // Surrogates left unpaired become U+FFFD, because AppendUtf8 would otherwise encode
            // them as they are.
            if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
            AppendUtf8(out, code);
        }
        return out;
    }
    // The UTF-8 mark counts only when the rest is valid UTF-8; otherwise all the bytes, mark
    // included, take the PDFDocEncoding path.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF" && DecodeUtf8(bytes.substr(3))) {
        return std::string(bytes.substr(3));
    }
    return WinAnsiToUtf8(PdfDocToWinAnsi(bytes));
}

void AppendUtf8(std::string& out, char32_t code) {
    // Picks the shortest form by range: U+00E9 gives C3 A9, and U+20AC gives E2 82 AC.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace pdf
