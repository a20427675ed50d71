/*
 * Reads Windows metafiles and plays their records onto a GdiPlayer. ReadWmfHeader takes the
 * optional placeable header and the standard header and reports where records begin. ForEachRecord
 * walks those records, checking each size word against the bytes left. FindWmfWindow and PlayWmf
 * both drive that walk: the first collects the first window origin and extent, and the second
 * dispatches every record through Play. Each record handler checks its argument count or byte
 * ranges before it reads. Handlers that create objects always add one entry to the player's object
 * table, so later select and delete indices stay aligned.
 */
#include "pdf/metafile/wmf_reader.h"

#include <functional>
#include <vector>

#include "pdf/metafile/record_view.h"
#include "pdf/text_encoding.h"

namespace pdf {
namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
// The standard header is 18 bytes, which is the 9 words ReadWmfHeader requires in its size field.
// A placeable header puts it 22 bytes later.
constexpr std::size_t kPlaceableSize = 22, kHeaderSize = 18;

// A record: its size in 16-bit words at 0, the function at 4, the arguments from 6 on.
struct Record {
    // Spans exactly the record's own bytes, so a read past the record's end gives 0 and never
    // touches the next record.
    RecordView view;
    std::uint16_t function = 0;
    // Equal to (bytes - 6) / 2. For example, a size word of 5 means 10 bytes and 2 arguments.
    std::size_t arguments = 0;  // how many 16-bit arguments it holds

