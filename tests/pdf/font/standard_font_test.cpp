// The standard fonts: their dictionaries, width tables and metrics.
#include <gtest/gtest.h>

#include <sstream>

#include "pdf/font/standard_fonts.h"
#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_tools.h"

namespace pdf {
namespace {

// Checks the standard fonts TVellix::AddStandardFont builds from a face index: the font dictionary
// text, the code range, the resource name, the widths and metrics of each face, and that a refused
// index changes nothing. The last test compares every width from code 32 to 255 with AFM files
// read by fontTools, so the built-in tables are checked against data outside this code. Indices 14
// and -1 are refused.
TEST(StandardFonts, DictionaryHoldsOnlyTheNameAndEncoding) {
    TVellix engine;
    TPDFFont* helvetica = engine.AddStandardFont(4);
    ASSERT_NE(helvetica, nullptr);
    EXPECT_EQ(engine.SelectedFont(), helvetica);
    EXPECT_EQ(
        helvetica->dictionary->GetText(),
        "<<\n/Type /Font\n/Subtype /Type1\n/BaseFont /Helvetica\n/Encoding /WinAnsiEncoding\n>>\n");
    TPDFFont* symbol = engine.AddStandardFont(12);
    ASSERT_NE(symbol, nullptr);
    // Symbol has no Encoding entry and covers codes 32 to 254, unlike the WinAnsi faces.
    EXPECT_EQ(symbol->dictionary->GetText(),
              "<<\n/Type /Font\n/Subtype /Type1\n/BaseFont /Symbol\n>>\n");
    EXPECT_EQ(symbol->firstCode, 32);
    EXPECT_EQ(symbol->lastCode, 254);
    EXPECT_EQ(engine.AddStandardFont(14), nullptr);
    EXPECT_EQ(engine.AddStandardFont(-1), nullptr);
    EXPECT_EQ(engine.SelectedFont(), symbol) << "a refused font leaves the selection";
    // The resource name is VLXRF plus eight more characters, 13 in all, and differs from font to
    // font.
    EXPECT_EQ(helvetica->resourceName.substr(0, 5), "VLXRF");
    EXPECT_EQ(helvetica->resourceName.size(), 13u);
    EXPECT_NE(helvetica->resourceName, symbol->resourceName);
}

TEST(StandardFonts, WidthsAndMetricsPerFace) {
    struct Case {
        int index;
        const char* name;
        int widthOfA, widthOfSpace, ascent, descent, boxTop;
    };
    const Case cases[] = {
        {0, "Courier", 600, 600, 629, -157, 805},
        {1, "Courier-Bold", 600, 600, 626, -142, 801},
        {2, "Courier-BoldOblique", 600, 600, 626, -142, 801},
        {3, "Courier-Oblique", 600, 600, 629, -157, 805},
        {4, "Helvetica", 667, 278, 718, -207, 931},
        {5, "Helvetica-Bold", 722, 278, 718, -207, 962},
        {8, "Times-Roman", 722, 250, 683, -217, 898},
        {9, "Times-Bold", 722, 250, 676, -205, 935},
        {10, "Times-Italic", 611, 250, 683, -205, 883},
        {11, "Times-BoldItalic", 667, 250, 699, -205, 921},
    };
    TVellix engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPDFFont* font = engine.AddStandardFont(c.index);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->baseFont, c.name);
        EXPECT_EQ(font->Width('A'), c.widthOfA);
        EXPECT_EQ(font->Width(' '), c.widthOfSpace);
        // Code 160 is given the same width as the space.
        EXPECT_EQ(font->Width(160), c.widthOfSpace) << "no-break space";
        // These codes have no glyph in the width table and must read as width 0.
        for (int zero : {24, 31, 127, 129, 141, 143, 144, 157, 173}) {
            EXPECT_EQ(font->Width(static_cast<std::uint8_t>(zero)), 0) << zero;
        }
        EXPECT_EQ(font->ascent, c.ascent);
        EXPECT_EQ(font->descent, c.descent);
        EXPECT_EQ(font->boxTop, c.boxTop);
    }
}

// The checked-in widths against the metric files read by an independent AFM parser.
TEST(StandardFonts, WidthTablesMatchTheMetricFiles) {
    ASSERT_TRUE(test::HaveTool("/usr/bin/python3"));
    // The script reads a face's AFM file and maps each code from 32 to 255 through cp1252 to a
    // glyph name. It prints that glyph's width, or 0 where there is no name or glyph, all on one
    // space-separated line.
    const char* script = R"(
import sys
from fontTools import afmLib
from fontTools.agl import UV2AGL
afm = afmLib.AFM('/usr/share/fonts/type1/urw-base35/' + sys.argv[1] + '.afm')
text = bytes(range(32, 256)).decode('cp1252', errors='replace')
out = []
for ch in text:
    name = UV2AGL.get(ord(ch))
    out.append(str(afm[name][1] if name and afm.has_char(name) else 0))
print(' '.join(out))
)";
    const std::string folder = test::TempFolder("standard-widths");
    test::WriteFile(folder + "/widths.py", script);
    // Each face index is paired with the URW metric file its widths are compared against.
    const std::pair<int, const char*> faces[] = {{0, "NimbusMonoPS-Regular"},
                                                 {4, "NimbusSans-Regular"},
                                                 {6, "NimbusSans-BoldItalic"},
                                                 {8, "NimbusRoman-Regular"},
                                                 {11, "NimbusRoman-BoldItalic"}};
    TVellix engine;
    for (auto [index, file] : faces) {
        SCOPED_TRACE(file);
        const test::ToolResult run =
            test::RunTool("/usr/bin/python3 '" + folder + "/widths.py' " + file);
        ASSERT_EQ(run.status, 0) << run.output;
        TPDFFont* font = engine.AddStandardFont(index);
        std::istringstream expected(run.output);
        for (int code = 32; code < 256; ++code) {
            int width = -1;
            // The width is read before the skip test, so the stream stays aligned with code.
            expected >> width;
            // The skipped codes are the zero-width ones and 160, whose width copies the space.
            if (code == 127 || code == 129 || code == 141 || code == 143 || code == 144 ||
                code == 157 || code == 173 || code == 160) {
                continue;  // the codes the table sets on purpose
            }
            EXPECT_EQ(font->Width(static_cast<std::uint8_t>(code)), width) << code;
        }
    }
}

}  // namespace
}  // namespace pdf
