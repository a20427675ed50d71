/*
 * Reads one face of a TrueType or OpenType file through FreeType and reports its metrics,
 * advances, kerning and glyph outlines in 1/1000 em. Open must succeed before anything else: it
 * stores the bytes in the object, creates the face over them, refuses unusable faces and selects a
 * Unicode or, failing that, a symbol character map. Every character lookup goes through
 * GlyphIndex, which adds the symbol-font fallback. Outline walks a glyph's contours with FreeType
 * callbacks that append path steps to an OutlineSink, which carries the scale and the current
 * point.
 */
#include "pdf/font/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>

namespace pdf {

struct FontFace::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Handles() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

// Font files above this size are refused: no installed text face comes near it.
constexpr std::size_t kMaxFontFileBytes = 64u << 20;

// Non-finite input gives 0 and the clamp to ±1e9 keeps lround within int32; lround rounds halves
// away from zero, so 1234.5 gives 1235.
std::int32_t Rounded(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int32_t>(std::lround(std::clamp(value, -1e9, 1e9)));
}

struct OutlineSink {
    GlyphOutline* outline;
    double scale;
    bool open = false;
    double lastX = 0, lastY = 0;
};

// A move while a contour is open closes that contour with 'h' first; the stored point is the start
// that a following conic needs.
int MoveTo(const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    if (sink->open) sink->outline->steps.push_back({'h', {}, {}});
    const double x = static_cast<double>(to->x) * sink->scale;
    const double y = static_cast<double>(to->y) * sink->scale;
    sink->outline->steps.push_back({'m', {x, 0, 0}, {y, 0, 0}});
    sink->open = true;
    sink->lastX = x;
    sink->lastY = y;
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    const double x = static_cast<double>(to->x) * sink->scale;
    const double y = static_cast<double>(to->y) * sink->scale;
    sink->outline->steps.push_back({'l', {x, 0, 0}, {y, 0, 0}});
    sink->lastX = x;
    sink->lastY = y;
    return 0;
}

// A quadratic piece from the current point P0 with control Q to P2 is the cubic with controls
// (P0 + 2Q) / 3 and (2Q + P2) / 3.
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    const double qx = static_cast<double>(control->x) * sink->scale;
    const double qy = static_cast<double>(control->y) * sink->scale;
    const double x = static_cast<double>(to->x) * sink->scale;
    const double y = static_cast<double>(to->y) * sink->scale;
    // For example, from (0,0) with control (300,600) to (600,0) the cubic controls are (200,400)
    // and (400,400).
    sink->outline->steps.push_back({'c',
                                    {(sink->lastX + 2 * qx) / 3, (2 * qx + x) / 3, x},
                                    {(sink->lastY + 2 * qy) / 3, (2 * qy + y) / 3, y}});
    sink->lastX = x;
    sink->lastY = y;
    return 0;
}

// Cubic controls are only scaled; the end point is still stored because a conic may follow.
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    const double s = sink->scale;
    const double x = static_cast<double>(to->x) * s, y = static_cast<double>(to->y) * s;
    sink->outline->steps.push_back(
        {'c',
         {static_cast<double>(c1->x) * s, static_cast<double>(c2->x) * s, x},
         {static_cast<double>(c1->y) * s, static_cast<double>(c2->y) * s, y}});
    sink->lastX = x;
    sink->lastY = y;
    return 0;
}

}  // namespace

FontFace::~FontFace() = default;

// The bytes are moved into the object before FT_New_Memory_Face because FreeType reads that memory
// in place; every early return frees whatever Handles already holds.
std::unique_ptr<FontFace> FontFace::Open(std::string bytes, int index, std::string& error) {
    if (bytes.empty() || bytes.size() > kMaxFontFileBytes) {
        error = "the font file is empty or too large";
        return nullptr;
    }
    std::unique_ptr<FontFace> face(new FontFace);
    face->bytes_ = std::move(bytes);
    face->handles_ = std::make_unique<Handles>();
    if (FT_Init_FreeType(&face->handles_->library) != 0) {
        error = "the font library could not start";
        return nullptr;
    }
    if (FT_New_Memory_Face(
            face->handles_->library, reinterpret_cast<const FT_Byte*>(face->bytes_.data()),
            static_cast<FT_Long>(face->bytes_.size()), index, &face->handles_->face) != 0) {
        error = "the font file cannot be read";
        return nullptr;
    }
    FT_Face f = face->handles_->face;
    // Units per em outside 16..16384 are refused, which keeps every 1000 / unitsPerEm_ scale
    // finite and bounded.
    if (!FT_IS_SCALABLE(f) || f->units_per_EM < 16 || f->units_per_EM > 16384) {
        error = "the font has no usable outlines";
        return nullptr;
    }
    face->unitsPerEm_ = f->units_per_EM;
    // A face with only a symbol map sets symbolMap_, which GlyphIndex uses for its fallback and
    // Metrics reports.
    if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0) {
        if (FT_Select_Charmap(f, FT_ENCODING_MS_SYMBOL) != 0) {
            error = "the font has no Unicode or symbol character map";
            return nullptr;
        }
        face->symbolMap_ = true;
    }
    return face;
}

