/*
 * Reads an enhanced metafile as a chain of records, each a 32-bit type and a 32-bit byte size
 * followed by its fields, and turns each one into calls on a GdiPlayer. PlayEmf walks the records
 * and checks each size against the bytes left in the file. Play then dispatches on the type to
 * helpers that check with RecordView::Has that the fields they read lie inside the record, and
 * drop the record otherwise. Records that create objects store pens, brushes and fonts at the
 * index the record names, where later select and delete records find them. ReadEmfHeader reads the
 * first record on its own, and playback skips it.
 */
#include "pdf/metafile/emf_reader.h"

#include <algorithm>
#include <vector>

#include "pdf/metafile/record_view.h"
#include "pdf/text_encoding.h"

namespace pdf {
namespace {

// The first record must have type 1; a record of type 14 ends playback.
constexpr std::uint32_t kHeader = 1, kEof = 14;
// Smallest header size accepted: the last field ReadEmfHeader reads ends at offset 88.
constexpr std::size_t kHeaderSize = 88;

// The bytes at `at`, `at`+1 and `at`+2, in that order, are red, green and blue.
MfColor ColorAt(const RecordView& r, std::size_t at) {
    return {r.U8(at), r.U8(at + 1), r.U8(at + 2)};
}

// Four signed 32-bit values as left, top, right and bottom, so each rectangle takes 16 bytes.
GdiRect RectAt(const RecordView& r, std::size_t at) {
    return {static_cast<double>(r.I32(at)), static_cast<double>(r.I32(at + 4)),
            static_cast<double>(r.I32(at + 8)), static_cast<double>(r.I32(at + 12))};
}

MfPoint PointAt(const RecordView& r, std::size_t at) {
    return {static_cast<double>(r.I32(at)), static_cast<double>(r.I32(at + 4))};
}

// `count` points at `at`, 32-bit or 16-bit pairs; nullopt when the record does not hold them.
std::optional<std::vector<MfPoint>> Points(const RecordView& r, std::size_t at, std::uint64_t count,
                                           bool small) {
    // A point takes 4 bytes in the 16-bit form and 8 in the 32-bit form. The product is 64-bit, so
    // it cannot wrap for any 32-bit count, and Has refuses it before the vector is sized.
    const std::uint64_t size = small ? 4 : 8;
    if (!r.Has(at, count * size)) return std::nullopt;
    std::vector<MfPoint> points(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::size_t p = at + i * size;
        points[i] = small
                        ? MfPoint{static_cast<double>(r.I16(p)), static_cast<double>(r.I16(p + 2))}
                        : PointAt(r, p);
    }
    return points;
}

// The rectangles of a RGNDATA structure of `size` bytes at `at`.
std::optional<std::vector<GdiRect>> RegionRects(const RecordView& r, std::size_t at,
                                                std::uint64_t size) {
    // The RGNDATA header takes 32 bytes. The rectangle count sits 8 bytes into it, and the
    // rectangles follow it.
    if (size < 32 || !r.Has(at, size)) return std::nullopt;
    const std::uint64_t count = r.U32(at + 8);
    // Each rectangle takes 16 bytes. For example, a size of 64 leaves room for 2 rectangles, so a
    // count that claims more is refused rather than read short.
    if (count * 16 > size - 32) return std::nullopt;
    std::vector<GdiRect> rects;
    rects.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) rects.push_back(RectAt(r, at + 32 + i * 16));
    return rects;
}

std::string FaceName(const RecordView& r, std::size_t at) {
    std::string face;
    // Reads at most 32 UTF-16 units, stopping at the first zero unit or at the end of the record.
    for (std::size_t i = 0; i < 32 && r.Has(at + 2 * i, 2); ++i) {
        const std::uint16_t unit = r.U16(at + 2 * i);
        if (unit == 0) break;
        // Units in the surrogate range are skipped, so a character written as a surrogate pair is
        // left out of the name.
        if (unit < 0xD800 || unit >= 0xE000) AppendUtf8(face, unit);
    }
    return face;
}

void CreatePen(const RecordView& r, GdiPlayer& player) {
    // The index, style, width and colour need the 20 bytes from offset 8.
    if (!r.Has(8, 20)) return;
    GdiPen pen;
    pen.style = r.U32(12);
    pen.width = r.I32(16);
    pen.color = ColorAt(r, 24);
    const std::uint32_t index = r.U32(8);
    // Index 0 is never stored, and Put itself refuses indexes beyond the table.
    if (index != 0) player.objects().Put(index, pen);
}

void ExtCreatePen(const RecordView& r, GdiPlayer& player) {
    if (!r.Has(8, 44)) return;
    GdiPen pen;
    pen.style = r.U32(28);
    // Only a geometric pen keeps its width; any other pen gets width 0, the thinnest line.
    const bool geometric = (pen.style & 0x000F0000u) == 0x00010000u;
    pen.width = geometric ? r.U32(32) : 0;
    if (r.U32(36) == 1) pen.style = (pen.style & ~0x0Fu) | 5;  // a null brush draws nothing
    pen.color = ColorAt(r, 40);
    // With style 7 in the low bits, the dash entries come from the record: at most 16 of them.
    // None are read when those entries would reach past the record, which leaves userDash empty.
    if ((pen.style & 0x0F) == 7) {
        const std::uint64_t entries = std::min<std::uint32_t>(r.U32(48), 16);
        if (r.Has(52, entries * 4)) {
            for (std::uint64_t i = 0; i < entries; ++i) pen.userDash.push_back(r.U32(52 + i * 4));
        }
    }
    const std::uint32_t index = r.U32(8);
    if (index != 0) player.objects().Put(index, pen);
}

void CreateBrush(const RecordView& r, GdiPlayer& player) {
    if (!r.Has(8, 16)) return;
    GdiBrush brush;
    brush.style = r.U32(12);
    brush.color = ColorAt(r, 16);
    const std::uint32_t index = r.U32(8);
    if (index != 0) player.objects().Put(index, brush);
}

void CreateFont(const RecordView& r, GdiPlayer& player) {
    // The fixed fields up to the charset byte must be present. The face name is read only as far
    // as the record reaches, so a cut-off name gives a shorter face.
    if (!r.Has(8, 28)) return;
    GdiFont font;
    font.height = r.I32(12);
    font.escapement = r.I32(20);
    font.weight = r.I32(28);
    font.italic = r.U8(32) != 0;
    font.underline = r.U8(33) != 0;
    font.strikeOut = r.U8(34) != 0;
    font.charset = r.U8(35);
    font.face = FaceName(r, 40);
    const std::uint32_t index = r.U32(8);
    if (index != 0) player.objects().Put(index, font);
}

void ExtTextOut(const RecordView& r, GdiPlayer& player, bool wide) {
    // Layout: reference point at 36, character count at 44, string offset at 48, options at 52,
    // rectangle at 56 and advance offset at 72. The offsets are measured from the start of the
    // record, as Has and Bytes take them.
    if (!r.Has(8, 68)) return;
    const MfPoint reference = PointAt(r, 36);
    const std::uint64_t count = r.U32(44);
    const std::uint32_t offString = r.U32(48);
    const std::uint32_t options = r.U32(52);
    const std::uint32_t offDx = r.U32(72);
    // A wide string takes two bytes per character; a narrow one takes one byte, decoded with the
    // selected font's charset.
    const std::uint64_t unit = wide ? 2 : 1;
    if (!r.Has(offString, count * unit)) return;  // a string beyond the record is refused
    std::span<const std::uint8_t> bytes = r.Bytes(offString, count * unit);
    std::u32string text =
        wide ? DecodeUtf16Text(bytes) : DecodeAnsiText(bytes, player.FontCharset());
    std::vector<double> advances;
    const std::uint64_t step = (options & 0x2000) ? 8 : 4;  // ETO_PDY: x and y per character
    // Advances are kept only when the decoded text has exactly one character per counted unit. For
    // example, an ANSI string whose multi-byte characters decode to fewer code points gets no
    // advances. With the step of 8, only the x value of each pair is read.
    if (offDx != 0 && r.Has(offDx, count * step) && text.size() == count) {
        for (std::uint64_t i = 0; i < count; ++i) advances.push_back(r.I32(offDx + i * step));
    }
    std::optional<GdiRect> rect;
    // Unless option bit 0x100 is set, the rectangle at 56 goes with the text.
    if (!(options & 0x100) && r.Has(56, 16)) rect = RectAt(r, 56);
    player.TextOut(reference, std::move(text), advances, options, rect);
}

void SmallTextOut(const RecordView& r, GdiPlayer& player) {
    // Layout: reference point at 8, count at 16, options at 20. The string starts at 36, or at 52
    // when a 16-byte rectangle comes first, which happens unless option bit 0x100 is set.
    if (!r.Has(8, 28)) return;
    const MfPoint reference = PointAt(r, 8);
    const std::uint64_t count = r.U32(16);
    const std::uint32_t options = r.U32(20);
    std::size_t at = 36;
    std::optional<GdiRect> rect;
    if (!(options & 0x100)) {
        if (!r.Has(36, 16)) return;
        rect = RectAt(r, 36);
        at = 52;
    }
    // Option bit 0x200 stores one byte per character, decoded with the font charset; otherwise the
    // string is two-byte UTF-16.
    const bool small = options & 0x200;
    const std::uint64_t unit = small ? 1 : 2;
    if (!r.Has(at, count * unit)) return;
    std::span<const std::uint8_t> bytes = r.Bytes(at, count * unit);
    player.TextOut(reference,
                   small ? DecodeAnsiText(bytes, player.FontCharset()) : DecodeUtf16Text(bytes), {},
                   options, rect);
}

// The BITMAPINFO and bits a record points at; empty spans when it has none or they do not fit.
struct Dib {
    std::span<const std::uint8_t> info, bits;
    // False only when a declared bitmap reaches past the record. A zero info size keeps it true,
    // with both spans empty.
    bool valid = true;
};

// The four arguments are the record offsets of the info offset, info size, bits offset and bits
// size fields; the offsets read from them are relative to the record.
Dib DibAt(const RecordView& r, std::size_t offBmiAt, std::size_t cbBmiAt, std::size_t offBitsAt,
          std::size_t cbBitsAt) {
    Dib dib;
    const std::uint32_t offBmi = r.U32(offBmiAt), cbBmi = r.U32(cbBmiAt);
    const std::uint32_t offBits = r.U32(offBitsAt), cbBits = r.U32(cbBitsAt);
    // A zero info size means there is no bitmap: BitBlt passes the empty spans on, while the two
    // DIB records stop.
    if (cbBmi == 0) return dib;
    if (!r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits)) {
        dib.valid = false;  // a bitmap beyond the record is refused
        return dib;
    }
    dib.info = r.Bytes(offBmi, cbBmi);
    dib.bits = r.Bytes(offBits, cbBits);
    return dib;
}

