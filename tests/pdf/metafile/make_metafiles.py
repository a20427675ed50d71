#!/usr/bin/python3
"""Writes small EMF and WMF files, one for each record family, and damaged variants of them.

Usage: make_metafiles.py OUTPUT_FOLDER

Every drawing is 192 x 96 pixels at 96 dpi, so a page of that many points shows one pixel of
the drawing per point at 72 dpi; the tests look at the colours at known places.
"""
import os
import struct
import sys

# ---------------------------------------------------------------- enhanced metafiles


def rec(kind, payload=b""):
    """One record: type, size, payload padded to whole 32-bit words."""
    payload += b"\0" * (-len(payload) % 4)
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def colour(r, g, b):
    return struct.pack("<BBBB", r, g, b, 0)


def rect(l, t, r, b):
    return struct.pack("<iiii", l, t, r, b)


def emf(records, handles=16, frame=(0, 0, 5080, 2540), bounds=(0, 0, 191, 95)):
    body = b"".join(records) + rec(14, struct.pack("<III", 0, 16, 20))
    count = len(records) + 2
    header = struct.pack("<4i", *bounds) + struct.pack("<4i", *frame)
    header += struct.pack("<III", 0x464D4520, 0x10000, 0)  # signature, version, bytes
    header += struct.pack("<IHH", count, handles, 0)
    header += struct.pack("<III", 0, 0, 0)  # description, palette
    header += struct.pack("<ii", 960, 960) + struct.pack("<ii", 254, 254)  # 96 dpi device
    out = rec(1, header) + body
    return out[:48] + struct.pack("<I", len(out)) + out[52:]


def brush(index, r, g, b, style=0):
    return rec(39, struct.pack("<II", index, style) + colour(r, g, b) + struct.pack("<I", 0))


def pen(index, width, r, g, b, style=0):
    return rec(38, struct.pack("<IIii", index, style, width, 0) + colour(r, g, b))


def select(index):
    return rec(37, struct.pack("<I", index))


NULL_PEN = 0x80000008
NULL_BRUSH = 0x80000005


def points16(kind, pts):
    data = rect(0, 0, 0, 0) + struct.pack("<I", len(pts))
    data += b"".join(struct.pack("<hh", x, y) for x, y in pts)
    return rec(kind, data)


def font(index, height, face, weight=400):
    name = face.encode("utf-16-le").ljust(64, b"\0")
    logfont = struct.pack("<5i8B", height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0) + name
    return rec(82, struct.pack("<I", index) + logfont + b"\0" * 228)


def text_w(x, y, text, options=0):
    chars = text.encode("utf-16-le")
    off_string = 76
    off_dx = off_string + len(chars) + (-len(chars) % 4)
    data = rect(0, 0, 0, 0) + struct.pack("<Iff", 1, 1.0, 1.0)
    data += struct.pack("<iiIII", x, y, len(text), off_string, options) + rect(0, 0, 0, 0)
    data += struct.pack("<I", off_dx)
    data += chars + b"\0" * (-len(chars) % 4)
    return rec(84, data)


def dib_2x2():
    """A 2 x 2 24-bit picture, bottom-up: red green over blue yellow."""
    info = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 16, 3780, 3780, 0, 0)
    rows = bytes([255, 0, 0, 0, 255, 255, 0, 0])  # bottom row: blue, yellow (BGR) + padding
    rows += bytes([0, 0, 255, 0, 255, 0, 0, 0])  # top row: red, green
    return info, rows


def stretch_dibits(x, y, w, h, info, bits, off_bmi=None, cb_bits=None, source=(0, 0, 2, 2)):
    fixed = 80
    bmi_at = fixed if off_bmi is None else off_bmi
    data = rect(0, 0, 0, 0) + struct.pack("<iiiiii", x, y, *source)
    data += struct.pack("<IIII", bmi_at, len(info), fixed + len(info),
                        len(bits) if cb_bits is None else cb_bits)
    data += struct.pack("<IIii", 0, 0x00CC0020, w, h)
    return rec(81, data + info + bits)


