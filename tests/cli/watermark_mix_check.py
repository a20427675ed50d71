# Checks, with pikepdf, a build stamped with every watermark kind at once: the web links on their
# pages, the form with the date fields (and the fields the document had before), the open action
# that still goes to its page and runs the date script, and the outline the document had.
# Usage: watermark_mix_check.py PDF PASSWORD EXPECTED.json SCRIPT_OUT.json
# Writes {"script": ..., "fields": [...]} for the viewer stub and prints "ok".
import json
import sys

import pikepdf

path, password, expected_path, script_path = sys.argv[1:5]
expected = json.load(open(expected_path))
pdf = pikepdf.open(path, password=password)
root = pdf.Root
pages = {page.objgen: n + 1 for n, page in enumerate(pdf.pages)}
assert len(pdf.pages) == expected["pages"], len(pdf.pages)
assert bool(pdf.is_encrypted) == bool(password), pdf.is_encrypted

# Link annotations: the web addresses on the selected pages only.
links = []
for n, page in enumerate(pdf.pages, start=1):
    for annot in page.get("/Annots", []):
        if annot.get("/Subtype") == "/Link":
            action = annot.A
            assert action.S == "/URI", repr(action)
            links.append([n, str(action.URI)])
assert links == expected["links"], (links, expected["links"])

# The form: every field the document had, then one date field per page, each with its
# appearance stream, read-only, and listed in its page's annotations.
form = root.AcroForm
names = [str(f.T) for f in form.Fields]
for name in expected["keptFields"]:
    assert name in names, (name, names)
kept = [f for f in form.Fields if str(f.T) in expected["keptFields"]]
for field in kept:
    assert str(field.V) == expected["keptFields"][str(field.T)], repr(field)
    assert any(a.objgen == field.objgen for a in field.P.get("/Annots", [])), repr(field)
# Nothing of the stamped PDF's own form or scripts: the build's appearances stand.
assert not form.get("/NeedAppearances", False), repr(form.NeedAppearances)
assert "/JavaScript" not in root.get("/Names", {}), repr(root.Names)
dates = [f for f in form.Fields if str(f.T) not in expected["keptFields"]]
assert len(dates) == expected["pages"], names
assert len({str(f.T) for f in dates}) == len(dates), names
seen_pages = []
for field in dates:
    assert field.FT == "/Tx" and int(field.Ff) & 1 == 1, repr(field)
    seen_pages.append(pages[field.P.objgen])
    assert any(a.objgen == field.objgen for a in field.P.get("/Annots", [])), str(field.T)
    appearance = field.AP.N
    assert appearance.read_bytes().startswith(b"/Tx BMC q "), appearance.read_bytes()
    font = str(field.DA).split()[0]
    assert font in appearance.Resources.Font, (font, repr(appearance.Resources))
assert sorted(seen_pages) == list(range(1, expected["pages"] + 1)), seen_pages


# The open action: a GoTo to the page the settings open at, its Next chain running the script.
def chain(action, out, depth=0):
    assert depth < 16, "open action chain too long"
    if action.get("/S") == "/JavaScript":
        js = action.JS
        out.append(js.read_bytes().decode() if isinstance(js, pikepdf.Stream) else str(js))
    following = action.get("/Next")
    for item in following if isinstance(following, pikepdf.Array) else [following] if following is not None else []:
        chain(item, out, depth + 1)


action = root.OpenAction
assert action.S == "/GoTo", repr(action)
assert pages[action.D[0].objgen] == expected["gotoPage"], repr(action.D)
assert str(action.D[1]) == expected["gotoMode"], repr(action.D)
scripts = []
chain(action, scripts)
assert len(scripts) == 1, scripts
# The script the document ran on opening comes first, on a line of its own; the date script
# follows and runs before printing as well.
prefix = expected["openScript"] + "\r\n" if expected["openScript"] else ""
assert scripts[0].startswith(prefix + "for(i=1;"), scripts[0]
assert str(root.AA.WP.JS) == scripts[0][len(prefix):], str(root.AA.WP.JS)

# The outline the document had keeps its entries.
with pdf.open_outline() as outline:
    titles = [item.title for item in outline.root]
assert titles == expected["outline"], titles

json.dump({"script": scripts[0], "fields": [str(f.T) for f in dates]}, open(script_path, "w"))
print("ok")
