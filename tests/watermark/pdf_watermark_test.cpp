// PDF-page watermarks: the source page list, the cycle over the target pages, encrypted
// sources, failures that leave the target alone, the file, and where MuPDF shows the stamp.
#include <gtest/gtest.h>

#include <QString>

#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_render.h"
#include "test_tools.h"
#include "watermark/live_watermark.h"
#include "watermark/pdf_watermark.h"
#include "watermark/placeholders.h"
#include "watermark/watermark_kinds.h"
#include "watermark/watermark_list.h"

namespace picadex {
namespace {

namespace test = pdf::test;

// Each test gets a temporary folder named after the running test, so the stamped.pdf written by
// one test never lands where another test writes its own.
std::string Folder() {
    return test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
}

// Wraps a path in single quotes so that a path with spaces stays one argument in the command line
// that PageText builds.
std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// One row for SourcePageList: the range text, the source's page count, the sorted pages expected
// back, and the parts reported as ignored, joined with commas.
struct ListCase {
    const char* range;
    int pages;
    std::vector<int> expected;  // empty: the list fails
    QString ignored;
};

// Unlike the watermark page range grammar, "-2" here means pages 1 to 2, and the pages come back
// sorted. A page named twice, as in "1,1" or "1-3,2", makes the list fail. So does a list that
// names nothing. Pages beyond the source, and page 0, are dropped but reported: "2-9" on five
// pages keeps 2 to 5 and reports "6-9".
TEST(PdfWatermark, SourcePageListTable) {
    // In the huge case the reported end is "1000000000000", not the number as written, so the
    // ignored text is not always an echo of the input.
    const ListCase cases[] = {
        {"1,3", 5, {1, 3}, ""},
        {"3,1", 5, {1, 3}, ""},
        {"2-3", 5, {2, 3}, ""},
        {"-2", 5, {1, 2}, ""},
        {"ALL", 3, {1, 2, 3}, ""},
        {" all ", 2, {1, 2}, ""},
        {"8-", 10, {8}, ""},
        {"2-1", 5, {2}, ""},
        {"1-3-5", 5, {1, 2, 3, 4, 5}, ""},
        {"a1b,2", 5, {1, 2}, ""},
        {"2-9", 5, {2, 3, 4, 5}, "6-9"},
        {"0,2", 5, {2}, "0"},
        {"1-999999999999999999", 4, {1, 2, 3, 4}, "5-1000000000000"},
        {"1,1", 5, {}, ""},
        {"1-3,2", 5, {}, ""},
        {"7", 5, {}, "7"},
        {",", 5, {}, ""},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.range);
        QStringList ignored;
        QString error;
        const std::optional<std::vector<int>> list =
            SourcePageList(QString::fromLatin1(c.range), c.pages, ignored, error);
        // An empty expected list marks a failing case, which must give no list and a non-empty
        // error. The ignored parts are checked either way, so "7" on five pages fails yet still
        // reports "7".
        if (c.expected.empty()) {
            EXPECT_FALSE(list.has_value());
            EXPECT_FALSE(error.isEmpty());
        } else {
            ASSERT_TRUE(list.has_value()) << error.toStdString();
            EXPECT_EQ(*list, c.expected);
        }
        EXPECT_EQ(ignored.join(QLatin1Char(',')), c.ignored);
    }
}

// A text PDF whose page p reads `prefix` and p; optionally RC4-encrypted with user password
// "user".
std::string TextPdf(int pages, const std::string& prefix, bool encrypted = false) {
    // The page number follows the prefix, so "SRC2" in the extracted text identifies source page
    // 2.
    pdf::TVellix maker;
    maker.SetOrigin(1);
    maker.AddStandardFont(4);
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) maker.NewPage();
        maker.SetTextSize(30);
        maker.DrawText(100, 300, prefix + std::to_string(p));
    }
    // Encryption is applied only after every page is drawn, just before the document is saved to a
    // string.
    if (encrypted)
        maker.Encrypt("owner", "user", 1, pdf::TVellix::Permissions(1, 1, 1, 1, 1, 1, 1, 1));
    return maker.SaveToString();
}

// The watermark carries its source PDF as Base64 text in pdfsteam, so each test PDF is encoded
// this way before it is assigned.
QString Base64(const std::string& bytes) {
    return QString::fromLatin1(QByteArray::fromStdString(bytes).toBase64());
}