void BitBlt(const RecordView& r, GdiPlayer& player, bool stretch) {
    // Layout: destination x, y, width and height at 24 to 36, raster operation at 40, source
    // origin at 44 and 48, colour usage at 80, bitmap fields at 84 to 96. The stretching form adds
    // the source size at 100 and 104, hence the 8 extra bytes.
    if (!r.Has(8, stretch ? 100 : 92)) return;
    GdiPlayer::Blit blit;
    const double x = r.I32(24), y = r.I32(28), w = r.I32(32), h = r.I32(36);
    blit.dest = {x, y, x + w, y + h};
    blit.rop = r.U32(40);
    blit.srcX = r.I32(44);
    blit.srcY = r.I32(48);
    if (r.U32(80) == 1) return;  // palette indexes instead of colours
    // Without stretching, the source has the destination's size; for example, a 40 by 30
    // destination copies 40 by 30 source pixels.
    blit.srcWidth = stretch ? r.I32(100) : w;
    blit.srcHeight = stretch ? r.I32(104) : h;
    // An empty bitmap still reaches DrawBitmap, which then fills with the brush or with black or
    // white, depending on the raster operation.
    const Dib dib = DibAt(r, 84, 88, 92, 96);
    if (!dib.valid) return;
    blit.info = dib.info;
    blit.bits = dib.bits;
    player.DrawBitmap(blit);
}