    std::int16_t Arg(std::size_t i) const { return view.I16(6 + 2 * i); }
    std::uint16_t UArg(std::size_t i) const { return view.U16(6 + 2 * i); }
    bool HasArgs(std::size_t n) const { return arguments >= n; }
    // Reads three bytes across two argument words and ignores the fourth byte, so callers check
    // HasArgs(i + 2) first.
    MfColor Color(std::size_t i) const {
        return {view.U8(6 + 2 * i), view.U8(7 + 2 * i), view.U8(8 + 2 * i)};
    }
};

// Calls `each` for every record until it returns false, the end record, damage or the limit.
MetafilePlayReport ForEachRecord(std::span<const std::uint8_t> file, std::size_t at,
                                 std::uint32_t maxRecords,
                                 const std::function<bool(const Record&)>& each) {
    // Counts every record read, including the end record, which is counted before the loop stops
    // on it.
    MetafilePlayReport report;
    while (report.records < maxRecords) {
        // Fewer than 6 bytes cannot hold a size and a function. Ending exactly at the file's end
        // is a clean stop, but leftover bytes mark the file as damaged.
        if (file.size() - at < 6) {
            report.damaged = at != file.size();
            break;
        }
        const RecordView head(file.subspan(at, 6));
        // The size is in 16-bit words. Widening to 64 bits keeps the doubling of a large 32-bit
        // size from overflowing before it is compared with the bytes left.
        const std::uint64_t bytes = std::uint64_t{head.U32(0)} * 2;
        // Shorter than its size and function, or reaching past the file: the reading ends.
        if (bytes < 6 || bytes > file.size() - at) {
            report.damaged = true;
            break;
        }
        ++report.records;
        Record record{RecordView(file.subspan(at, static_cast<std::size_t>(bytes))), head.U16(4),
                      static_cast<std::size_t>((bytes - 6) / 2)};
        if (record.function == 0) break;
        if (!each(record)) break;
        at += static_cast<std::size_t>(bytes);
    }
    return report;
}

// Takes four arguments from `first`, last to first, and gives the rectangle as left, top, right,
// bottom.
GdiRect RectArgs(const Record& r, std::size_t first) {
    // bottom, right, top, left
    return {static_cast<double>(r.Arg(first + 3)), static_cast<double>(r.Arg(first + 2)),
            static_cast<double>(r.Arg(first + 1)), static_cast<double>(r.Arg(first))};
}

// Each point is two 16-bit values, x then y, so `count` points need count * 4 bytes from `at`. The
// 64-bit count keeps that product from wrapping.
std::optional<std::vector<MfPoint>> PointsAt(const Record& r, std::size_t at, std::uint64_t count) {
    if (!r.view.Has(at, count * 4)) return std::nullopt;  // points beyond the record
    std::vector<MfPoint> points(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = {static_cast<double>(r.view.I16(at + 4 * i)),
                     static_cast<double>(r.view.I16(at + 4 * i + 2))};
    }
    return points;
}

// The bytes of a packed BITMAPINFO (header and colour table) at the start of `dib`; 0 when it
// does not fit.
std::size_t InfoSize(std::span<const std::uint8_t> dib) {
    // Example: a 40-byte header with 8 bits and no used-colour count gives 256 entries of 4 bytes,
    // so 40 + 1024 = 1064. A 12-byte header with 4 bits gives 12 + 16 * 3 = 60.
    const RecordView v(dib);
    const std::uint32_t header = v.U32(0);
    if (header < 12 || !v.Has(0, header)) return 0;
    std::uint64_t colors = 0, entry = 4, masks = 0;
    if (header == 12) {
        const std::uint16_t bits = v.U16(10);
        // Only depths of 8 bits or fewer carry a colour table; deeper bitmaps get none unless the
        // used-colour count says otherwise.
        colors = bits <= 8 ? (1u << bits) : 0;
        entry = 3;
    } else {
        const std::uint16_t bits = v.U16(14);
        const std::uint32_t compression = v.U32(16);
        const std::uint32_t used = header >= 36 ? v.U32(32) : 0;
        colors = used ? used : (bits <= 8 ? (1u << bits) : 0);
        // For a 40-byte header, compression 3 adds three 4-byte masks and compression 6 adds four,
        // placed before the colour table.
        if (header == 40 && compression == 3) masks = 12;
        if (header == 40 && compression == 6) masks = 16;
    }
    const std::uint64_t size = header + masks + colors * entry;
    return size <= dib.size() ? static_cast<std::size_t>(size) : 0;
}

// When the info does not fit, `blit` is left with empty info and bits. Some callers test for this
// and skip drawing.
void SetDib(GdiPlayer::Blit& blit, std::span<const std::uint8_t> dib) {
    const std::size_t info = InfoSize(dib);
    if (info == 0) return;
    blit.info = dib.first(info);
    blit.bits = dib.subspan(info);
}

// Reads at most 32 bytes and stops at a NUL or the record's end. Each byte is converted on its
// own.
std::string FaceName(const Record& r, std::size_t at) {
    std::string face;
    for (std::size_t i = 0; i < 32 && r.view.Has(at + i, 1); ++i) {
        const std::uint8_t b = r.view.U8(at + i);
        if (b == 0) break;
        face += WinAnsiToUtf8(std::string(1, static_cast<char>(b)));
    }
    return face;
}

void Text(const Record& r, GdiPlayer& p) {
    // Layout: a byte count, then the string padded to an even length, then y and x. For example, a
    // count of 5 puts the string at 8..12, y at 14 and x at 16.
    if (!r.HasArgs(1)) return;
    const std::uint64_t count = r.UArg(0);
    const std::uint64_t padded = (count + 1) & ~std::uint64_t{1};
    // The check covers the padded string plus the two 16-bit coordinates, so the later reads of y
    // and x fall inside the record.
    if (!r.view.Has(8, padded + 4)) return;  // a string beyond the record is refused
    const double y = r.view.I16(static_cast<std::size_t>(8 + padded));
    const double x = r.view.I16(static_cast<std::size_t>(10 + padded));
    p.TextOut({x, y}, DecodeAnsiText(r.view.Bytes(8, count), p.FontCharset()), {}, 0, std::nullopt);
}

void ExtText(const Record& r, GdiPlayer& p) {
    if (!r.HasArgs(4)) return;
    // The record stores y before x, so Arg(0) is y.
    const MfPoint reference{static_cast<double>(r.Arg(1)), static_cast<double>(r.Arg(0))};
    const std::uint64_t count = r.UArg(2);
    const std::uint16_t options = r.UArg(3);
    std::size_t at = 14;
    std::optional<GdiRect> rect;
    // With either of the bits 0x02 or 0x04 set, four 16-bit values sit at offset 14 and the string
    // moves to 22.
    if (options & 0x06) {
        if (!r.view.Has(14, 8)) return;
        rect = GdiRect{static_cast<double>(r.view.I16(14)), static_cast<double>(r.view.I16(16)),
                       static_cast<double>(r.view.I16(18)), static_cast<double>(r.view.I16(20))};
        at = 22;
    }
    if (!r.view.Has(at, count)) return;
    std::u32string text = DecodeAnsiText(r.view.Bytes(at, count), p.FontCharset());
    std::vector<double> advances;
    // The advances follow the string, padded to an even length. For example, 3 bytes at offset 14
    // put the advances at 18.
    const std::size_t dxAt = static_cast<std::size_t>(at + ((count + 1) & ~std::uint64_t{1}));
    // Advances are used only when decoding gave one character per byte and all `count` advances
    // are present. Otherwise they are left empty.
    if (text.size() == count && r.view.Has(dxAt, count * 2)) {
        for (std::size_t i = 0; i < count; ++i) advances.push_back(r.view.I16(dxAt + 2 * i));
    }
    p.TextOut(reference, std::move(text), advances, options, rect);
}

void CreateFont(const Record& r, GdiPlayer& p) {
    GdiFont font;
    // Nine arguments cover the fixed part up to the face name at byte 24. Arg(1) and Arg(3) are
    // not read.
    if (r.HasArgs(9)) {
        font.height = r.Arg(0);
        font.escapement = r.Arg(2);
        font.weight = r.Arg(4);
        font.italic = r.view.U8(16) != 0;
        font.underline = r.view.U8(17) != 0;
        font.strikeOut = r.view.U8(18) != 0;
        font.charset = r.view.U8(19);
        font.face = FaceName(r, 24);
        p.objects().Add(font);
    } else {
        p.objects().Add(GdiOther{});  // still takes its slot
    }
}

void PolyPolygon(const Record& r, GdiPlayer& p) {
    if (!r.HasArgs(1)) return;
    // Layout: a polygon count, one point count per polygon, then all points. For example, counts 4
    // and 3 put 7 points (28 bytes) at offset 12.
    const std::uint64_t polys = r.UArg(0);
    if (!r.view.Has(8, polys * 2)) return;  // counts beyond the record are refused
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(polys));
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        counts[i] = r.view.U16(8 + 2 * i);
        // A 64-bit sum of up to 65535 16-bit counts cannot overflow, and PointsAt then checks it
        // against the record.
        total += counts[i];
    }
    const auto points = PointsAt(r, static_cast<std::size_t>(8 + polys * 2), total);
    if (points) p.PolyPolygon(*points, counts);
}