unsigned FontFace::GlyphIndex(char32_t character) const {
    FT_Face f = handles_->face;
    FT_UInt index = FT_Get_Char_Index(f, character);
    // Symbol fonts keep their glyphs at U+F000 + code.
    if (index == 0 && symbolMap_ && character < 0x100)
        index = FT_Get_Char_Index(f, 0xF000 + character);
    // 0 is FreeType's missing glyph, and each caller treats it as no glyph.
    return index;
}

FaceMetrics FontFace::Metrics() const {
    FT_Face f = handles_->face;
    // With 2048 units per em s is about 0.488, so an ascender of 1854 units becomes 905.
    const double s = 1000.0 / unitsPerEm_;
    FaceMetrics m;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
    auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(f, FT_SFNT_POST));
    // The OS/2 typographic values are preferred when that table is valid and either value is
    // nonzero, then the hhea values, then FreeType's own face values.
    if (os2 && os2->version != 0xFFFF && (os2->sTypoAscender != 0 || os2->sTypoDescender != 0)) {
        m.ascent = Rounded(os2->sTypoAscender * s);
        m.descent = Rounded(os2->sTypoDescender * s);
    } else if (hhea) {
        m.ascent = Rounded(hhea->Ascender * s);
        m.descent = Rounded(hhea->Descender * s);
    } else {
        m.ascent = Rounded(f->ascender * s);
        m.descent = Rounded(f->descender * s);
    }
    // Whichever source was used, descent is stored as a negative value.
    if (m.descent > 0) m.descent = -m.descent;
    m.boxLeft = Rounded(static_cast<double>(f->bbox.xMin) * s);
    m.boxBottom = Rounded(static_cast<double>(f->bbox.yMin) * s);
    m.boxRight = Rounded(static_cast<double>(f->bbox.xMax) * s);
    m.boxTop = Rounded(static_cast<double>(f->bbox.yMax) * s);
    // The post table keeps the angle in 16.16 fixed point: -786432 gives -12 degrees.
    if (post) m.italicAngle = static_cast<double>(post->italicAngle) / 65536.0;
    m.maxWidth = Rounded((hhea ? hhea->advance_Width_Max : f->max_advance_width) * s);
    // Without a valid OS/2 table avgWidth stays 0.
    if (os2 && os2->version != 0xFFFF) m.avgWidth = Rounded(os2->xAvgCharWidth * s);
    m.fixedPitch = FT_IS_FIXED_WIDTH(f);
    m.symbol = symbolMap_;
    return m;
}

bool FontFace::HasGlyph(char32_t character) const {
    return GlyphIndex(character) != 0;
}

double FontFace::Advance(char32_t character) const {
    const FT_UInt index = GlyphIndex(character);
    if (index == 0) return 0;
    FT_Fixed advance = 0;
    // FT_LOAD_NO_SCALE returns font units; a failure or a non-positive result gives 0.
    if (FT_Get_Advance(handles_->face, index, FT_LOAD_NO_SCALE, &advance) != 0) return 0;
    const double value = static_cast<double>(advance) * 1000.0 / unitsPerEm_;
    return std::isfinite(value) && value > 0 ? value : 0;
}

GlyphOutline FontFace::Outline(char32_t character) const {
    GlyphOutline outline;
    outline.advance = Advance(character);
    const FT_UInt index = GlyphIndex(character);
    if (index == 0) return outline;
    FT_Face f = handles_->face;
    // Loaded unscaled and unhinted, so the outline points are font units that the sink scales.
    if (FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
        f->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        outline.readable = false;
        return outline;
    }
    OutlineSink sink{&outline, 1000.0 / unitsPerEm_};
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    // Steps appended before a failure are discarded, so an unreadable outline always has no steps.
    if (FT_Outline_Decompose(&f->glyph->outline, &funcs, &sink) != 0) {
        outline.steps.clear();
        outline.readable = false;
        return outline;
    }
    // The last contour has no following move to close it.
    if (sink.open) outline.steps.push_back({'h', {}, {}});
    return outline;
}

bool FontFace::hasKerning() const {
    return FT_HAS_KERNING(handles_->face);
}

double FontFace::Kerning(char32_t left, char32_t right) const {
    if (!hasKerning()) return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(handles_->face, GlyphIndex(left), GlyphIndex(right), FT_KERNING_UNSCALED,
                       &delta) != 0) {
        return 0;
    }
    // The unscaled delta is in font units and gets the same 1000 / unitsPerEm_ scale as advances.
    return static_cast<double>(delta.x) * 1000.0 / unitsPerEm_;
}

bool FontFace::embeddable() const {
    FT_Face f = handles_->face;
    if (!FT_IS_SFNT(f) || f->num_faces != 1) return false;
    FT_ULong length = 0;
    // A null buffer only queries the table's length; a face without a nonempty glyf table cannot
    // be embedded.
    return FT_Load_Sfnt_Table(f, TTAG_glyf, 0, nullptr, &length) == 0 && length > 0;
}

std::string FontFace::familyName() const {
    const char* name = handles_->face->family_name;
    // A face without a family name gives an empty string.
    return name ? name : "";
}

}  // namespace pdf
