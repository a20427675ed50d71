#!/usr/bin/env python3
"""Writes PDF files with the layouts existing documents come in: incremental updates that free
and override objects, hybrid files, object streams, damaged cross-reference tables and page
trees. Each file is a few kilobytes; names say what is special about them."""

import os
import sys
import zlib

HEADER = b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n"


class Pdf:
    """A file built piece by piece, remembering where each object and section starts."""

    def __init__(self, header=HEADER):
        self.data = bytearray(header)
        self.offsets = {}

    def raw(self, text):
        self.data += text

    def obj(self, number, body, endobj=True):
        offset = len(self.data)
        self.data += b"%d 0 obj\n" % number + body + (b"\nendobj\n" if endobj else b"\n")
        self.offsets[number] = offset
        return offset

    def stream(self, number, entries, payload, compress=True, endobj=True):
        if compress:
            payload = zlib.compress(payload)
            entries += b" /Filter /FlateDecode"
        body = b"<< %s /Length %d >>\nstream\n" % (entries, len(payload)) + payload + b"\nendstream"
        return self.obj(number, body, endobj)

    def table(self, rows, trailer, eol=b" \n"):
        """Classic table, one subsection per row: (number, offset) or (number, None) for free."""
        start = len(self.data)
        self.data += b"xref\n0 1\n0000000000 65535 f" + eol
        for number, offset in rows:
            if offset is None:
                self.data += b"%d 1\n0000000000 00001 f" % number + eol
            else:
                self.data += b"%d 1\n%010d 00000 n" % (number, offset) + eol
        self.data += b"trailer\n<< " + trailer + b" >>\n"
        return start

    def xref_stream(self, number, rows, entries):
        """Cross-reference stream listing `rows` (number, type, field2, field3) and itself."""
        start = len(self.data)
        rows = list(rows) + [(number, 1, start, 0)]
        rows.sort()
        index = b" ".join(b"%d 1" % r[0] for r in rows)
        payload = b"".join(bytes([r[1]]) + r[2].to_bytes(4, "big") + r[3].to_bytes(2, "big")
                           for r in rows)
        self.data += (b"%d 0 obj\n<< /Type /XRef /W [1 4 2] /Index [%s] /Length %d %s >>\n"
                      b"stream\n" % (number, index, len(payload), entries))
        self.data += payload + b"\nendstream\nendobj\n"
        self.offsets[number] = start
        return start

    def finish(self, startxref):
        return bytes(self.data) + b"startxref\n%d\n%%%%EOF\n" % startxref


def content(label, r, g, b):
    return (b"q %g %g %g rg 72 72 300 400 re f Q\nBT /F1 36 Tf 100 600 Td (%s) Tj ET\n"
            % (r, g, b, label))


def object_stream(members):
    head, body = b"", b""
    for number, text in members:
        head += b"%d %d " % (number, len(body))
        body += text + b"\n"
    payload = zlib.compress(head + body)
    return (b"<< /Type /ObjStm /N %d /First %d /Filter /FlateDecode /Length %d >>\nstream\n"
            % (len(members), len(head), len(payload)) + payload + b"\nendstream")


# Objects of the three-page base: 1 catalogue, 2 pages, 3..5 pages, 6..8 contents, 9 font,
# 10 information.
def base_objects(kids=b"[3 0 R 4 0 R 5 0 R]", count=3):
    objects = {
        1: b"<< /Type /Catalog /Pages 2 0 R >>",
        2: b"<< /Type /Pages /Kids %s /Count %d /MediaBox [0 0 612 792] >>" % (kids, count),
        9: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        10: b"<< /Title (Corpus) /Producer (make_corpus) >>",
    }
    for i in range(3):
        objects[3 + i] = (b"<< /Type /Page /Parent 2 0 R /Contents %d 0 R "
                          b"/Resources << /Font << /F1 9 0 R >> >> >>" % (6 + i))
    return objects


