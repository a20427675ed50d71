// Links over watermarks: where page links go, what is left out and told, and links over text
// watermarks checked against where poppler finds the text.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <limits>
#include <regex>

#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_tools.h"
#include "watermark/image_watermark.h"
#include "watermark/placeholders.h"
#include "watermark/shape_watermark.h"
#include "watermark/text_watermark.h"
#include "watermark/watermark_link.h"
#include "watermark/watermark_list.h"

namespace picadex {
namespace {

using pdf::TVellix;
namespace test = pdf::test;

// One link annotation as read back from the page.
struct TReadLink {
    // Short form of the action compared by the tests; a kind it does not know leaves it empty, yet
    // the link is still listed.
    std::string action;  // "web x", "page 3", "file b.pdf 2 new"
    // The Rect as stored on the page, in PDF coordinates measured up from the bottom.
    std::array<double, 4> rect{};
    // True when the third Border entry, the border width, is 1.
    bool border = false;
};

// Reads each annotation on the page and keeps those with an A action; GoTo targets are turned back
// into page numbers by comparing the destination's page object with each page's dictionary, and
// GoToR by the zero-based page number plus the NewWindow flag.
std::vector<TReadLink> Links(TVellix& engine, int page) {
    std::vector<TReadLink> links;
    pdf::TPDFDictionary* dictionary = engine.pages().FindPage(page);
    pdf::TPDFArray* annotations = dictionary ? dictionary->GetArray("Annots") : nullptr;
    for (std::size_t i = 0; annotations && i < annotations->Count(); ++i) {
        pdf::TPDFDictionary* link = pdf::AsDictionary(annotations->ResolvedItem(i));
        pdf::TPDFDictionary* action = link ? link->GetDictionary("A") : nullptr;
        if (!action) continue;
        TReadLink read;
        pdf::TPDFArray* rect = link->GetArray("Rect");
        for (std::size_t k = 0; rect && k < 4; ++k)
            read.rect[k] = pdf::AsNumeric(rect->Item(k))->value;
        // Every link the code under test writes is expected to have a Border array; a link without
        // one would fail here.
        read.border = pdf::AsNumeric(link->GetArray("Border")->Item(2))->value == 1;
        const std::string kind = action->GetText("S");
        pdf::TPDFArray* destination = action->GetArray("D");
        if (kind == "URI") {
            read.action = "web " + action->GetText("URI");
        } else if (kind == "GoTo") {
            pdf::TPDFObject* target = destination->ResolvedItem(0);
            for (int n = 1; n <= engine.PageCount(); ++n)
                if (engine.pages().FindPage(n) == target) read.action = "page " + std::to_string(n);
        } else if (kind == "GoToR") {
            read.action = "file " + action->GetText("F") + " " +
                          std::to_string(pdf::AsNumeric(destination->Item(0))->AsInt32()) +
                          (action->GetValue("NewWindow")->GetText() == "true" ? " new" : " same");
        }
        links.push_back(read);
    }
    return links;
}

std::string Actions(TVellix& engine, int page) {
    std::string all;
    for (const TReadLink& link : Links(engine, page))
        all += (all.empty() ? "" : ", ") + link.action;
    return all;
}

// The document already has one page, so that page is sized first and count - 1 more are added, all
// 600 by 800 points.
void Pages(TVellix& engine, int count) {
    engine.SetPageDimensions(600, 800);
    for (int i = 1; i < count; ++i) {
        engine.NewPage();
        engine.SetPageDimensions(600, 800);
    }
}

// Targets in a 10-page document: with lp_none, page 3 gives 3, a negative page counts from the end
// (-1 gives 10, -10 gives 1), and 0, -11 or 12 are clamped to 1 or 10; lp_next and lp_pre move by
// the count from the current page (5 + 2 = 7, 5 - 3 = 2), clamped at the ends; lp_last always
// gives 10; counts of INT_MAX or INT_MIN still clamp to 1 or 10.
TEST(WatermarkLink, TargetPageTable) {
    const struct {
        TWatermarkItem::TlinkPageMethod method;
        int page, count;  // LinkPage, linkPageCount
        int current;
        int target;  // in a 10-page document
    } cases[] = {
        {TWatermarkItem::lp_none, 3, 1, 5, 3},        {TWatermarkItem::lp_none, -1, 1, 5, 10},
        {TWatermarkItem::lp_none, -10, 1, 5, 1},      {TWatermarkItem::lp_none, -11, 1, 5, 1},
        {TWatermarkItem::lp_none, 12, 1, 5, 10},      {TWatermarkItem::lp_none, 0, 1, 5, 1},
        {TWatermarkItem::lp_next, 1, 2, 5, 7},        {TWatermarkItem::lp_next, 1, 1, 10, 10},
        {TWatermarkItem::lp_pre, 1, 1, 1, 1},         {TWatermarkItem::lp_pre, 1, 3, 5, 2},
        {TWatermarkItem::lp_last, 4, 1, 2, 10},       {TWatermarkItem::lp_next, 1, INT_MAX, 10, 10},
        {TWatermarkItem::lp_pre, 1, INT_MIN, 10, 10}, {TWatermarkItem::lp_pre, 1, INT_MAX, 10, 1},
    };
    for (const auto& c : cases) {
        TWatermarkLink link;
        link.pageMethod = c.method;
        link.page = c.page;
        link.pageCount = c.count;
        EXPECT_EQ(LinkTargetPage(link, c.current, 10), c.target)
            << c.method << " " << c.page << " " << c.count << " from " << c.current;
    }
}

// Each case starts from a link with add on and a web address, then changes it; page is where the
// links go, with a negative page standing for a box that cannot be written, drawn on page 1.
TEST(WatermarkLink, WhatIsAddedAndWhatIsTold) {
    const struct {
        const char* name;
        std::function<void(TWatermarkLink&)> set;
        int page;  // where the links go, in a 3-page document
        std::string actions;
        std::string warning;  // empty: none
    } cases[] = {
        {"off", [](TWatermarkLink& l) { l.add = false; }, 1, "", ""},
        {"web by default", [](TWatermarkLink&) {}, 1, "web https://example.org/a?b=\xC3\xA9", ""},
        {"every kind at once",
         [](TWatermarkLink& l) {
             l.isPage = true;
             l.isFile = true;
             l.file = QStringLiteral("other file.pdf");
             // Page 4 shows up as 3 in the action because a link into another file stores a
             // zero-based page number.
             l.filePage = 4;
             l.openNew = false;
         },
         2, "web https://example.org/a?b=\xC3\xA9, page 1, file other file.pdf 3 same", ""},
        {"next page",
         [](TWatermarkLink& l) {
             l.isWeb = false;
             l.isPage = true;
             l.pageMethod = TWatermarkItem::lp_next;
         },
         2, "page 3", ""},
        {"next after the last page",
         [](TWatermarkLink& l) {
             l.isWeb = false;
             l.isPage = true;
             l.pageMethod = TWatermarkItem::lp_next;
         },
         3, "page 3", ""},
        {"a page beyond the end",
         [](TWatermarkLink& l) {
             l.isPage = true;
             // Page 9 of a 3-page document is clamped to the last page.
             l.page = 9;
         },
         1, "web https://example.org/a?b=\xC3\xA9, page 3", ""},
        {"no web address", [](TWatermarkLink& l) { l.web.clear(); }, 1, "",
         "the web link has no address and is left out"},
        {"file page 0",
         [](TWatermarkLink& l) {
             l.isWeb = false;
             l.isFile = true;
             l.file = QStringLiteral("b.pdf");
             l.filePage = 0;
         },
         1, "", "the link to page 0 of \"b.pdf\" is left out: pages are numbered from 1"},
        {"no file name",
         [](TWatermarkLink& l) {
             l.isWeb = false;
             l.isFile = true;
         },
         1, "", "the file link has no file name and is left out"},
        {"a box that cannot be written", [](TWatermarkLink&) {}, -1, "",
         "page 1: the web link could not be added"},
    };
    for (const auto& c : cases) {
        TVellix engine;
        Pages(engine, 3);
        TWatermarkLink link;
        link.add = true;
        // The accented character is expected back as raw UTF-8 bytes in the URI, not
        // percent-encoded.
        link.web = QStringLiteral("https://example.org/a?b=\u00E9");
        c.set(link);
        const int page = c.page > 0 ? c.page : 1;
        engine.SelectPage(page);
        TLinkBox box{10, 20, 110, 35};
        // An infinite right edge cannot be written as a PDF number, so the link is dropped with a
        // warning naming the page and kind.
        if (c.page < 0) box.right = std::numeric_limits<double>::infinity();
        QStringList warnings;
        AddWatermarkLinks(engine, link, box, page, &warnings);
        EXPECT_EQ(Actions(engine, page), c.actions) << c.name;
        if (c.warning.empty()) {
            EXPECT_TRUE(warnings.isEmpty()) << c.name << ": " << warnings.join('\n').toStdString();
        } else {
            EXPECT_EQ(warnings, QStringList{QString::fromStdString(c.warning)}) << c.name;
        }
    }
}

TEST(WatermarkLink, CornersAreOrderedAndTheOriginKept) {
    TVellix engine;
    Pages(engine, 1);
    engine.SetOrigin(0);
    TWatermarkLink link;
    link.add = true;
    link.web = QStringLiteral("x");
    link.border = true;
    // The corners are passed swapped and with no warning list; the link orders them and leaves the
    // origin set before the call.
    AddWatermarkLinks(engine, link, TLinkBox{110, 35, 10, 20}, 1, nullptr);
    EXPECT_EQ(engine.GetOrigin(), 0);
    const std::vector<TReadLink> links = Links(engine, 1);
    ASSERT_EQ(links.size(), 1u);
    // 10..110 across, 20..35 down from the top of an 800-point page: the top edge second.
    EXPECT_EQ(links[0].rect, (std::array<double, 4>{10, 780, 110, 765}));
    EXPECT_TRUE(links[0].border);
}

// A fixed moment for placeholder expansion, so the drawn output does not depend on when the test
// runs.
TExpansionEnvironment Fixed() {
    TExpansionEnvironment environment;
    environment.now = QDateTime(QDate(2026, 12, 10), QTime(12, 0));
    return environment;
}

// Builds one text entry with a web link on, lets the caller change it, then applies the list to
// the selected pages of the engine.
TWatermarkApply ApplyOne(TVellix& engine, const std::function<void(TextWatermark&)>& set) {
    TWatermarkList list;
    auto entry = std::make_unique<TWaterMark>(QStringLiteral("mark"), TWatermarkKind::Text);
    TextWatermark& text = static_cast<TextWatermark&>(*entry->item);
    text.LinkAdd = true;
    text.LinkWeb = QStringLiteral("https://example.org/");
    set(text);
    list.Append(std::move(entry));
    return list.Apply(engine, QString(), Fixed());
}

// The box poppler finds around the page's words, from the top-left: xMin, yMin, xMax, yMax.
std::array<double, 4> TextBox(const std::string& pdf) {
    // Runs pdftotext with -bbox writing to standard output; the path is single-quoted for the
    // shell.
    const test::ToolResult run = test::RunTool("pdftotext -bbox '" + pdf + "' -");
    EXPECT_EQ(run.status, 0) << run.output;
    // Starts inverted and widens to the union of all word boxes, so a page with no words leaves
    // the box inverted.
    std::array<double, 4> box{1e9, 1e9, -1e9, -1e9};
    static const std::regex word(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)")re");
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), word);
         it != std::sregex_iterator(); ++it) {
        box[0] = std::min(box[0], std::stod((*it)[1]));
        box[1] = std::min(box[1], std::stod((*it)[2]));
        box[2] = std::max(box[2], std::stod((*it)[3]));
        box[3] = std::max(box[3], std::stod((*it)[4]));
    }
    return box;
}

