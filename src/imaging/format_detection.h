// Recognises an image file's type code from its first bytes, with the file name's extension
// as a hint only for formats that carry no signature (TGA, WBMP).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace picadex::imaging {

// Returns kTypeNone when the bytes match no format this layer reads.
int DetectTypeCode(std::span<const uint8_t> bytes, std::string_view extensionHint = {});

}  // namespace picadex::imaging