// Reads one page's text by giving pdftotext the same first and last page and writing to standard
// output. A nonzero exit marks the calling test as failed, but the output is still returned.
std::string PageText(const std::string& pdf, int page) {
    const test::ToolResult run =
        test::RunTool("pdftotext -q -raw -f " + std::to_string(page) + " -l " +
                      std::to_string(page) + " " + Quoted(pdf) + " -");
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

// The target: `pages` pages reading TGT and their number.
void TargetPages(pdf::TVellix& engine, int pages) {
    // Each target page draws TGT and its own number at size 12, so the test can check that every
    // page's own content survives the stamp.
    engine.SetOrigin(1);
    engine.AddStandardFont(4);
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) engine.NewPage();
        engine.SetTextSize(12);
        engine.DrawText(20, 40, "TGT" + std::to_string(p));
    }
}

// expected has one entry per target page naming the source page that must appear there. Every
// source page is checked against it, so a 0 demands that no source text appears on that page.
struct CycleCase {
    const char* name;
    int sourcePages, targetPages;
    bool allpage;
    const char* range;
    std::vector<int> expected;  // source page on each target page, 0 for none
    int selection = 0;          // 1 odd target pages only, 2 the target pages of the range
};

// Source pages are used in turn and wrap around: three source pages on seven targets give
// 1,2,3,1,2,3,1. With a range, only the listed pages enter the cycle, so "2,3" alternates.
// Odd-only leaves even targets bare. With Pageno, the range "2" also selects target page 2, so
// only that page is stamped.
TEST(PdfWatermark, SourcePagesCycleOverTheTargetPages) {
    const CycleCase cases[] = {
        {"one page on ten", 1, 10, true, "", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"three on seven", 3, 7, true, "", {1, 2, 3, 1, 2, 3, 1}},
        {"two and three of five", 5, 4, false, "2,3", {2, 3, 2, 3}},
        {"page two on odd pages", 3, 5, false, "2", {2, 0, 2, 0, 2}, 1},
        {"the range names both lists", 3, 5, false, "2", {0, 2, 0, 0, 0}, 2},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        pdf::TVellix engine;
        TargetPages(engine, c.targetPages);
        PdfWatermark item;
        item.pdfsteam = Base64(TextPdf(c.sourcePages, "SRC"));
        item.allpage = c.allpage;
        item.pagerange = QString::fromLatin1(c.range);
        item.pageonlyodd = c.selection == 1;
        item.Pageno = c.selection == 2;
        QString error;
        QStringList warnings;
        TDrawContext context;
        // Warnings reach the caller through the context's pointer; this test collects them but
        // never inspects them.
        context.warnings = &warnings;
        ASSERT_TRUE(item.Draw(engine, context, error)) << error.toStdString();
        EXPECT_EQ(engine.PageCount(), c.targetPages);
        // A DocumentCount of 1 after Draw shows that the source document opened during drawing was
        // closed again.
        EXPECT_EQ(engine.DocumentCount(), 1) << "the source is closed";
        const std::string path = Folder() + "/stamped.pdf";
        ASSERT_EQ(engine.SaveToFile(path), 1);
        // Each stamped file must pass the qpdf check before its text is read back.
        test::ExpectQpdfClean(path);
        for (int p = 1; p <= c.targetPages; ++p) {
            const std::string text = PageText(path, p);
            // The target's own text must be present on every page, whatever was stamped over it.
            EXPECT_NE(text.find("TGT" + std::to_string(p)), std::string::npos) << p << text;
            for (int s = 1; s <= c.sourcePages; ++s) {
                const bool wanted = c.expected[static_cast<std::size_t>(p - 1)] == s;
                EXPECT_EQ(text.find("SRC" + std::to_string(s)) != std::string::npos, wanted)
                    << "target page " << p << ", source page " << s << ": " << text;
            }
        }
    }
}

struct FailCase {
    const char* name;
    std::function<void(PdfWatermark&)> set;
    const char* message;
};