void Play(const Record& r, GdiPlayer& p) {
    // Point arguments come y first, so the x value is at yAt + 1.
    auto point = [&](std::size_t yAt) {
        return MfPoint{static_cast<double>(r.Arg(yAt + 1)), static_cast<double>(r.Arg(yAt))};
    };
    switch (r.function) {
        case 0x0103:
            if (r.HasArgs(1)) p.SetMapMode(r.Arg(0));
            break;
        case 0x0102:
            if (r.HasArgs(1)) p.SetBkMode(r.Arg(0));
            break;
        case 0x0106:
            if (r.HasArgs(1)) p.SetPolyFillMode(r.Arg(0));
            break;
        case 0x012E:
            if (r.HasArgs(1)) p.SetTextAlign(r.UArg(0));
            break;
        case 0x0201:
            if (r.HasArgs(2)) p.SetBkColor(r.Color(0));
            break;
        case 0x0209:
            if (r.HasArgs(2)) p.SetTextColor(r.Color(0));
            break;
        case 0x020B:
            if (r.HasArgs(2)) p.SetWindowOrg(r.Arg(1), r.Arg(0));
            break;
        case 0x020C:
            if (r.HasArgs(2)) p.SetWindowExt(r.Arg(1), r.Arg(0));
            break;
        case 0x020F:
            if (r.HasArgs(2)) p.OffsetWindowOrg(r.Arg(1), r.Arg(0));
            break;
        case 0x0400:
            if (r.HasArgs(4)) p.ScaleWindowExt(r.Arg(3), r.Arg(2), r.Arg(1), r.Arg(0));
            break;
        case 0x001E:
            p.SaveState();
            break;
        case 0x0127:
            if (r.HasArgs(1)) p.RestoreState(r.Arg(0));
            break;
        case 0x0214:
            if (r.HasArgs(2)) p.MoveTo(point(0));
            break;
        case 0x0213:
            if (r.HasArgs(2)) p.LineTo(point(0));
            break;
        case 0x0324:
        case 0x0325:
            if (r.HasArgs(1)) {
                if (const auto points = PointsAt(r, 8, r.UArg(0))) {
                    if (r.function == 0x0324) {
                        p.Polygon(*points);
                    } else {
                        p.Polyline(*points);
                    }
                }
            }
            break;
        case 0x0538:
            PolyPolygon(r, p);
            break;
        case 0x041B:
            if (r.HasArgs(4)) p.Rectangle(RectArgs(r, 0));
            break;
        case 0x0418:
            if (r.HasArgs(4)) p.Ellipse(RectArgs(r, 0));
            break;
        case 0x061C:
            if (r.HasArgs(6)) p.RoundRect(RectArgs(r, 2), r.Arg(1), r.Arg(0));
            break;
        case 0x0817:
        case 0x081A:
        case 0x0830:
            if (r.HasArgs(8)) {
                const auto kind = r.function == 0x0817   ? GdiPlayer::ArcKind::Arc
                                  : r.function == 0x081A ? GdiPlayer::ArcKind::Pie
                                                         : GdiPlayer::ArcKind::Chord;
                p.Arc(kind, RectArgs(r, 4), point(2), point(0));
            }
            break;
        case 0x041F:
            // The colour takes arguments 0 and 1, and the point takes 2 and 3.
            if (r.HasArgs(4)) p.SetPixel(point(2), r.Color(0));
            break;
        case 0x0521:
            Text(r, p);
            break;
        case 0x0A32:
            ExtText(r, p);
            break;
        case 0x02FA:
            if (r.HasArgs(5)) {
                GdiPen pen;
                pen.style = r.UArg(0);
                pen.width = r.Arg(1);
                pen.color = r.Color(3);
                p.objects().Add(pen);
            } else {
                p.objects().Add(GdiOther{});
            }
            break;
        case 0x02FC:
            if (r.HasArgs(3)) {
                GdiBrush brush;
                brush.style = r.UArg(0);
                brush.color = r.Color(1);
                p.objects().Add(brush);
            } else {
                p.objects().Add(GdiOther{});
            }
            break;
        case 0x02FB:
            CreateFont(r, p);
            break;
        case 0x01F9:
        case 0x0142: {
            // Always a brush of style 5 with a default colour, whatever the record carries, so its
            // slot in the table stays filled.
            GdiBrush pattern;
            pattern.style = 5;
            p.objects().Add(pattern);
            break;
        }
        case 0x00F7:
        case 0x06FF:
        case 0x06FE:
        case 0x02FD:
            p.objects().Add(GdiOther{});  // objects not drawn with still take a slot
            break;
        case 0x012D:
            if (r.HasArgs(1)) p.Select(r.UArg(0));
            break;
        case 0x01F0:
            if (r.HasArgs(1)) p.Delete(r.UArg(0));
            break;
        case 0x0220:
        case 0x012C:
            p.ResetClip();  // moved or selected regions are not modelled
            break;
        case 0x0416:
            if (r.HasArgs(4)) p.IntersectClipRect(RectArgs(r, 0));
            break;
        case 0x061D:
            if (r.HasArgs(6)) {
                const double x = r.Arg(5), y = r.Arg(4), w = r.Arg(3), h = r.Arg(2);
                // The raster operation is the 32-bit value made from arguments 0 and 1.
                p.PatternBlit({x, y, x + w, y + h}, r.view.U32(6));
            }
            break;
        case 0x0940:
            if (r.HasArgs(8)) {
                GdiPlayer::Blit blit;
                // Arguments 0 and 1 form the raster operation; the source origin is Arg(3),
                // Arg(2).
                blit.rop = r.view.U32(6);
                blit.srcY = r.Arg(2);
                blit.srcX = r.Arg(3);
                // Without a bitmap the record holds one reserved word more before the size.
                const bool bitmap = r.arguments != 9;
                const std::size_t k = bitmap ? 4 : 5;
                const double h = r.Arg(k), w = r.Arg(k + 1), y = r.Arg(k + 2), x = r.Arg(k + 3);
                blit.dest = {x, y, x + w, y + h};
                // This record has no separate source size, so the destination size is used for it.
                blit.srcWidth = w;
                blit.srcHeight = h;
                if (bitmap)
                    SetDib(blit, r.view.Bytes(
                                     22, r.view.size() - std::min<std::size_t>(22, r.view.size())));
                p.DrawBitmap(blit);
            }
            break;
        case 0x0B41:
            if (r.HasArgs(10)) {
                GdiPlayer::Blit blit;
                blit.rop = r.view.U32(6);
                // Exactly 11 arguments means no bitmap and one extra word, which shifts the
                // destination by one argument.
                const bool bitmap = r.arguments != 11;
                blit.srcHeight = r.Arg(2);
                blit.srcWidth = r.Arg(3);
                blit.srcY = r.Arg(4);
                blit.srcX = r.Arg(5);
                const std::size_t k = bitmap ? 6 : 7;
                const double h = r.Arg(k), w = r.Arg(k + 1), y = r.Arg(k + 2), x = r.Arg(k + 3);
                blit.dest = {x, y, x + w, y + h};
                if (bitmap)
                    SetDib(blit, r.view.Bytes(
                                     26, r.view.size() - std::min<std::size_t>(26, r.view.size())));
                p.DrawBitmap(blit);
            }
            break;
        case 0x0F43:
            // Records whose third argument is 1 are skipped. The bitmap follows 11 fixed arguments
            // at byte 28, and drawing needs its info to fit.
            if (r.HasArgs(11) && r.UArg(2) != 1) {
                GdiPlayer::Blit blit;
                blit.rop = r.view.U32(6);
                blit.srcHeight = r.Arg(3);
                blit.srcWidth = r.Arg(4);
                blit.srcY = r.Arg(5);
                blit.srcX = r.Arg(6);
                blit.sourceFromBottom = true;
                const double h = r.Arg(7), w = r.Arg(8), y = r.Arg(9), x = r.Arg(10);
                blit.dest = {x, y, x + w, y + h};
                SetDib(blit,
                       r.view.Bytes(28, r.view.size() - std::min<std::size_t>(28, r.view.size())));
                if (!blit.info.empty()) p.DrawBitmap(blit);
            }
            break;
        case 0x0D33:
            if (r.HasArgs(9) && r.UArg(0) != 1) {
                GdiPlayer::Blit blit;
                blit.srcY = r.Arg(3);
                blit.srcX = r.Arg(4);
                blit.srcHeight = r.Arg(5);
                blit.srcWidth = r.Arg(6);
                blit.sourceFromBottom = true;
                const double y = r.Arg(7), x = r.Arg(8);
                // The destination takes the source size, so this record draws without scaling.
                blit.dest = {x, y, x + blit.srcWidth, y + blit.srcHeight};
                SetDib(blit,
                       r.view.Bytes(24, r.view.size() - std::min<std::size_t>(24, r.view.size())));
                if (!blit.info.empty()) p.DrawBitmap(blit);
            }
            break;
        default:
            break;  // records that draw nothing here
    }
}

}  // namespace

