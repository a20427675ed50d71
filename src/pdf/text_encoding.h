// Text encodings at the engine's edge: UTF-8 from callers, Windows-1252, PDFDocEncoding and
// UTF-16BE text strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pdf {

// UTF-8 to Windows-1252; nullopt when the text is not valid UTF-8 or holds a character that
// code page does not have.
std::optional<std::string> Utf8ToWinAnsi(std::string_view utf8);
std::string WinAnsiToUtf8(std::string_view bytes);

// The byte permutation between Windows-1252 and PDFDocEncoding.
std::string WinAnsiToPdfDoc(std::string_view bytes);
std::string PdfDocToWinAnsi(std::string_view bytes);

// FE FF followed by the UTF-16BE code units of the UTF-8 text (invalid sequences become U+FFFD).
std::string ToPDFUnicode(std::string_view utf8);

// A text string for a document (PDFDocEncoding when the text fits, else UTF-16BE); text that
// already starts with FE FF is kept as it is.
std::string EncodeTextString(std::string_view utf8);
// A document's text string (PDFDocEncoding, UTF-16BE or UTF-8 with its mark) as UTF-8.
std::string DecodeTextString(std::string_view bytes);

// Appends the UTF-8 bytes of `code` (a scalar value).
void AppendUtf8(std::string& out, char32_t code);

}  // namespace pdf