// Each failure must return false with a message containing the case's phrase. It must also leave
// the target's document count and page count unchanged, and, except in one case, its saved bytes.
TEST(PdfWatermark, FailuresLeaveTheTargetAlone) {
    const std::string source = TextPdf(3, "SRC");
    const FailCase cases[] = {
        {"no PDF", [](PdfWatermark& w) { w.pdfsteam.clear(); }, "holds no PDF"},
        {"not Base64", [](PdfWatermark& w) { w.pdfsteam = QStringLiteral("%%%"); }, "Base64"},
        {"not a PDF", [](PdfWatermark& w) { w.pdfsteam = Base64("just some text"); },
         "cannot be read"},
        {"page named twice",
         [](PdfWatermark& w) {
             w.allpage = false;
             w.pagerange = QStringLiteral("1,1");
         },
         "twice"},
        {"empty range",
         [](PdfWatermark& w) {
             w.allpage = false;
             w.pagerange.clear();
         },
         "range is empty"},
        {"no page of the source",
         [](PdfWatermark& w) {
             w.allpage = false;
             w.pagerange = QStringLiteral("9");
         },
         "names no page"},
        {"wrong password",
         [](PdfWatermark& w) {
             w.pdfsteam = Base64(TextPdf(3, "SRC", true));
             w.pdfpassword = QStringLiteral("wrong");
         },
         "password"},
        {"password missing", [](PdfWatermark& w) { w.pdfsteam = Base64(TextPdf(3, "SRC", true)); },
         "password"},
        {"source page without a usable box",
         [](PdfWatermark& w) {
             // Builds a two-page source whose second page has a zero-size crop box. The item's
             // page selection is left at its default.
             pdf::TVellix maker;
             maker.NewPage();
             maker.SelectPage(2);
             maker.pages().selectedPage()->SetValue(
                 "CropBox", maker.document().structure().NewArray({0, 0, 0, 0}));
             w.pdfsteam = Base64(maker.SaveToString());
         },
         "no usable page box"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        pdf::TVellix engine;
        TargetPages(engine, 2);
        // Flushing before the snapshot writes pending page content into the document. The
        // comparison after Draw then shows only changes made by the watermark.
        engine.pages().FlushContent();
        const std::string before = engine.document().SaveToString().value();
        PdfWatermark item;
        item.pdfsteam = Base64(source);
        c.set(item);
        QString error;
        EXPECT_FALSE(item.Draw(engine, TDrawContext(), error));
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error.toStdString();
        EXPECT_EQ(engine.DocumentCount(), 1);
        EXPECT_EQ(engine.PageCount(), 2);
        // This case is exempt from the byte comparison; its message, document count and page count
        // are still checked.
        if (std::string_view(c.name) != "source page without a usable box") {
            EXPECT_EQ(engine.document().SaveToString().value(), before)
                << "nothing of the source reached the target";
        }
    }
}

// A source encrypted with a user password opens when pdfpassword supplies that password. With the
// range "2", source page 2 repeats on all three target pages and source page 1 appears on none.
TEST(PdfWatermark, EncryptedSourceOpensWithItsPassword) {
    pdf::TVellix engine;
    TargetPages(engine, 3);
    PdfWatermark item;
    item.pdfsteam = Base64(TextPdf(3, "LOCKED", true));
    item.pdfpassword = QStringLiteral("user");
    item.allpage = false;
    item.pagerange = QStringLiteral("2");
    QString error;
    ASSERT_TRUE(item.Draw(engine, TDrawContext(), error)) << error.toStdString();
    const std::string path = Folder() + "/stamped.pdf";
    ASSERT_EQ(engine.SaveToFile(path), 1);
    test::ExpectQpdfClean(path);
    for (int p = 1; p <= 3; ++p) {
        const std::string text = PageText(path, p);
        EXPECT_NE(text.find("LOCKED2"), std::string::npos) << text;
        EXPECT_EQ(text.find("LOCKED1"), std::string::npos) << text;
    }
}

// A source with form fields (asking viewers to draw them), document scripts and actions: only its
// page's look is stamped, so none of that reaches the target, and a date stamp drawn afterwards
// still gets its fields' appearances.
TEST(PdfWatermark, OnlyThePagesLookComesAcross) {
    // Each of the three source pages gets a form field as well as its text, giving the source an
    // AcroForm with a field per page.
    pdf::TVellix maker;
    maker.SetOrigin(1);
    maker.AddStandardFont(4);
    for (int p = 1; p <= 3; ++p) {
        if (p > 1) maker.NewPage();
        maker.SetTextSize(30);
        maker.DrawText(100, 300, "SRC" + std::to_string(p));
        const int field = maker.NewFormField("source" + std::to_string(p), 1);
        ASSERT_GT(field, 0);
        ASSERT_EQ(maker.SetFormFieldBounds(field, 10, 10, 100, 20), 1);
    }
    pdf::TPDFDictionary* sourceForm = maker.document().Catalog()->GetDictionary("AcroForm");
    ASSERT_NE(sourceForm, nullptr);
    sourceForm->SetValue("NeedAppearances", maker.document().structure().NewBoolean(true));
    ASSERT_EQ(maker.SetDocumentJavaScript("source", "app.alert('source');"), 1);
    ASSERT_EQ(maker.SetDocumentActionJavaScript("WP", "app.alert('print');"), 1);
    ASSERT_EQ(maker.SetOpenActionJavaScript("app.alert('open');"), 1);

    pdf::TVellix engine;
    TargetPages(engine, 3);
    PdfWatermark stamp;
    stamp.pdfsteam = Base64(maker.SaveToString());
    stamp.allpage = false;
    stamp.pagerange = QStringLiteral("2");
    QString error;
    ASSERT_TRUE(stamp.Draw(engine, TDrawContext(), error)) << error.toStdString();
    // After the stamp, the target holds no form fields, no document script, no print action and no
    // open action from the source.
    EXPECT_EQ(engine.FormFieldCount(), 0);
    EXPECT_EQ(engine.GetDocumentJavaScript("source"), "");
    EXPECT_EQ(engine.GetDocumentActionJavaScript("WP"), "");
    EXPECT_EQ(engine.GetOpenActionJavaScript(), "");

    // Drawing a live date watermark afterwards leaves three form fields in the target. The checks
    // below require NeedAppearances to be false and every field to carry an AP entry, so the
    // source's true flag did not carry over.
    TliveWatermark date;
    ASSERT_TRUE(date.Draw(engine, TDrawContext(), error)) << error.toStdString();
    EXPECT_EQ(engine.FormFieldCount(), 3);
    pdf::TPDFDictionary* form = engine.document().Catalog()->GetDictionary("AcroForm");
    ASSERT_NE(form, nullptr);
    const pdf::TPDFObject* need = form->GetValue("NeedAppearances");
    ASSERT_TRUE(need && need->kind() == pdf::Kind::Boolean);
    EXPECT_FALSE(static_cast<const pdf::TPDFBoolean*>(need)->value) << "appearances are drawn";
    pdf::TPDFArray* fields = form->GetArray("Fields");
    ASSERT_NE(fields, nullptr);
    // Each Fields entry is resolved before it is read; T, the field's name, is printed when a
    // field lacks AP.
    for (std::size_t i = 0; i < fields->Count(); ++i) {
        const pdf::TPDFDictionary* field = pdf::AsDictionary(fields->ResolvedItem(i));
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->Has("AP")) << field->GetText("T");
    }
    const std::string path = Folder() + "/stamped.pdf";
    ASSERT_EQ(engine.SaveToFile(path), 1);
    test::ExpectQpdfClean(path);
    // Target page 1 shows source page 2, the only page the range selects.
    EXPECT_NE(PageText(path, 1).find("SRC2"), std::string::npos);
}

