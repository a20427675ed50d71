// Installed TrueType and OpenType faces as PDF fonts: named (not embedded), embedded whole, or
// subsetted into a Type 3 font of glyph outlines.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/font/face_name.h"
#include "pdf/font/font.h"
#include "pdf/font/font_face.h"

namespace pdf {

class TPDFDocument;

struct AddFontResult {
    TPDFFont* font = nullptr;  // owned by the document's font list
    std::string error;         // why not, when font is nullptr
};

struct OpenedFace {
    std::unique_ptr<FontFace> face;
    FaceName name;
    std::string family;  // the family actually opened
    std::string error;
};

// Finds and opens the face a decorated face name stands for; `charset` overrides the one the
// name selects when it is 0 or above.
OpenedFace OpenNamedFace(std::string_view faceName, int charset = -1);

// A TrueType font of the face: named only (`embed` 0) or with the font file (`embed` 1 or 2).
AddFontResult AddTrueTypeFont(TPDFDocument& document, const FontFace& face, const FaceName& name,
                              const std::string& family, int embed);

// A Type 3 font holding the outlines of the distinct characters (at most 255, in order of first
// appearance; characters above U+FFFF and U+0000 are left out).
AddFontResult AddSubsetFont(TPDFDocument& document, const FontFace& face,
                            const std::vector<char32_t>& characters);

}  // namespace pdf