void StretchDiBits(const RecordView& r, GdiPlayer& player) {
    if (!r.Has(8, 72)) return;
    // Unlike BitBlt, this record is dropped when it has no bitmap, and the destination size is
    // read separately at 72 and 76.
    if (r.U32(64) == 1) return;  // palette indexes instead of colours
    GdiPlayer::Blit blit;
    const double x = r.I32(24), y = r.I32(28);
    blit.srcX = r.I32(32);
    blit.srcY = r.I32(36);
    blit.srcWidth = r.I32(40);
    blit.srcHeight = r.I32(44);
    // The source y counts up from the bottom row; DrawBitmap turns this around unless the rows are
    // stored top-down.
    blit.sourceFromBottom = true;
    blit.rop = r.U32(68);
    blit.dest = {x, y, x + r.I32(72), y + r.I32(76)};
    const Dib dib = DibAt(r, 48, 52, 56, 60);
    if (!dib.valid || dib.info.empty()) return;
    blit.info = dib.info;
    blit.bits = dib.bits;
    player.DrawBitmap(blit);
}

void SetDiBitsToDevice(const RecordView& r, GdiPlayer& player) {
    if (!r.Has(8, 68)) return;
    if (r.U32(64) == 1) return;
    GdiPlayer::Blit blit;
    const double x = r.I32(24), y = r.I32(28);
    blit.srcX = r.I32(32);
    blit.srcY = r.I32(36);
    blit.srcWidth = r.I32(40);
    blit.srcHeight = r.I32(44);
    blit.sourceFromBottom = true;
    // The destination takes the source's size, so the bitmap is never scaled.
    blit.dest = {x, y, x + blit.srcWidth, y + blit.srcHeight};
    const Dib dib = DibAt(r, 48, 52, 56, 60);
    if (!dib.valid || dib.info.empty()) return;
    blit.info = dib.info;
    blit.bits = dib.bits;
    player.DrawBitmap(blit);
}

