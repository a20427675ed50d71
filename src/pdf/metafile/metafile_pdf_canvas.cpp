/*
 * Writes metafile drawing as PDF content operators into one growing string, inside a q opened by
 * the constructor and closed by Content. Colors and stroke parameters are written only when they
 * differ from what was last written. SetClip restores the graphics state, so it forgets that
 * cache. Fonts and images are recorded as they are used, so Resources and Content should be taken
 * after all drawing. Once the content reaches maxContentBytes, each drawing call returns without
 * output.
 */
#include "pdf/metafile/metafile_pdf_canvas.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "pdf/document.h"
#include "pdf/font/standard_fonts.h"
#include "pdf/font/truetype_font.h"
#include "pdf/image_resource.h"
#include "pdf/number_format.h"
#include "pdf/objects.h"
#include "pdf/text_encoding.h"

namespace pdf {
namespace {

// Decimal places of every number written to the content.
constexpr int kPrecision = 3;
// Fonts of outlines made for one metafile, at most.
constexpr std::size_t kMaxSubsetFonts = 32;

// ASCII lowercase, so that face names can be matched without regard to case.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The standard font nearest to a face: Courier, Times or Helvetica in the asked style, or
// Symbol.
int StandardIndex(const MfFont& font) {
    const std::string face = Lower(font.face);
    auto has = [&](const char* part) { return face.find(part) != std::string::npos; };
    if (has("symbol")) return 12;
    // Bold adds 1 and italic adds 2. Courier maps the style through its own table, serif-like
    // faces add it to 8, and all other faces go through the Helvetica table.
    const int style = (font.bold ? 1 : 0) + (font.italic ? 2 : 0);
    if (has("courier") || has("mono") || has("consol") || has("console") || has("fixed") ||
        has("typewriter")) {
        static constexpr int kCourier[] = {0, 1, 3, 2};
        return kCourier[style];
    }
    // A name containing "sans" falls through to Helvetica even if it also contains "serif", so
    // "sans serif" is not taken as a serif face.
    if ((has("times") || has("serif") || has("roman") || has("georgia") || has("garamond") ||
         has("cambria") || has("book") || has("palatino") || has("century")) &&
        !has("sans")) {
        return 8 + style;
    }
    static constexpr int kHelvetica[] = {4, 5, 7, 6};
    return kHelvetica[style];
}

}  // namespace

PdfMetafileCanvas::PdfMetafileCanvas(TPDFDocument& document, const MetafileLimits& limits,
                                     bool compressImages)
    : document_(document), limits_(limits), compressImages_(compressImages) {
    // This opening q is the one that SetClip's Q pops back to and that Content's final Q closes.
    content_ = "q\n";
}

// Each number is followed by a space, so an operator can be appended right after it.
void PdfMetafileCanvas::Number(double v) {
    AppendNumber(content_, v, kPrecision);
    content_ += ' ';
}

void PdfMetafileCanvas::Point(MfPoint p) {
    Number(p.x);
    Number(p.y);
}

// A path whose first drawn segment is not a Move gets an m at that segment's first point; for a
// curve, that is its first control point. Leading Close segments are skipped because there is
// nothing to close yet.
void PdfMetafileCanvas::Path(const MfPath& path) {
    bool started = false;
    for (const MfSegment& s : path.segments) {
        if (!started && s.kind != MfSegmentKind::Move) {
            if (s.kind == MfSegmentKind::Close) continue;
            Point(s.p[0]);
            content_ += "m\n";
        }
        started = true;
        switch (s.kind) {
            case MfSegmentKind::Move:
                Point(s.p[0]);
                content_ += "m\n";
                break;
            case MfSegmentKind::Line:
                Point(s.p[0]);
                content_ += "l\n";
                break;
            case MfSegmentKind::Curve:
                Point(s.p[0]);
                Point(s.p[1]);
                Point(s.p[2]);
                content_ += "c\n";
                break;
            case MfSegmentKind::Close:
                content_ += "h\n";
                break;
        }
    }
}

// Channels go from 0..255 to 0..1, so 128 is written as 0.502.
void PdfMetafileCanvas::FillColor(MfColor c) {
    if (haveFill_ && fill_ == c) return;
    Number(c.r / 255.0);
    Number(c.g / 255.0);
    Number(c.b / 255.0);
    content_ += "rg\n";
    fill_ = c;
    haveFill_ = true;
}

// width_, cap_, join_ and miter_ start at -1, which no real value matches, so the first stroke
// after construction or after SetClip writes every parameter.
void PdfMetafileCanvas::Stroke(const MfStroke& s) {
    if (!haveStroke_ || !(strokeColor_ == s.color)) {
        Number(s.color.r / 255.0);
        Number(s.color.g / 255.0);
        Number(s.color.b / 255.0);
        content_ += "RG\n";
        strokeColor_ = s.color;
        haveStroke_ = true;
    }
    if (width_ != s.width) {
        Number(s.width);
        content_ += "w\n";
        width_ = s.width;
    }
    const int cap = s.cap == MfLineCap::Butt ? 0 : s.cap == MfLineCap::Round ? 1 : 2;
    if (cap != cap_) {
        content_ += std::to_string(cap) + " J\n";
        cap_ = cap;
    }
    const int join = s.join == MfLineJoin::Miter ? 0 : s.join == MfLineJoin::Round ? 1 : 2;
    if (join != join_) {
        content_ += std::to_string(join) + " j\n";
        join_ = join;
    }
    // The miter limit is written only when the join is a miter. It is raised to at least 1, the
    // PDF minimum, while the unclamped value is cached.
    if (join == 0 && miter_ != s.miterLimit) {
        Number(std::max(1.0, s.miterLimit));
        content_ += "M\n";
        miter_ = s.miterLimit;
    }
    // The dash array is written with phase 0, and an empty array gives a solid line.
    if (!haveDash_ || dash_ != s.dash) {
        content_ += "[";
        for (double d : s.dash) Number(d);
        content_ += "] 0 d\n";
        dash_ = s.dash;
        haveDash_ = true;
    }
}

// Colors and line state are written before the path, because PDF allows no state operators between
// path construction and painting. The even-odd rule selects the starred operators.
void PdfMetafileCanvas::Paint(const MfPath& path, const MfFill* fill, const MfStroke* stroke) {
    if (!Accepting() || path.empty() || (!fill && !stroke)) return;
    if (fill) FillColor(fill->color);
    if (stroke) Stroke(*stroke);
    Path(path);
    if (fill && stroke) {
        content_ += fill->evenOdd ? "B*\n" : "B\n";
    } else if (fill) {
        content_ += fill->evenOdd ? "f*\n" : "f\n";
    } else {
        content_ += "S\n";
    }
}

// The symbol flag overrides the face name. Lookup goes first through fonts already used here, then
// through the document's standard fonts, and only then adds a new one. The result is null only if
// adding fails.
TPDFFont* PdfMetafileCanvas::FontFor(const MfFont& font) {
    const int index = font.symbol ? 12 : StandardIndex(font);
    const std::string_view name = StandardFontName(index);
    for (TPDFFont* used : fonts_) {
        if (used->baseFont == name) return used;
    }
    TPDFFont* found = nullptr;
    for (const auto& existing : document_.fonts) {
        if (existing->kind == FontKind::Standard && existing->baseFont == name) {
            found = existing.get();
            break;
        }
    }
    if (!found) found = AddStandardFont(document_, index);
    if (found) fonts_.push_back(found);
    return found;
}

// Brackets and braces are removed from the face before the style suffix is added. An existing
// subset with the same key is reused only if it already covers every character of the text.
// Otherwise a new subset of the same face is made, up to 32 per canvas.
TPDFFont* PdfMetafileCanvas::SubsetFontFor(const MfFont& font, const std::u32string& text) {
    // Brackets and braces would read as style and code page decorations of the face name.
    std::string face;
    for (char c : font.face) {
        if (c != '[' && c != ']' && c != '{' && c != '}') face += c;
    }
    if (face.empty()) face = "Arial";
    const char* style = font.bold && font.italic ? " [BoldItalic]"
                        : font.bold              ? " [Bold]"
                        : font.italic            ? " [Italic]"
                                                 : "";
    const std::string key = face + style;
    for (const Subset& subset : subsets_) {
        if (subset.key != key) continue;
        const bool all = std::all_of(text.begin(), text.end(), [&](char32_t c) {
            return subset.font->subsetCodes.count(c) != 0;
        });
        if (all) return subset.font;
    }
    if (subsets_.size() >= kMaxSubsetFonts) return nullptr;
    try {
        auto found = faces_.find(key);
        if (found == faces_.end()) {
            // Character sets above 2 are passed as a hint for finding a face; others pass -1.
            OpenedFace opened = OpenNamedFace(key, font.charset > 2 ? font.charset : -1);
            // A failed lookup is stored as null, so the same key is not searched again.
            found = faces_.emplace(key, std::shared_ptr<FontFace>(std::move(opened.face))).first;
        }
        if (!found->second) return nullptr;
        std::vector<char32_t> characters;
        // Characters are deduplicated, and zero and anything above 0xFFFF are left out.
        for (char32_t c : text) {
            if (c != 0 && c <= 0xFFFF &&
                std::find(characters.begin(), characters.end(), c) == characters.end()) {
                characters.push_back(c);
            }
        }
        const AddFontResult added = AddSubsetFont(document_, *found->second, characters);
        if (!added.font) return nullptr;
        subsets_.push_back({key, added.font});
        fonts_.push_back(added.font);
        return added.font;
    } catch (const std::exception&) {
        return nullptr;  // the text is left out, the drawing goes on
    }
}

void PdfMetafileCanvas::Text(const MfText& text) {
    if (!Accepting()) return;
    TPDFFont* font = FontFor(text.font);
    if (!font) {
        droppedCharacters += static_cast<int>(text.text.size());
        return;
    }
    std::string encoded;
    // Characters below 0x100 or in F000..F0FF are reduced to their low byte; all other characters
    // are dropped.
    if (font->baseFont == "Symbol") {
        std::string bytes;
        for (char32_t c : text.text) {
            if (c < 0x100 || (c >= 0xF000 && c < 0xF100)) bytes += static_cast<char>(c & 0xFF);
        }
        encoded = font->Encode(bytes);
    } else {
        std::string utf8;
        for (char32_t c : text.text) AppendUtf8(utf8, c);
        int dropped = 0;
        encoded = font->FromUtf8(utf8, &dropped);
        // Characters the standard font lacks: the whole line from the outlines of a face.
        if (dropped > 0) {
            if (TPDFFont* outlines = SubsetFontFor(text.font, text.text)) {
                font = outlines;
                encoded = font->FromUtf8(utf8);
            }
        }
    }
    // The dropped count is the shortfall of encoded bytes against characters, taking each encoded
    // byte as one character shown.
    droppedCharacters +=
        static_cast<int>(text.text.size() - std::min(text.text.size(), encoded.size()));
    if (encoded.empty()) return;
    // Glyph widths are in thousandths of an em at size 1, so widths of 500, 500 and 278 give a
    // natural width of 1.278 ems.
    double natural = 0;
    for (char c : encoded) natural += font->Width(static_cast<std::uint8_t>(c));
    natural /= 1000;
    double k = 1;
    // Stretches the line horizontally to the file's advance, within 0.25..4. An advance of 2.556
    // over a natural width of 1.278 gives k = 2.
    if (text.advance > 0 && natural > 0) k = std::clamp(text.advance / natural, 0.25, 4.0);
    double shiftX = 0, shiftY = 0;
    // Right alignment shifts the text back by its whole natural width and center alignment by half
    // of it. A top reference moves the baseline down by the ascent, and a bottom reference moves
    // it by the descent.
    if (text.align == MfTextAlign::Right) shiftX = -natural;
    if (text.align == MfTextAlign::Center) shiftX = -natural / 2;
    if (text.baseline == MfTextBaseline::Top) shiftY = -font->ascent / 1000.0;
    if (text.baseline == MfTextBaseline::Bottom) shiftY = -font->descent / 1000.0;
    // The shift is scaled by k together with the glyphs, so the alignment point stays right after
    // stretching.
    const MfAffine m = text.matrix.After(MfAffine{k, 0, 0, 1, k * shiftX, shiftY});
    if (!m.Finite()) return;
    FillColor(text.color);
    // Size 1 is used because Tm already carries the em size and the direction.
    content_ += "BT\n/" + font->resourceName + " 1 Tf\n";
    for (double v : {m.a, m.b, m.c, m.d, m.e, m.f}) Number(v);
    content_ += "Tm\n";
    std::string literal;
    AppendStringLiteral(literal, encoded);
    content_ += literal + " Tj\nET\n";
    // Underline and strike-out as thin bars in text space.
    for (const auto& [wanted, y] :
         {std::pair{text.font.underline, -0.15}, std::pair{text.font.strikeOut, 0.25}}) {
        if (!wanted) continue;
        MfPath bar;
        // Bars are drawn in the same space as the glyphs, so they span the stretched line. Each
        // bar is 0.05 em thick, at -0.15 em for underline and 0.25 em for strike-out, measured
        // from the baseline.
        bar.MoveTo(m.Apply({0, y}));
        bar.LineTo(m.Apply({natural, y}));
        bar.LineTo(m.Apply({natural, y + 0.05}));
        bar.LineTo(m.Apply({0, y + 0.05}));
        bar.Close();
        Path(bar);
        content_ += "f\n";
    }
}

// Each call stores a new image XObject, named I1, I2 and so on in order of use. A saved state
// around the clip and cm keeps either from reaching later drawing.
void PdfMetafileCanvas::Image(const ImageXObjectData& image, const MfAffine& placement,
                              const MfPath& clip) {
    if (!Accepting() || !placement.Finite()) return;
    TPDFStream* xobject = AddImageXObject(document_, image, compressImages_);
    if (!xobject) {
        ++droppedImages;
        return;
    }
    const std::string name = "I" + std::to_string(images_.size() + 1);
    images_.emplace_back(name, xobject->number);
    content_ += "q\n";
    if (!clip.empty()) {
        Path(clip);
        content_ += "W n\n";
    }
    for (double v :
         {placement.a, placement.b, placement.c, placement.d, placement.e, placement.f}) {
        Number(v);
    }
    content_ += "cm\n/" + name + " Do\nQ\n";
}

// Q q returns to the state saved at the start and opens a new one, which drops any earlier clip;
// the cached colors and line state are no longer known after that. Each path narrows the clip by W
// n with the nonzero rule, and null or empty paths are skipped.
void PdfMetafileCanvas::SetClip(const std::vector<std::shared_ptr<const MfPath>>& clips) {
    if (!Accepting()) return;
    content_ += "Q\nq\n";
    haveFill_ = haveStroke_ = haveDash_ = false;
    width_ = miter_ = -1;
    cap_ = join_ = -1;
    for (const auto& clip : clips) {
        if (!clip || clip->empty()) continue;
        Path(*clip);
        content_ += "W n\n";
    }
}

std::string PdfMetafileCanvas::Content(const std::string& prefix) const {
    // The final Q closes the q that is open, from the constructor or from the last SetClip.
    return prefix + content_ + "Q\n";
}

TPDFDictionary* PdfMetafileCanvas::Resources() const {
    TPDFStructure& s = document_.structure();
    TPDFDictionary* resources = s.NewDictionary();
    if (!fonts_.empty()) {
        TPDFDictionary* fonts = s.NewDictionary();
        for (const TPDFFont* font : fonts_) {
            fonts->SetValue(font->resourceName, s.NewReference(font->number, 0));
        }
        resources->SetValue("Font", fonts);
    }
    if (!images_.empty()) {
        TPDFDictionary* xobjects = s.NewDictionary();
        for (const auto& [name, number] : images_) {
            xobjects->SetValue(name, s.NewReference(number, 0));
        }
        resources->SetValue("XObject", xobjects);
    }
    return resources;
}

}  // namespace pdf
