/*
 * Builds a composite font around an embedded TrueType program, from the bottom up: the program
 * stream, a font descriptor, a CID-to-glyph map, a CIDFontType2 descendant and a Type0 font with a
 * ToUnicode CMap. Each object is turned into an indirect reference before the next one is created,
 * so that the next one can point at it. If any reference cannot be made, the function stops and
 * returns 0, and objects already created stay where they are. Only the last object's number is
 * returned; the descendant and streams are reached through it.
 */
#include "pdf/font/invisible_font.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "pdf/document.h"
#include "pdf/objects.h"
#include "pdf/structure.h"

namespace pdf {
namespace {

// The font program's bytes come from an included table; its size is also written as Length1 below.
constexpr std::uint8_t kFontProgram[] = {
#include "pdf/font/invisible_font.inc"
};

constexpr const char* kFontName = "PicadexInvisibleText";

// Every code is its own UTF-16 code unit. A range may not carry past its last byte, so each
// high byte gets a range of its own; surrogate halves map to nothing on their own.
std::string IdentityToUnicodeMap() {
    std::string ranges;
    int count = 0;
    std::string text =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Writes the pending ranges as one bfrange block and resets the counters, so that no block
    // holds more than 100 entries, the most a CMap block allows.
    auto flush = [&] {
        if (count == 0) return;
        text += std::to_string(count) + " beginbfrange\n" + ranges + "endbfrange\n";
        ranges.clear();
        count = 0;
    };
    // There are 256 high bytes less the 8 surrogate ones (D8 to DF), giving 248 ranges: two blocks
    // of 100 and a last one of 48. For example, high byte 0x41 gives "<4100> <41FF> <4100>", which
    // maps 0x4100..0x41FF onto the same values.
    for (int high = 0; high < 256; ++high) {
        if (high >= 0xD8 && high <= 0xDF) continue;
        char line[32];
        std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", high, high, high);
        ranges += line;
        if (++count == 100) flush();
    }
    flush();
    text += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return text;
}

// Code 0 keeps the missing glyph; every other code shows the blank glyph.
std::string BlankGlyphMap() {
    // There is one two-byte big-endian glyph id per CID, and code c sits at bytes 2c and 2c+1.
    // Setting only the low byte to 1 gives glyph 1. For example, code 0x0041 puts 00 01 at bytes
    // 130 and 131, while code 0 keeps 00 00.
    std::string map(2 * 65536, '\0');
    for (std::size_t code = 1; code < 65536; ++code) map[2 * code + 1] = 1;
    return map;
}

}  // namespace

std::int32_t AddInvisibleFont(TPDFDocument& document) {
    TPDFStructure& s = document.structure();

    TPDFStream* program = s.NewStream();
    // Length1 is the byte count of the TrueType program before any stream filter, which here is
    // the size of the included table.
    program->dictionary().SetValue("Length1",
                                   s.NewNumber(static_cast<double>(sizeof kFontProgram)));
    program->SetData(std::string(reinterpret_cast<const char*>(kFontProgram), sizeof kFontProgram),
                     true);
    TPDFIndRef* programRef = document.ReferenceTo(program);
    if (!programRef) return 0;

    TPDFDictionary* descriptor = s.NewDictionary();
    descriptor->SetValue("Type", s.CommonName("FontDescriptor"));
    descriptor->SetValue("FontName", s.NewName(kFontName));
    descriptor->SetValue("Flags", s.NewNumber(5));  // fixed pitch, symbolic
    descriptor->SetValue("FontBBox", s.NewArray({0, -200, 500, 800}));
    descriptor->SetValue("ItalicAngle", s.NewNumber(0));
    descriptor->SetValue("Ascent", s.NewNumber(800));
    descriptor->SetValue("Descent", s.NewNumber(-200));
    descriptor->SetValue("CapHeight", s.NewNumber(800));
    descriptor->SetValue("StemV", s.NewNumber(80));
    descriptor->SetValue("FontFile2", programRef);
    TPDFIndRef* descriptorRef = document.ReferenceTo(descriptor);
    if (!descriptorRef) return 0;

    TPDFStream* glyphMap = s.NewStream();
    glyphMap->SetData(BlankGlyphMap(), true);
    TPDFIndRef* glyphMapRef = document.ReferenceTo(glyphMap);
    if (!glyphMapRef) return 0;

    TPDFDictionary* systemInfo = s.NewDictionary();
    systemInfo->SetValue("Registry", s.NewString("Adobe"));
    systemInfo->SetValue("Ordering", s.NewString("Identity"));
    systemInfo->SetValue("Supplement", s.NewNumber(0));
    TPDFDictionary* cidFont = s.NewDictionary();
    cidFont->SetValue("Type", s.CommonName("Font"));
    cidFont->SetValue("Subtype", s.NewName("CIDFontType2"));
    cidFont->SetValue("BaseFont", s.NewName(kFontName));
    cidFont->SetValue("CIDSystemInfo", systemInfo);
    cidFont->SetValue("FontDescriptor", descriptorRef);
    // With an advance of 0.5 em this is 500 in thousandths. Because no W array is written, every
    // CID uses this default width.
    cidFont->SetValue("DW", s.NewNumber(kInvisibleFontAdvance * 1000));
    cidFont->SetValue("CIDToGIDMap", glyphMapRef);
    TPDFIndRef* cidFontRef = document.ReferenceTo(cidFont);
    if (!cidFontRef) return 0;

    TPDFStream* toUnicode = s.NewStream();
    toUnicode->SetData(IdentityToUnicodeMap(), true);
    TPDFIndRef* toUnicodeRef = document.ReferenceTo(toUnicode);
    if (!toUnicodeRef) return 0;

    TPDFDictionary* font = s.NewDictionary();
    font->SetValue("Type", s.CommonName("Font"));
    font->SetValue("Subtype", s.NewName("Type0"));
    font->SetValue("BaseFont", s.NewName(kFontName));
    // With Identity-H, each two-byte code is the CID itself. The UTF-16 unit U+0041 is written as
    // bytes 00 41, which give CID 0x41, glyph 1 and, through ToUnicode, U+0041 again.
    font->SetValue("Encoding", s.NewName("Identity-H"));
    TPDFArray* descendants = s.NewArray();
    descendants->Append(cidFontRef);
    font->SetValue("DescendantFonts", descendants);
    font->SetValue("ToUnicode", toUnicodeRef);
    // AddIndirect is used here instead of ReferenceTo because the caller needs the object number,
    // not a reference.
    const TPDFIndObj* entry = document.AddIndirect(font);
    return entry ? entry->number : 0;
}

}  // namespace pdf