void PolyPoly(const RecordView& r, GdiPlayer& player, bool small, bool polygon) {
    // Layout: polygon count at 24, total point count at 28, one 32-bit count per polygon from 32,
    // then all the points.
    if (!r.Has(8, 24)) return;
    const std::uint64_t polys = r.U32(24);
    const std::uint64_t total = r.U32(28);
    if (!r.Has(32, polys * 4)) return;  // counts beyond the record are refused
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(polys));
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        counts[i] = r.U32(32 + i * 4);
        sum += counts[i];
    }
    // Counts that sum above the total are refused. A smaller sum is accepted, and all `total`
    // points are still read.
    if (sum > total) return;
    // For example, with 2 polygons the points start at 32 + 2*4 = 40.
    const auto points = Points(r, static_cast<std::size_t>(32 + polys * 4), total, small);
    if (!points) return;
    if (polygon) {
        player.PolyPolygon(*points, counts);
    } else {
        player.PolyPolyline(*points, counts);
    }
}

void PolyDraw(const RecordView& r, GdiPlayer& player, bool small) {
    if (!r.Has(8, 20)) return;
    const std::uint64_t count = r.U32(24);
    const auto points = Points(r, 28, count, small);
    if (!points) return;
    // One type byte per point follows the points; for example, 3 16-bit points end at 40, where
    // the 3 type bytes begin.
    const std::size_t typesAt = static_cast<std::size_t>(28 + count * (small ? 4 : 8));
    if (!r.Has(typesAt, count)) return;
    player.PolyDraw(*points, r.Bytes(typesAt, count));
}

void Poly(const RecordView& r, GdiPlayer& player, std::uint32_t type) {
    // Types 85 and up are the 16-bit point forms. Subtracting 83 maps them onto types 2 to 6; for
    // example, 87 becomes 4 and draws a polyline.
    const bool small = type >= 85;
    const auto points = Points(r, 28, r.U32(24), small);
    if (!r.Has(8, 20) || !points) return;
    switch (small ? type - 83 : type) {
        case 2:
            player.PolyBezier(*points);
            break;
        case 3:
            player.Polygon(*points);
            break;
        case 4:
            player.Polyline(*points);
            break;
        case 5:
            player.PolyBezierTo(*points);
            break;
        case 6:
            player.PolylineTo(*points);
            break;
        default:
            break;
    }
}

// Six 32-bit floats, taken in MfAffine's coefficient order.
MfAffine XformAt(const RecordView& r, std::size_t at) {
    return {r.F32(at),      r.F32(at + 4),  r.F32(at + 8),
            r.F32(at + 12), r.F32(at + 16), r.F32(at + 20)};
}

