// Watermarked documents checked by other programs: qpdf's structure check, poppler's text and
// font lists, and MuPDF's rendering of the nine anchors.
#include <gtest/gtest.h>

#include <QString>

#include "pdf/vellix.h"
#include "test_render.h"
#include "test_tools.h"
#include "watermark/placeholders.h"
#include "watermark/placement.h"
#include "watermark/text_watermark.h"
#include "watermark/watermark_list.h"

namespace picadex {
namespace {

namespace test = pdf::test;

// Each test writes into a temporary folder keyed by the running test's name, so files from the two
// tests stay apart.
std::string Folder() {
    return test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
}

// Single quotes keep a path with spaces as one argument on the tool's command line.
std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// The caller's lambda fills in the settings. The cast relies on an entry made with
// TWatermarkKind::Text holding a TextWatermark in item.
std::unique_ptr<TWaterMark> Entry(const char* name,
                                  const std::function<void(TextWatermark&)>& set) {
    auto entry = std::make_unique<TWaterMark>(QString::fromLatin1(name), TWatermarkKind::Text);
    set(static_cast<TextWatermark&>(*entry->item));
    return entry;
}

// A document of blank pages, `width` by `height` points.
void BlankPages(pdf::TVellix& engine, int count, double width, double height) {
    // The engine already holds a first page, so the loop adds count-1 more. For count 4, page 1 is
    // sized here and then pages 2 to 4 are added, each sized in turn.
    engine.SetPageDimensions(width, height);
    for (int i = 1; i < count; ++i) {
        engine.NewPage();
        engine.SetPageDimensions(width, height);
    }
}

// In content order: the tiled text is turned, and poppler splits turned lines in its layout.
std::string PageText(const std::string& pdf, int page) {
    // Passing the same number to -f and -l extracts just that page, and the final "-" sends the
    // text to standard output, which comes back in run.output.
    const test::ToolResult run =
        test::RunTool("pdftotext -q -raw -f " + std::to_string(page) + " -l " +
                      std::to_string(page) + " " + Quoted(pdf) + " -");
    // A failed run is reported, but its output is still returned so the caller's messages show it.
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

TEST(WatermarkedPdf, TwoWatermarksPassTheCheckers) {
    ASSERT_TRUE(test::HaveTool("qpdf") && test::HaveTool("pdftotext") &&
                test::HaveTool("pdffonts"));
    pdf::TVellix engine;
    // Four pages, so %PageTotal% must expand to 4 on each of them.
    BlankPages(engine, 4, 300, 400);
    TWatermarkList list;
    list.Append(Entry("total", [](TextWatermark& t) {
        t.Text = QStringLiteral("Total %PageTotal%");
        t.StandardFont = 4;
        t.fontsize = 14;
        t.IsTile = true;
        t.Tilew = 30;
        t.Tileh = 40;
        t.Rotation = 30;
        t.Opacity = 128;
    }));
    list.Append(Entry("pages", [](TextWatermark& t) {
        // Not installed here: a similar installed face is used.
        t.StandardFont = 99;
        t.fontname = QStringLiteral("Tahoma");
        t.Text = QStringLiteral("Страница %PageNumber% — 5 €");
        t.PageNo = true;
        // Limits this entry to pages 2 and 3; the loop below expects it on those pages and nowhere
        // else.
        t.PageRange = QStringLiteral("2-3");
        t.Position = TWatermarkItem::WM_MB;
        t.marBottom = 20;
    }));
    TExpansionEnvironment environment = TExpansionEnvironment::Current();
    const TWatermarkApply applied = list.Apply(engine, QString(), environment);
    EXPECT_TRUE(applied.ok) << applied.warnings.join('\n').toStdString();
    const std::string path = Folder() + "/watermarked.pdf";
    // SaveToFile reports success as 1; on failure the engine's last save error is shown.
    ASSERT_EQ(engine.SaveToFile(path), 1) << engine.lastSaveError();

    test::ExpectQpdfClean(path);
    for (int page = 1; page <= 4; ++page) {
        const std::string text = PageText(path, page);
        // The first entry has no page range, so "Total 4" must appear on all four pages.
        EXPECT_NE(text.find("Total 4"), std::string::npos) << page << ": " << text;
        const std::string numbered = "Страница " + std::to_string(page) + " — 5 €";
        const bool selected = page == 2 || page == 3;
        EXPECT_EQ(text.find(numbered) != std::string::npos, selected) << page << ": " << text;
        // Checking the bare word as well catches the entry leaking onto pages 1 or 4 with some
        // other number or spacing.
        EXPECT_EQ(text.find("Страница") != std::string::npos, selected) << page;
    }
    const test::ToolResult fonts = test::RunTool("pdffonts " + Quoted(path));
    ASSERT_EQ(fonts.status, 0) << fonts.output;
    // pdffonts must list both a Helvetica font and a Type 3 font somewhere in the document.
    EXPECT_NE(fonts.output.find("Helvetica"), std::string::npos) << fonts.output;
    EXPECT_NE(fonts.output.find("Type 3"), std::string::npos) << fonts.output;
}

// The ink of a rendered page: the smallest rectangle holding every dark pixel.
TIntRect Ink(const test::Raster& raster) {
    // Starts inverted (left and top at the far edge, right and bottom at -1), so the first dark
    // pixel sets all four edges. A page with no dark pixel stays inverted. Right and bottom are
    // exclusive.
    TIntRect ink{raster.width, raster.height, -1, -1};
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            // Samples are packed RGB, three bytes per pixel, row by row: pixel (2, 1) on a 10-wide
            // raster starts at (1*10+2)*3 = 36.
            const size_t at = (static_cast<size_t>(y) * raster.width + x) * 3;
            // A pixel counts as ink only when all three channels are below 128.
            if (raster.samples[at] < 128 && raster.samples[at + 1] < 128 &&
                raster.samples[at + 2] < 128) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
            }
        }
    }
    return ink;
}

