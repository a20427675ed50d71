// Subsetted fonts: a Type 3 font whose glyph procedures draw the outlines of a face.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "pdf/document.h"
#include "pdf/font/font_resource_name.h"
#include "pdf/font/truetype_font.h"
#include "pdf/objects.h"
#include "pdf/painter.h"

namespace pdf {
namespace {

// Codes are one byte, and the code search below never hands out 0, so 255 codes (1..255) are
// available.
constexpr std::size_t kMaxGlyphs = 255;

// NaN and infinities become 0 so they never reach the integer cast.
std::int32_t Rounded(double value) {
    return std::isfinite(value) ? static_cast<std::int32_t>(std::lround(value)) : 0;
}

// Only called with values up to 0xFFFF, so the result is always exactly four uppercase digits,
// such as 0x416 giving "0416".
std::string Hex4(char32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
    return text;
}

// The name doubles as the CharProcs key and the Differences entry, and its last four digits are
// the ToUnicode target. The empty flag stays true until DrawGlyph records a point.
struct Glyph {
    char32_t character = 0;
    std::string name;  // "AP" and the character's four hexadecimal digits
    std::int32_t advance = 0;
    std::int32_t left = 1000, bottom = 1000, right = 0, top = 0;
    bool empty = true;
    std::string procedure;
    int code = -1;  // -1 when no code was free
};

// The glyph procedure: "advance 0 box d1" and the outline filled. No colour operators: a glyph
// that uses d1 takes the colour of the text.
void DrawGlyph(Glyph& glyph, const GlyphOutline& outline) {
    TPDFPainter writer;
    writer.precision = 2;
    writer.strokeColor.pending = false;
    writer.fillColor.pending = false;
    // Only the end points of each step grow the box: move targets, line ends and the last point of
    // a curve. The control points of curves are not added.
    auto grow = [&](double x, double y) {
        glyph.left = std::min(glyph.left, Rounded(x));
        glyph.bottom = std::min(glyph.bottom, Rounded(y));
        glyph.right = std::max(glyph.right, Rounded(x));
        glyph.top = std::max(glyph.top, Rounded(y));
        glyph.empty = false;
    };
    // The first move starts the path, and later moves add subpaths to it, so every contour is
    // filled by one paint at the end.
    bool started = false;
    for (const GlyphOutline::Step& step : outline.steps) {
        switch (step.op) {
            case 'm':
                if (started) {
                    writer.MoveTo(step.x[0], step.y[0]);
                } else {
                    writer.StartPath(step.x[0], step.y[0]);
                    started = true;
                }
                grow(step.x[0], step.y[0]);
                break;
            case 'l':
                writer.LineTo(step.x[0], step.y[0]);
                grow(step.x[0], step.y[0]);
                break;
            case 'c':
                writer.CurveTo(step.x[0], step.y[0], step.x[1], step.y[1], step.x[2], step.y[2]);
                grow(step.x[2], step.y[2]);
                break;
            // Any step other than m, l or c closes the current subpath.
            default:
                writer.ClosePath();
                break;
        }
    }
    // An outline with no move writes no path, and its procedure is only the d1 line.
    if (started) writer.PaintPath(1);
    // For example, advance 600 and box 10 -5 560 700 give "600 0 10 -5 560 700 d1" followed by the
    // path. The advance must be set before this is called.
    glyph.procedure = std::to_string(glyph.advance) + " 0 " + std::to_string(glyph.left) + " " +
                      std::to_string(glyph.bottom) + " " + std::to_string(glyph.right) + " " +
                      std::to_string(glyph.top) + " d1\n" + (started ? writer.Content() : "");
}

// The codespace is one byte, 00..FF, and each entry maps a glyph's code to the four hex digits
// after "AP" in its name. For example, the glyph AP0416 at code 0xFF gives "<FF> <0416>".
std::string ToUnicodeMap(const std::vector<const Glyph*>& byCode) {
    std::string text =
        "%!PS-Adobe-3.0 Resource-CMap\r\n/CIDInit /ProcSet findresource begin\n12 dict begin\n\n"
        "begincmap\n/CIDSystemInfo 3 dict dup begin\n/Registry (Adobe) def\n/Ordering () def\n"
        "/Supplement 0 def\nend def\n\n/CMapName /Adobe--000 def\n/CMapType 2 def\n\n"
        "WMode 0 def\n\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    // Entries go in bfchar blocks of at most 50, so 120 glyphs give blocks of 50, 50 and 20.
    for (std::size_t start = 0; start < byCode.size(); start += 50) {
        const std::size_t count = std::min<std::size_t>(50, byCode.size() - start);
        text += std::to_string(count) + " beginbfchar\n";
        for (std::size_t i = start; i < start + count; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "%02X", byCode[i]->code);
            text += "<" + std::string(code) + "> <" + byCode[i]->name.substr(2) + ">\n";
        }
        text += "endbfchar\n";
    }
    text += "\nendcmap\nCMapName currentdict /CMap\ndefineresource pop\nend\nend";
    return text;
}

}  // namespace

