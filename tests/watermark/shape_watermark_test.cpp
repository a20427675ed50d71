// Shape watermarks: their file entry, range checks, and lines, boxes and ellipses drawn with
// dashes, fill and page selection, checked in the content and in MuPDF's rendering.
#include <gtest/gtest.h>

#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_render.h"
#include "test_tools.h"
#include "watermark/placeholders.h"
#include "watermark/property_xml.h"
#include "watermark/shape_watermark.h"
#include "watermark/watermark_list.h"

namespace picadex {
namespace {

namespace test = pdf::test;
using S = TShapeWatermark;

// Serializes the list and records a test failure with the reported error if ToBytes fails. It
// still returns whatever bytes were produced, so the calling test keeps running and can report
// more.
QByteArray Bytes(const TWatermarkList& list) {
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(list.ToBytes(bytes, &error)) << error.toStdString();
    return bytes;
}

// Reaches the entry with bounds-checked at(), then casts its item to the shape type without
// checking. Callers only use it on entries created with TWatermarkKind::Shape.
TShapeWatermark& Shape(const TWatermarkList& list, int index) {
    return *static_cast<TShapeWatermark*>(list.entries.at(static_cast<size_t>(index))->item.get());
}

// Builds a named shape entry and hands its item to the callback to set fields before returning it.
// The static_cast relies on the Shape kind producing a TShapeWatermark item.
std::unique_ptr<TWaterMark> Entry(const char* name, const std::function<void(S&)>& set) {
    auto entry = std::make_unique<TWaterMark>(QString::fromLatin1(name), TWatermarkKind::Shape);
    set(static_cast<S&>(*entry->item));
    return entry;
}

// Selects the page and flushes pending content first, so streams written by Apply are in the
// Contents array, then joins each decoded stream with a newline. "?" stands for a stream that
// can't be resolved or decoded, and a page without a Contents array gives an empty string.
std::string PageContent(pdf::TVellix& engine, int page) {
    engine.SelectPage(page);
    engine.pages().FlushContent();
    std::string all;
    pdf::TPDFArray* contents = pdf::AsArray(engine.pages().selectedPage()->GetValue("Contents"));
    for (std::size_t i = 0; contents && i < contents->Count(); ++i) {
        pdf::TPDFStream* stream = pdf::AsStream(contents->ResolvedItem(i));
        all += (stream ? stream->DecodedData().value_or("?") : "?") + "\n";
    }
    return all;
}

// Serializing an entry with nothing set pins down both the default values and the exact element
// order. The GUID is generated per item, so it is read back from the item and spliced into the
// expected text.
TEST(ShapeWatermarkModel, DefaultsAndElementOrder) {
    TWatermarkList list;
    list.Append(std::make_unique<TWaterMark>(QStringLiteral("ring"), TWatermarkKind::Shape));
    const QString xml = QString::fromUtf8(Bytes(list));
    const QString expected =
        QStringLiteral(
            "<ShapeWM Name=\"ring\"><PreViewImgSteam></PreViewImgSteam><Shapetype>2</Shapetype>"
            "<ShapeWidth>0</ShapeWidth><ShapeHeight>0</ShapeHeight><IsTitle>0</IsTitle>"
            "<Layout>0</Layout><Opacity>255</Opacity><Rotation>0</Rotation>"
            "<IsBackground>0</IsBackground><position>4</position><percentage>1</percentage>"
            "<marTop>0.00000000</marTop><marLeft>0.00000000</marLeft>"
            "<marRight>0.00000000</marRight><marBottom>0.00000000</marBottom>"
            "<Unitofwm>0</Unitofwm><FillColor>0</FillColor><Fill>0</Fill>"
            "<LineColor>16711680</LineColor><LineWeight>2</LineWeight>"
            "<lineDashStyle>0</lineDashStyle><ArcRadius>5.00000000</ArcRadius><pageno>0</pageno>"
            "<pagerange></pagerange><pageonlyeven>0</pageonlyeven><pageonlyodd>0</pageonlyodd>"
            "<LinkAdd>0</LinkAdd><LinkIsWeb>1</LinkIsWeb><LinkWeb></LinkWeb>"
            "<LinkIsPage>0</LinkIsPage><LinkPage>1</LinkPage><linkPageMethod>0</linkPageMethod>"
            "<linkPageCount>1</linkPageCount><LinkIsFile>0</LinkIsFile><LinkFile></LinkFile>"
            "<LinkFilePage>1</LinkFilePage><LinkBorder>0</LinkBorder><LinkOpenNew>1</LinkOpenNew>"
            "<MarkGuid>%1</MarkGuid><wmSelected>0</wmSelected></ShapeWM>")
            .arg(Shape(list, 0).MarkGuid);
    // contains rather than equality, because the list's bytes wrap the entry in an enclosing
    // WaterMarks element.
    EXPECT_TRUE(xml.contains(expected)) << xml.toStdString();
}

// Gives every property in the item's table a value unlike its default: booleans flipped, integers
// shifted by 3n, enumerations alternating between the last two keys, doubles with eight decimals,
// and strings holding XML special characters. This exercises escaping and precision as well as the
// element names.
TEST(ShapeWatermarkModel, EveryPropertyRoundTrips) {
    TWatermarkList list;
    list.Append(std::make_unique<TWaterMark>(QStringLiteral("ring"), TWatermarkKind::Shape));
    TShapeWatermark& item = Shape(list, 0);
    int n = 0;
    for (const TItemProperty& p : ItemProperties(item)) {
        ++n;
        QVariant value;
        switch (p.kind) {
            case TPropertyKind::Boolean:
                value = !p.Read(item).toBool();
                break;
            case TPropertyKind::Integer:
                value = p.Read(item).toInt() + 3 * n;
                break;
            case TPropertyKind::Enumeration:
                // keyCount() - 1 - (n % 2) picks the last key for even n and the one before it for
                // odd n; with 4 keys and n = 3 this gives 2.
                value = p.enumeration.keyCount() - 1 - (n % 2);
                break;
            case TPropertyKind::Double:
                value = 0.01234567 * n;
                break;
            case TPropertyKind::String:
                value = QStringLiteral("x & <y> %1").arg(n);
                break;
            // Any property kind not handled above fails the test, so a kind added to the table
            // must get its own case here.
            default:
                FAIL() << p.name();
        }
        ASSERT_TRUE(p.Write(item, value)) << p.name();
    }
    // Set after the loop so these three hold chosen in-range values, whatever the loop wrote to
    // them.
    item.Opacity = 9;
    item.LineColor = 0x123456;
    item.FillColor = 0x654321;
    const QByteArray bytes = Bytes(list);
    TWatermarkList read;
    const TWatermarkLoad load = read.LoadFromBytes(bytes);
    ASSERT_TRUE(load.ok) << load.error.toStdString();
    // A clean round trip must raise no range warnings, so every value written above has to lie
    // inside the ranges the reader checks.
    EXPECT_TRUE(load.warnings.isEmpty()) << load.warnings.join('\n').toStdString();
    const TShapeWatermark& back = Shape(read, 0);
    for (const TItemProperty& p : ItemProperties(item)) {
        // Doubles are compared to 1e-8 because they are written with eight decimals, as the
        // "0.00000000" margins above show.
        if (p.kind == TPropertyKind::Double)
            EXPECT_NEAR(p.Read(back).toDouble(), p.Read(item).toDouble(), 1e-8) << p.name();
        else
            EXPECT_EQ(p.Read(back), p.Read(item)) << p.name();
    }
    // The clone must carry every property too. Re-serializing the list that was read must then
    // give exactly the first bytes, so writing stays stable through a read.
    const std::unique_ptr<TWatermarkItem> copy = back.Clone();
    for (const TItemProperty& p : ItemProperties(item))
        EXPECT_EQ(p.Read(*copy), p.Read(back)) << p.name();
    EXPECT_EQ(Bytes(read), bytes);
}

// Each case loads a file holding one shape with one element set, then checks the value the reader
// kept and how many warnings it raised. Values out of range are clamped or reset with one warning;
// values in range pass silently.
TEST(ShapeWatermarkModel, RangesAreCheckedOnRead) {
    struct Case {
        const char* body;
        const char* property;
        QVariant expected;
        int warnings;
    };
    // Opacity 300 clamps to 255 and LineWeight -2 to 0. A negative ShapeWidth is kept as written.
    // Shapetype 3 falls back to the default 2. For lineDashStyle, 3 is accepted while 4 is
    // rejected.
    const Case cases[] = {
        {"<Opacity>300</Opacity>", "Opacity", 255, 1},
        {"<LineWeight>-2</LineWeight>", "LineWeight", 0, 1},
        {"<LineWeight>0</LineWeight>", "LineWeight", 0, 0},
        {"<ShapeWidth>-40</ShapeWidth>", "ShapeWidth", -40, 0},  // its absolute value is used
        {"<ShapeHeight>900000</ShapeHeight>", "ShapeHeight", S::kMaxDrawSize, 1},
        {"<ArcRadius>-1</ArcRadius>", "ArcRadius", 0.0, 1},
        {"<marTop>300000</marTop>", "marTop", 0.0, 1},
        {"<LineColor>-16777216</LineColor>", "LineColor", 0, 1},
        {"<Shapetype>3</Shapetype>", "Shapetype", 2, 1},
        {"<lineDashStyle>4</lineDashStyle>", "lineDashStyle", 0, 1},
        {"<lineDashStyle>3</lineDashStyle>", "lineDashStyle", 3, 0},
    };
    for (const Case& c : cases) {
        TWatermarkList list;
        const TWatermarkLoad load = list.LoadFromBytes(
            QByteArray("<WaterMarks><ShapeWM Name=\"x\">") + c.body + "</ShapeWM></WaterMarks>");
        ASSERT_TRUE(load.ok) << c.body;
        ASSERT_EQ(list.Count(), 1);
        const TShapeWatermark& item = Shape(list, 0);
        QVariant value;
        for (const TItemProperty& p : ItemProperties(item))
            if (qstrcmp(p.name(), c.property) == 0) value = p.Read(item);
        // Compared as doubles so integer, enumeration and double properties share one check.
        EXPECT_EQ(value.toDouble(), c.expected.toDouble()) << c.body;
        EXPECT_EQ(load.warnings.size(), c.warnings)
            << c.body << ": " << load.warnings.join('\n').toStdString();
    }
}

// Draws each shape type with one dash style and fill setting on a fresh 200 by 100 page. It then
// checks the content for the dash array, the painting operator that ends the path, both colours
// and the 3-point line width.
TEST(ShapeWatermarkDraw, DashesFillAndStroke) {
    struct Case {
        S::TshapeType type;
        S::TDashStyle dash;
        bool fill;
        const char* dashText;  // "" when no dash is set
        const char* paint;     // the painting operator ending the path
    };
    // Dash arrays expected: ds_dd gives [2 2], ds_md [4 2] and ds_ld [6 2], while ds_line sets
    // none. Filled shapes end with B (fill and stroke), unfilled ones with S.
    const Case cases[] = {
        {S::st_line, S::ds_line, false, "", "S"},
        {S::st_line, S::ds_dd, false, "[ 2 2 ] 0 d", "S"},
        {S::st_box, S::ds_md, false, "[ 4 2 ] 0 d", "S"},
        {S::st_box, S::ds_ld, true, "[ 6 2 ] 0 d", "B"},
        {S::st_circle, S::ds_dd, true, "[ 2 2 ] 0 d", "B"},
        {S::st_circle, S::ds_line, false, "", "S"},
    };
    for (const Case& c : cases) {
        pdf::TVellix engine;
        engine.SetPageDimensions(200, 100);
        TWatermarkList list;
        list.Append(Entry("shape", [&](S& s) {
            s.Shapetype = c.type;
            s.lineDashStyle = c.dash;
            s.Fill = c.fill;
            // Colours keep red in the low byte, so 0x0000FF must appear as "1 0 0 rg" and 0xFF0000
            // as "0 0 1 RG" in the checks below.
            s.FillColor = 0x0000FF;  // red
            s.LineColor = 0xFF0000;  // blue
            s.LineWeight = 3;
        }));
        const TWatermarkApply applied = list.Apply(engine, QString(), TExpansionEnvironment());
        const std::string what = std::to_string(c.type) + "/" + std::to_string(c.dash);
        ASSERT_TRUE(applied.ok) << what << applied.warnings.join('\n').toStdString();
        const std::string content = PageContent(engine, 1);
        // With no dash expected, no "[ " may appear anywhere in the page content.
        if (*c.dashText)
            EXPECT_NE(content.find(c.dashText), std::string::npos) << what << "\n" << content;
        else
            EXPECT_EQ(content.find("[ "), std::string::npos) << what << content;
        // The operator must stand alone at the end of a line, after a space or on a line of its
        // own, so a letter inside another token does not count.
        EXPECT_TRUE(content.find(" " + std::string(c.paint) + "\n") != std::string::npos ||
                    content.find("\n" + std::string(c.paint) + "\n") != std::string::npos)
            << what << "\n"
            << content;
        EXPECT_NE(content.find("0 0 1 RG"), std::string::npos) << what << "\n" << content;
        // The fill colour is set only when Fill is on.
        EXPECT_EQ(content.find("1 0 0 rg") != std::string::npos, c.fill) << what << content;
        // The width operand is followed by two spaces before w, as the engine writes it.
        EXPECT_NE(content.find("3  w"), std::string::npos) << what << "\n" << content;
    }
}

// The colour of the rendered page at (x, y).
std::array<int, 3> At(const test::Raster& page, int x, int y) {
    // Samples are three bytes per pixel, in rows from the top. For example, (50, 40) on a 300-wide
    // raster starts at byte (40 * 300 + 50) * 3 = 36150.
    const size_t i = static_cast<size_t>((y * page.width + x) * 3);
    return {page.samples[i], page.samples[i + 1], page.samples[i + 2]};
}

TEST(ShapeWatermarkDraw, MupdfShowsEachShapeInItsCell) {
    // A missing mutool fails the test rather than skipping it.
    ASSERT_TRUE(test::HaveTool("mutool"));
    const std::string folder =
        test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    pdf::TVellix engine;
    engine.SetPageDimensions(300, 200);
    TWatermarkList list;
    // A filled box at its own size in the top-left cell of the area (20, 20)-(280, 180).
    list.Append(Entry("box", [](S& s) {
        s.Shapetype = S::st_box;
        s.Layout = TWatermarkItem::wm_origin;
        s.position = TWatermarkItem::WM_LT;
        s.ShapeWidth = 60;
        s.ShapeHeight = 40;
        s.Fill = true;
        s.FillColor = 0x00FF00;  // green
        s.LineColor = 0x00FF00;
        // Margins of 20 on every side make the area (20, 20)-(280, 180). The 60 by 40 box anchored
        // top-left covers (20, 20)-(80, 60), so (50, 40) lies inside it while (85, 40) and (50,
        // 65) lie outside.
        s.marTop = s.marLeft = s.marRight = s.marBottom = 20;
    }));
    // A circle fitted into the right third: a 100-point square centred in (180, 50)-(300, 150).
    list.Append(Entry("ring", [](S& s) {
        s.Shapetype = S::st_circle;
        s.LineColor = 0xFF0000;  // blue
        s.LineWeight = 4;
        // The margins leave (180, 50)-(300, 150), 120 by 100. Fitting the circle gives a 100-point
        // square 10 in from each side, with edges at x 190 and 290 and its centre at (240, 100).
        s.marTop = s.marBottom = 50;
        s.marLeft = 180;
    }));
    // A line at 0 degrees along the middle of the bottom strip (0, 180)-(300, 200).
    list.Append(Entry("rule", [](S& s) {
        s.Shapetype = S::st_line;
        s.LineColor = 0x0000FF;  // red
        s.LineWeight = 2;
        // marTop 180 leaves the strip from y 180 to 200. A 0-degree line through its centre runs
        // at y 190 from edge to edge, so x 5 is red and y 186 lies clear of the 2-point stroke.
        s.marTop = 180;
    }));
    ASSERT_TRUE(list.Apply(engine, QString(), TExpansionEnvironment()).ok);
    const std::string path = folder + "/shapes.pdf";
    // SaveToFile reports success as 1. The qpdf check on the next line confirms the file's
    // structure before it is rendered.
    ASSERT_EQ(engine.SaveToFile(path), 1);
    test::ExpectQpdfClean(path);
    std::string log;
    const test::Raster page = test::RenderFirstPageMupdf(path, folder, log);
    // A width of 300 means one pixel per point, which every pixel coordinate below assumes.
    ASSERT_EQ(page.width, 300) << log;
    const std::array<int, 3> white{255, 255, 255}, green{0, 255, 0}, blue{0, 0, 255},
        red{255, 0, 0};
    EXPECT_EQ(At(page, 50, 40), green);  // inside the box
    EXPECT_EQ(At(page, 85, 40), white);  // right of it
    EXPECT_EQ(At(page, 50, 65), white);  // below it
    // The square is 100 points, 10 in from either side of the 120-point strip.
    EXPECT_EQ(At(page, 185, 100), white);  // left of the ring, inside the strip
    EXPECT_EQ(At(page, 190, 100), blue);   // its left
    // Fill is left at its default of 0, so only the outline is painted.
    EXPECT_EQ(At(page, 240, 100), white);  // the ring's centre is not filled
    EXPECT_EQ(At(page, 240, 50), blue);    // its top
    EXPECT_EQ(At(page, 290, 100), blue);   // its right
    EXPECT_EQ(At(page, 240, 149), blue);   // its bottom
    EXPECT_EQ(At(page, 150, 190), red);    // the line
    EXPECT_EQ(At(page, 5, 190), red);
    EXPECT_EQ(At(page, 150, 186), white);
}

// The range 2-4 together with odd-only leaves page 3 alone. Page 2 and page 4 are even, and any
// page outside the range is excluded.
TEST(ShapeWatermarkDraw, SelectedPagesOnly) {
    pdf::TVellix engine;
    engine.SetPageDimensions(100, 100);
    engine.NewPages(4);
    TWatermarkList list;
    list.Append(Entry("line", [](S& s) {
        s.Shapetype = S::st_line;
        s.pageno = true;
        s.pagerange = QStringLiteral("2-4");
        s.pageonlyodd = true;
    }));
    ASSERT_TRUE(list.Apply(engine, QString(), TExpansionEnvironment()).ok);
    std::vector<int> stamped;
    for (int page = 1; page <= 5; ++page)
        if (PageContent(engine, page).find(" l S\n") != std::string::npos) stamped.push_back(page);
    EXPECT_EQ(stamped, std::vector<int>{3});
}

}  // namespace
}  // namespace picadex
