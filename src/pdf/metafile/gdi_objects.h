// The drawing objects a metafile creates (pens, brushes, fonts) and the table that holds them by
// index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pdf/metafile/metafile_canvas.h"

namespace pdf {

struct GdiPen {
    std::uint32_t style = 0;  // PS_* style, end cap and join bits
    double width = 0;         // logical units; 0 draws the thinnest line
    MfColor color;
    std::vector<double> userDash;  // PS_USERSTYLE entries, logical units
    bool Visible() const { return (style & 0x0F) != 5; }
};

struct GdiBrush {
    std::uint32_t style = 0;  // 0 solid, 1 null, 2 hatched, 3 pattern, 5 and 6 DIB pattern
    MfColor color{255, 255, 255};
    bool Visible() const { return style != 1; }
    // What the brush fills with: patterns become a plain colour.
    MfColor FillColor() const;
};

struct GdiFont {
    std::int32_t height = 0;      // negative: the em size; positive: the cell height
    std::int32_t escapement = 0;  // tenths of a degree, counter-clockwise
    std::int32_t weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    std::uint8_t charset = 1;
    std::string face;  // UTF-8
};

// An object of a kind the drawing does not use (palettes, regions); it still takes its slot.
struct GdiOther {};

using GdiObject = std::variant<GdiOther, GdiPen, GdiBrush, GdiFont>;

// Objects by index. Enhanced metafiles name the index; Windows metafiles take the lowest free
// one. Indexes outside the table are ignored.
class GdiObjectTable {
  public:
    void Reset(std::size_t size) { slots_.assign(size, std::nullopt); }
    std::size_t size() const { return slots_.size(); }
    // False when the index is outside the table.
    bool Put(std::uint32_t index, GdiObject object);
    // The lowest free slot takes it; false when the table is full.
    bool Add(GdiObject object);
    const GdiObject* Find(std::uint32_t index) const;
    void Remove(std::uint32_t index);

  private:
    std::vector<std::optional<GdiObject>> slots_;
};

// Stock objects of enhanced metafiles (index with the high bit set); nullopt for unknown ones.
std::optional<GdiObject> StockObject(std::uint32_t index);

}  // namespace pdf
