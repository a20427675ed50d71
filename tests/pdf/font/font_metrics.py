# Reference metrics of a font file from fontTools, in 1/1000 em, one "key value..." per line:
# ascent, descent, box, italic, maxwidth, avgwidth, then "width CODE W" for Windows-1252 codes.
import sys
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
scale = 1000.0 / font['head'].unitsPerEm
os2 = font['OS/2'] if 'OS/2' in font else None
hhea = font['hhea']
if os2 is not None and (os2.sTypoAscender or os2.sTypoDescender):
    ascent, descent = os2.sTypoAscender, os2.sTypoDescender
else:
    ascent, descent = hhea.ascent, hhea.descent
print('ascent', ascent * scale)
print('descent', -abs(descent) * scale)
head = font['head']
print('box', head.xMin * scale, head.yMin * scale, head.xMax * scale, head.yMax * scale)
print('italic', font['post'].italicAngle)
print('maxwidth', hhea.advanceWidthMax * scale)
print('avgwidth', (os2.xAvgCharWidth if os2 is not None else 0) * scale)
cmap = font.getBestCmap()
metrics = font['hmtx'].metrics
for code in range(32, 256):
    try:
        char = bytes([code]).decode('cp1252')
    except UnicodeDecodeError:
        continue
    glyph = cmap.get(ord(char))
    if glyph is not None:
        print('width', code, metrics[glyph][0] * scale)