def emf_fixtures():
    f = {}
    f["emf-shapes.emf"] = emf([
        brush(1, 255, 0, 0), select(1), select(NULL_PEN), rec(43, rect(10, 10, 60, 40)),
        brush(2, 0, 0, 255), select(2), pen(3, 4, 0, 0, 0), select(3), rec(42, rect(80, 10, 130, 60)),
        brush(4, 0, 160, 0), select(4), select(NULL_PEN),
        points16(86, [(140, 80), (185, 80), (162, 50)]),
        pen(5, 3, 255, 0, 255), select(5), points16(87, [(10, 70), (60, 70)]),
        pen(6, 2, 0, 0, 0), select(6), select(NULL_BRUSH),
        points16(85, [(140, 10), (150, 40), (170, 0), (185, 30)]),
        rec(44, rect(70, 70, 120, 90) + struct.pack("<ii", 10, 10)),
    ])
    f["emf-arcs.emf"] = emf([
        brush(1, 255, 200, 0), select(1), select(NULL_PEN),
        rec(47, rect(10, 10, 90, 90) + struct.pack("<iiii", 90, 50, 50, 10)),   # pie
        rec(46, rect(100, 10, 180, 90) + struct.pack("<iiii", 180, 50, 100, 50)),  # chord
        pen(2, 2, 0, 0, 0), select(2),
        rec(45, rect(100, 40, 180, 120) + struct.pack("<iiii", 100, 80, 180, 80)),  # arc
    ])
    f["emf-text.emf"] = emf([
        font(1, -40, "Arial", 700), select(1), rec(24, colour(0, 0, 255)),
        rec(18, struct.pack("<I", 1)), text_w(10, 20, "HH"),
    ])
    # Letters no standard font has come from the outlines of an installed face.
    f["emf-cyrillic.emf"] = emf([
        font(1, -40, "Arial", 700), select(1), rec(24, colour(0, 0, 255)),
        rec(18, struct.pack("<I", 1)), text_w(10, 20, "\u0416\u0416"),
    ])
    info, bits = dib_2x2()
    f["emf-bitmap.emf"] = emf([stretch_dibits(20, 20, 80, 60, info, bits)])
    # Stored top-down, only its top row (red, green) drawn over the whole box.
    top_down = struct.pack("<IiiHHIIiiII", 40, 2, -2, 1, 24, 0, 16, 3780, 3780, 0, 0)
    f["emf-bitmap-top-row.emf"] = emf([stretch_dibits(20, 20, 80, 60, top_down, bits[8:] + bits[:8],
                                                      source=(0, 0, 2, 1))])
    f["emf-path.emf"] = emf([
        brush(1, 255, 128, 0), select(1), select(NULL_PEN), rec(59),
        rec(27, struct.pack("<ii", 110, 10)), rec(54, struct.pack("<ii", 180, 10)),
        points16(88, [(180, 50), (150, 90), (110, 90)]), rec(61), rec(60), rec(62),
    ])
    f["emf-mapping.emf"] = emf([
        rec(17, struct.pack("<I", 8)), rec(9, struct.pack("<ii", 1000, 1000)),
        rec(11, struct.pack("<ii", 192, 96)),
        brush(1, 255, 0, 0), select(1), select(NULL_PEN), rec(43, rect(0, 0, 500, 500)),
        rec(9, struct.pack("<ii", 0, 0)),  # degenerate: skipped
        rec(11, struct.pack("<ii", 0, 96)),  # degenerate: skipped
        brush(2, 0, 200, 200), select(2), rec(43, rect(500, 500, 1000, 1000)),
    ])
    f["emf-transform.emf"] = emf([
        rec(36, struct.pack("<6fI", 1, 0, 0, 1, 100, 0, 4)),
        brush(1, 128, 0, 128), select(1), select(NULL_PEN), rec(43, rect(0, 50, 40, 90)),
    ])
    f["emf-clip.emf"] = emf([
        rec(33), rec(30, rect(0, 0, 96, 96)),
        brush(1, 255, 0, 0), select(1), select(NULL_PEN), rec(43, rect(0, 0, 192, 96)),
        rec(34, struct.pack("<i", -1)),
        brush(2, 0, 0, 255), select(2), select(NULL_PEN), rec(43, rect(150, 10, 190, 30)),
    ])
    # A union with the clipping shows more: drawn unclipped rather than clipped too much.
    region = struct.pack("<IIII", 32, 1, 1, 16) + rect(96, 0, 192, 96) + rect(96, 0, 192, 96)
    f["emf-clip-union.emf"] = emf([
        rec(30, rect(0, 0, 96, 96)), rec(75, struct.pack("<II", len(region), 2) + region),
        brush(1, 255, 0, 0), select(1), select(NULL_PEN), rec(43, rect(0, 0, 192, 96)),
    ])
    # Wide flat pens, figures of several polygons, blits with and without pictures, regions.
    square = lambda l, t: [(l, t), (l + 20, t), (l + 20, t + 20), (l, t + 20)]
    polys = square(10, 30) + square(40, 30)
    region = struct.pack("<IIII", 32, 1, 1, 16) + rect(70, 50, 100, 80) + rect(70, 50, 100, 80)
    blit = lambda x, y, w, h, rop, extra=b"", picture=(b"", b""): rec(
        77 if extra else 76,
        rect(0, 0, 0, 0) + struct.pack("<iiiiIii", x, y, w, h, rop, 0, 0) + struct.pack("<6f", 1, 0, 0, 1, 0, 0)
        + struct.pack("<II", 0, 0)
        + struct.pack("<IIII", 108 if picture[0] else 0, len(picture[0]), 108 + len(picture[0]), len(picture[1]))
        + extra + picture[0] + picture[1])
    f["emf-more.emf"] = emf([
        # A geometric pen 6 wide with flat ends: index, no picture, style, width, solid brush.
        rec(95, struct.pack("<8I", 1, 0, 0, 0, 0, 0x10200, 6, 0) + colour(0, 128, 255)
            + struct.pack("<II", 0, 0)),
        select(1), points16(87, [(10, 10), (60, 10)]),
        brush(2, 255, 0, 0), select(2), select(NULL_PEN),
        rec(91, rect(0, 0, 0, 0) + struct.pack("<IIII", 2, 8, 4, 4)
            + b"".join(struct.pack("<hh", x, y) for x, y in polys)),
        brush(3, 0, 160, 0), select(3), blit(70, 10, 30, 30, 0x00F00021),
        blit(110, 10, 60, 40, 0x00CC0020, struct.pack("<ii", 2, 2), dib_2x2()),
        brush(4, 0, 0, 255), rec(71, rect(0, 0, 0, 0) + struct.pack("<II", len(region), 4) + region),
    ])
    # Glyph indexes are no characters: only the second line is text.
    f["emf-glyph-index.emf"] = emf([
        font(1, -40, "Arial"), select(1), text_w(10, 10, "HH", options=0x10), text_w(10, 50, "Hi"),
    ])
    # Shapes without enough points draw nothing; only the rectangle is painted.
    f["emf-degenerate.emf"] = emf([
        brush(1, 255, 0, 0), select(1), points16(86, []), points16(88, [(1, 1), (2, 2)]),
        points16(85, [(1, 1), (2, 2), (3, 3)]),
        rec(91, rect(0, 0, 0, 0) + struct.pack("<III", 1, 0, 0)),
        rec(43, rect(10, 10, 60, 40)),
    ])
    return f


