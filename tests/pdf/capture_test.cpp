// Page capture: the form matrices, the drawing sequences, hiding pages, and stamps rendered
// where they were placed.
#include <gtest/gtest.h>

#include <cmath>

#include "pdf/captured_page.h"
#include "pdf/objects.h"
#include "pdf/painter.h"
#include "pdf/rectangle.h"
#include "pdf/vellix.h"
#include "test_pdf_fixtures.h"
#include "test_render.h"
#include "test_tools.h"

namespace pdf {
namespace {

// The expected matrix is six numbers a b c d e f, mapping (x, y) to (a·x + c·y + e, b·x + d·y +
// f).
struct MatrixCase {
    const char* name;
    int rotation;
    TPDFRectangle box;
    TMatrix expected;
};

// Hand-computed: the matrix turns the content upright and keeps the displayed lower-left corner
// at the box's (left, bottom).
TEST(Capture, MatrixByRotationTable) {
    // Trace for "quarter off origin": [0 -1 1 0 -10 130] maps the x values {10, 110} and y values
    // {20, 220} to x' = y - 10 ∈ {10, 210} and y' = 130 - x ∈ {120, 20}. The minima 10 and 20
    // equal the box's left and bottom.
    const MatrixCase cases[] = {
        {"upright", 0, {0, 0, 612, 792}, {1, 0, 0, 1, 0, 0}},
        {"quarter letter", 90, {0, 0, 612, 792}, {0, -1, 1, 0, 0, 612}},
        {"half letter", 180, {0, 0, 612, 792}, {-1, 0, 0, -1, 612, 792}},
        {"three quarters letter", 270, {0, 0, 612, 792}, {0, 1, -1, 0, 792, 0}},
        {"quarter off origin", 90, {10, 20, 110, 220}, {0, -1, 1, 0, -10, 130}},
        {"half off origin", 180, {10, 20, 110, 220}, {-1, 0, 0, -1, 120, 240}},
        {"three quarters off origin", 270, {10, 20, 110, 220}, {0, 1, -1, 0, 230, 10}},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TMatrix> m = CaptureMatrix(c.rotation, c.box);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(*m, c.expected);
        // The box's displayed lower-left corner lands on (left, bottom).
        const double xs[] = {c.box.left(), c.box.right()}, ys[] = {c.box.bottom(), c.box.top()};
        double minX = 1e9, minY = 1e9;
        for (double x : xs) {
            for (double y : ys) {
                minX = std::min(minX, (*m)[0] * x + (*m)[2] * y + (*m)[4]);
                minY = std::min(minY, (*m)[1] * x + (*m)[3] * y + (*m)[5]);
            }
        }
        // Exact equality holds because every input and matrix entry is a whole number.
        EXPECT_EQ(minX, c.box.left());
        EXPECT_EQ(minY, c.box.bottom());
    }
    // Only multiples of 90 have a capture matrix, so 45 gives no value.
    EXPECT_FALSE(CaptureMatrix(45, TPDFRectangle(0, 0, 10, 10)).has_value());
    // Rotations are brought into 0..359: -90 → 270, 450 → 90, -720 → 0.
    EXPECT_EQ(NormalizedRotation(-90), 270);
    EXPECT_EQ(NormalizedRotation(450), 90);
    EXPECT_EQ(NormalizedRotation(-720), 0);
}

// A captured page, the draw point (x, y), the drawn size w × h, the angle in degrees, and the
// exact lines the painter must emit.
struct SequenceCase {
    const char* name;
    TPDFCapturedPage page;
    double x, y, w, h, angle;
    std::vector<std::string> lines;
};

TEST(Capture, RotatedSequenceTable) {
    // The scale is written ten times too large and undone by the following "0.1 0 0 0.1" line. For
    // example, a 200x100 page drawn at 100x50 scales by 0.5, which is written as "5 0 0 5". The
    // first cm line carries rotation and draw point, including its double space.
    const SequenceCase cases[] = {
        {"own size",
         {"VLXRXOaaaaaaaa", 9, 612, 792, 0, 0},
         100,
         50,
         612,
         792,
         0,
         {"q", "1 0 0 1  100 50 cm", "10 0 0 10 0 0 cm", "0.1 0 0 0.1 0 0 cm", "/VLXRXOaaaaaaaa Do",
          "Q"}},
        {"half size quarter turn",
         {"X", 9, 200, 100, 0, 0},
         10,
         20,
         100,
         50,
         90,
         {"q", "0 1 -1 0  10 20 cm", "5 0 0 5 0 0 cm", "0.1 0 0 0.1 0 0 cm", "/X Do", "Q"}},
        // cos 30 = 0.8660254, sin 30 = 0.5; numbers are cut to four decimals.
        {"thirty degrees",
         {"X", 9, 100, 100, 0, 0},
         0,
         0,
         100,
         100,
         30,
         {"q", "0.866 0.5 -0.5 0.866  0 0 cm", "10 0 0 10 0 0 cm", "0.1 0 0 0.1 0 0 cm", "/X Do",
          "Q"}},
        // The box [10 20 110 220] drawn at twice its size: its corner (10, 20) must land on
        // the draw point, so the scaled frame moves back by 2 x 10 and 2 x 20.
        {"box off the origin",
         {"X", 9, 100, 200, 10, 20},
         300,
         400,
         200,
         400,
         0,
         {"q", "1 0 0 1  300 400 cm", "20 0 0 20 -20 -40 cm", "0.1 0 0 0.1 0 0 cm", "/X Do", "Q"}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPDFPainter painter;
        WriteRotatedCapturedPage(painter, c.page, c.x, c.y, c.w, c.h, c.angle);
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        // The painter text must match byte for byte, each line ending in a newline.
        EXPECT_EQ(painter.text(), expected);
    }
}

TEST(Capture, PlainSequencePutsTheTopEdgeAtTop) {
    TPDFPainter painter;
    const TPDFCapturedPage page{"X", 9, 100, 200, 10, 20};
    // Here y = 700 is where the page's top edge goes, so its bottom sits at 700 - 100 = 600.
    WritePlainCapturedPage(painter, page, 50, 700, 50, 100);
    // sx = sy = 0.5: e = 50 - 0.5 x 10, f = 700 - 100 - 0.5 x 20.
    EXPECT_EQ(painter.text(), "q\n5 0 0 5 45 590 cm\n0.1 0 0 0.1 0 0 cm\n/X Do\nQ\n");
}

// A three-page engine document whose pages carry their number as a box width.
void ThreePages(TVellix& engine) {
    // Page widths are 100, 200 and 300, so a page can be identified later by its width alone.
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) engine.NewPage();
        engine.SetPageDimensions(100 * page, 200);
    }
}

TEST(Capture, HidingSelectsTheFollowingOrLastPage) {
    // selectedAfter and widthAfter are the page selected after the capture and that page's width.
    struct Case {
        int page;
        int selectedAfter;
        double widthAfter;
    } cases[] = {{3, 2, 200}, {1, 1, 200}, {2, 2, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        TVellix engine;
        ThreePages(engine);
        // With second argument 1 the captured page is taken out of the document, as the page count
        // below shows.
        TPDFCapturedPage* captured = engine.CapturePageEx(c.page, 1);
        ASSERT_NE(captured, nullptr);
        EXPECT_EQ(engine.PageCount(), 2);
        // Capturing the last page selects the new last page (width 200). Capturing page 1 or 2
        // selects the page that moved into its place: old page 2 (width 200) or old page 3 (width
        // 300).
        EXPECT_EQ(engine.SelectedPage(), c.selectedAfter);
        EXPECT_EQ(engine.PageWidth(), c.widthAfter);
        // The handle keeps the removed page's own width, 100 × page.
        EXPECT_EQ(captured->pageWidth, 100.0 * c.page);
        // The resource name starts with "VLXRXO" and is 14 characters long in total.
        EXPECT_EQ(captured->resourceName.rfind("VLXRXO", 0), 0u);
        EXPECT_EQ(captured->resourceName.size(), 14u);
    }
}

// Capturing every page of a merged document leaves no empty branch in the page tree, and the
// pages and branches around it stay.
TEST(Capture, EmptiedBranchLeavesThePageTree) {
    TVellix engine;
    TPDFDocument* target = engine.SelectedDocument();
    engine.NewPages(1);
    TPDFDocument* source = engine.NewDocument();
    // SelectDocument and MergeDocument report success as 1.
    ASSERT_EQ(engine.SelectDocument(source), 1);
    engine.NewPages(1);
    ASSERT_EQ(engine.SelectDocument(target), 1);
    ASSERT_EQ(engine.MergeDocument(source, 0), 1) << engine.lastMergeError();
    TPDFArray* kids = target->PageTreeRoot()->GetArray("Kids");
    // The target's two pages sit directly in Kids, while the merged source's two pages sit under
    // one branch node, giving 4 pages in all.
    ASSERT_EQ(kids->Count(), 3u) << "two pages and the merged branch";
    ASSERT_EQ(engine.PageCount(), 4);
    // Page 4 is in the merged branch. Removing it leaves one page there, so the branch stays.
    ASSERT_NE(engine.CapturePageEx(4, 1), nullptr);
    EXPECT_EQ(kids->Count(), 3u) << "the branch still holds a page";
    // Removing page 3 empties the branch. The branch must then leave Kids, and the tree's Count
    // must drop with it.
    ASSERT_NE(engine.CapturePageEx(3, 1), nullptr);
    EXPECT_EQ(kids->Count(), 2u);
    for (std::size_t i = 0; i < kids->Count(); ++i)
        EXPECT_EQ(AsDictionary(kids->ResolvedItem(i))->Type(), "Page");
    EXPECT_EQ(target->PageTreeRoot()->GetInteger("Count", 0), 2);
    EXPECT_EQ(engine.PageCount(), 2);
    const std::string folder = test::TempFolder("capture_emptied_branch");
    ASSERT_EQ(engine.SaveToFile(folder + "/out.pdf"), 1);
    // The saved file must pass qpdf's structural check with the branch gone.
    test::ExpectQpdfClean(folder + "/out.pdf");
}

// Gives page 1 of a two-page document the box `name`.
void SetBox(TVellix& engine, const char* name, std::initializer_list<double> values) {
    // Adding a page first keeps page 1 from being the only page, which would be refused for that
    // reason alone. A case calling this twice ends with three pages.
    engine.NewPage();
    engine.SelectPage(1);
    engine.pages().selectedPage()->SetValue(name, engine.document().structure().NewArray(values));
}

// Every case must return nullptr and leave the page count, page 1's first content stream and the
// list of captured pages unchanged.
TEST(Capture, PagesThatCannotBeCapturedStayAsTheyWere) {
    struct Case {
        const char* name;
        std::function<void(TVellix&)> prepare;
        int page;
    };
    // "page zero" and "past the end" ask for pages outside a two-page document. The box cases give
    // page 1 no usable area.
    const Case cases[] = {
        {"one page only", [](TVellix&) {}, 1},
        {"page zero", [](TVellix& e) { e.NewPage(); }, 0},
        {"past the end", [](TVellix& e) { e.NewPage(); }, 3},
        {"zero-area crop box",
         [](TVellix& e) {
             SetBox(e, "CropBox", {0, 0, 0, 792});
         },
         1},
        {"zero-area media box",
         [](TVellix& e) {
             SetBox(e, "MediaBox", {0, 0, 612, 0});
             e.pages().selectedPage()->RemoveKey("CropBox");
         },
         1},
        {"crop box of three numbers over a flat media box",
         [](TVellix& e) {
             SetBox(e, "CropBox", {0, 0, 612});
             SetBox(e, "MediaBox", {5, 5, 5, 5});
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVellix engine;
        // Drawing on page 1 first gives it content whose survival can be checked.
        engine.DrawBox(10, 10, 50, 50, 1);
        c.prepare(engine);
        const int count = engine.PageCount();
        engine.SelectPage(1);
        // Flushing makes the pending drawing part of the stream that is compared before and after.
        engine.pages().FlushContent();
        const std::string before = engine.pages().selectedPage()->GetText();
        engine.pages().SelectContentStream(1);
        const std::string content = engine.pages().CurrentContent();
        EXPECT_EQ(engine.CapturePageEx(c.page, 1), nullptr);
        EXPECT_EQ(engine.PageCount(), count);
        ASSERT_TRUE(engine.SelectPage(1));
        engine.pages().SelectContentStream(1);
        EXPECT_EQ(engine.pages().CurrentContent(), content);
        EXPECT_TRUE(engine.document().capturedPages.empty());
    }
}

// -90 is normalised to 270. At 90 and 270 the captured width and height swap, and the form
// matrices match the letter rows of MatrixByRotationTable.
TEST(Capture, RotatedPageGivesTurnedMatrixAndSize) {
    for (int rotate : {90, -90, 180, 270}) {
        SCOPED_TRACE(rotate);
        TVellix engine;
        engine.NewPage();
        engine.SelectPage(1);
        engine.pages().SetRotation(rotate);
        TPDFCapturedPage* captured = engine.CapturePageEx(1, 1);
        ASSERT_NE(captured, nullptr);
        const int r = NormalizedRotation(rotate);
        EXPECT_EQ(captured->pageWidth, r % 180 ? 792 : 612);
        EXPECT_EQ(captured->pageHeight, r % 180 ? 612 : 792);
        TPDFStream* form = AsStream(engine.document().Resolve(captured->formNumber, 0));
        ASSERT_NE(form, nullptr);
        const std::string matrix = form->dictionary().GetValue("Matrix")->GetText();
        const std::string expected = r == 90    ? "[ 0 -1 1 0 0 612 ]"
                                     : r == 180 ? "[ -1 0 0 -1 612 792 ]"
                                                : "[ 0 1 -1 0 792 0 ]";
        EXPECT_EQ(matrix, expected);
        EXPECT_TRUE(form->dictionary().IsName("Subtype", "Form"));
        // The form's BBox stays the unrotated 612x792 box; only the matrix carries the turn.
        EXPECT_EQ(form->dictionary().GetValue("BBox")->GetText(), "[ 0 0 612 792 ]");
    }
}

// The page has two content streams: the box, and the line drawn after NewLayer.
TEST(Capture, LayersAreJoinedInsideSaveAndRestore) {
    TVellix engine;
    engine.NewPage();
    engine.SelectPage(1);
    engine.DrawBox(0, 0, 10, 10, 1);
    engine.NewLayer();
    engine.DrawLine(0, 0, 5, 5);
    engine.pages().FlushContent();
    // The expected form body is "q\n", then each decoded stream with a leading space, then
    // "\nQ\n". The joined layers sit inside one save/restore pair.
    std::string expected = "q\n";
    TPDFArray* contents = AsArray(engine.pages().selectedPage()->GetValue("Contents"));
    ASSERT_EQ(contents->Count(), 2u);
    for (std::size_t i = 0; i < contents->Count(); ++i)
        expected += " " + AsStream(contents->ResolvedItem(i))->DecodedData().value();
    expected += "\nQ\n";
    TPDFCapturedPage* captured = engine.CapturePage(1);
    ASSERT_NE(captured, nullptr);
    TPDFStream* form = AsStream(engine.document().Resolve(captured->formNumber, 0));
    EXPECT_EQ(form->DecodedData().value(), expected);
    // The stored bytes differ from the decoded text, showing the form stream is kept compressed.
    EXPECT_NE(form->data(), expected) << "stored compressed";
}

// A handle made by this document's capture draws and returns 1. A hand-built handle with plausible
// fields, a null handle, and the old handle after NewDocument all return 0.
TEST(Capture, DrawRefusesHandlesOfOtherDocuments) {
    TVellix engine;
    engine.NewPage();
    TPDFCapturedPage* captured = engine.CapturePage(2);
    ASSERT_NE(captured, nullptr);
    EXPECT_EQ(engine.DrawRotatedCapturedPage(captured, 0, 0, 10, 10, 0), 1);
    TPDFCapturedPage stranger{"X", 1, 10, 10, 0, 0};
    EXPECT_EQ(engine.DrawRotatedCapturedPage(&stranger, 0, 0, 10, 10, 0), 0);
    EXPECT_EQ(engine.DrawCapturedPage(nullptr, 0, 0, 10, 10), 0);
    engine.NewDocument();
    EXPECT_EQ(engine.DrawCapturedPage(captured, 0, 0, 10, 10), 0);
    std::ostringstream out;
    // Rendering page 5 to the stream also yields 0 here.
    EXPECT_EQ(engine.RenderPageToStream(72, 1, 5, out), 0);
}

// Counts dark pixels of a raster inside and outside a rectangle (pixels, top-left origin).
struct Dark {
    // Dark pixels inside and outside the rectangle, and the number of pixels in the rectangle.
    long inside = 0, outside = 0, area = 0;
};
Dark CountDark(const test::Raster& r, int left, int top, int right, int bottom) {
    Dark d;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * r.width + x) * 3;
            // Samples are RGB, three bytes per pixel in row order. A pixel counts as dark when red
            // and green are both below 100; blue is not looked at.
            const bool dark = r.samples[at] < 100 && r.samples[at + 1] < 100;
            // Right and bottom are exclusive, so a 100x50 cell holds exactly 5000 pixels.
            const bool in = x >= left && x < right && y >= top && y < bottom;
            if (in) ++d.area;
            if (dark) ++(in ? d.inside : d.outside);
        }
    }
    return d;
}

// A source page filled black over its whole box, stamped into a target cell: MuPDF must show
// black exactly in that cell, also for boxes off the origin and for rotated source pages.
TEST(Capture, StampLandsInItsCellWhenRendered) {
    // Each box appears 200x100 once displayed; the rotated case turns 100x200 by 90. That matches
    // the 2:1 cell, so a stamp filling its cell is entirely black.
    struct Case {
        const char* name;
        std::array<double, 4> box;
        int rotate;
        double angle;  // drawing angle
    } cases[] = {
        {"box at the origin", {0, 0, 200, 100}, 0, 0},
        {"box off the origin", {150, 300, 350, 400}, 0, 0},
        {"rotated source page", {40, 60, 140, 260}, 90, 0},
        {"drawn at a quarter turn", {0, 0, 200, 100}, 0, 90},
    };
    const std::string folder = test::TempFolder("capture_render");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVellix engine;
        engine.SetOrigin(1);  // top-left, as the watermarks use
        engine.NewPage();
        engine.SelectPage(2);
        TPDFStructure& s = engine.document().structure();
        engine.pages().selectedPage()->SetValue(
            "MediaBox", s.NewArray({c.box[0], c.box[1], c.box[2], c.box[3]}));
        engine.pages().SetRotation(c.rotate);
        engine.SetFillColor(0, 0, 0);
        engine.pages().painter().AppendLine("0 0 0 rg");
        // The 1000x1000 rectangle covers every box in the table, the largest reaching (350, 400),
        // so the whole source page is black.
        engine.pages().painter().AppendLine("0 0 1000 1000 re f");
        // Page 2 is captured and taken out, and the stamp is drawn on page 1.
        TPDFCapturedPage* captured = engine.CapturePageEx(2, 1);
        ASSERT_NE(captured, nullptr);
        ASSERT_EQ(engine.SelectPage(1), 1);
        // The cell: 100 wide and 50 high (displayed), its bottom-left corner at (100, 300) from
        // the top-left; at a quarter turn the draw point is the bottom-right corner.
        const int left = 100, top = 250, right = 200, bottom = 300;
        int drawn = 0;
        if (c.angle == 0) {
            drawn = engine.DrawRotatedCapturedPage(captured, left, bottom, 100, 50, 0);
        } else {
            // At a quarter turn the draw point is the bottom-right corner (200, 300), and the
            // drawn width and height are swapped to 50 and 100.
            drawn = engine.DrawRotatedCapturedPage(captured, right, bottom, 50, 100, 90);
        }
        ASSERT_EQ(drawn, 1);
        const std::string path = folder + "/stamp.pdf";
        ASSERT_EQ(engine.SaveToFile(path), 1);
        test::ExpectQpdfClean(path);
        std::string log;
        const test::Raster page = test::RenderFirstPageMupdf(path, folder, log);
        ASSERT_FALSE(page.empty()) << log;
        const Dark d = CountDark(page, left, top, right, bottom);
        // At least 95% of the cell's pixels must be dark.
        EXPECT_GE(d.inside, d.area * 95 / 100) << "the cell is black";
        // The 300-pixel allowance covers anti-aliased bleed along the cell's edges.
        EXPECT_LE(d.outside, 300) << "nothing black outside the cell (edges may bleed a pixel)";
    }
}

}  // namespace
}  // namespace pdf
