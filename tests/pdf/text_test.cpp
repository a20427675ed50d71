// Text drawing: the text state lines, text objects, escaping, measuring, rotation, highlight,
// and what readers make of the result.
#include <gtest/gtest.h>

#include <cmath>

#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_gray_page.h"
#include "test_tools.h"

namespace pdf {
namespace {

// Returns the content stream text of the selected page as built so far; each expectation in this
// file compares against it.
std::string Content(TVellix& engine) {
    return engine.pages().CurrentContent();
}

// The content after the page's content up to `mark`.
std::string After(const std::string& content, const std::string& mark) {
    // Only the first occurrence of the mark counts. A missing mark gives an empty string, so an
    // EXPECT_EQ against it fails with a readable difference instead of throwing.
    const std::size_t at = content.find(mark);
    return at == std::string::npos ? std::string() : content.substr(at);
}

// On a fresh engine the first text writes each text state setting once: fill mode 0, the font at
// size 12, black fill, scaling 100, rise 0, word and character spacing 0. Only then comes a BT/ET
// pair whose Tm places the string at (72, 700). The font's resource name is read back, not spelled
// out.
TEST(Text, FirstTextWritesTheWholeStateThenOneTextObject) {
    TVellix engine;
    ASSERT_EQ(engine.DrawText(72, 700, "Hello"), 1);
    const std::string name = engine.SelectedFont()->resourceName;
    EXPECT_EQ(Content(engine), "0 Tr\n/" + name +
                                   " 12 Tf\n0 0 0 rg\n100 Tz\n0 Ts\n0 Tw 0 Tc\n"
                                   "BT\n1 0 0 1 72 700 Tm\n(Hello)Tj\nET\n");
    EXPECT_EQ(engine.SelectedFont()->baseFont, "Helvetica") << "the default font";
}

// Strings drawn one after another stay inside one BT/ET pair, and each is placed by its own full
// Tm rather than a relative move.
TEST(Text, ConsecutiveTextSharesOneTextObject) {
    TVellix engine;
    ASSERT_EQ(engine.DrawText(72, 700, "One"), 1);
    ASSERT_EQ(engine.DrawText(72, 680, "Two"), 1);
    EXPECT_EQ(After(Content(engine), "BT"),
              "BT\n1 0 0 1 72 700 Tm\n(One)Tj\n1 0 0 1 72 680 Tm\n(Two)Tj\nET\n");
    // The red fill is set for the box only. The text's black must be written again before the next
    // BT, which shows the text colour is tracked apart from the shape fill.
    engine.SetFillColor(1, 0, 0);
    ASSERT_EQ(engine.DrawBox(10, 10, 5, 5, 1), 1);
    ASSERT_EQ(engine.DrawText(72, 660, "Three"), 1);
    EXPECT_EQ(After(Content(engine), "re\nf\n"),
              "re\nf\n0 0 0 rg\nBT\n1 0 0 1 72 660 Tm\n(Three)Tj\nET\n")
        << "a shape ends the text object and the text colour is written again";
}

// Each case gives the UTF-8 input, the literal expected just before ET, and how many characters
// LastDroppedCharacters reports. Parentheses and backslash are escaped, codes Windows-1252 has are
// written as their single byte, and anything else is left out and counted.
TEST(Text, EscapesAndDropsWhatTheFontCannotShow) {
    struct Case {
        const char* utf8;
        const char* literal;
        int dropped;
    };
    const Case cases[] = {
        {"a(b)c\\d", "(a\\(b\\)c\\\\d)Tj", 0},
        {"tab\there", "(tabhere)Tj", 1},            // no width
        {"\xc2\x81x", "(x)Tj", 1},                  // U+0081 is not in Windows-1252
        {"\xe2\x82\xac 5", "(\x80 5)Tj", 0},        // the euro sign is byte 0x80
        {"\xc3\xa9t\xc3\xa9", "(\xe9t\xe9)Tj", 0},  // é
        {"\xd0\x96z", "(z)Tj", 1},                  // Cyrillic has no code here
    };
    for (const Case& c : cases) {
        TVellix engine;
        // A string with dropped characters still draws and returns 1; the loss shows only through
        // the counter.
        ASSERT_EQ(engine.DrawText(0, 0, c.utf8), 1);
        EXPECT_NE(Content(engine).find(std::string(c.literal) + "\nET\n"), std::string::npos)
            << c.utf8 << "\n"
            << Content(engine);
        EXPECT_EQ(engine.LastDroppedCharacters(), c.dropped) << c.utf8;
    }
}

// The expected widths follow 0.667 em per A: 3 x 0.667 x 10 = 20.01, and the unmapped U+0081 adds
// nothing, leaving 6.67. Height at size 12 is 13.872, that is 1.156 times the size.
TEST(Text, MeasuresWithTheSelectedFont) {
    TVellix engine;
    ASSERT_EQ(engine.SetTextSize(10), 1);
    EXPECT_DOUBLE_EQ(engine.GetTextWidth("AAA"), 20.01);
    EXPECT_DOUBLE_EQ(engine.GetTextWidth("A\xc2\x81"), 6.67);
    ASSERT_EQ(engine.SetTextSize(12), 1);
    EXPECT_NEAR(engine.GetTextHeight(), 13.872, 1e-9);
    // Size 0 is accepted but clamped to 1, while NaN is refused with 0 and leaves the size as it
    // was.
    EXPECT_EQ(engine.SetTextSize(0), 1);
    EXPECT_EQ(engine.GetTextSize(), 1);
    EXPECT_EQ(engine.SetTextSize(NAN), 0);
    EXPECT_EQ(engine.GetTextSize(), 1);
    // In millimetres the size is still taken in points, but the width is reported in the unit:
    // 20.01 x 25.4 / 72.
    engine.SetMeasurementUnits(1);  // millimetres
    engine.SetTextSize(10);
    EXPECT_NEAR(engine.GetTextWidth("AAA"), 20.01 * 25.4 / 72, 1e-9);
    engine.AddStandardFont(0);
    EXPECT_EQ(engine.GetTextSize(), 12) << "selecting a font sets size 12";
}

// At 90 degrees one cm combines the turn and the move to (100, 200), and the text sits at Tm 0 0
// in that system. After ET the turn and the move are undone in reverse order, so later drawing is
// back in page coordinates.
TEST(Text, RotatedTextTurnsAndTurnsBack) {
    TVellix engine;
    ASSERT_EQ(engine.DrawRotatedText(100, 200, 90, "Up"), 1);
    const std::string content = Content(engine);
    EXPECT_NE(content.find("0 1 -1 0  100 200 cm\n"), std::string::npos) << content;
    EXPECT_NE(
        content.find("BT\n1 0 0 1 0 0 Tm\n(Up)Tj\nET\n0 -1 1 0  0 0 cm\n1 0 0 1 -100 -200 cm\n"),
        std::string::npos)
        << content;
    // 45 degrees writes the cosine and sine rounded to eight decimals.
    ASSERT_EQ(engine.DrawRotatedText(10, 20, 45, "x"), 1);
    EXPECT_NE(Content(engine).find("0.70710678 0.70710678 -0.70710678 0.70710678  10 20 cm\n"),
              std::string::npos);
    // Angles 361 and -1, NaN, empty rotated text and a NaN position are refused with 0, while
    // empty plain text returns 1.
    EXPECT_EQ(engine.DrawRotatedText(10, 20, 361, "x"), 0);
    EXPECT_EQ(engine.DrawRotatedText(10, 20, -1, "x"), 0);
    EXPECT_EQ(engine.DrawRotatedText(10, 20, NAN, "x"), 0);
    EXPECT_EQ(engine.DrawRotatedText(10, 20, 0, ""), 0);
    EXPECT_EQ(engine.DrawText(10, 20, ""), 1);
    EXPECT_EQ(engine.DrawText(NAN, 20, "x"), 0);
    const std::string final = Content(engine);
    // No refused call may leave a NaN, an infinity or an exponent form in the content.
    for (const char* bad : {"nan", "inf", "e-", "e+"})
        EXPECT_EQ(final.find(bad), std::string::npos);
    // After the eight-decimal matrix, plain coordinates are written as whole numbers again.
    engine.DrawText(1, 1, "y");
    EXPECT_NE(Content(engine).find("1 0 0 1 1 1 Tm"), std::string::npos) << "precision is back";
}

// With highlight mode 1, a filled box goes before the text in the highlight colour, with line
// width 1 and a solid dash. Its height of 11.56 is the height ratio 1.156 times size 10.
TEST(Text, HighlightBoxComesFirstInItsOwnColour) {
    TVellix engine;
    engine.SetFillColor(0, 0, 1);
    engine.SetTextHighlight(1);
    engine.SetTextHighlightColor(1, 1, 0);
    engine.SetTextSize(10);
    ASSERT_EQ(engine.DrawText(100, 100, "AAA"), 1);
    engine.SetTextHighlight(0);
    // The box's y is its top edge: DrawBox at y 50 with height 10 writes re at y 40 in the
    // bottom-left system.
    ASSERT_EQ(engine.DrawBox(0, 50, 10, 10, 1), 1);
    const std::string content = Content(engine);
    // box: x - 0.5, top y + 931 x 10 / 1000, width 20.01 + 1, height 11.56
    EXPECT_NE(content.find("1 1 0 rg\n1 w\n[] 0 d\n99.5 97.75 21.01 11.56 re\nf\n"),
              std::string::npos)
        << content;
    EXPECT_LT(content.find(" re\nf\n"), content.find("(AAA)Tj"));
    // Expecting 0 0 1 rg shows the highlight colour does not replace the fill colour set before
    // the text.
    EXPECT_NE(content.find("0 0 1 rg\n0 40 10 10 re\nf\n"), std::string::npos)
        << "the next shape uses the previous fill colour\n"
        << content;
}

// Selecting page 2 keeps the Times font and size 20, and drawing there registers the font in page
// 2's own resources. After page 1 is deleted, the remaining page still draws with the same font
// and size.
TEST(Text, SelectingAPageKeepsTheFontAndSize) {
    TVellix engine;
    engine.NewPage();
    TPDFFont* times = engine.AddStandardFont(8);
    engine.SetTextSize(20);
    ASSERT_EQ(engine.SelectPage(2), 1);
    EXPECT_EQ(engine.GetTextSize(), 20);
    ASSERT_EQ(engine.DrawText(10, 10, "two"), 1);
    EXPECT_NE(Content(engine).find("/" + times->resourceName + " 20 Tf\n"), std::string::npos);
    TPDFDictionary* fonts = engine.pages().PageResources()->GetDictionary("Font");
    ASSERT_NE(fonts, nullptr);
    EXPECT_NE(fonts->GetValue(times->resourceName, false), nullptr) << "registered on page 2";
    ASSERT_EQ(engine.DeletePages(1, 1), 1);
    ASSERT_EQ(engine.DrawText(10, 10, "again"), 1);
    EXPECT_NE(Content(engine).find("/" + times->resourceName + " 20 Tf\n"), std::string::npos);
}

// With rounded highlight (mode 2) the box is drawn with curves after the turning cm and before the
// text, so it turns with the string. Setting mode 7 leaves highlightMode at 0, not at the previous
// 2.
TEST(Text, RoundedHighlightTurnsWithRotatedText) {
    TVellix engine;
    engine.SetTextHighlight(2);
    ASSERT_EQ(engine.DrawRotatedText(50, 50, 90, "A"), 1);
    const std::string content = Content(engine);
    const std::size_t turn = content.find(" cm\n"), curve = content.find(" c\n"),
                      text = content.find("(A)Tj");
    ASSERT_NE(curve, std::string::npos) << content;
    EXPECT_LT(turn, curve) << "the highlight is drawn inside the turned system";
    EXPECT_LT(curve, text);
    engine.SetTextHighlight(7);
    EXPECT_EQ(engine.painter().highlightMode, 0);
}

// Draws with a top-left origin and checks the readers. pdftotext must give back the Windows-1252 é
// as UTF-8 along with the parentheses, and pdffonts must list Times-Roman and Courier from the two
// standard fonts used.
TEST(TextCheckers, ReadersFindTheTextWhereItWasDrawn) {
    ASSERT_TRUE(test::HaveTool("pdftotext") && test::HaveTool("mutool"));
    const std::string folder = test::TempFolder("text-readers");
    TVellix engine;
    engine.SetOrigin(1);  // top-left, as the build uses it
    engine.AddStandardFont(8);
    engine.SetTextSize(20);
    ASSERT_EQ(engine.DrawText(72, 100, "Caf\xc3\xa9 (au) lait"), 1);
    // Selecting a font resets the size to 12, so size 20 is set again after AddStandardFont.
    engine.AddStandardFont(0);
    engine.SetTextSize(20);
    ASSERT_EQ(engine.DrawRotatedText(300, 500, 90, "Upward"), 1);
    ASSERT_EQ(engine.DrawRotatedText(400, 300, 361, "never"), 0);
    engine.SetTextSize(20);
    ASSERT_EQ(engine.DrawRotatedText(400, 300, 45, "Slant"), 1);
    ASSERT_EQ(engine.DrawRotatedText(100, 700, 0, "Flat"), 1);
    const std::string path = folder + "/text.pdf";
    ASSERT_EQ(engine.SaveToFile(path), 1);
    test::ExpectQpdfClean(path);

    const test::ToolResult text = test::RunTool("pdftotext '" + path + "' -");
    EXPECT_NE(text.output.find("Caf\xc3\xa9 (au) lait"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("Flat"), std::string::npos) << text.output;
    const test::ToolResult fonts = test::RunTool("pdffonts '" + path + "'");
    EXPECT_NE(fonts.output.find("Times-Roman                          Type 1"), std::string::npos)
        << fonts.output;
    EXPECT_NE(fonts.output.find("Courier                              Type 1"), std::string::npos);

    // Both renderers must pass the same checks. The regions are given in the same top-left
    // coordinates the text was drawn with.
    for (test::Renderer renderer : {test::Renderer::Poppler, test::Renderer::MuPdf}) {
        const test::GrayPage page = test::RenderGray(path, folder, renderer);
        ASSERT_FALSE(page.empty()) << page.log;
        // Straight text: baseline 100 points from the top, 20 points high, from x = 72.
        EXPECT_GT(page.DarkPixels(72, 86, 200, 101), 40);
        EXPECT_EQ(page.DarkPixels(72, 104, 200, 130), 0) << "nothing below the baseline but ()";
        // Turned by 90 degrees: it climbs from (300, 500) to the left of x = 300.
        EXPECT_GT(page.DarkPixels(282, 420, 300, 500), 40);
        EXPECT_EQ(page.DarkPixels(305, 380, 340, 520), 0);
        // 45 degrees: up and to the right of (400, 300).
        EXPECT_GT(page.DarkPixels(400, 240, 460, 300), 20);
        EXPECT_EQ(page.DarkPixels(340, 305, 400, 360), 0);
        // 0 degrees behaves like straight text.
        EXPECT_GT(page.DarkPixels(100, 686, 160, 701), 20);
    }
}

}  // namespace
}  // namespace pdf