// A PDF watermark written by ToBytes and read by LoadFromBytes keeps its Base64 source, password,
// layout, width and MarkGuid. The bytes must open its element with the entry's name and a curPage
// of 1.
TEST(PdfWatermark, FileKeepsTheSourceAndPassword) {
    TWatermarkList list;
    auto entry = std::make_unique<TWaterMark>(QStringLiteral("page"), TWatermarkKind::Pdf);
    auto& item = static_cast<PdfWatermark&>(*entry->item);
    item.pdfsteam = Base64(TextPdf(1, "X"));
    item.pdfpassword = QStringLiteral("pw");
    item.Layout = TWatermarkItem::wm_origin;
    item.pdfWidth = 120;
    // The guid is copied now so that the item read back can be compared with it.
    const QString guid = item.MarkGuid;
    list.Append(std::move(entry));
    QByteArray bytes;
    ASSERT_TRUE(list.ToBytes(bytes));
    EXPECT_TRUE(bytes.contains("<PDFWM Name=\"page\"><curPage>1</curPage>"));
    TWatermarkList read;
    ASSERT_TRUE(read.LoadFromBytes(bytes).ok);
    ASSERT_EQ(read.Count(), 1);
    auto* back = dynamic_cast<PdfWatermark*>(read.entries[0]->item.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pdfsteam, item.pdfsteam);
    EXPECT_EQ(back->pdfpassword, QStringLiteral("pw"));
    EXPECT_EQ(back->Layout, TWatermarkItem::wm_origin);
    EXPECT_EQ(back->pdfWidth, 120);
    EXPECT_EQ(back->MarkGuid, guid);
}