// Checks the link against where poppler finds the text, for an anchored, a turned, a slanted and a
// stretched placement.
TEST(TextWatermarkLinks, TheLinkCoversTheDrawnText) {
    ASSERT_TRUE(test::HaveTool("pdftotext"));
    const std::string folder = test::TempFolder("TextWatermarkLinks_TheLinkCoversTheDrawnText");
    const struct {
        const char* name;
        std::function<void(TextWatermark&)> set;
    } cases[] = {
        {"anchored bottom right",
         [](TextWatermark& t) {
             t.Position = TWatermarkItem::WM_RB;
             t.marRight = 30;
             t.marBottom = 0.25;
         }},
        {"turned a quarter",
         [](TextWatermark& t) {
             t.Rotation = 90;
             t.Position = TWatermarkItem::WM_LT;
             t.marTop = 40;
             t.marLeft = 40;
         }},
        {"turned 30 degrees", [](TextWatermark& t) { t.Rotation = 30; }},
        {"stretched into a band",
         [](TextWatermark& t) {
             t.Layout = TWatermarkItem::wm_strech;
             t.marTop = 100;
             t.marBottom = 600;
         }},
    };
    for (const auto& c : cases) {
        TVellix engine;
        Pages(engine, 1);
        const TWatermarkApply applied = ApplyOne(engine, [&](TextWatermark& t) {
            t.Text = QStringLiteral("Linked text");
            t.fontsize = 30;
            c.set(t);
        });
        ASSERT_TRUE(applied.ok && applied.warnings.isEmpty())
            << c.name << ": " << applied.warnings.join('\n').toStdString();
        const std::string file = folder + "/out.pdf";
        // SaveToFile reports success as 1.
        ASSERT_EQ(engine.SaveToFile(file), 1);
        const std::vector<TReadLink> links = Links(engine, 1);
        // A text watermark with a shadow off gets exactly one link per page.
        ASSERT_EQ(links.size(), 1u) << c.name;
        // The link from the top-left: left, top, right, bottom.
        const std::array<double, 4> link{links[0].rect[0], 800 - links[0].rect[1], links[0].rect[2],
                                         800 - links[0].rect[3]};
        const std::array<double, 4> text = TextBox(file);
        // It holds the text, and is not much larger than the text's box with its font's
        // ascent and descent.
        for (int k = 0; k < 2; ++k) {
            // k = 0 compares left and right (indices 0 and 2), k = 1 top and bottom (1 and 3).
            const std::size_t lo = static_cast<std::size_t>(k), hi = lo + 2;
            // Each side may fall short of the text by at most one point.
            EXPECT_LE(link[lo], text[lo] + 1) << c.name << " " << k;
            EXPECT_GE(link[hi], text[hi] - 1) << c.name << " " << k;
            const double slack = (link[hi] - link[lo]) - (text[hi] - text[lo]);
            // The extra size beyond the text is limited in proportion to the text: for text 100
            // points wide the link may be up to 146 points wide.
            EXPECT_LT(slack, 0.35 * (text[hi] - text[lo]) + 12) << c.name << " " << k;
        }
    }
}