// Unknown record types, and records too short for their fields, leave the player unchanged.
void Play(const RecordView& r, std::uint32_t type, GdiPlayer& p) {
    // Records with one or two 32-bit values after the type and size.
    const bool one = r.Has(8, 4), two = r.Has(8, 8);
    switch (type) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 85:
        case 86:
        case 87:
        case 88:
        case 89:
            Poly(r, p, type);
            break;
        case 7:
        case 8:
            PolyPoly(r, p, false, type == 8);
            break;
        case 90:
        case 91:
            PolyPoly(r, p, true, type == 91);
            break;
        case 56:
        case 92:
            PolyDraw(r, p, type == 92);
            break;
        case 9:
            if (two) p.SetWindowExt(r.I32(8), r.I32(12));
            break;
        case 10:
            if (two) p.SetWindowOrg(r.I32(8), r.I32(12));
            break;
        case 11:
            if (two) p.SetViewportExt(r.I32(8), r.I32(12));
            break;
        case 12:
            if (two) p.SetViewportOrg(r.I32(8), r.I32(12));
            break;
        case 15:
            // The point is at 8 and the colour at 16.
            if (r.Has(8, 12)) p.SetPixel(PointAt(r, 8), ColorAt(r, 16));
            break;
        case 17:
            if (one) p.SetMapMode(r.I32(8));
            break;
        case 18:
            if (one) p.SetBkMode(r.I32(8));
            break;
        case 19:
            if (one) p.SetPolyFillMode(r.I32(8));
            break;
        case 22:
            if (one) p.SetTextAlign(r.U32(8));
            break;
        case 24:
            if (one) p.SetTextColor(ColorAt(r, 8));
            break;
        case 25:
            if (one) p.SetBkColor(ColorAt(r, 8));
            break;
        case 26:
            p.ResetClip();  // a moved region
            break;
        case 27:
            if (two) p.MoveTo(PointAt(r, 8));
            break;
        case 30:
            if (r.Has(8, 16)) p.IntersectClipRect(RectAt(r, 8));
            break;
        case 31:
            if (r.Has(8, 16)) p.ScaleViewportExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
            break;
        case 32:
            if (r.Has(8, 16)) p.ScaleWindowExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
            break;
        case 33:
            p.SaveState();
            break;
        case 34:
            if (one) p.RestoreState(r.I32(8));
            break;
        case 35:
            if (r.Has(8, 24)) p.SetWorldTransform(XformAt(r, 8));
            break;
        case 36:
            // The transform comes first, then the mode at 32; mode 1 resets without using the
            // transform.
            if (r.Has(8, 28)) p.ModifyWorldTransform(XformAt(r, 8), r.I32(32));
            break;
        case 37:
            if (one) p.Select(r.U32(8));
            break;
        case 38:
            CreatePen(r, p);
            break;
        case 39:
            CreateBrush(r, p);
            break;
        case 40:
            if (one) p.Delete(r.U32(8));
            break;
        case 41:
            // Centre point, an unsigned radius, then the start and sweep angles as floats.
            if (r.Has(8, 20)) p.AngleArc(PointAt(r, 8), r.U32(16), r.F32(20), r.F32(24));
            break;
        case 42:
            if (r.Has(8, 16)) p.Ellipse(RectAt(r, 8));
            break;
        case 43:
            if (r.Has(8, 16)) p.Rectangle(RectAt(r, 8));
            break;
        case 44:
            if (r.Has(8, 24)) p.RoundRect(RectAt(r, 8), r.I32(24), r.I32(28));
            break;
        case 45:
        case 46:
        case 47:
        case 55:
            if (r.Has(8, 32)) {
                const auto kind = type == 45   ? GdiPlayer::ArcKind::Arc
                                  : type == 46 ? GdiPlayer::ArcKind::Chord
                                  : type == 47 ? GdiPlayer::ArcKind::Pie
                                               : GdiPlayer::ArcKind::ArcTo;
                p.Arc(kind, RectAt(r, 8), PointAt(r, 24), PointAt(r, 32));
            }
            break;
        case 49:
            // Objects of unused kinds still take their index, so a later select of it changes
            // nothing and a delete frees it.
            if (one && r.U32(8) != 0) p.objects().Put(r.U32(8), GdiOther{});
            break;
        case 54:
            if (two) p.LineTo(PointAt(r, 8));
            break;
        case 57:
            if (one) p.SetArcDirection(r.I32(8));
            break;
        case 58:
            if (one) {
                const std::uint32_t raw = r.U32(8);
                // Values above 100000 are read as the bits of a 32-bit float; smaller ones are
                // taken as the limit itself, so a raw 10 gives a limit of 10.
                p.SetMiterLimit(raw > 100000 ? static_cast<double>(r.F32(8)) : raw);
            }
            break;
        case 59:
            p.BeginPath();
            break;
        case 60:
            p.EndPath();
            break;
        case 61:
            p.CloseFigure();
            break;
        case 62:
            p.FillPath();
            break;
        case 63:
            p.StrokeAndFillPath();
            break;
        case 64:
            p.StrokePath();
            break;
        case 67:
            if (one) p.SelectClipPath(r.I32(8));
            break;
        case 68:
            p.AbortPath();
            break;
        case 71:
            if (r.Has(8, 24)) {
                // Region size at 24, brush index at 28, region data at 32. Only a brush found in
                // the object table fills, so a stock index or an object of another kind draws
                // nothing.
                const auto rects = RegionRects(r, 32, r.U32(24));
                const GdiObject* object = p.objects().Find(r.U32(28));
                const auto* brush = object ? std::get_if<GdiBrush>(object) : nullptr;
                if (rects && brush) p.FillRects(*rects, brush);
            }
            break;
        case 74:
            if (r.Has(8, 20)) {
                // Region size at 24, region data from 28.
                if (const auto rects = RegionRects(r, 28, r.U32(24))) p.FillRects(*rects, nullptr);
            }
            break;
        case 75:
            if (two) {
                const std::uint32_t size = r.U32(8);
                // A zero-size region passes no rectangles; with mode 5 the player then clears all
                // clipping.
                if (size == 0) {
                    p.SelectClipRects({}, r.I32(12));
                } else if (const auto rects = RegionRects(r, 16, size)) {
                    p.SelectClipRects(*rects, r.I32(12));
                }
            }
            break;
        case 76:
        case 77:
            BitBlt(r, p, type == 77);
            break;
        case 80:
            SetDiBitsToDevice(r, p);
            break;
        case 81:
            StretchDiBits(r, p);
            break;
        case 82:
            CreateFont(r, p);
            break;
        case 83:
        case 84:
            ExtTextOut(r, p, type == 84);
            break;
        case 93:
        case 94:
            if (one && r.U32(8) != 0) {
                GdiBrush pattern;
                // A pattern brush keeps only its style, which FillColor paints light grey.
                pattern.style = 5;
                p.objects().Put(r.U32(8), pattern);
            }
            break;
        case 95:
            ExtCreatePen(r, p);
            break;
        case 108:
            SmallTextOut(r, p);
            break;
        default:
            break;  // records that draw nothing here
    }
}

}  // namespace

