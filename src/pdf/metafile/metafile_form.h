// A metafile converted into a form XObject of a document: vector drawing in a 1000 x 1000 space
// that the form's matrix maps onto the unit square, like an image.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pdf/metafile/metafile_limits.h"

namespace pdf {

class TPDFDocument;
class TPDFStream;

struct MetafileFormResult {
    TPDFStream* form = nullptr;  // an indirect object of the document; nullptr on failure
    int pixelWidth = 0, pixelHeight = 0;
    std::string error;
    bool damaged = false;  // the records stopped at damage; what came before is drawn
};

MetafileFormResult AddMetafileForm(TPDFDocument& document, std::span<const std::uint8_t> file,
                                   bool compressImages, const MetafileLimits& limits = {});

}  // namespace pdf
