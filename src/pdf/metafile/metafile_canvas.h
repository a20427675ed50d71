// What metafile drawing produces: filled and stroked paths, lines of text, pictures and clipping,
// in the picture's own space (y up, origin at the bottom-left corner, the longer side 1000
// units). One back end writes PDF operators; others can paint on screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pdf/image/image_data.h"
#include "pdf/metafile/metafile_geometry.h"

namespace pdf {

struct MfColor {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const MfColor&) const = default;
};

struct MfFill {
    MfColor color;
    bool evenOdd = true;
};

enum class MfLineCap { Butt, Round, Square };
enum class MfLineJoin { Miter, Round, Bevel };

struct MfStroke {
    MfColor color;
    double width = 0;          // 0: the thinnest line the device draws
    std::vector<double> dash;  // on, off, ...; empty: solid
    MfLineCap cap = MfLineCap::Round;
    MfLineJoin join = MfLineJoin::Round;
    double miterLimit = 10;
};

// The face a line of text asks for; back ends pick the nearest they have.
struct MfFont {
    std::string face;  // UTF-8
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool symbol = false;  // the symbol character set: codes are the low bytes of the characters
    int charset = 1;      // the Windows character set asked for, a hint for finding a face
};

enum class MfTextAlign { Left, Center, Right };
enum class MfTextBaseline { Top, Baseline, Bottom };

struct MfText {
    std::u32string text;
    MfFont font;
    MfColor color;
    // Text space (1 unit = 1 em, y up, origin at the reference point) to picture space.
    MfAffine matrix;
    MfTextAlign align = MfTextAlign::Left;
    MfTextBaseline baseline = MfTextBaseline::Top;
    // The advance the file gives the whole line, in ems; 0 when it gives none.
    double advance = 0;
};

class MetafileCanvas {
  public:
    virtual ~MetafileCanvas() = default;
    // Fills and then strokes the path; either may be absent.
    virtual void Paint(const MfPath& path, const MfFill* fill, const MfStroke* stroke) = 0;
    virtual void Text(const MfText& text) = 0;
    // The picture's unit square (row 0 at the top, as in PDF) mapped by `placement`, clipped to
    // `clip` when it is not empty.
    virtual void Image(const ImageXObjectData& image, const MfAffine& placement,
                       const MfPath& clip) = 0;
    // Replaces the clipping: the intersection of the paths (nonzero rule), none when empty.
    virtual void SetClip(const std::vector<std::shared_ptr<const MfPath>>& clips) = 0;
    // False once the back end will take no more drawing (its output limit is reached).
    virtual bool Accepting() const { return true; }
};

}  // namespace pdf