TEST(TextWatermarkLinks, SelectedPagesOnlyAndNoneForTheShadow) {
    TVellix engine;
    Pages(engine, 4);
    const TWatermarkApply applied = ApplyOne(engine, [](TextWatermark& t) {
        // Only pages 2 and 3 get the watermark, and the link goes to the page before each: 2 to 1,
        // 3 to 2.
        t.PageNo = true;
        t.PageRange = QStringLiteral("2-3");
        // The shadow is drawn as well, yet each page still carries a single set of links.
        t.Shadowuse = true;
        t.LinkIsPage = true;
        t.linkPageMethod = TWatermarkItem::lp_pre;
    });
    ASSERT_TRUE(applied.ok) << applied.warnings.join('\n').toStdString();
    EXPECT_TRUE(applied.warnings.isEmpty()) << applied.warnings.join('\n').toStdString();
    EXPECT_EQ(Actions(engine, 1), "");
    EXPECT_EQ(Actions(engine, 2), "web https://example.org/, page 1");
    EXPECT_EQ(Actions(engine, 3), "web https://example.org/, page 2");
    EXPECT_EQ(Actions(engine, 4), "");
}

TEST(TextWatermarkLinks, TilesAreCoveredByOneLinkOverTheCropBox) {
    // Whether tiles are fitted or stretched, and whatever the margins, one link spans the whole
    // crop box.
    for (const bool stretched : {false, true}) {
        TVellix engine;
        Pages(engine, 1);
        engine.SetOrigin(1);
        ASSERT_EQ(engine.SetCropBox(50, 100, 500, 600), 1);
        const TWatermarkApply applied = ApplyOne(engine, [&](TextWatermark& t) {
            t.IsTile = true;
            t.Layout = stretched ? TWatermarkItem::wm_strech : TWatermarkItem::wm_fit;
            t.marRight = 0.5;
            t.marBottom = 0.5;
        });
        ASSERT_TRUE(applied.ok) << applied.warnings.join('\n').toStdString();
        const std::vector<TReadLink> links = Links(engine, 1);
        ASSERT_EQ(links.size(), 1u) << stretched;
        // Left 50 to right 550 and bottom 100 to top 700: the crop box at 50, 100 of 500 by 600.
        EXPECT_EQ(links[0].rect, (std::array<double, 4>{50, 700, 550, 100})) << stretched;
    }
}

