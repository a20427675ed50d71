#!/usr/bin/python3
"""Writes invisible_font.inc: a TrueType font of one blank glyph, 500 units wide.

Text layers over scanned pictures are drawn invisibly; their font only has to exist, have
widths and map every code to Unicode. Run once when the font must change:
    /usr/bin/python3 src/pdf/font/make_invisible_font.py > src/pdf/font/invisible_font.inc
"""
import io

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder([".notdef", "blank"])
builder.setupCharacterMap({})
builder.setupGlyf({name: TTGlyphPen(None).glyph() for name in (".notdef", "blank")})
builder.setupHorizontalMetrics({".notdef": (500, 0), "blank": (500, 0)})
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupNameTable({"familyName": "InvisibleText", "styleName": "Regular"})
builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
builder.setupPost()
out = io.BytesIO()
builder.save(out)
data = out.getvalue()
print("// Written by make_invisible_font.py: a TrueType font of one blank glyph.")
for start in range(0, len(data), 16):
    print(" ".join(f"0x{b:02x}," for b in data[start:start + 16]))