// The drawing lines by layout and page rotation, computed by hand: a 400 x 600 page with margins
// of 20 (area (20, 20)-(380, 580), top-left origin) and a 200 x 100 source page.
TEST(PdfWatermark, PlacementMatricesTable) {
    // Each case gives the two cm lines expected before the 0.1 scaling, so the scale values are
    // ten times the real scale. For stretch, 360 / 200 = 1.8 and 560 / 100 = 5.6 give 18 and 56.
    // For fit, the scale is 1.8 both ways, and the 180-high box centred in 560 leaves 190 above,
    // so its bottom is at 390, which is PDF y 600 - 390 = 210. For three quarters, 560 / 200 = 2.8
    // and 360 / 100 = 3.6 give 28 and 36.
    struct Case {
        const char* name;
        TWatermarkItem::Twmlayout layout;
        int rotate;
        const char* lines;
    } cases[] = {
        // The area itself: 360 / 200 and 560 / 100, times ten.
        {"stretch", TWatermarkItem::wm_strech, 0, "1 0 0 1  20 20 cm\n18 0 0 56 0 0 cm\n"},
        // Fitted to the width: 360 x 180, centred at y 210..390 (bottom 600 - 390).
        {"fit", TWatermarkItem::wm_fit, 0, "1 0 0 1  20 210 cm\n18 0 0 18 0 0 cm\n"},
        // Turned page: the 100 x 200 box fits 280 x 560 at x 60..340; drawn from (340, 580).
        {"fit, quarter turn", TWatermarkItem::wm_fit, 90,
         "0 1 -1 0  340 20 cm\n28 0 0 28 0 0 cm\n"},
        {"stretch, half turn", TWatermarkItem::wm_strech, 180,
         "-1 0 0 -1  380 580 cm\n18 0 0 56 0 0 cm\n"},
        {"stretch, three quarters", TWatermarkItem::wm_strech, 270,
         "0 -1 1 0  20 580 cm\n28 0 0 36 0 0 cm\n"},
    };
    pdf::TVellix source;
    source.SetPageDimensions(200, 100);
    const std::string sourcePdf = source.SaveToString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pdf::TVellix engine;
        engine.SetPageDimensions(400, 600);
        if (c.rotate) engine.RotatePage(c.rotate);
        PdfWatermark item;
        item.pdfsteam = Base64(sourcePdf);
        item.Layout = c.layout;
        // Margins of 20 on all four sides leave an area of 360 by 560 on the 400 by 600 page.
        item.marTop = item.marLeft = item.marRight = item.marBottom = 20;
        QString error;
        ASSERT_TRUE(item.Draw(engine, TDrawContext(), error)) << error.toStdString();
        engine.SelectPage(1);
        // Flushing writes the pending drawing into the page's Contents before those streams are
        // read and decoded.
        engine.pages().FlushContent();
        std::string content;
        pdf::TPDFArray* streams = pdf::AsArray(engine.pages().selectedPage()->GetValue("Contents"));
        for (std::size_t i = 0; streams && i < streams->Count(); ++i)
            content += pdf::AsStream(streams->ResolvedItem(i))->DecodedData().value_or("");
        // The leading newline pins the expected lines to the start of a content line, and the
        // match also requires the 0.1 scale and an XObject name beginning VLXRXO right after them.
        EXPECT_NE(content.find(std::string("\n") + c.lines + "0.1 0 0 0.1 0 0 cm\n/VLXRXO"),
                  std::string::npos)
            << content;
    }
}

