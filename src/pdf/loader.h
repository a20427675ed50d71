// The document loader: an existing PDF file's bytes into a TPDFDocument whose objects are
// parsed on first use.
#pragma once

#include <string>
#include <string_view>

#include "pdf/loader_status.h"

namespace pdf {

class TPDFDocument;

// Resets `document` and loads `bytes` into it, keeping them as its file bytes. When the file is
// encrypted the empty password and then `password` (UTF-8) are offered before any page is
// read. Page 1 is selected on success; on failure the document is empty again.
LoadStatus LoadDocument(TPDFDocument& document, std::string bytes, std::string_view password);

// The version in a file's header ("1.7"), empty when the first 1024 bytes hold no valid one.
std::string ReadHeaderVersion(std::string_view file);

}  // namespace pdf