// On success, `at` points just after the standard header. On failure, `error` is set and nullopt
// is returned.
std::optional<WmfHeader> ReadWmfHeader(std::span<const std::uint8_t> file, std::string& error) {
    const RecordView v(file);
    WmfHeader h;
    std::size_t at = 0;
    if (v.U32(0) == kPlaceableKey) {
        // The checksum is not trusted either way: many writers get it wrong.
        if (!v.Has(0, kPlaceableSize)) {
            error = "the metafile header is cut short";
            return std::nullopt;
        }
        h.placeable = true;
        // The box is read as four signed 16-bit values at 6, 8, 10 and 12, in file order.
        h.box = {static_cast<double>(v.I16(6)), static_cast<double>(v.I16(8)),
                 static_cast<double>(v.I16(10)), static_cast<double>(v.I16(12))};
        h.unitsPerInch = v.U16(14);
        at = kPlaceableSize;
    }
    const std::uint16_t type = v.U16(at), words = v.U16(at + 2);
    // The type and size words are read before the length check, but they read 0 when missing, so a
    // short file still fails here.
    if (!v.Has(at, kHeaderSize) || (type != 1 && type != 2) || words != 9) {
        error = "not a Windows metafile";
        return std::nullopt;
    }
    // The object table size is read but not checked against anything here.
    h.objects = v.U16(at + 10);
    h.recordsAt = at + kHeaderSize;
    return h;
}

