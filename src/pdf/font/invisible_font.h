// The font text layers are drawn in: a composite font whose two-byte codes are UTF-16 code units,
// each shown as one blank glyph half an em wide, with a map from every code back to Unicode.
#pragma once

#include <cstdint>

namespace pdf {

class TPDFDocument;

// Glyph metrics in em: every code advances this much; the glyph box reaches from the descent
// below the baseline to 1 - descent above it.
inline constexpr double kInvisibleFontAdvance = 0.5;
inline constexpr double kInvisibleFontDescent = 0.2;

// Adds the font's objects to `document` and returns the object number of its font dictionary;
// 0 when the document cannot take another object.
std::int32_t AddInvisibleFont(TPDFDocument& document);

}  // namespace pdf
