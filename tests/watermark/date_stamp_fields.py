# Prints, as JSON, what a viewer would work with in a date-stamped PDF: the scripts of the open
# action (its Next chain too), of the will-print action and of the document-level tree, and the
# widget fields with their flags, page, rectangle and appearance stream.
import json
import sys

import pikepdf


def chain(action, out, seen):
    if not isinstance(action, pikepdf.Dictionary) or action.objgen in seen and action.objgen != (0, 0):
        return
    seen.add(action.objgen)
    if action.get("/S") == "/JavaScript":
        js = action.JS
        out.append(js.read_bytes().decode("utf-8") if isinstance(js, pikepdf.Stream) else str(js))
    nxt = action.get("/Next")
    if isinstance(nxt, pikepdf.Array):
        for item in nxt:
            chain(item, out, seen)
    elif nxt is not None:
        chain(nxt, out, seen)


pdf = pikepdf.open(sys.argv[1])
root = pdf.Root
result = {"open": [], "print": "", "names": {}, "fields": [], "goto": None}
if "/OpenAction" in root:
    oa = root.OpenAction
    if isinstance(oa, pikepdf.Dictionary) and oa.get("/S") == "/GoTo":
        result["goto"] = [pdf.pages.index(pikepdf.Page(oa.D[0])) + 1, str(oa.D[1])]
    chain(oa, result["open"], set())
if "/AA" in root and "/WP" in root.AA:
    result["print"] = str(root.AA.WP.JS)
if "/Names" in root and "/JavaScript" in root.Names:
    names = root.Names.JavaScript.Names
    for i in range(0, len(names), 2):
        result["names"][str(names[i])] = str(names[i + 1].JS)
form = root.get("/AcroForm")
pages = {page.objgen: n + 1 for n, page in enumerate(pdf.pages)}
if form is not None:
    resources = form.DR.Font
    for field in form.Fields:
        ap = field.get("/AP")
        normal = ap.N if ap is not None else None
        da = str(field.get("/DA", form.get("/DA", "")))
        font = da.split()[0][1:] if da else ""
        result["fields"].append({
            "name": str(field.T),
            "type": str(field.FT),
            "flags": int(field.get("/Ff", 0)),
            "annotFlags": int(field.get("/F", 0)),
            "page": pages.get(field.P.objgen, 0),
            "onPage": any(a.objgen == field.objgen for a in field.P.get("/Annots", [])),
            "rect": [float(x) for x in field.Rect],
            "da": da,
            "fontBase": str(resources["/" + font].BaseFont) if font and ("/" + font) in resources else "",
            "appearance": normal.read_bytes().decode("latin-1") if normal is not None else "",
            "bbox": [float(x) for x in normal.BBox] if normal is not None else [],
            "mk": {k[1:]: [float(x) for x in v] if isinstance(v, pikepdf.Array) else int(v)
                   for k, v in field.get("/MK", {}).items()},
            "bs": str(field.BS.S) if "/BS" in field else "",
        })
print(json.dumps(result))
