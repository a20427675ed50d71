// The content writer: exact operator text for every drawing operation and its pending state.
#include <gtest/gtest.h>

#include "pdf/painter.h"

namespace pdf {
namespace {

// One golden row: the name is printed when the row fails, draw runs against a painter made fresh
// for that row, and content is the painter's whole text afterwards, compared byte for byte.
struct DrawCase {
    const char* name;
    void (*draw)(TPDFPainter&);
    const char* content;
};

class PainterGolden : public testing::TestWithParam<DrawCase> {};

// Each row starts from a new painter, so every state line (RG, rg, w, d) is still pending and the
// first shape writes all of the state it uses.
TEST_P(PainterGolden, WritesTheExpectedOperators) {
    TPDFPainter painter;
    GetParam().draw(painter);
    EXPECT_EQ(painter.text(), GetParam().content) << GetParam().name;
}

// All rows share one test body and differ only in what they draw and the text they expect.
INSTANTIATE_TEST_SUITE_P(
    Table, PainterGolden,
    testing::Values(
        DrawCase{"first filled box writes every state line",
                 [](TPDFPainter& p) { p.DrawBox(10, 100, 50, 20, 1); },
                 "0 0 0 RG\n1 1 1 rg\n1 w\n[] 0 d\n10 80 50 20 re\nf\n"},
        DrawCase{"second box with unchanged state writes none",
                 [](TPDFPainter& p) {
                     // DrawBox takes the top edge, so y 100 with height 20 becomes the re corner
                     // 100 - 20 = 80. Option 1 paints with f, 2 with B and 0 with S, and any other
                     // value writes no paint operator.
                     p.DrawBox(10, 100, 50, 20, 1);
                     // Nothing has changed since the first box, so only re and B follow; the
                     // corner is 10 - 5 = 5.
                     p.DrawBox(0, 10, 5, 5, 2);
                 },
                 "0 0 0 RG\n1 1 1 rg\n1 w\n[] 0 d\n10 80 50 20 re\nf\n0 5 5 5 re\nB\n"},
        DrawCase{"stroke only", [](TPDFPainter& p) { p.DrawBox(0, 0, 1, 1, 0); },
                 "0 0 0 RG\n1 1 1 rg\n1 w\n[] 0 d\n0 -1 1 1 re\nS\n"},
        DrawCase{"an unknown option leaves the path unpainted",
                 [](TPDFPainter& p) { p.DrawBox(0, 0, 1, 1, 7); },
                 "0 0 0 RG\n1 1 1 rg\n1 w\n[] 0 d\n0 -1 1 1 re\n"},
        DrawCase{"line writes stroke state only",
                 [](TPDFPainter& p) {
                     // A line uses only stroke state, so the fill line rg never appears, and the
                     // red set here replaces the default black in RG.
                     p.SetLineColor(1, 0, 0);
                     p.DrawLine(1, 2, 3.5, 4);
                 },
                 "1 0 0 RG\n1 w\n[] 0 d\n1 2 m 3.5 4 l S\n"},
        DrawCase{"line width has two spaces before w",
                 [](TPDFPainter& p) {
                     // A width other than 1 is written with two spaces and followed by 0 J 0 j,
                     // while width 1 gets the short form 1 w.
                     p.SetLineWidth(0.5);
                     p.DrawLine(0, 0, 1, 1);
                 },
                 "0 0 0 RG\n0.5  w 0 J 0 j\n[] 0 d\n0 0 m 1 1 l S\n"},
        DrawCase{"short dashes become solid",
                 [](TPDFPainter& p) {
                     // A dash of 0.05 is too short to keep and is written as the solid pattern []
                     // 0 d.
                     p.SetLineDash(0.05, 3);
                     p.DrawLine(0, 0, 1, 1);
                 },
                 "0 0 0 RG\n1 w\n[] 0 d\n0 0 m 1 1 l S\n"},
        DrawCase{"dashes",
                 [](TPDFPainter& p) {
                     // A dash of 3 on and 3 off is kept and written as [ 3 3 ] 0 d, with spaces
                     // inside the brackets.
                     p.SetLineDash(3, 3);
                     p.DrawLine(0, 0, 1, 1);
                 },
                 "0 0 0 RG\n1 w\n[ 3 3 ] 0 d\n0 0 m 1 1 l S\n"},
        DrawCase{"colours are clamped and cut",
                 [](TPDFPainter& p) {
                     // Components are clamped to 0..1 and cut, not rounded, to four decimals: 2
                     // gives 1, -1 gives 0 and 2/3 gives 0.6666. The width 0.0000001 cuts to 0 in
                     // the same way.
                     p.SetFillColor(2, -1, 2.0 / 3);
                     p.DrawBox(0, 0, 0.0000001, 1, 1);
                 },
                 "0 0 0 RG\n1 0 0.6666 rg\n1 w\n[] 0 d\n0 -1 0 1 re\nf\n"},
        DrawCase{"rounded box repeats colour and style lines",
                 [](TPDFPainter& p) {
                     // Rounded boxes write RG, rg and w again even when they are unchanged; only
                     // the dash line is skipped the second time. Corner handles are about 0.5523
                     // of the radius, so 10 - 5.52285 is cut to 4.4771 and 90 + 5.52285 to
                     // 95.5228.
                     p.DrawRoundedBox(0, 100, 100, 50, 10, 2);
                     p.DrawRoundedBox(0, 100, 100, 50, 10, 2);
                 },
                 "0 0 0 RG\n1 1 1 rg\n1 w\n[] 0 d\n0 60 m\n0 54.4771 4.4771 50 10 50 c\n90 50 l\n"
                 "95.5228 50 100 54.4771 100 60 c\n100 90 l\n100 95.5228 95.5228 100 90 100 c\n10 "
                 "100 l\n"
                 "4.4771 100 0 95.5228 0 90 c\n0 60 l\nB\n"
                 "0 0 0 RG\n1 1 1 rg\n1 w\n0 60 m\n0 54.4771 4.4771 50 10 50 c\n90 50 l\n"
                 "95.5228 50 100 54.4771 100 60 c\n100 90 l\n100 95.5228 95.5228 100 90 100 c\n10 "
                 "100 l\n"
                 "4.4771 100 0 95.5228 0 90 c\n0 60 l\nB\n"},
        DrawCase{"ellipse", [](TPDFPainter& p) { p.DrawEllipse(50, 50, 20, 10, 0); },
                 "0 0 0 RG\n1 1 1 rg\n1 w\n[] 0 d\n40 50 m\n40 47.2385 44.4771 45 50 45 c\n"
                 "55.5228 45 60 47.2385 60 50 c\n60 52.7614 55.5228 55 50 55 c\n"
                 "44.4771 55 40 52.7614 40 50 c\nS\n"},
        DrawCase{"path with even-odd fill",
                 [](TPDFPainter& p) {
                     // Path calls write one operator per line in call order, and PaintPath(1,
                     // true) picks the even-odd fill f* instead of f.
                     p.StartPath(0, 0);
                     p.LineTo(10, 0);
                     p.CurveTo(1, 2, 3, 4, 5, 6);
                     p.ClosePath();
                     p.PaintPath(1, true);
                 },
                 "0 0 0 RG\n1 1 1 rg\n1 w\n[] 0 d\n0 0 m\n10 0 l\n1 2 3 4 5 6 c\nh\nf*\n"}));

// Shapes set the fill colour with rg, which is the same nonstroking colour that text is painted
// with. Drawing must therefore mark the text colour pending again, while the fill colour just
// written is no longer pending.
TEST(Painter, ShapesLeaveTheTextColourPending) {
    TPDFPainter painter;
    painter.textColor.pending = false;
    painter.SetFillColor(1, 0, 0);
    painter.DrawBox(0, 0, 1, 1, 1);
    EXPECT_TRUE(painter.textColor.pending);
    EXPECT_FALSE(painter.fillColor.pending);
    painter.textColor.pending = false;
    painter.DrawRoundedBox(0, 10, 10, 10, 1, 1);
    EXPECT_TRUE(painter.textColor.pending);
}

// Loaded content gets a trailing space so that later operators stay separated, and content that is
// only whitespace loads as nothing. Content() ends with a newline in both cases checked, and
// AppendLine marks the painter dirty.
TEST(Painter, LoadedContentGetsItsSeparatorAndStoredContentItsNewline) {
    TPDFPainter painter;
    painter.LoadContent("0 0 m");
    EXPECT_EQ(painter.text(), "0 0 m ");
    painter.LoadContent(" ");
    EXPECT_EQ(painter.text(), "");
    painter.LoadContent("");
    EXPECT_EQ(painter.Content(), "\n");
    painter.AppendLine("q");
    EXPECT_EQ(painter.Content(), "q\n");
    EXPECT_TRUE(painter.dirty());
}

}  // namespace
}  // namespace pdf