TEST(WatermarkedPdf, MupdfDrawsTheNineAnchorsWhereTheyBelong) {
    ASSERT_TRUE(test::HaveTool("mutool"));
    const std::string folder = Folder();
    // "HH" in Helvetica 40: 57.76 by 46.24 points, boxes of 58 by 46 in a 260 by 360 area.
    const int boxW = 58, boxH = 46;
    // The 300 by 400 page less the 20-point margin set on every side below.
    const TIntRect area{20, 20, 280, 380};
    using P = TWatermarkItem;
    // Nine positions at two rotations give 18 separate renders.
    for (P::TwmPosition position : {P::WM_LT, P::WM_LM, P::WM_LB, P::WM_MT, P::WM_MM, P::WM_MB,
                                    P::WM_RT, P::WM_RM, P::WM_RB}) {
        for (int rotation : {0, 90}) {
            // A fresh engine for each case, so no watermark carries over from the case before.
            pdf::TVellix engine;
            BlankPages(engine, 1, 300, 400);
            TWatermarkList list;
            list.Append(Entry("anchor", [&](TextWatermark& t) {
                t.Text = QStringLiteral("HH");
                t.fontsize = 40;
                t.fontcolor = 0;
                t.Position = position;
                t.Rotation = rotation;
                t.marTop = t.marLeft = t.marRight = t.marBottom = 20;
            }));
            ASSERT_TRUE(list.Apply(engine, QString(), TExpansionEnvironment::Current()).ok);
            // Each case overwrites the same file before rendering it.
            const std::string path = folder + "/anchor.pdf";
            ASSERT_EQ(engine.SaveToFile(path), 1);
            std::string log;
            const test::Raster page = test::RenderFirstPageMupdf(path, folder, log);
            ASSERT_FALSE(page.empty()) << log;
            const TIntRect ink = Ink(page);
            // At 90 degrees the box stands upright, so its sides swap: 46 wide and 58 tall.
            const int w = rotation == 0 ? boxW : boxH, h = rotation == 0 ? boxH : boxW;
            // AnchorBox supplies the box's top-left corner for this position within the area.
            const TIntPoint corner = AnchorBox(area, w, h, position);
            const TIntRect box{corner.x, corner.y, corner.x + w, corner.y + h};
            const std::string where =
                "position " + std::to_string(position) + " rotation " + std::to_string(rotation);
            // The letters lie inside the text box (a pixel of smoothing allowed) ...
            EXPECT_GE(ink.left, box.left - 1) << where;
            EXPECT_GE(ink.top, box.top - 1) << where;
            EXPECT_LE(ink.right, box.right + 1) << where;
            EXPECT_LE(ink.bottom, box.bottom + 1) << where;
            // ... and fill its length, and the cap height (718 of the box's 1156) across.
            const int length = rotation == 0 ? ink.width() : ink.height();
            const int across = rotation == 0 ? ink.height() : ink.width();
            // At rotation 0 the ink must be at least 0.85*58 = 49.3 long and 0.55*46 = 25.3
            // across. The cap-height share 718/1156 is about 0.62, so 0.55 leaves some slack.
            EXPECT_GE(length, 0.85 * (rotation == 0 ? w : h)) << where;
            EXPECT_GE(across, 0.55 * (rotation == 0 ? h : w)) << where;
        }
    }
}

}  // namespace
}  // namespace picadex