def add_base(pdf, skip=(), objects=None):
    objects = objects or base_objects()
    for number in sorted(objects):
        if number not in skip:
            pdf.obj(number, objects[number])
    for i, colour in enumerate([(1, 0, 0), (0, 0.6, 0), (0, 0, 1)]):
        if 6 + i not in skip:
            pdf.stream(6 + i, b"", content(b"Page %d" % (i + 1), *colour))


def rows_of(pdf, numbers=None):
    return [(n, pdf.offsets[n]) for n in sorted(numbers or pdf.offsets)]


def classic(**kw):
    pdf = Pdf()
    add_base(pdf, **kw)
    return pdf, pdf.table(rows_of(pdf), b"/Size 11 /Root 1 0 R /Info 10 0 R")


def update(pdf, previous, objects, trailer=b"/Size 12 /Root 1 0 R /Info 10 0 R"):
    """An incremental update: (number, body or None to free) pairs."""
    rows = []
    for number, body in objects:
        rows.append((number, None if body is None else pdf.obj(number, body)))
    return pdf.table(rows, trailer + b" /Prev %d" % previous)


def plain():
    pdf, xref = classic()
    return pdf.finish(xref)


def freed_object():
    pdf, xref = classic()
    pdf.obj(11, b"<< /Secret (Redacted paragraph) >>")
    first = pdf.table(rows_of(pdf, [11]),
                      b"/Size 12 /Root 1 0 R /Info 10 0 R /Prev %d" % xref)
    return pdf.finish(update(pdf, first, [(11, None)]))


def overridden_object():
    pdf, xref = classic()
    new_page = content(b"Changed", 0.5, 0.5, 0)
    payload = zlib.compress(new_page)
    body = b"<< /Filter /FlateDecode /Length %d >>\nstream\n" % len(payload) + payload + \
        b"\nendstream"
    return pdf.finish(update(pdf, xref, [(7, body), (10, b"<< /Title (Updated) >>")]))


def with_object_streams(hybrid=False, table_update=False, override=False, dangling=False):
    objects = base_objects()
    pdf = Pdf()
    packed = [1, 2, 3, 4, 5, 9, 10]
    for i, colour in enumerate([(1, 0, 0), (0, 0.6, 0), (0, 0, 1)]):
        pdf.stream(6 + i, b"", content(b"Page %d" % (i + 1), *colour))
    pdf.obj(11, object_stream([(n, objects[n]) for n in packed]))
    rows = [(n, 2, 11, i) for i, n in enumerate(packed)]
    rows += [(n, 1, pdf.offsets[n], 0) for n in (6, 7, 8, 11)]
    if dangling:
        rows.append((13, 2, 40, 0))
    if hybrid:
        stream = pdf.xref_stream(12, rows, b"/Size 14")
        table_rows = [(n, pdf.offsets[n]) for n in (6, 7, 8, 11)] + [(n, None) for n in packed]
        xref = pdf.table(table_rows, b"/Size 14 /Root 1 0 R /Info 10 0 R /XRefStm %d" % stream)
        return pdf.finish(xref)
    extra = b" /Info 13 0 R" if dangling else b" /Info 10 0 R"
    xref = pdf.xref_stream(12, rows, b"/Size 14 /Root 1 0 R" + extra)
    if table_update or override:
        body = b"<< /Title (Overrides the packed one) >>"
        xref = update(pdf, xref, [(10, body)] if override else [(13, body)],
                      b"/Size 14 /Root 1 0 R /Info %s 0 R" % (b"10" if override else b"13"))
    return pdf.finish(xref)


def offsets_off_by_some():
    pdf = Pdf()
    add_base(pdf)
    rows = [(n, o + (3 if n % 2 else -2)) for n, o in rows_of(pdf)]
    xref = pdf.table(rows, b"/Size 11 /Root 1 0 R /Info 10 0 R")
    return pdf.finish(xref + 2)