MetafilePlayReport PlayWmf(std::span<const std::uint8_t> file, const WmfHeader& header,
                           GdiPlayer& player) {
    // The walk ends at the record limit, the end record, damage, or once the player stops
    // accepting.
    const std::uint32_t limit = player.limits().maxRecords;
    return ForEachRecord(file, header.recordsAt, limit, [&](const Record& r) {
        if (!player.Accepting()) return false;
        Play(r, player);
        return true;
    });
}

// Only the first origin and the first non-zero extent are kept. An extent with a zero side is
// passed over in favour of a later one.
void FindWmfWindow(std::span<const std::uint8_t> file, WmfHeader& header, std::uint32_t limit) {
    ForEachRecord(file, header.recordsAt, limit, [&](const Record& r) {
        if (r.function == 0x020B && r.HasArgs(2) && !header.windowOrg) {
            header.windowOrg =
                MfPoint{static_cast<double>(r.Arg(1)), static_cast<double>(r.Arg(0))};
        }
        if (r.function == 0x020C && r.HasArgs(2) && !header.windowExt && r.Arg(0) != 0 &&
            r.Arg(1) != 0) {
            header.windowExt =
                MfPoint{static_cast<double>(r.Arg(1)), static_cast<double>(r.Arg(0))};
        }
        // Returning false stops the walk once both are found, so it does not read the rest of the
        // file. The report is discarded.
        return !(header.windowOrg && header.windowExt);
    });
}

}  // namespace pdf
