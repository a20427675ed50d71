/*
 * Turns brushes into plain fill colours, keeps created objects in a fixed-size table of optional
 * slots, and builds the stock objects that enhanced metafiles select with the high index bit set.
 * Reset sets the table size; Put, Find and Remove ignore indexes outside it, and Add fills the
 * lowest empty slot.
 */
#include "pdf/metafile/gdi_objects.h"

namespace pdf {

MfColor GdiBrush::FillColor() const {
    switch (style) {
        case 2: {
            // Hatch lines over the background: half the colour on white reads closest.
            auto half = [](std::uint8_t v) { return static_cast<std::uint8_t>((v + 255) / 2); };
            // For example, hatched black (0,0,0) fills with (127,127,127).
            return {half(color.r), half(color.g), half(color.b)};
        }
        case 3:
        case 5:
        case 6:
            return {192, 192, 192};  // a picture pattern, drawn as light grey
        default:
            return color;
    }
}

bool GdiObjectTable::Put(std::uint32_t index, GdiObject object) {
    if (index >= slots_.size()) return false;
    slots_[index] = std::move(object);
    return true;
}

bool GdiObjectTable::Add(GdiObject object) {
    for (auto& slot : slots_) {
        if (!slot) {
            slot = std::move(object);
            return true;
        }
    }
    return false;
}

const GdiObject* GdiObjectTable::Find(std::uint32_t index) const {
    if (index >= slots_.size() || !slots_[index]) return nullptr;
    return &*slots_[index];
}

void GdiObjectTable::Remove(std::uint32_t index) {
    if (index < slots_.size()) slots_[index].reset();
}

std::optional<GdiObject> StockObject(std::uint32_t index) {
    // Indexes without the high bit refer to the table, not to stock objects.
    if (!(index & 0x80000000u)) return std::nullopt;
    auto brush = [](std::uint32_t style, std::uint8_t level) {
        GdiBrush b;
        b.style = style;
        b.color = {level, level, level};
        return GdiObject{b};
    };
    auto pen = [](std::uint32_t style, std::uint8_t level) {
        GdiPen p;
        p.style = style;
        p.color = {level, level, level};
        return GdiObject{p};
    };
    // The low 31 bits pick the object. Unlisted values, such as 9, give nullopt, and selecting
    // them changes nothing.
    switch (index & 0x7FFFFFFFu) {
        case 0:
            // Brushes 0 to 4 are solid greys from white to black; 5 has style 1, which draws
            // nothing, as does pen 8 with style 5.
            return brush(0, 255);
        case 1:
            return brush(0, 192);
        case 2:
            return brush(0, 128);
        case 3:
            return brush(0, 64);
        case 4:
            return brush(0, 0);
        case 5:
            return brush(1, 0);
        case 6:
            return pen(0, 255);
        case 7:
            return pen(0, 0);
        case 8:
            return pen(5, 0);
        case 18:
            return brush(0, 255);  // DC brush: white until set
        case 19:
            return pen(0, 0);  // DC pen: black until set
        case 10:
        case 11:
        case 16: {
            GdiFont f;
            f.face = "Courier New";
            return GdiObject{f};
        }
        case 12:
        case 13:
        case 14:
        case 17: {
            GdiFont f;
            f.face = "Arial";
            return GdiObject{f};
        }
        default:
            return std::nullopt;
    }
}

}  // namespace pdf
