// Text watermarks drawn by the engine: placement on rotated and offset pages, page selection,
// text lists, shadows, tiling, font subsets, and applying a list twice.
#include <gtest/gtest.h>

#include <regex>

#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "watermark/placeholders.h"
#include "watermark/text_watermark.h"
#include "watermark/watermark_list.h"

namespace picadex {
namespace {

using pdf::TVellix;

// The decoded content streams of `page`, in order.
std::vector<std::string> Layers(TVellix& engine, int page) {
    // Selecting the page and flushing first makes pending content appear in the Contents array.
    // Each stream is one layer, and "?" stands for a stream that can't be resolved or decoded.
    engine.SelectPage(page);
    engine.pages().FlushContent();
    std::vector<std::string> layers;
    pdf::TPDFArray* contents = pdf::AsArray(engine.pages().selectedPage()->GetValue("Contents"));
    for (std::size_t i = 0; contents && i < contents->Count(); ++i) {
        pdf::TPDFStream* stream = pdf::AsStream(contents->ResolvedItem(i));
        layers.push_back(stream ? stream->DecodedData().value_or("?") : "?");
    }
    return layers;
}

std::string PageText(TVellix& engine, int page) {
    std::string all;
    for (const std::string& layer : Layers(engine, page)) all += layer + "\n";
    return all;
}

// The (a, b, c, d, x, y) of every rotated text matrix on the page, in drawing order. Each
// rotated text writes its matrix and then the matrix that turns back, both with two spaces.
std::vector<std::array<double, 6>> Placements(TVellix& engine, int page) {
    // The regex needs two spaces before the translation, so it matches only matrices written in
    // that form. Matches are taken in pairs: the first of each pair is kept and the second, the
    // matrix that turns back, is skipped.
    const std::string text = PageText(engine, page);
    static const std::regex line(
        R"(([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+)  ([-\d.]+) ([-\d.]+) cm\n)");
    std::vector<std::array<double, 6>> found;
    bool turningBack = false;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
         it != std::sregex_iterator(); ++it) {
        // Starts false, so the first match flips it to true and is kept; the second flips it back
        // and is skipped. An odd number of matches would shift every later pair.
        turningBack = !turningBack;
        if (!turningBack) continue;
        std::array<double, 6> m{};
        for (int i = 0; i < 6; ++i) m[static_cast<size_t>(i)] = std::stod((*it)[i + 1]);
        found.push_back(m);
    }
    return found;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // Searching again one past the previous start counts overlapping matches; "aaa" holds "aa"
    // twice.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A fixed clock and account name make placeholders expand the same way on every run.
TExpansionEnvironment Fixed() {
    TExpansionEnvironment environment;
    environment.now = QDateTime(QDate(2026, 12, 10), QTime(12, 0));
    environment.accountName = QStringLiteral("ada");
    return environment;
}

std::unique_ptr<TWaterMark> Entry(const char* name,
                                  const std::function<void(TextWatermark&)>& set) {
    auto entry = std::make_unique<TWaterMark>(QString::fromLatin1(name), TWatermarkKind::Text);
    set(static_cast<TextWatermark&>(*entry->item));
    return entry;
}

TWatermarkApply ApplyOne(TVellix& engine, const std::function<void(TextWatermark&)>& set) {
    TWatermarkList list;
    list.Append(Entry("mark", set));
    return list.Apply(engine, QString(), Fixed());
}

// The size is set before the loop and again after each NewPage call, so every one of the count
// pages is 600 by 800.
void Pages(TVellix& engine, int count) {
    engine.SetPageDimensions(600, 800);
    for (int i = 1; i < count; ++i) {
        engine.NewPage();
        engine.SetPageDimensions(600, 800);
    }
}

TEST(TextWatermark, PlacedOnARotatedPageWithAnOffsetCropBox) {
    TVellix engine;
    Pages(engine, 1);
    engine.SetOrigin(1);
    ASSERT_EQ(engine.SetCropBox(50, 100, 500, 600), 1);
    ASSERT_EQ(engine.RotatePage(90), 1);
    const TWatermarkApply applied = ApplyOne(engine, [](TextWatermark& t) {
        t.Text = QStringLiteral("Mark");
        t.fontsize = 20;
        t.Position = TWatermarkItem::WM_LT;
        t.marTop = 10;
    });
    ASSERT_TRUE(applied.ok) << applied.warnings.join('\n').toStdString();
    const auto placed = Placements(engine, 1);
    // Exactly one kept matrix means one rotated text was drawn, with no shadow or tiles.
    ASSERT_EQ(placed.size(), 1u) << PageText(engine, 1);
    // Drawn at 90 degrees so that it reads across the displayed page, its box against the
    // displayed top-left corner 10 points down: on the unrotated page, 10 points right of the
    // crop box's left edge with its baseline the descent (4.5) inside the box's bottom.
    EXPECT_NEAR(placed[0][0], 0, 1e-6);
    // a = 0 and b = 1 is a 90-degree turn, matching the page rotation so the text reads across the
    // displayed page.
    EXPECT_NEAR(placed[0][1], 1, 1e-6);
    // Crop-box left 50, plus the 10-point margin, plus a text box 23 high, minus the 4.5 descent
    // gives the baseline's x. The y of 100 is the crop box's bottom, 800 - 700.
    EXPECT_NEAR(placed[0][4], 50 + 10 + 23 - 4.5, 1e-6);
    EXPECT_NEAR(placed[0][5], 800 - 700, 1e-6);
}

TEST(TextWatermark, NaturalSizeAnchorsAndOpacity) {
    TVellix engine;
    Pages(engine, 1);
    ApplyOne(engine, [](TextWatermark& t) {
        t.Text = QStringLiteral("AAA");
        t.fontsize = -10;  // the size's absolute value counts
        t.Position = TWatermarkItem::WM_RB;
        t.marRight = 20;
        t.marBottom = 0.5;
        t.Opacity = 128;
    });
    const auto placed = Placements(engine, 1);
    ASSERT_EQ(placed.size(), 1u);
    // AAA in Helvetica 10 is 20.01 wide and 11.56 high; the area's right edge is 580 and its
    // bottom 400 from the top.
    EXPECT_NEAR(placed[0][4], 580 - 20, 1e-6);
    EXPECT_NEAR(placed[0][5], 800 - 400 + 2.25, 1e-6);
    const std::string text = PageText(engine, 1);
    // The negative size is written as its absolute value, 10.
    EXPECT_NE(text.find(" 10 Tf"), std::string::npos) << text;
    // Opacity 128 of 255 is 50% transparency.
    EXPECT_NE(engine.SaveToString().find("/ca 0.5"), std::string::npos);
}

TEST(TextWatermark, PageSelection) {
    // "range off" shows that PageRange is ignored unless PageNo is set. When both odd-only and
    // even-only are set, no page is marked.
    const struct {
        const char* name;
        std::function<void(TextWatermark&)> set;
        std::vector<int> pages;
    } cases[] = {
        {"range",
         [](TextWatermark& t) {
             t.PageNo = true;
             t.PageRange = "2,4-";
         },
         {2, 4}},
        {"range off", [](TextWatermark& t) { t.PageRange = "2"; }, {1, 2, 3, 4, 5}},
        {"odd", [](TextWatermark& t) { t.PageOnlyOdd = true; }, {1, 3, 5}},
        {"even", [](TextWatermark& t) { t.PageOnlyEven = true; }, {2, 4}},
        {"both", [](TextWatermark& t) { t.PageOnlyEven = t.PageOnlyOdd = true; }, {}},
        {"last two odd",
         [](TextWatermark& t) {
             t.PageNo = true;
             // Negative numbers count from the end, so -2--1 is the last two pages, 4 and 5, and
             // odd-only leaves 5.
             t.PageRange = "-2--1";
             t.PageOnlyOdd = true;
         },
         {5}},
    };
    for (const auto& c : cases) {
        TVellix engine;
        Pages(engine, 5);
        ApplyOne(engine, [&](TextWatermark& t) {
            t.Text = QStringLiteral("p%PageNumber%/%PageTotal%");
            c.set(t);
        });
        std::vector<int> marked;
        for (int page = 1; page <= 5; ++page) {
            const std::string text = PageText(engine, page);
            if (text.find("Tj") != std::string::npos) {
                marked.push_back(page);
                // Every marked page must show its own number and the total of 5 after placeholders
                // expand.
                EXPECT_NE(text.find("(p" + std::to_string(page) + "/5)Tj"), std::string::npos)
                    << c.name << "\n"
                    << text;
            }
        }
        EXPECT_EQ(marked, c.pages) << c.name;
    }
}

TEST(TextWatermark, TextListGivesEachPageItsLine) {
    TVellix engine;
    Pages(engine, 5);
    // The layer count is taken before Apply so the check at the end can show that page 5 gained a
    // layer.
    const int layersBefore = static_cast<int>(Layers(engine, 5).size());
    ApplyOne(engine, [](TextWatermark& t) {
        t.TextList = true;
        // Both "\r\n" and "\n" split lines, and line i goes to page i. The third line's
        // %PageNumber% expands, while the first line's %Title% is expected to stay as written.
        t.Text = QStringLiteral("one %Title%\r\ntwo\nthree %PageNumber%");
    });
    EXPECT_NE(PageText(engine, 1).find("(one %Title%)Tj"), std::string::npos);
    EXPECT_NE(PageText(engine, 2).find("(two)Tj"), std::string::npos);
    EXPECT_NE(PageText(engine, 3).find("(three 3)Tj"), std::string::npos);
    // Pages without a line get their layer all the same, with nothing drawn in it.
    EXPECT_EQ(Count(PageText(engine, 4), "Tj"), 0);
    EXPECT_GT(static_cast<int>(Layers(engine, 5).size()), layersBefore);
}

TEST(TextWatermark, ShadowIsOffsetAlongItsAngle) {
    TVellix engine;
    Pages(engine, 1);
    ApplyOne(engine, [](TextWatermark& t) {
        t.Text = QStringLiteral("Shade");
        t.Shadowuse = true;
        t.shadowangle = 30;
        t.shadowdistance = 10;
    });
    const auto placed = Placements(engine, 1);
    // Two rotated texts: the shadow and the text itself.
    ASSERT_EQ(placed.size(), 2u);
    // Shadow first, 9 right and 5 down (y grows downwards on the page, upwards in PDF).
    EXPECT_NEAR(placed[0][4] - placed[1][4], 9, 1e-6);
    EXPECT_NEAR(placed[0][5] - placed[1][5], -5, 1e-6);
    const std::string text = PageText(engine, 1);
    EXPECT_NE(text.find("0.5019 0.5019 0.5019 rg"), std::string::npos) << text;
}

TEST(TextWatermark, TilesEdgeToEdgeAndBadCellsDrawNothing) {
    TVellix engine;
    Pages(engine, 1);
    ApplyOne(engine, [](TextWatermark& t) {
        t.Text = QStringLiteral("AAA");
        t.fontsize = 20;
        t.IsTile = true;
        t.Tilew = 0;
        t.Tileh = 0;
    });
    const auto placed = Placements(engine, 1);
    // 40 by 23 cells (rounded) over 600 by 800: 15 columns, 35 rows (the last one hanging out).
    ASSERT_EQ(placed.size(), 15u * 35u);
    EXPECT_NEAR(placed[1][4] - placed[0][4], 40, 1e-6);
    // Placement 15 starts the second row, 23 lower in PDF coordinates where y grows upwards.
    EXPECT_NEAR(placed[0][5] - placed[15][5], 23, 1e-6);

    // "AAA" at 24 points is 48 wide: a gap of -48 leaves the cell no width.
    for (int gap : {-48, -1000}) {
        TVellix other;
        Pages(other, 1);
        const TWatermarkApply applied = ApplyOne(other, [&](TextWatermark& t) {
            t.Text = QStringLiteral("AAA");
            t.IsTile = true;
            t.Tilew = gap;
        });
        EXPECT_TRUE(applied.ok);
        EXPECT_EQ(Placements(other, 1).size(), 0u);
        EXPECT_EQ(applied.warnings.size(), 1) << applied.warnings.join('\n').toStdString();
    }
    // A tiny text would take 120 by 133 tiles: more than a page may hold.
    TVellix dense;
    // At 1 point the cells would number 120 by 133, which is 15960, above the 4096 limit named in
    // the warning.
    Pages(dense, 1);
    const TWatermarkApply applied = ApplyOne(dense, [](TextWatermark& t) {
        t.Text = QStringLiteral(".");
        t.fontsize = 1;
        t.IsTile = true;
    });
    EXPECT_EQ(Placements(dense, 1).size(), 0u);
    ASSERT_EQ(applied.warnings.size(), 1);
    EXPECT_TRUE(applied.warnings[0].contains("4096")) << applied.warnings[0].toStdString();
}

TEST(TextWatermark, StretchFillsTheAreaCentred) {
    TVellix engine;
    Pages(engine, 1);
    ApplyOne(engine, [](TextWatermark& t) {
        t.Text = QStringLiteral("AAA");
        t.fontsize = 10;
        t.Layout = TWatermarkItem::wm_strech;
    });
    const std::string text = PageText(engine, 1);
    // 20.01 by 11.56 stretched to the 600 wide page: 600 / 20.01 = 29.985 times.
    std::smatch match;
    // Reads the font size from the first VLXRF-named font selection in the content.
    ASSERT_TRUE(std::regex_search(text, match, std::regex(R"(/VLXRF\w+ ([\d.]+) Tf)")));
    // Stretched to the 600-point width, the size becomes 10 * 600 / 20.01, about 299.85.
    EXPECT_NEAR(std::stod(match[1]), 10 * 600 / 20.01, 1e-3);
}

TEST(TextWatermark, EmbeddedSubsetHoldsEveryDigitAPageMayNeed) {
    TVellix engine;
    Pages(engine, 2);
    const TWatermarkApply applied = ApplyOne(engine, [](TextWatermark& t) {
        t.StandardFont = 99;
        t.fontname = QStringLiteral("DejaVu Sans");
        // The page number differs from page to page, so the subset must carry all ten digits, not
        // only those drawn on the first page, as well as the Cyrillic letter.
        t.Text = QStringLiteral("Seite %PageNumber:10% \u0416");
    });
    ASSERT_TRUE(applied.ok) << applied.warnings.join('\n').toStdString();
    const pdf::TPDFFont* subset = nullptr;
    for (const auto& font : engine.document().fonts) {
        if (font->kind == pdf::FontKind::Subset) subset = font.get();
    }
    ASSERT_NE(subset, nullptr);
    for (char32_t digit = U'0'; digit <= U'9'; ++digit)
        EXPECT_TRUE(subset->subsetCodes.count(digit)) << static_cast<char>(digit);
    EXPECT_TRUE(subset->subsetCodes.count(U'\u0416'));
}

TEST(TextWatermark, ApplyingTheSameListTwiceDrawsOnce) {
    TVellix engine;
    Pages(engine, 2);
    TWatermarkList list;
    list.Append(Entry("first", [](TextWatermark& t) { t.Text = QStringLiteral("One"); }));
    list.Append(Entry("second", [](TextWatermark& t) { t.Text = QStringLiteral("Two"); }));
    TWatermarkApply applied = list.Apply(engine, QString(), Fixed());
    EXPECT_TRUE(applied.ok);
    EXPECT_EQ(applied.drawn, 2);
    // Kept so the second Apply can be shown to add no layer to page 1.
    const auto layers = Layers(engine, 1).size();
    // Apply stores the entry's MarkGuid under its name as custom information. A later Apply that
    // finds the same name and GUID counts the entry as alreadyThere and draws nothing.
    EXPECT_EQ(engine.GetCustomInformation("first"),
              static_cast<TextWatermark&>(*list.entries[0]->item).MarkGuid.toStdString());

    applied = list.Apply(engine, QString(), Fixed());
    EXPECT_TRUE(applied.ok);
    EXPECT_EQ(applied.drawn, 0);
    EXPECT_EQ(applied.alreadyThere, 2);
    EXPECT_EQ(Layers(engine, 1).size(), layers);
    EXPECT_EQ(Count(PageText(engine, 2), "(One)Tj"), 1);

    // A new name or a new identity draws again.
    list.entries[0]->name = QStringLiteral("renamed");
    static_cast<TextWatermark&>(*list.entries[1]->item).MarkGuid = NewMarkGuid();
    applied = list.Apply(engine, QString(), Fixed());
    EXPECT_EQ(applied.drawn, 2);
    EXPECT_EQ(Count(PageText(engine, 2), "(One)Tj"), 2);
}

TEST(TextWatermark, AFailingEntryDoesNotStopTheOthers) {
    TVellix engine;
    TWatermarkList list;
    // The Pdf entry is given no file, so it is the one that fails. The text entry after it must
    // still be drawn, and the failure makes ok false.
    list.Append(std::make_unique<TWaterMark>(QStringLiteral("stamp"), TWatermarkKind::Pdf));
    list.Append(Entry("text", [](TextWatermark& t) { t.Text = QStringLiteral("Here"); }));
    const TWatermarkApply applied = list.Apply(engine, QString(), Fixed());
    EXPECT_FALSE(applied.ok);
    EXPECT_EQ(applied.drawn, 1);
    EXPECT_TRUE(applied.warnings.join('\n').contains("watermark \"stamp\" was not drawn"))
        << applied.warnings.join('\n').toStdString();
    EXPECT_NE(PageText(engine, 1).find("(Here)Tj"), std::string::npos);
}

TEST(TextWatermark, OffsetsFarBeyondAnyPageAreBroughtIntoRange) {
    TWatermarkList list;
    const TWatermarkLoad load = list.LoadFromBytes(
        "<WaterMarks><TextWM Name=\"wild\"><Text>W</Text><IsTile>1</IsTile>"
        "<Tilew>2147483647</Tilew><Tileh>-2147483648</Tileh><Shadowuse>1</Shadowuse>"
        "<shadowdistance>999999999999.5</shadowdistance><marLeft>1e300</marLeft><marTop>-1e300</"
        "marTop>"
        "</TextWM></WaterMarks>");
    ASSERT_EQ(list.Count(), 1) << load.warnings.join('\n').toStdString();
    const QString told = load.warnings.join('\n');
    // Each warning names the field and the value as read.
    for (const char* name : {"Tilew 2147483647", "Tileh -2147483648", "shadowdistance"})
        EXPECT_TRUE(told.contains(QLatin1String(name))) << name << ": " << told.toStdString();
    const auto& text = static_cast<const TextWatermark&>(*list.entries[0]->item);
    // Tile gaps and shadow distance are clamped to ±200000, far beyond any page.
    EXPECT_EQ(text.Tilew, 200000);
    EXPECT_EQ(text.Tileh, -200000);
    EXPECT_EQ(text.shadowdistance, 200000);

    // Drawing what was read must not overflow (the sanitizers watch); the tiles find no room.
    TVellix engine;
    Pages(engine, 1);
    // Drawing what was read must give ok with no overflow, even though the clamped tile gaps leave
    // no room for any tile.
    const TWatermarkApply applied = list.Apply(engine, QString(), Fixed());
    EXPECT_TRUE(applied.ok) << applied.warnings.join('\n').toStdString();
}

TEST(TextWatermark, BackgroundLayerGoesFirst) {
    TVellix engine;
    // Existing page content, so there is something for the background layer to go in front of.
    engine.DrawBox(10, 10, 50, 50, 1);
    ApplyOne(engine, [](TextWatermark& t) {
        t.Text = QStringLiteral("Behind");
        t.IsBackground = true;
    });
    const auto layers = Layers(engine, 1);
    ASSERT_GE(layers.size(), 2u);
    // The watermark layer comes first in Contents and opens with a saved graphics state, "q ".
    EXPECT_NE(layers.front().find("(Behind)Tj"), std::string::npos) << layers.front();
    EXPECT_EQ(layers.front().substr(0, 2), "q ");
}

}  // namespace
}  // namespace picadex
