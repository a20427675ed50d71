// FontFace: one face of a TrueType or OpenType font file read through FreeType, measured in
// 1/1000 em.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdf {

// The descriptor values of a face, in 1/1000 em.
struct FaceMetrics {
    std::int32_t ascent = 0, descent = 0;  // descent negative
    std::int32_t boxLeft = 0, boxBottom = 0, boxRight = 0, boxTop = 0;
    double italicAngle = 0;  // degrees
    std::int32_t maxWidth = 0, avgWidth = 0;
    bool fixedPitch = false;
    bool symbol = false;  // the face maps characters through a (3,0) symbol cmap
};

// A glyph outline as path operations, in 1/1000 em; quadratic pieces already made cubic.
struct GlyphOutline {
    struct Step {
        char op;  // 'm' move, 'l' line, 'c' curve (three points), 'h' close
        double x[3];
        double y[3];
    };
    std::vector<Step> steps;
    double advance = 0;
    bool readable = true;  // false when the outline could not be read (steps are then empty)
};

class FontFace {
  public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Opens face `index` of the font file bytes; nullptr with a reason when FreeType refuses
    // them or they carry no usable metrics.
    static std::unique_ptr<FontFace> Open(std::string bytes, int index, std::string& error);

    FaceMetrics Metrics() const;
    // Whether the face has a glyph for the character.
    bool HasGlyph(char32_t character) const;
    // The advance in 1/1000 em, 0 when the face has no glyph.
    double Advance(char32_t character) const;
    GlyphOutline Outline(char32_t character) const;
    // Kerning between two characters in 1/1000 em (negative brings them closer).
    double Kerning(char32_t left, char32_t right) const;
    bool hasKerning() const;
    // A face with TrueType outlines in a single-face file, which can be embedded as it is.
    bool embeddable() const;
    const std::string& bytes() const { return bytes_; }
    std::string familyName() const;

  private:
    FontFace() = default;
    unsigned GlyphIndex(char32_t character) const;

    struct Handles;
    std::unique_ptr<Handles> handles_;
    std::string bytes_;
    double unitsPerEm_ = 1000;
    bool symbolMap_ = false;
};

}  // namespace pdf