# ---------------------------------------------------------------- Windows metafiles


def wrec(function, *args, raw=b""):
    payload = struct.pack("<%dh" % len(args), *args) + raw
    payload += b"\0" * (len(payload) % 2)
    return struct.pack("<IH", 3 + len(payload) // 2, function) + payload


def wcolour(r, g, b):
    return struct.unpack("<hh", bytes([r, g, b, 0]))


def wmf(records, objects=8, box=(0, 0, 1920, 960), inch=960, placeable=True):
    body = b"".join(records) + wrec(0)
    biggest = max(struct.unpack_from("<I", r)[0] for r in records + [wrec(0)])
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, objects, biggest, 0)
    if not placeable:
        return header + body
    words = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, *box, inch, 0)
    check = 0
    for (w,) in struct.iter_unpack("<H", words):
        check ^= w
    return words + struct.pack("<H", check) + header + body


def wbrush(r, g, b, style=0):
    return wrec(0x02FC, style, *wcolour(r, g, b), 0)


def wpen(width, r, g, b, style=0):
    return wrec(0x02FA, style, width, 0, *wcolour(r, g, b))


def wfont(height, face, weight=400):
    name = face.encode("cp1252").ljust(32, b"\0")
    return wrec(0x02FB, height, 0, 0, 0, weight, raw=bytes(8) + name)


def wpoints(function, pts):
    return wrec(function, len(pts), *[v for p in pts for v in p])


