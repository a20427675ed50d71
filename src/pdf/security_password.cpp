/*
 * Converts UTF-8 passwords to PDFDocEncoding bytes for revisions up to 4, and zeros secret
 * buffers. PasswordToPdfDoc walks the text with NextCodePoint and maps each code point through
 * PdfDocByte. It refuses the whole password at the first malformed sequence or unmappable
 * character rather than substituting. An empty input gives an empty string, not nullopt.
 */
#include "pdf/security_password.h"

#include <cstdint>
#include <cstring>

namespace pdf {
namespace {

// PDFDocEncoding bytes 0x18..0x1F and 0x80..0xA0 that differ from Latin-1, by code point.
struct Mapping {
    char32_t codePoint;
    unsigned char byte;
};
constexpr Mapping kSpecial[] = {
    {0x02D8, 0x18}, {0x02C7, 0x19}, {0x02C6, 0x1A}, {0x02D9, 0x1B}, {0x02DD, 0x1C}, {0x02DB, 0x1D},
    {0x02DA, 0x1E}, {0x02DC, 0x1F}, {0x2022, 0x80}, {0x2020, 0x81}, {0x2021, 0x82}, {0x2026, 0x83},
    {0x2014, 0x84}, {0x2013, 0x85}, {0x0192, 0x86}, {0x2044, 0x87}, {0x2039, 0x88}, {0x203A, 0x89},
    {0x2212, 0x8A}, {0x2030, 0x8B}, {0x201E, 0x8C}, {0x201C, 0x8D}, {0x201D, 0x8E}, {0x2018, 0x8F},
    {0x2019, 0x90}, {0x201A, 0x91}, {0x2122, 0x92}, {0xFB01, 0x93}, {0xFB02, 0x94}, {0x0141, 0x95},
    {0x0152, 0x96}, {0x0160, 0x97}, {0x0178, 0x98}, {0x017D, 0x99}, {0x0131, 0x9A}, {0x0142, 0x9B},
    {0x0153, 0x9C}, {0x0161, 0x9D}, {0x017E, 0x9E}, {0x20AC, 0xA0},
};

std::optional<unsigned char> PdfDocByte(char32_t c) {
    for (const Mapping& m : kSpecial) {
        // The table is searched first, so its code points win over the identity ranges below; the
        // code points 0x80..0xA0 themselves fall in no range and are refused.
        if (m.codePoint == c) return m.byte;
    }
    // Tab, line feed, carriage return, printable ASCII and Latin-1 map to themselves; the bytes
    // PDFDocEncoding leaves undefined (other controls, DEL, soft hyphen) are refused.
    if (c == 0x09 || c == 0x0A || c == 0x0D) return static_cast<unsigned char>(c);
    if (c >= 0x20 && c <= 0x7E) return static_cast<unsigned char>(c);
    if (c >= 0xA1 && c <= 0xFF && c != 0xAD) return static_cast<unsigned char>(c);
    return std::nullopt;
}

// Decodes one UTF-8 sequence at `i`; nullopt for malformed or overlong input.
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // All `extra` continuation bytes must follow the lead; e.g. a two-byte lead as the last byte
    // leaves s.size() - i equal to 1 and is refused.
    if (s.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms, values above U+10FFFF and surrogates are refused; e.g. C0 80 decodes to 0,
    // below the two-byte minimum 0x80.
    if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    // i advances past the sequence only on success.
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

}  // namespace

void WipeMemory(void* data, std::size_t size) {
    // Volatile writes keep the zeroing from being dropped as dead stores before the memory is
    // released.
    volatile auto* p = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

void Wipe(std::string& secret) {
    if (!secret.empty()) WipeMemory(secret.data(), secret.size());
    secret.clear();
}

std::optional<std::string> PasswordToPdfDoc(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::optional<char32_t> c = NextCodePoint(utf8, i);
        const std::optional<unsigned char> byte = c ? PdfDocByte(*c) : std::nullopt;
        if (!byte) {
            // Partly converted bytes are zeroed before the refusal returns.
            Wipe(out);
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

}  // namespace pdf
