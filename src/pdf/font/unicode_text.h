// UTF-8 decoding and single-byte code pages for the fonts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/text_encoding.h"

namespace pdf {

// The characters of UTF-8 text; an invalid sequence is skipped byte by byte.
std::vector<char32_t> DecodeUtf8Lenient(std::string_view utf8);

// The character a byte stands for in a Windows or DOS code page (1252, 1250, 1251, 1255, 437,
// 850, 852); 0 when the page has no character there or is unknown.
char32_t CodePageToUnicode(int codePage, std::uint8_t code);
// The byte of a character in a code page, nullopt when the page lacks it.
std::optional<std::uint8_t> UnicodeToCodePage(int codePage, char32_t character);
// Whether CodePageToUnicode knows the page.
bool KnownCodePage(int codePage);

}  // namespace pdf