// The first record must be type 1 with the signature at offset 40, and its size must be at least
// 88, a multiple of 4, and within the file. Device sizes are taken as read.
std::optional<EmfHeader> ReadEmfHeader(std::span<const std::uint8_t> file, std::string& error) {
    const RecordView head(file);
    if (head.U32(0) != kHeader || !head.Has(40, 4) || head.U32(40) != 0x464D4520u) {
        error = "not an enhanced metafile";
        return std::nullopt;
    }
    const std::uint32_t size = head.U32(4);
    if (size < kHeaderSize || size % 4 != 0 || size > file.size()) {
        error = "the enhanced metafile header is damaged";
        return std::nullopt;
    }
    EmfHeader h;
    h.bounds = RectAt(head, 8);
    h.frame = RectAt(head, 24);
    h.handles = head.U16(56);
    h.deviceWidth = head.I32(72);
    h.deviceHeight = head.I32(76);
    h.deviceWidthMm = head.I32(80);
    h.deviceHeightMm = head.I32(84);
    return h;
}

MetafilePlayReport PlayEmf(std::span<const std::uint8_t> file, GdiPlayer& player) {
    MetafilePlayReport report;
    std::size_t at = 0;
    while (true) {
        // Reaching the record limit, or the player no longer accepting, stops reading without
        // marking damage.
        if (report.records >= player.limits().maxRecords || !player.Accepting()) break;
        // With fewer than 8 bytes left, the end is clean only when no bytes are left; for example,
        // 4 stray bytes after the last record mark damage. `at` never passes the file size,
        // because each record's size was checked against the bytes left.
        if (file.size() - at < 8) {
            report.damaged = at != file.size();
            break;
        }
        const RecordView head(file.subspan(at, 8));
        const std::uint32_t type = head.U32(0);
        const std::uint32_t size = head.U32(4);
        // A record shorter than its type and size, not a whole number of 32-bit words, or
        // reaching past the file ends the reading.
        if (size < 8 || size % 4 != 0 || size > file.size() - at) {
            report.damaged = true;
            break;
        }
        // The count is taken before the end-record check, so it includes the end record.
        ++report.records;
        if (type == kEof) break;
        // The record at offset 0 is the header, which ReadEmfHeader reads and playback never
        // plays.
        if (at != 0) Play(RecordView(file.subspan(at, size)), type, player);
        at += size;
    }
    return report;
}

}  // namespace pdf