def nineteen_byte_entries():
    pdf = Pdf()
    add_base(pdf)
    return pdf.finish(pdf.table(rows_of(pdf), b"/Size 11 /Root 1 0 R", eol=b"\r\n"))


def tree(kids, count, extra=None):
    objects = base_objects(kids, count)
    if extra:
        objects.update(extra)
    pdf = Pdf()
    add_base(pdf, objects=objects)
    return pdf.finish(pdf.table(rows_of(pdf), b"/Size %d /Root 1 0 R" % (max(objects) + 1)))


def missing_endobj():
    pdf = Pdf()
    add_base(pdf, skip=(10,))
    pdf.stream(11, b"/Type /Metadata /Subtype /XML", b"<x/>", compress=False, endobj=False)
    pdf.obj(10, b"<< /Title (Stream before lacks endobj) /Extra 11 0 R >>")
    return pdf.finish(pdf.table(rows_of(pdf), b"/Size 12 /Root 1 0 R /Info 10 0 R"))


def empty_object():
    pdf, xref = classic()
    pdf.raw(b"11 0 obj endobj\n")
    offset = len(pdf.data) - len(b"11 0 obj endobj\n")
    return pdf.finish(pdf.table([(11, offset)],
                                b"/Size 12 /Root 1 0 R /Info 11 0 R /Prev %d" % xref))


def name_with_nul():
    objects = base_objects()
    objects[10] = b"<< /Title (Nul name) /A#00B 1 >>"
    pdf = Pdf()
    add_base(pdf, objects=objects)
    return pdf.finish(pdf.table(rows_of(pdf), b"/Size 11 /Root 1 0 R /Info 10 0 R"))


def without_table():
    data = plain()
    return data[:data.rindex(b"\nxref\n") + 1]


def startxref_into_nowhere(data):
    return data[:data.rindex(b"startxref")] + b"startxref\n12\n%%EOF\n"


def bytes_before_header():
    return b"Content-Type: application/pdf\r\n\r\n" + plain()


FILES = {
    "plain": plain,
    "freed_object": freed_object,
    "overridden_object": overridden_object,
    "object_streams": with_object_streams,
    "hybrid": lambda: with_object_streams(hybrid=True),
    "xref_stream_then_table_update": lambda: with_object_streams(table_update=True),
    "update_overrides_packed_object": lambda: with_object_streams(override=True),
    "dangling_packed_entry": lambda: with_object_streams(dangling=True),
    "offsets_off_by_some": offsets_off_by_some,
    "nineteen_byte_entries": nineteen_byte_entries,
    "kids_loop": lambda: tree(b"[3 0 R 11 0 R]", 3,
                              {11: b"<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R 2 0 R] "
                                   b"/Count 2 >>"}),
    "page_listed_twice": lambda: tree(b"[3 0 R 4 0 R 3 0 R 5 0 R]", 4),
    "parent_loop": lambda: tree(b"[11 0 R]", 3,
                                {11: b"<< /Type /Pages /Parent 11 0 R /Kids [3 0 R 4 0 R 5 0 R] "
                                     b"/Count 3 >>"}),
    "missing_endobj": missing_endobj,
    "empty_object": empty_object,
    "name_with_nul": name_with_nul,
    "bytes_before_header": bytes_before_header,
    "without_table": without_table,
    "startxref_into_nowhere": lambda: startxref_into_nowhere(plain()),
    "packed_startxref_into_nowhere": lambda: startxref_into_nowhere(with_object_streams()),
}

# Pages of the files qpdf itself cannot count (it finds no trailer in them).
EXPECTED_PAGES = {"without_table": 3, "packed_startxref_into_nowhere": 3}


def main_into(folder):
    os.makedirs(folder, exist_ok=True)
    for name, make in FILES.items():
        with open(os.path.join(folder, name + ".pdf"), "wb") as out:
            out.write(make())


if __name__ == "__main__":
    main_into(sys.argv[1])
