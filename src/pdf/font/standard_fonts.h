// The fourteen standard fonts: their names, metrics and width tables, and adding one to a
// document.
#pragma once

#include "pdf/font/font.h"

namespace pdf {

class TPDFDocument;

// The "BaseFont" of standard font `index` (0..13), empty outside that range.
std::string_view StandardFontName(int index);

// Creates standard font `index` in the document's font list; nullptr for an index outside 0..13
// or when the document cannot take another object.
TPDFFont* AddStandardFont(TPDFDocument& document, int index);

}  // namespace pdf

namespace pdf {

// The metrics of standard font `index` (0..13) without a document, for measuring text in a font
// another producer put in a file; nullptr outside that range.
const TPDFFont* StandardFontMetrics(int index);
// The index of a standard font by its "BaseFont", -1 for other names.
int StandardFontIndex(std::string_view baseFont);

}  // namespace pdf
