// Font loader: any bytes open as a face or fail; a face that opens becomes a named, an embedded
// and a subsetted font, or each is refused, and the document still saves. Nothing worse than a
// refused font may happen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pdf/document.h"
#include "pdf/font/truetype_font.h"

namespace {

void CheckFont(const pdf::TPDFFont* font) {
    if (!font) return;
    if (font->lastCode < font->firstCode || font->firstCode < 0 || font->lastCode > 255 ||
        font->widths.size() != static_cast<std::size_t>(font->lastCode - font->firstCode + 1)) {
        std::abort();
    }
    for (std::int32_t width : font->widths) {
        if (width < 0) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    std::unique_ptr<pdf::FontFace> face =
        pdf::FontFace::Open(std::string(reinterpret_cast<const char*>(data), size), 0, error);
    if (!face) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    pdf::TPDFDocument document;
    document.NewDocumentTemplate();
    pdf::FaceName name;
    name.family = "Fuzz";
    for (int embed : {0, 1}) {
        pdf::AddFontResult added = pdf::AddTrueTypeFont(document, *face, name, "Fuzz", embed);
        if (!added.font && added.error.empty()) std::abort();
        CheckFont(added.font);
    }
    // Characters of every kind, and a few taken from the input itself.
    std::vector<char32_t> characters = {U'H',      U'e',      U'l',      U'o',      U' ',
                                        U'\u00E9', U'\u03A9', U'\u0416', U'\u20AC', U'\uF041'};
    for (std::size_t i = 0; i + 1 < size && i < 32; i += 2)
        characters.push_back(static_cast<char32_t>(data[i] << 8 | data[i + 1]));
    pdf::AddFontResult subset = pdf::AddSubsetFont(document, *face, characters);
    if (!subset.font && subset.error.empty()) std::abort();
    CheckFont(subset.font);
    if (!document.SaveToString()) std::abort();
    return 0;
}