// Dark pixels inside and outside a rectangle of a raster (top-left origin).
std::pair<double, long> DarkShare(const test::Raster& r, int left, int top, int right, int bottom) {
    // Samples are three bytes per pixel, row by row, and a pixel counts as dark when its first two
    // channels are below 100. Returns the dark share of the rectangle's area, 0 for an empty
    // rectangle, and the raw count of dark pixels outside it.
    long inside = 0, area = 0, outside = 0;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * r.width + x) * 3;
            const bool dark = r.samples[at] < 100 && r.samples[at + 1] < 100;
            const bool in = x >= left && x < right && y >= top && y < bottom;
            if (in) ++area;
            if (dark) ++(in ? inside : outside);
        }
    }
    return {area ? static_cast<double>(inside) / static_cast<double>(area) : 0, outside};
}

// A source page painted black all over its box; the stamp's cell by layout, anchor and page
// rotation, computed by hand (golden boxes, top-left origin on the displayed page).
TEST(PdfWatermark, MupdfShowsTheStampInItsCell) {
    // With pdfWidth 100 and pdfheight 50, the origin layout gives a 100 x 50 cell. At bottom right
    // that cell runs from 380 - 100 = 280 to 380 and from 580 - 50 = 530 to 580. For fit on the
    // turned page, 560 / 200 = 2.8 gives a height of 280, and centring it in 360 leaves 40, so y
    // runs from 60 to 340.
    struct Case {
        const char* name;
        TWatermarkItem::Twmlayout layout;
        TWatermarkItem::TwmPosition position;
        int rotate;  // target page rotation
        std::array<int, 4> cell;
    } cases[] = {
        // 400 x 600 page, margins 20: area (20, 20)-(380, 580); source 200 x 100.
        {"fit", TWatermarkItem::wm_fit, TWatermarkItem::WM_MM, 0, {20, 210, 380, 390}},
        {"stretch", TWatermarkItem::wm_strech, TWatermarkItem::WM_MM, 0, {20, 20, 380, 580}},
        {"origin bottom right",
         TWatermarkItem::wm_origin,
         TWatermarkItem::WM_RB,
         0,
         {280, 530, 380, 580}},
        {"origin top left", TWatermarkItem::wm_origin, TWatermarkItem::WM_LT, 0, {20, 20, 120, 70}},
        // Displayed 600 x 400: area (20, 20)-(580, 380); top left as displayed.
        {"origin top left, page turned",
         TWatermarkItem::wm_origin,
         TWatermarkItem::WM_LT,
         90,
         {20, 20, 120, 70}},
        {"fit, page turned", TWatermarkItem::wm_fit, TWatermarkItem::WM_MM, 90, {20, 60, 580, 340}},
    };
    pdf::TVellix source;
    source.SetPageDimensions(200, 100);
    // The source page is filled black over its whole 200 x 100 box, so the rendered cell should be
    // solid dark.
    source.pages().painter().AppendLine("0 0 0 rg 0 0 200 100 re f");
    const std::string sourcePdf = source.SaveToString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pdf::TVellix engine;
        engine.SetPageDimensions(400, 600);
        if (c.rotate) engine.RotatePage(c.rotate);
        PdfWatermark item;
        item.pdfsteam = Base64(sourcePdf);
        item.Layout = c.layout;
        item.position = c.position;
        item.pdfWidth = 100;
        item.pdfheight = 50;
        item.marTop = item.marLeft = item.marRight = item.marBottom = 20;
        QString error;
        ASSERT_TRUE(item.Draw(engine, TDrawContext(), error)) << error.toStdString();
        const std::string folder = Folder();
        const std::string path = folder + "/stamped.pdf";
        ASSERT_EQ(engine.SaveToFile(path), 1);
        test::ExpectQpdfClean(path);
        std::string log;
        const test::Raster page = test::RenderFirstPageMupdf(path, folder, log);
        ASSERT_FALSE(page.empty()) << log;
        const auto [share, outside] = DarkShare(page, c.cell[0], c.cell[1], c.cell[2], c.cell[3]);
        // At least 97% of the cell must be dark. Dark pixels outside it may number at most twice
        // the page's width plus height, a margin for pixels along the cell's edges.
        EXPECT_GE(share, 0.97) << "the cell is covered";
        EXPECT_LE(outside, 2 * (page.width + page.height)) << "nothing beyond its edges";
    }
}

}  // namespace
}  // namespace picadex
