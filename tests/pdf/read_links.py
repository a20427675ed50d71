#!/usr/bin/python3
"""Prints a PDF's link annotations and outline items as pikepdf reads them, one line each."""
import sys

import pikepdf


def number(value):
    return "%g" % float(value)


def numbers(array):
    return " ".join(number(v) for v in array)


def text(value):
    return bytes(value).decode("utf-8", "backslashreplace")


def main(path):
    pdf = pikepdf.open(path)
    page_numbers = {p.obj.objgen: i + 1 for i, p in enumerate(pdf.pages)}

    def target(dest):
        first = dest[0]
        if isinstance(first, pikepdf.Dictionary):
            where = "page %d" % page_numbers.get(first.objgen, 0)
        else:
            where = "index %s" % number(first)
        return "%s %s top %s" % (where, dest[1], number(dest[3]))

    for i, page in enumerate(pdf.pages):
        for annot in page.obj.get("/Annots", []):
            if annot.get("/Subtype") != "/Link":
                continue
            action = annot.A
            head = "p%d border %s rect %s" % (i + 1, numbers(annot.Border), numbers(annot.Rect))
            kind = str(action.S)
            if kind == "/URI":
                print("%s URI %s" % (head, text(action.URI)))
            elif kind == "/GoTo":
                print("%s GoTo %s" % (head, target(action.D)))
            elif kind == "/GoToR":
                print("%s GoToR %s new %s %s" % (head, text(action.F), bool(action.NewWindow),
                                                 target(action.D)))

    root = pdf.Root.get("/Outlines")
    if root is None:
        return
    with pdf.open_outline() as outline:
        def walk(items, depth):
            for item in items:
                print("outline %d %s -> %s" % (depth, item.title, target(item.destination)))
                walk(item.children, depth + 1)
        walk(outline.root, 0)
    print("outlines count %s" % number(root.get("/Count", 0)))

if __name__ == "__main__":
    main(sys.argv[1])
