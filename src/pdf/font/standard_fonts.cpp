/*
 * Holds one table of the fourteen standard Type 1 faces: name, font box, ascent, descent and a
 * width table. That table is served in three ways: as a font dictionary plus a TPDFFont in a
 * document's list, as document-less metrics built once, and as a lookup between index and
 * BaseFont. The table order fixes the indices. Indices 0..11 are text faces with WinAnsiEncoding
 * whose widths cover codes 24..255. Indices 12 and 13 keep their built-in encoding and cover codes
 * 32..254.
 */
#include "pdf/font/standard_fonts.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "pdf/document.h"
#include "pdf/font/font_resource_name.h"
#include "pdf/objects.h"

namespace pdf {
namespace {

#include "pdf/font/standard_font_widths.inc"

// Box, ascent and descent are in thousandths of an em, the same units as the widths. The widths
// span points into the included tables.
struct StandardFace {
    std::string_view name;
    std::int32_t boxLeft, boxBottom, boxRight, boxTop, ascent, descent;
    std::span<const std::int16_t> widths;
};

// Code elsewhere tests `index < 12` to tell text faces from the two symbol faces, so the order of
// these rows must not change.
const std::array<StandardFace, 14> kFaces = {{
    {"Courier", -28, -250, 628, 805, 629, -157, kWidths0},
    {"Courier-Bold", -113, -250, 749, 801, 626, -142, kWidths1},
    {"Courier-BoldOblique", -56, -250, 868, 801, 626, -142, kWidths2},
    {"Courier-Oblique", -28, -250, 742, 805, 629, -157, kWidths3},
    {"Helvetica", -166, -225, 1000, 931, 718, -207, kWidths4},
    {"Helvetica-Bold", -170, -228, 1003, 962, 718, -207, kWidths5},
    {"Helvetica-BoldOblique", -174, -228, 1114, 962, 718, -207, kWidths6},
    {"Helvetica-Oblique", -170, -225, 1116, 931, 718, -207, kWidths7},
    {"Times-Roman", -168, -218, 1000, 898, 683, -217, kWidths8},
    {"Times-Bold", -168, -218, 1000, 935, 676, -205, kWidths9},
    {"Times-Italic", -169, -217, 1010, 883, 683, -205, kWidths10},
    {"Times-BoldItalic", -200, -218, 996, 921, 699, -205, kWidths11},
    {"Symbol", -180, -293, 1090, 1010, 699, -205, kWidths12},
    {"ZapfDingbats", -180, -293, 1090, 1010, 699, -205, kWidths13},
}};

// 255 - 24 + 1 = 232 and 254 - 32 + 1 = 223. Only tables 0 and 12 are checked here, but firstCode
// and lastCode below assume every text table and symbol table has these lengths.
static_assert(sizeof kWidths0 / sizeof kWidths0[0] == 232, "codes 24..255");
static_assert(sizeof kWidths12 / sizeof kWidths12[0] == 223, "codes 32..254");

}  // namespace

std::string_view StandardFontName(int index) {
    if (index < 0 || index >= static_cast<int>(kFaces.size())) return {};
    return kFaces[static_cast<std::size_t>(index)].name;
}

TPDFFont* AddStandardFont(TPDFDocument& document, int index) {
    if (index < 0 || index >= static_cast<int>(kFaces.size())) return nullptr;
    const StandardFace& face = kFaces[static_cast<std::size_t>(index)];
    const bool text = index < 12;
    TPDFStructure& s = document.structure();
    TPDFDictionary* dictionary = s.NewDictionary();
    dictionary->SetValue("Type", s.CommonName("Font"));
    dictionary->SetValue("Subtype", s.NewName("Type1"));
    dictionary->SetValue("BaseFont", s.NewName(face.name));
    // The symbol faces get no Encoding entry, so their built-in encoding applies.
    if (text) dictionary->SetValue("Encoding", s.NewName("WinAnsiEncoding"));
    // The dictionary becomes an indirect object before any TPDFFont exists, so a null return
    // leaves the font list unchanged.
    TPDFIndObj* entry = document.AddIndirect(dictionary);
    if (!entry) return nullptr;

    auto font = std::make_unique<TPDFFont>();
    font->kind = FontKind::Standard;
    font->dictionary = dictionary;
    font->number = entry->number;
    font->baseFont = std::string(face.name);
    font->family = font->baseFont;
    // A width is found at widths[code - firstCode]. For example, 'A' (65) in Courier is
    // widths[41].
    font->firstCode = text ? 24 : 32;
    font->lastCode = text ? 255 : 254;
    font->widths.assign(face.widths.begin(), face.widths.end());
    font->ascent = face.ascent;
    font->descent = face.descent;
    font->boxLeft = face.boxLeft;
    font->boxBottom = face.boxBottom;
    font->boxRight = face.boxRight;
    font->boxTop = face.boxTop;
    // The name is chosen before push_back, so the uniqueness check only sees fonts that were
    // already in the list.
    font->resourceName = NewFontResourceName(document);
    document.fonts.push_back(std::move(font));
    return document.fonts.back().get();
}

}  // namespace pdf

namespace pdf {

const TPDFFont* StandardFontMetrics(int index) {
    if (index < 0 || index >= static_cast<int>(kFaces.size())) return nullptr;
    // The array is built on the first call and never again; C++ makes that first initialisation
    // thread-safe. Only the metric fields are filled, and dictionary, number and resource name
    // keep their default-constructed values.
    static const std::array<TPDFFont, 14> metrics = [] {
        std::array<TPDFFont, 14> fonts;
        for (std::size_t i = 0; i < kFaces.size(); ++i) {
            const StandardFace& face = kFaces[i];
            TPDFFont& font = fonts[i];
            const bool text = i < 12;
            font.baseFont = font.family = std::string(face.name);
            font.firstCode = text ? 24 : 32;
            font.lastCode = text ? 255 : 254;
            font.widths.assign(face.widths.begin(), face.widths.end());
            font.ascent = face.ascent;
            font.descent = face.descent;
            font.boxLeft = face.boxLeft;
            font.boxBottom = face.boxBottom;
            font.boxRight = face.boxRight;
            font.boxTop = face.boxTop;
        }
        return fonts;
    }();
    // The pointer stays valid for the rest of the program, because the array is a function-local
    // static.
    return &metrics[static_cast<std::size_t>(index)];
}

// A linear search with an exact, case-sensitive comparison, so "helvetica" or "Arial" give -1.
int StandardFontIndex(std::string_view baseFont) {
    for (std::size_t i = 0; i < kFaces.size(); ++i) {
        if (kFaces[i].name == baseFont) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace pdf
