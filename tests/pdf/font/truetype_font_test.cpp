// Installed faces as fonts: face names, named and embedded TrueType fonts, subsetted Type 3
// fonts, their metrics against an independent reader, and what readers make of them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "pdf/document.h"
#include "pdf/font/face_name.h"
#include "pdf/font/truetype_font.h"
#include "pdf/objects.h"
#include "pdf/read_file.h"
#include "pdf/vellix.h"
#include "test_gray_page.h"
#include "test_tools.h"

namespace pdf {
namespace {

// Builds fonts from installed faces, through TVellix and the lower-level AddSubsetFont and
// AddTrueTypeFont. It checks them against fontTools run in python3 on the files fc-match picks,
// and against what pdffonts, pdftotext, mutool and two renderers make of a saved page. FontFile
// asks fc-match for the file of a pattern. MetricsScript names a helper in the source tree that
// prints the key and value lines the metrics test parses. ParseFaceName reads the [style] and
// {code page} decorations in face names, and PdfFontName turns the result into a base font name.
// Subsetted fonts become Type 3 fonts with one glyph procedure per character.
std::string FontFile(const std::string& pattern) {
    std::string file = test::RunTool("fc-match -f '%{file}' '" + pattern + "'").output;
    return file;
}

std::string MetricsScript() {
    return std::string(PICADEX_SOURCE_DIR) + "/tests/pdf/font/font_metrics.py";
}

TEST(FaceNames, DecorationsAreTakenOffInOrder) {
    struct Case {
        const char* text;
        const char* family;
        bool bold, italic;
        int codePage, charset;
        const char* pdfName;
    };
    // A bracketed style counts only before any code page in braces, and only in its capitalised
    // forms. The code page picks the charset, and 0 and 65001 both give 1. PdfFontName drops
    // spaces and appends the style after a comma.
    const Case cases[] = {
        {"Times New Roman [Bold]", "Times New Roman", true, false, 0, 1, "TimesNewRoman,Bold"},
        {"Arial [Italic]", "Arial", false, true, 0, 1, "Arial,Italic"},
        {"Arial [BoldItalic]", "Arial", true, true, 0, 1, "Arial,BoldItalic"},
        {"Arial [Bold] {1250}", "Arial", true, false, 1250, 238, "Arial,Bold"},
        {"Arial {1250} [Bold]", "Arial", false, false, 1250, 238, "Arial"},
        {"Courier New{1251}", "Courier New", false, false, 1251, 204, "CourierNew"},
        {"X {852}", "X", false, false, 852, 255, "X"},
        {"X {1255}", "X", false, false, 1255, 177, "X"},
        {"X {65001}", "X", false, false, 65001, 1, "X"},
        {"X [bold]", "X [bold]", false, false, 0, 1, "X[bold]"},
    };
    for (const Case& c : cases) {
        const FaceName name = ParseFaceName(c.text);
        EXPECT_EQ(name.family, c.family) << c.text;
        EXPECT_EQ(name.bold, c.bold) << c.text;
        EXPECT_EQ(name.italic, c.italic) << c.text;
        EXPECT_EQ(name.codePage, c.codePage) << c.text;
        EXPECT_EQ(name.charset, c.charset) << c.text;
        EXPECT_EQ(PdfFontName(name.family, name.bold, name.italic), c.pdfName) << c.text;
    }
    // Arguments 0 and 20 map to no charset and give -1.
    EXPECT_EQ(CharsetOfArgument(0), -1);
    EXPECT_EQ(CharsetOfArgument(1), 0);
    EXPECT_EQ(CharsetOfArgument(17), 204);
    EXPECT_EQ(CharsetOfArgument(20), -1);
}

// Widths, ascent, descent and the box of the fonts agree with fontTools.
TEST(TrueTypeFonts, MetricsAgreeWithAnIndependentReader) {
    const char* faces[] = {"DejaVu Sans", "DejaVu Sans [Bold]", "Liberation Sans",
                           "Liberation Serif [Italic]", "Liberation Mono [BoldItalic]"};
    for (const char* faceName : faces) {
        SCOPED_TRACE(faceName);
        TVellix engine;
        // Argument 0 makes a named font that is not embedded, but its metrics still come from the
        // installed face.
        TPDFFont* font = engine.AddTrueTypeFont(faceName, 0);
        ASSERT_NE(font, nullptr) << engine.lastFontError();
        const FaceName name = ParseFaceName(faceName);
        EXPECT_EQ(font->family, name.family) << "the installed family itself";
        // The file is looked up with the same family and style, so both readers measure one face.
        const std::string file =
            FontFile(name.family + (name.bold ? ":bold" : "") + (name.italic ? ":italic" : ""));
        const test::ToolResult run =
            test::RunTool("/usr/bin/python3 '" + MetricsScript() + "' '" + file + "'");
        ASSERT_EQ(run.status, 0) << run.output;
        std::istringstream lines(run.output);
        std::string key;
        int widths = 0;
        // Each token names a value: ascent and descent take one number, box takes four, and width
        // takes a code and a value. Any other key is a FontDescriptor entry: italic for
        // ItalicAngle, maxwidth for MaxWidth, and anything else for AvgWidth.
        while (lines >> key) {
            if (key == "ascent") {
                double v;
                lines >> v;
                EXPECT_NEAR(font->ascent, v, 0.5);
            } else if (key == "descent") {
                double v;
                lines >> v;
                EXPECT_NEAR(font->descent, v, 0.5);
            } else if (key == "box") {
                double l, b, r, t;
                lines >> l >> b >> r >> t;
                EXPECT_NEAR(font->boxLeft, l, 0.5);
                EXPECT_NEAR(font->boxBottom, b, 0.5);
                EXPECT_NEAR(font->boxRight, r, 0.5);
                EXPECT_NEAR(font->boxTop, t, 0.5);
            } else if (key == "width") {
                int code;
                double v;
                lines >> code >> v;
                EXPECT_NEAR(font->Width(static_cast<std::uint8_t>(code)), v, 0.5) << code;
                ++widths;
            } else {
                double v;
                lines >> v;
                const TPDFDictionary* descriptor =
                    font->dictionary->GetDictionary("FontDescriptor");
                ASSERT_NE(descriptor, nullptr);
                const char* entry = key == "italic"     ? "ItalicAngle"
                                    : key == "maxwidth" ? "MaxWidth"
                                                        : "AvgWidth";
                // A missing entry reads as -99999, so the comparison fails.
                EXPECT_NEAR(descriptor->GetNumber(entry).value_or(-99999), v, 0.5) << entry;
            }
        }
        // More than 200 width lines show that the script really printed the table.
        EXPECT_GT(widths, 200);
    }
}

TEST(TrueTypeFonts, NamedFontDictionaryAndDescriptor) {
    TVellix engine;
    TPDFFont* font = engine.AddTrueTypeFont("Liberation Serif [Bold]", 0);
    ASSERT_NE(font, nullptr) << engine.lastFontError();
    EXPECT_EQ(engine.SelectedFont(), font);
    EXPECT_EQ(font->baseFont, "LiberationSerif,Bold");
    const std::string text = font->dictionary->GetText();
    // Everything before /Widths is fixed: WinAnsi encoding over codes 32 to 255.
    EXPECT_EQ(text.substr(0, text.find("/Widths")),
              "<<\n/Type /Font\n/Subtype /TrueType\n/BaseFont /LiberationSerif,Bold\n"
              "/Encoding /WinAnsiEncoding\n/FirstChar 32\n/LastChar 255\n");
    const TPDFDictionary* descriptor = font->dictionary->GetDictionary("FontDescriptor");
    ASSERT_NE(descriptor, nullptr);
    std::string keys;
    // The descriptor's key order is checked exactly as written.
    for (const auto& entry : descriptor->entries()) keys += entry.first->value + " ";
    EXPECT_EQ(
        keys,
        "Type FontName FontBBox Flags MissingWidth StemV ItalicAngle CapHeight Ascent Descent "
        "MaxWidth AvgWidth ");
    // 32 is the nonsymbolic flag. The monospaced face adds 1, the fixed-pitch flag, making 33.
    EXPECT_EQ(descriptor->GetInteger("Flags", 0), 32);
    EXPECT_EQ(engine.AddTrueTypeFont("Liberation Mono", 0)
                  ->dictionary->GetDictionary("FontDescriptor")
                  ->GetInteger("Flags", 0),
              33)
        << "fixed pitch";
    EXPECT_EQ(engine.AddTrueTypeFont("", 0), nullptr);
    EXPECT_FALSE(engine.lastFontError().empty());
}

TEST(TrueTypeFonts, KerningPairsWithInvertedSign) {
    TVellix engine;
    TPDFFont* font = engine.AddTrueTypeFont("Liberation Sans", 0);
    ASSERT_NE(font, nullptr) << engine.lastFontError();
    const test::ToolResult run = test::RunTool(
        "/usr/bin/python3 -c \"import sys; from fontTools.ttLib import TTFont; f = "
        "TTFont(sys.argv[1]); "
        "c = f.getBestCmap(); t = f['kern'].kernTables[0].kernTable; "
        "print(t.get((c[ord('A')], c[ord('V')]), 0) * 1000 / f['head'].unitsPerEm)\" '" +
        FontFile("Liberation Sans") + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    // The script scales the A-V kern value to 1000 units per em, and the engine keeps it with the
    // sign turned. For example, -150 at 2048 units per em is expected as about 73.2.
    const double expected = -std::stod(run.output);
    ASSERT_NE(expected, 0);
    bool found = false;
    for (auto [pair, amount] : font->kerning) {
        // Pairs are keyed by the first code times 65536 plus the second code.
        if (pair == 'A' * 65536u + 'V') {
            EXPECT_NEAR(amount, expected, 0.5);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST(TrueTypeFonts, UnknownFamilyFallsBackAndSaysWhich) {
    TVellix engine;
    TPDFFont* font = engine.AddTrueTypeFont("No Such Family Qx [Bold]", 0);
    ASSERT_NE(font, nullptr) << engine.lastFontError();
    EXPECT_FALSE(font->family.empty());
    EXPECT_NE(font->family, "No Such Family Qx");
    // The base name follows the family actually used, still with the requested bold style.
    EXPECT_EQ(font->baseFont, PdfFontName(font->family, true, false));
}

TEST(SubsetFonts, CodesWidthsAndNames) {
    TVellix engine;
    TPDFFont* font = engine.AddSubsettedFont("DejaVu Sans", 1, "Hello");
    ASSERT_NE(font, nullptr) << engine.lastFontError();
    // Characters that fit in a byte keep their own value as code: H is 72 and o is 111. The four
    // distinct letters H, e, l and o give four glyphs, and codes in between stay empty.
    EXPECT_EQ(font->firstCode, 72);
    EXPECT_EQ(font->lastCode, 111);
    EXPECT_GT(font->Width('H'), 0);
    EXPECT_EQ(font->Width('I'), 0) << "codes in between have no glyph";
    const TPDFDictionary* charProcs = font->dictionary->GetDictionary("CharProcs");
    ASSERT_NE(charProcs, nullptr);
    EXPECT_EQ(charProcs->entries().size(), 4u);
    const TPDFDictionary* encoding = font->dictionary->GetDictionary("Encoding");
    ASSERT_NE(encoding, nullptr);
    // Each glyph name is AP followed by four hex digits of the code point.
    EXPECT_EQ(encoding->GetArray("Differences")->GetText(),
              "[ 72 /AP0048 101 /AP0065 108 /AP006C 111 /AP006F ]");
    std::string keys;
    for (const auto& entry : font->dictionary->entries()) keys += entry.first->value + " ";
    EXPECT_EQ(keys,
              "Type Subtype FontBBox FontMatrix Encoding CharProcs FirstChar LastChar Widths "
              "ToUnicode ");

    TPDFFont* greek = engine.AddSubsettedFont("DejaVu Sans", 1, "\xce\xa9\xce\xb1\xc3\xbf\xce\xa9");
    ASSERT_NE(greek, nullptr);
    // Characters above 255 take free codes counting down from 255. U+00FF would keep 255, but
    // Omega, which came first, already holds it, so it gets the next free code, 253.
    EXPECT_EQ(greek->subsetCodes.at(U'\u03A9'), 255);
    EXPECT_EQ(greek->subsetCodes.at(U'\u03B1'), 254);
    EXPECT_EQ(greek->subsetCodes.at(U'\u00FF'), 253) << "its own code was taken";
    // Arguments 0 and 20 are refused, as is empty text.
    EXPECT_EQ(engine.AddSubsettedFont("DejaVu Sans", 0, "x"), nullptr);
    EXPECT_EQ(engine.AddSubsettedFont("DejaVu Sans", 20, "x"), nullptr);
    EXPECT_EQ(engine.AddSubsettedFont("DejaVu Sans", 1, ""), nullptr);
}

TEST(SubsetFonts, ToUnicodeMapAndGlyphProcedures) {
    TVellix engine;
    std::string text = "\xc3\xa9";  // é first
    // é plus the 58 characters from A to z make 59 characters.
    for (char c = 'A'; c <= 'z'; ++c) text += c;
    TPDFFont* font = engine.AddSubsettedFont("DejaVu Serif", 1, text);
    ASSERT_NE(font, nullptr) << engine.lastFontError();
    TPDFStream* cmap = AsStream(font->dictionary->GetValue("ToUnicode"));
    ASSERT_NE(cmap, nullptr);
    const std::string map = cmap->DecodedData().value_or("");
    EXPECT_EQ(
        map.rfind("%!PS-Adobe-3.0 Resource-CMap\r\n/CIDInit /ProcSet findresource begin\n", 0), 0u);
    // bfchar entries are sorted by code, so é comes last even though it was written first.
    EXPECT_NE(
        map.find(
            "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n50 beginbfchar\n<41> <0041>\n"),
        std::string::npos);
    EXPECT_NE(map.find("9 beginbfchar\n"), std::string::npos) << "59 characters: 50 and 9";
    EXPECT_NE(map.find("<E9> <00E9>\nendbfchar\n\nendcmap\n"), std::string::npos);
    EXPECT_EQ(map.substr(map.size() - 11), "pop\nend\nend");
    const TPDFDictionary* charProcs = font->dictionary->GetDictionary("CharProcs");
    for (const auto& entry : charProcs->entries()) {
        TPDFStream* glyph = AsStream(Resolve(entry.second));
        ASSERT_NE(glyph, nullptr);
        const std::string procedure = glyph->DecodedData().value_or("");
        EXPECT_EQ(procedure.find("rg"), std::string::npos)
            << "no colour after d1: " << entry.first->value;
        EXPECT_EQ(procedure.find("RG"), std::string::npos);
        EXPECT_NE(procedure.find(" d1\n"), std::string::npos);
    }
    const std::string o =
        AsStream(Resolve(charProcs->GetValue("AP006F", false)))->DecodedData().value_or("");
    // The procedure opens with the glyph's advance width, which must equal the font's width for o.
    EXPECT_EQ(o.substr(0, o.find(' ')), std::to_string(font->Width('o')));
    EXPECT_NE(o.find(" c\n"), std::string::npos) << "quadratic pieces become cubic curves";
    // Each outline closes its path and fills it.
    EXPECT_NE(o.find("h\nf\n"), std::string::npos);
}

TEST(SubsetFonts, AtMost255CharactersLaterOnesIgnored) {
    TVellix engine;
    std::string text;
    for (char32_t c = 0x400; c < 0x400 + 300; ++c) {
        // Two-byte UTF-8 for U+0400 onward, 300 characters in all.
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    text += text;  // repeats add nothing
    TPDFFont* font = engine.AddSubsettedFont("DejaVu Sans", 17, text);
    ASSERT_NE(font, nullptr) << engine.lastFontError();
    // Only the first 255 distinct characters get codes, 1 to 255, which means U+0400 to U+04FE.
    // U+04FF and everything after is dropped.
    EXPECT_EQ(font->subsetCodes.size(), 255u);
    EXPECT_EQ(font->firstCode, 1);
    EXPECT_EQ(font->lastCode, 255);
    EXPECT_EQ(font->subsetCodes.count(U'\u0400' + 254), 1u);
    EXPECT_EQ(font->subsetCodes.count(U'\u0400' + 255), 0u);
    EXPECT_EQ(font->dictionary->GetDictionary("CharProcs")->entries().size(), 255u);
}

// Faces with cubic (CFF) outlines subset as well; their curves are taken as they are.
TEST(SubsetFonts, CubicOutlinesOfOpenTypeFaces) {
    std::string error;
    const std::string path = FontFile("Nimbus Sans:fontformat=CFF");
    // Asking fc-match for the CFF format picks a face with cubic outlines, stored in an .otf file.
    ASSERT_NE(path.find(".otf"), std::string::npos) << path;
    ReadFileResult file = ReadWholeFile(path);
    ASSERT_TRUE(file.ok);
    std::unique_ptr<FontFace> face = FontFace::Open(file.bytes, 0, error);
    ASSERT_NE(face, nullptr) << error;
    EXPECT_FALSE(face->embeddable()) << "no TrueType outlines to embed";
    TPDFDocument document;
    document.NewDocumentTemplate();
    AddFontResult added = AddSubsetFont(document, *face, {U'o', U'H'});
    ASSERT_NE(added.font, nullptr) << added.error;
    EXPECT_EQ(added.font->Width('H'), 722) << "the metrics of the standard Helvetica";
    TPDFStream* o =
        AsStream(added.font->dictionary->GetDictionary("CharProcs")->GetValue("AP006F"));
    ASSERT_NE(o, nullptr);
    const std::string procedure = o->DecodedData().value_or("");
    EXPECT_NE(procedure.find(" c\n"), std::string::npos) << procedure;
    // A face with no TrueType outlines is refused when embedding is requested with the last
    // argument 1.
    EXPECT_EQ(AddTrueTypeFont(document, *face, FaceName{"Nimbus Sans"}, "Nimbus Sans", 1).font,
              nullptr);
}

// A glyph whose outline cannot be read becomes an empty glyph of its advance width.
TEST(SubsetFonts, UnreadableOutlineGivesAnEmptyGlyph) {
    const std::string folder = test::TempFolder("subset-damaged");
    const std::string source = FontFile("DejaVu Sans");
    const std::string script = R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
gid = font.getGlyphID(font.getBestCmap()[ord('A')])
offset = font.reader.tables['glyf'].offset + font['loca'][gid]
data = bytearray(open(sys.argv[1], 'rb').read())
# one contour whose end point and instruction length run far past the glyph
data[offset:offset + 14] = b'\x00\x01' + b'\x00' * 8 + b'\xff\xf0' + b'\xff\xff'
open(sys.argv[2], 'wb').write(bytes(data))
print(font['hmtx'][font.getBestCmap()[ord('A')]][0] * 1000 // font['head'].unitsPerEm)
)";
    test::WriteFile(folder + "/damage.py", script);
    // The script damages the start of A's glyph and prints A's advance in 1000 units per em for
    // comparison.
    const test::ToolResult run = test::RunTool("/usr/bin/python3 '" + folder + "/damage.py' '" +
                                               source + "' '" + folder + "/damaged.ttf'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::string error;
    ReadFileResult file = ReadWholeFile(folder + "/damaged.ttf");
    ASSERT_TRUE(file.ok);
    std::unique_ptr<FontFace> face = FontFace::Open(file.bytes, 0, error);
    ASSERT_NE(face, nullptr) << error;
    // The face reader itself must flag the outline as unreadable.
    EXPECT_FALSE(face->Outline(U'A').readable);
    TPDFDocument document;
    document.NewDocumentTemplate();
    AddFontResult added = AddSubsetFont(document, *face, {U'B', U'A'});
    ASSERT_NE(added.font, nullptr) << added.error;
    EXPECT_NEAR(added.font->Width('A'), std::stoi(run.output), 1);
    // Exactly one warning is expected, naming the damaged character by its code point.
    ASSERT_EQ(added.font->warnings.size(), 1u);
    EXPECT_NE(added.font->warnings[0].find("U+0041"), std::string::npos) << added.font->warnings[0];
    TPDFStream* glyph =
        AsStream(added.font->dictionary->GetDictionary("CharProcs")->GetValue("AP0041"));
    ASSERT_NE(glyph, nullptr);
    // The empty glyph is just the d1 line: the width, a zero, and a 1000 by 1000 box with no
    // drawing.
    EXPECT_EQ(glyph->DecodedData().value_or(""),
              std::to_string(added.font->Width('A')) + " 0 1000 1000 0 0 d1\n");
}

TEST(FontCheckers, ReadersListAndReadEveryKind) {
    ASSERT_TRUE(test::HaveTool("pdffonts") && test::HaveTool("mutool"));
    const std::string folder = test::TempFolder("font-readers");
    TVellix engine;
    engine.SetOrigin(1);
    ASSERT_NE(engine.AddStandardFont(4), nullptr);
    engine.SetTextSize(16);
    ASSERT_EQ(engine.DrawText(50, 50, "Standard text"), 1);
    ASSERT_NE(engine.AddTrueTypeFont("Liberation Sans", 0), nullptr);
    engine.SetTextSize(16);
    ASSERT_EQ(engine.DrawText(50, 100, "Named TrueType"), 1);
    ASSERT_NE(engine.AddTrueTypeFont("DejaVu Sans [Bold]", 1), nullptr) << engine.lastFontError();
    engine.SetTextSize(16);
    ASSERT_EQ(engine.DrawText(50, 150, "Embedded TrueType"), 1);
    // The {1250} face must still carry the Polish and Czech letters drawn next, and pdftotext
    // checks them back.
    ASSERT_NE(engine.AddTrueTypeFont("Liberation Serif {1250}", 0), nullptr);
    engine.SetTextSize(16);
    ASSERT_EQ(engine.DrawText(50, 200, "\xc5\x81\xc3\xb3\x64\xc5\xba \xc5\xbe\x6c\x75\xc5\xa5"),
              1);  // Łódź žluť
    const std::string subsetText =
        "Subset \xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 \xd0\x9f\xd1\x80\xd0\xb8";
    ASSERT_NE(engine.AddSubsettedFont("DejaVu Serif", 1, subsetText), nullptr);
    engine.SetTextSize(24);
    engine.SetTextColor(0, 0, 1);
    ASSERT_EQ(engine.DrawText(50, 300, subsetText), 1);
    const std::string path = folder + "/fonts.pdf";
    ASSERT_EQ(engine.SaveToFile(path), 1);
    test::ExpectQpdfClean(path);

    const std::string fonts = test::RunTool("pdffonts '" + path + "'").output;
    // The last three pdffonts columns are the embedded, subset and ToUnicode flags. Only the face
    // added with argument 1 is embedded, and the Type 3 subset is embedded and carries a ToUnicode
    // map.
    EXPECT_NE(
        fonts.find(
            "Helvetica                            Type 1            WinAnsi          no  no  no"),
        std::string::npos)
        << fonts;
    EXPECT_NE(
        fonts.find(
            "LiberationSans                       TrueType          WinAnsi          no  no  no"),
        std::string::npos);
    EXPECT_NE(
        fonts.find(
            "DejaVuSans,Bold                      TrueType          WinAnsi          yes no  no"),
        std::string::npos);
    EXPECT_NE(fonts.find("Type 3            Custom           yes no  yes"), std::string::npos);
    // Text extraction shows that the encodings and ToUnicode maps lead back to the original
    // characters.
    const std::string text = test::RunTool("pdftotext '" + path + "' -").output;
    for (const char* expected : {"Standard text", "Named TrueType", "Embedded TrueType",
                                 "\xc5\x81\xc3\xb3\x64\xc5\xba \xc5\xbe\x6c\x75\xc5\xa5"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_NE(text.find(subsetText), std::string::npos) << text;
    const std::string mutoolText = test::RunTool("mutool draw -q -F txt '" + path + "'").output;
    EXPECT_NE(mutoolText.find(subsetText), std::string::npos) << mutoolText;

    // Each renderer must show dark text near every baseline and draw the subset glyphs, and it
    // must leave the whole area past the last line blank.
    for (test::Renderer renderer : {test::Renderer::Poppler, test::Renderer::MuPdf}) {
        const test::GrayPage page = test::RenderGray(path, folder, renderer);
        ASSERT_FALSE(page.empty()) << page.log;
        for (int baseline : {50, 100, 150, 200}) {
            EXPECT_GT(page.DarkPixels(50, baseline - 12, 150, baseline + 1), 40) << baseline;
        }
        EXPECT_GT(page.DarkPixels(50, 280, 250, 301), 100) << "subset glyphs in the text colour";
        EXPECT_EQ(page.DarkPixels(0, 310, 612, 792), 0);
    }
}

}  // namespace
}  // namespace pdf