def wmf_fixtures():
    f = {}
    window = [wrec(0x0103, 8), wrec(0x020B, 0, 0), wrec(0x020C, 960, 1920)]
    f["wmf-shapes.wmf"] = wmf(window + [
        wbrush(255, 0, 0), wpen(0, 0, 0, 0, 5), wrec(0x012D, 0), wrec(0x012D, 1),
        wrec(0x041B, 400, 600, 100, 100),  # rectangle: bottom, right, top, left
        # Slot 0 is freed; the palette takes it, so the blue brush lands in slot 2.
        wrec(0x01F0, 0), wrec(0x00F7, 0x300, 0), wbrush(0, 0, 255), wrec(0x012D, 2),
        wrec(0x0418, 600, 1300, 100, 800),  # ellipse
        wbrush(0, 160, 0), wrec(0x012D, 3),
        wpoints(0x0324, [(1400, 800), (1850, 800), (1620, 500)]),
        wpen(30, 255, 0, 255), wrec(0x012D, 4), wpoints(0x0325, [(100, 700), (600, 700)]),
    ])
    f["wmf-arcs.wmf"] = wmf(window + [
        wbrush(255, 200, 0), wpen(0, 0, 0, 0, 5), wrec(0x012D, 0), wrec(0x012D, 1),
        wrec(0x081A, 100, 500, 500, 900, 900, 900, 100, 100),  # pie: end y,x, start y,x, box
        wrec(0x0830, 500, 1000, 500, 1800, 900, 1800, 100, 1000),  # chord
        wrec(0x061C, 100, 100, 950, 1900, 920, 1850),  # round rectangle
    ])
    f["wmf-text.wmf"] = wmf(window + [
        wfont(-400, "Arial", 700), wrec(0x012D, 0), wrec(0x0209, *wcolour(0, 0, 255)),
        wrec(0x0102, 1), wrec(0x0521, 2, raw=b"HH" + struct.pack("<hh", 200, 100)),
        wrec(0x0209, *wcolour(255, 0, 0)),
        wrec(0x0A32, 200, 1000, 2, 0, raw=b"HH"),
    ])
    info, bits = dib_2x2()
    f["wmf-bitmap.wmf"] = wmf(window + [
        wrec(0x0F43, 0x0020, 0x00CC, 0, 2, 2, 0, 0, 600, 800, 200, 200, raw=info + bits),
    ])
    f["wmf-more.wmf"] = wmf(window + [
        wbrush(0, 160, 0), wrec(0x012D, 0), wrec(0x061D, 0x0021, 0x00F0, 300, 300, 100, 700),
        wbrush(255, 0, 0), wpen(0, 0, 0, 0, 5), wrec(0x012D, 1), wrec(0x012D, 2),
        wrec(0x0538, 2, 4, 4, *[v for p in [(100, 300), (300, 300), (300, 500), (100, 500),
                                            (400, 300), (600, 300), (600, 500), (400, 500)] for v in p]),
        wrec(0x0B41, 0x0020, 0x00CC, 2, 2, 0, 0, 400, 600, 100, 1100, raw=info + bits),
    ])
    f["wmf-plain.wmf"] = wmf([
        wrec(0x020B, 0, 0), wrec(0x020C, 96, 192),
        wbrush(255, 0, 0), wrec(0x012D, 0), wrec(0x041B, 40, 60, 10, 10),
    ], placeable=False)
    return f


# ---------------------------------------------------------------- damage


def emf_records(data):
    at, out = 0, []
    while at + 8 <= len(data):
        kind, size = struct.unpack_from("<II", data, at)
        out.append((at, kind, size))
        if size < 8:
            break
        at += size
    return out