TEST(TextWatermarkLinks, NothingDrawnNoLink) {
    TVellix engine;
    Pages(engine, 1);
    // Empty text draws nothing, so no link is added and no failure reported.
    const TWatermarkApply applied = ApplyOne(engine, [](TextWatermark& t) { t.Text.clear(); });
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(Actions(engine, 1), "");
}

}  // namespace
}  // namespace picadex

namespace picadex {
namespace {

// A 40 by 20 picture with an alpha channel, as the watermark file holds it.
QString PictureBase64() {
    // Uses ImageMagick to make a 40 by 20 PNG filled half-transparent red with an alpha channel,
    // then reads it back as Base64, the way the item stores its picture.
    const std::string path = test::TempFolder("ImageAndShapeLinks") + "/logo.png";
    const test::ToolResult made = test::RunTool(
        "convert -size 40x20 xc:none -fill 'rgba(255,0,0,0.5)' -draw 'rectangle "
        "0,0 39,19' PNG32:'" +
        path + "'");
    EXPECT_EQ(made.status, 0) << made.output;
    return QString::fromLatin1(QByteArray::fromStdString(test::ReadFile(path)).toBase64());
}

struct TItemLinkCase {
    const char* name;
    TWatermarkKind kind;
    std::function<void(TWatermarkItem&)> set;
    std::array<double, 4> expected;  // left, top, right, bottom from the page's top-left
};

// Pictures and shapes carry their link over what they drew, wherever it went.
TEST(ImageAndShapeLinks, EachLinkCoversItsDrawnItem) {
    // One picture is made once and shared by every image case.
    const QString picture = PictureBase64();
    // Each image case starts at its own 120 by 60 size, top-left with 40-point margins and a web
    // link, so "at its size" spans 40..160 across and 40..100 down; a quarter turn swaps width and
    // height, and stretching fills the page inside the margins, 40..560 by 40..760.
    const auto image = [&](std::function<void(TImageWatermark&)> more) {
        return [=](TWatermarkItem& item) {
            auto& i = static_cast<TImageWatermark&>(item);
            i.ImageSteam = picture;
            i.Layout = TWatermarkItem::wm_origin;
            i.imagewidth = 120;
            i.imageheight = 60;
            i.position = TWatermarkItem::WM_LT;
            i.marTop = i.marLeft = i.marRight = i.marBottom = 40;
            i.LinkAdd = true;
            i.LinkWeb = QStringLiteral("https://example.org/");
            more(i);
        };
    };
    // Shape cases set the type, size, anchor and a 3-point line: a 100 by 80 box at the top right
    // with 40-point margins spans 460..560 by 40..120, and a 100 by 100 circle in the middle
    // 250..350 by 350..450.
    const auto shape = [](TShapeWatermark::TshapeType type, int w, int h,
                          TWatermarkItem::TwmPosition at,
                          std::function<void(TShapeWatermark&)> more) {
        return [=](TWatermarkItem& item) {
            auto& s = static_cast<TShapeWatermark&>(item);
            s.Shapetype = type;
            s.ShapeWidth = w;
            s.ShapeHeight = h;
            s.Layout = TWatermarkItem::wm_origin;
            s.position = at;
            s.LineWeight = 3;
            s.LinkAdd = true;
            s.LinkWeb = QStringLiteral("https://example.org/");
            more(s);
        };
    };
    const TItemLinkCase cases[] = {
        {"picture at its size",
         TWatermarkKind::Image,
         image([](TImageWatermark&) {}),
         {40, 40, 160, 100}},
        {"picture turned a quarter",
         TWatermarkKind::Image,
         image([](TImageWatermark& i) { i.Rotation = 90; }),
         {40, 40, 100, 160}},
        {"picture stretched",
         TWatermarkKind::Image,
         image([](TImageWatermark& i) { i.Layout = TWatermarkItem::wm_strech; }),
         {40, 40, 560, 760}},
        {"box",
         TWatermarkKind::Shape,
         shape(TShapeWatermark::st_box, 100, 80, TWatermarkItem::WM_RT,
               [](TShapeWatermark& s) { s.marTop = s.marRight = 40; }),
         {460, 40, 560, 120}},
        {"circle",
         TWatermarkKind::Shape,
         shape(TShapeWatermark::st_circle, 100, 100, TWatermarkItem::WM_MM,
               [](TShapeWatermark&) {}),
         {250, 350, 350, 450}},
        // A level line: its link keeps half the stroke on either side so that it can be hit.
        {"line",
         TWatermarkKind::Shape,
         shape(TShapeWatermark::st_line, 200, 20, TWatermarkItem::WM_MB,
               [](TShapeWatermark& s) { s.marBottom = 40; }),
         {198.5, 748.5, 401.5, 751.5}},
    };
    for (const TItemLinkCase& c : cases) {
        // Names the case in every failure reported inside the loop.
        SCOPED_TRACE(c.name);
        TVellix engine;
        Pages(engine, 1);
        TWatermarkList list;
        auto entry = std::make_unique<TWaterMark>(QStringLiteral("mark"), c.kind);
        c.set(*entry->item);
        list.Append(std::move(entry));
        const TWatermarkApply applied = list.Apply(engine, QString(), Fixed());
        ASSERT_TRUE(applied.ok && applied.warnings.isEmpty())
            << applied.warnings.join('\n').toStdString();
        const std::vector<TReadLink> links = Links(engine, 1);
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0].action, "web https://example.org/");
        // Flips the stored rectangle into top-down coordinates of the 800-point page so it can be
        // compared with the expected box.
        const std::array<double, 4> link{links[0].rect[0], 800 - links[0].rect[1], links[0].rect[2],
                                         800 - links[0].rect[3]};
        for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(link[k], c.expected[k], 0.01) << k;
    }
}

}  // namespace
}  // namespace picadex
