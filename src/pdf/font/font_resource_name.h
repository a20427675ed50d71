// Resource names of fonts: unique among the document's fonts and on the selected page.
#pragma once

#include <string>

namespace pdf {

class TPDFDocument;

std::string NewFontResourceName(TPDFDocument& document);

}  // namespace pdf