def damaged(f):
    d = {}
    shapes = f["emf-shapes.emf"]
    for share in (10, 50, 90):
        d["emf-cut-%d.emf" % share] = shapes[: len(shapes) * share // 100]
    d["emf-cut-last-byte.emf"] = shapes[:-1]
    records = emf_records(shapes)
    at = records[4][0]  # the red rectangle's record
    d["emf-size-zero.emf"] = shapes[:at + 4] + struct.pack("<I", 0) + shapes[at + 8:]
    d["emf-size-odd.emf"] = shapes[:at + 4] + struct.pack("<I", 26) + shapes[at + 8:]
    d["emf-size-past-end.emf"] = shapes[:at + 4] + struct.pack("<I", 0x7FFFFFF0) + shapes[at + 8:]
    big = emf([brush(1, 255, 0, 0), select(1), rec(86, rect(0, 0, 0, 0) + struct.pack("<I", 0xFFFFFFFF))])
    d["emf-huge-count.emf"] = big
    d["emf-huge-polypolygon.emf"] = emf([rec(91, rect(0, 0, 0, 0) + struct.pack("<III", 0x40000000, 8, 4))])
    d["emf-text-offsets.emf"] = emf([
        font(1, -40, "Arial"), select(1),
        rec(84, rect(0, 0, 0, 0) + struct.pack("<Iffii", 1, 1, 1, 10, 10)
            + struct.pack("<III", 0x7FFFFFFF, 0xFFFFFFF0, 0) + rect(0, 0, 0, 0) + struct.pack("<I", 0xFFFFFFF0)),
    ])
    info, bits = dib_2x2()
    d["emf-bitmap-offsets.emf"] = emf([stretch_dibits(0, 0, 50, 50, info, bits, off_bmi=0x7FFFFFF0)])
    d["emf-bitmap-short.emf"] = emf([stretch_dibits(0, 0, 50, 50, info, bits, cb_bits=4000)])
    huge = struct.pack("<IiiHHIIiiII", 40, 100000, 100000, 1, 24, 0, 0, 0, 0, 0, 0)
    d["emf-bitmap-huge.emf"] = emf([stretch_dibits(0, 0, 50, 50, huge, b"\0" * 64)])
    d["emf-handles.emf"] = emf([
        brush(0x7FFFFFFF, 255, 0, 0), select(0x7FFFFFFF), pen(0, 5, 0, 0, 0), rec(40, struct.pack("<I", 0xFFFF)),
        select(0x80001234), rec(43, rect(10, 10, 60, 40)),
    ], handles=2)
    d["emf-no-size.emf"] = emf([brush(1, 255, 0, 0), select(1), rec(43, rect(10, 10, 60, 40))],
                               frame=(0, 0, 0, 0), bounds=(0, 0, -1, -1))
    d["emf-nothing.emf"] = emf([], frame=(0, 0, 0, 0), bounds=(0, 0, -1, -1))
    d["emf-save-restore.emf"] = emf([rec(33)] * 5000 + [rec(34, struct.pack("<i", -100000)),
                                                        rec(34, struct.pack("<i", 7000))])
    d["emf-many-records.emf"] = emf([points16(86, [(1, 1), (5, 5), (1, 9)])] * 100000)
    # A dotted line far longer than the picture, a pen far wider, letters far larger.
    huge_line = rec(4, rect(0, 0, 0, 0) + struct.pack("<Iiiii", 2, -2000000000, 50, 2000000000, 50))
    d["emf-huge-strokes.emf"] = emf([
        pen(1, 0, 0, 0, 0, style=2), select(1), huge_line,
        pen(2, 2000000000, 0, 0, 0), select(2), huge_line,
        font(3, -2000000000, "Arial"), select(3), text_w(10, 10, "H"),
    ])
    d["emf-header-only.emf"] = shapes[:88]
    d["emf-short-header.emf"] = shapes[:60]

    w = f["wmf-shapes.wmf"]
    for share in (10, 50, 90):
        d["wmf-cut-%d.wmf" % share] = w[: len(w) * share // 100]
    d["wmf-cut-last-byte.wmf"] = w[:-1]
    first = 22 + 18
    d["wmf-size-zero.wmf"] = w[:first] + struct.pack("<I", 0) + w[first + 4:]
    d["wmf-size-past-end.wmf"] = w[:first] + struct.pack("<I", 0x7FFFFFF0) + w[first + 4:]
    window = [wrec(0x0103, 8), wrec(0x020B, 0, 0), wrec(0x020C, 960, 1920)]
    d["wmf-huge-count.wmf"] = wmf(window + [wrec(0x0324, -1, 5, 5), wrec(0x0538, -1, 3)])
    d["wmf-text-count.wmf"] = wmf(window + [wfont(-400, "Arial"), wrec(0x012D, 0),
                                            wrec(0x0521, 30000, raw=b"HH"), wrec(0x0A32, 10, 10, -1, 6)])
    d["wmf-zero-window.wmf"] = wmf([wrec(0x020C, 0, 0), wbrush(255, 0, 0), wrec(0x012D, 0),
                                    wrec(0x041B, 400, 600, 100, 100)])
    d["wmf-objects-full.wmf"] = wmf(window + [wbrush(255, 0, 0)] * 50 + [wrec(0x012D, 7), wrec(0x012D, -1),
                                                                      wrec(0x01F0, -5)], objects=8)
    d["wmf-bitmap-huge.wmf"] = wmf(window + [
        wrec(0x0F43, 0x0020, 0x00CC, 0, 2, 2, 0, 0, 600, 800, 200, 200,
             raw=struct.pack("<IiiHHIIiiII", 40, 30000, 30000, 1, 24, 0, 0, 0, 0, 0, 0) + bytes(16))])
    d["wmf-bad-checksum.wmf"] = w[:20] + b"\0\0" + w[22:]
    d["wmf-no-size.wmf"] = wmf([wbrush(255, 0, 0), wrec(0x012D, 0), wrec(0x041B, 40, 60, 10, 10)],
                               placeable=False)
    d["wmf-header-only.wmf"] = w[:40]
    return d


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    fixtures = {}
    fixtures.update(emf_fixtures())
    fixtures.update(wmf_fixtures())
    fixtures.update(damaged(fixtures))
    for name, data in sorted(fixtures.items()):
        with open(os.path.join(out, name), "wb") as handle:
            handle.write(data)


if __name__ == "__main__":
    main()