AddFontResult AddSubsetFont(TPDFDocument& document, const FontFace& face,
                            const std::vector<char32_t>& characters) {
    AddFontResult result;
    std::vector<Glyph> glyphs;
    // One flag per BMP value lets each character be checked in constant time. Zero and values
    // above 0xFFFF are skipped before the flag is read, so the index stays in range.
    std::vector<bool> seen(0x10000, false);  // long texts repeat few characters
    for (char32_t c : characters) {
        if (c == 0 || c > 0xFFFF || seen[c]) continue;
        // Once 255 distinct characters are collected, the loop stops, and the rest of the input is
        // dropped.
        if (glyphs.size() == kMaxGlyphs) break;
        seen[c] = true;
        Glyph glyph;
        glyph.character = c;
        glyph.name = "AP" + Hex4(c);
        glyphs.push_back(std::move(glyph));
    }
    if (glyphs.empty()) {
        result.error = "no characters to subset";
        return result;
    }

    // Codes: the character's own byte below 256, else the highest free code.
    std::array<const Glyph*, 256> used{};
    for (Glyph& glyph : glyphs) {
        // A Latin-1 character first tries its own byte, and any other character first tries 255.
        // If that code is taken, the search walks down to the highest free code above 0. For
        // example, if U+0416 comes first and takes 255, a later U+00FF finds 255 used and gets
        // 254, while 'A' still gets 65.
        int code = glyph.character < 256 ? static_cast<int>(glyph.character) : 255;
        if (used[static_cast<std::size_t>(code)]) {
            code = -1;
            for (int free = 255; free >= 1; --free) {
                if (!used[static_cast<std::size_t>(free)]) {
                    code = free;
                    break;
                }
            }
        }
        // A glyph with no code keeps -1. It still gets a procedure below, but it is left out of
        // byCode, Widths, Differences and ToUnicode.
        if (code < 0) continue;
        glyph.code = code;
        used[static_cast<std::size_t>(code)] = &glyph;
    }

    TPDFStructure& s = document.structure();
    const FaceMetrics metrics = face.Metrics();
    auto font = std::make_unique<TPDFFont>();
    font->kind = FontKind::Subset;
    // The font box starts at 0 0 0 0, so it always takes in the origin. Empty glyphs do not widen
    // it.
    std::int32_t boxLeft = 0, boxBottom = 0, boxRight = 0, boxTop = 0;
    TPDFDictionary* charProcs = s.NewDictionary();
    for (Glyph& glyph : glyphs) {
        const GlyphOutline outline = face.Outline(glyph.character);
        if (!outline.readable)
            font->warnings.push_back("the outline of " + glyph.name.substr(2).insert(0, "U+") +
                                     " cannot be read; its glyph is drawn empty");
        // The advance is set before DrawGlyph because the d1 line written there opens with it.
        glyph.advance = Rounded(outline.advance);
        DrawGlyph(glyph, outline);
        TPDFStream* procedure = s.NewStream();
        procedure->SetData(glyph.procedure, true);
        // Each procedure is its own indirect stream. If a reference fails, the function returns
        // with an error, and nothing has been added to the font list yet.
        TPDFIndRef* ref = document.ReferenceTo(procedure);
        if (!ref) {
            result.error = "the document cannot take another object";
            return result;
        }
        charProcs->SetValue(glyph.name, ref);
        if (!glyph.empty) {
            boxLeft = std::min(boxLeft, glyph.left);
            boxBottom = std::min(boxBottom, glyph.bottom);
            boxRight = std::max(boxRight, glyph.right);
            boxTop = std::max(boxTop, glyph.top);
        }
    }

    // Walking `used` in index order yields the glyphs sorted by code, which firstCode, lastCode
    // and the Differences runs rely on.
    std::vector<const Glyph*> byCode;
    for (const Glyph* glyph : used) {
        if (glyph) byCode.push_back(glyph);
    }
    if (byCode.empty()) {
        result.error = "no characters to subset";
        return result;
    }
    font->firstCode = byCode.front()->code;
    font->lastCode = byCode.back()->code;
    // Widths covers every code from the lowest to the highest, and codes no glyph holds keep 0.
    // For example, glyphs at 65 and 255 make 191 entries.
    font->widths.assign(static_cast<std::size_t>(font->lastCode - font->firstCode + 1), 0);
    TPDFArray* differences = s.NewArray();
    // Starting at -2 makes the first glyph always write its code. A new number is written only
    // where codes stop running on, so codes 65, 66 and 255 give [65 /AP0041 /AP0042 255 /AP0416].
    int previous = -2;
    for (const Glyph* glyph : byCode) {
        font->widths[static_cast<std::size_t>(glyph->code - font->firstCode)] = glyph->advance;
        // subsetCodes maps each character to the byte that shows it in this font, for encoding
        // text later.
        font->subsetCodes[glyph->character] = static_cast<std::uint8_t>(glyph->code);
        if (glyph->code != previous + 1) differences->Append(s.NewNumber(glyph->code));
        differences->Append(s.NewName(glyph->name));
        previous = glyph->code;
    }
    font->ascent = metrics.ascent;
    font->descent = metrics.descent;
    font->boxLeft = boxLeft;
    font->boxBottom = boxBottom;
    font->boxRight = boxRight;
    font->boxTop = boxTop;

    // The stream dictionary repeats the CMapName, CIDSystemInfo and WMode that the CMap text
    // itself declares.
    TPDFStream* cmap = s.NewStream();
    TPDFDictionary& cmapDictionary = cmap->dictionary();
    cmapDictionary.SetValue("Type", s.CommonName("CMap"));
    cmapDictionary.SetValue("CMapName", s.NewName("Adobe--000"));
    TPDFDictionary* systemInfo = s.NewDictionary();
    systemInfo->SetValue("Registry", s.NewString("Adobe"));
    systemInfo->SetValue("Ordering", s.NewString(""));
    systemInfo->SetValue("Supplement", s.NewNumber(0));
    cmapDictionary.SetValue("CIDSystemInfo", systemInfo);
    cmapDictionary.SetValue("WMode", s.NewNumber(0));
    cmap->SetData(ToUnicodeMap(byCode), true);
    TPDFIndRef* cmapRef = document.ReferenceTo(cmap);
    if (!cmapRef) {
        result.error = "the document cannot take another object";
        return result;
    }

    TPDFDictionary* dictionary = s.NewDictionary();
    dictionary->SetValue("Type", s.CommonName("Font"));
    dictionary->SetValue("Subtype", s.NewName("Type3"));
    dictionary->SetValue("FontBBox",
                         s.NewArray({static_cast<double>(boxLeft), static_cast<double>(boxBottom),
                                     static_cast<double>(boxRight), static_cast<double>(boxTop)}));
    // Glyph units are scaled by 1/1000 into text space, so procedure coordinates, the font box and
    // Widths are all read in thousandths of the font size.
    dictionary->SetValue("FontMatrix", s.NewArray({0.001, 0, 0, 0.001, 0, 0}));
    TPDFDictionary* encoding = s.NewDictionary();
    encoding->SetValue("Type", s.CommonName("Encoding"));
    encoding->SetValue("Differences", differences);
    dictionary->SetValue("Encoding", encoding);
    dictionary->SetValue("CharProcs", charProcs);
    dictionary->SetValue("FirstChar", s.NewNumber(font->firstCode));
    dictionary->SetValue("LastChar", s.NewNumber(font->lastCode));
    TPDFArray* widths = s.NewArray();
    for (std::int32_t width : font->widths) widths->Append(s.NewNumber(width));
    dictionary->SetValue("Widths", widths);
    dictionary->SetValue("ToUnicode", cmapRef);
    TPDFIndObj* entry = document.AddIndirect(dictionary);
    if (!entry) {
        result.error = "the document cannot take another object";
        return result;
    }
    font->dictionary = dictionary;
    font->number = entry->number;
    // A Type 3 font dictionary has no BaseFont, so the TPDFFont is given the fixed label "Type3"
    // instead.
    font->baseFont = "Type3";
    font->resourceName = NewFontResourceName(document);
    document.fonts.push_back(std::move(font));
    result.font = document.fonts.back().get();
    return result;
}

}  // namespace pdf
