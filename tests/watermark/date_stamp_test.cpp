// Date stamps: the stamp text's grammar, its sample and script, and stamped documents: fields,
// appearances and scripts as pikepdf reads them, and the script run with a stubbed viewer in
// node, which must set every field to today's date in each date form.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include "pdf/vellix.h"
#include "test_render.h"
#include "test_tools.h"
#include "watermark/live_format.h"
#include "watermark/live_watermark.h"
#include "watermark/watermark_kinds.h"
#include "watermark/watermark_list.h"

namespace picadex {
namespace {

namespace test = pdf::test;

// Names the folder after the running test, so different tests do not share files; the iterations
// of one test reuse one folder and overwrite its files.
std::string Folder() {
    return test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
}

// Wraps a path in single quotes so that spaces in it stay one argument of the command line given
// to RunTool.
std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

TEST(DateStampFormat, Grammar) {
    struct Row {
        const char* text;
        QList<TLiveFormat::Pair> pairs;
        const char* tail;
    };
    // Only a non-empty braced pattern ends a pair, and parsing stops at the first bad spot: "}"
    // before "{", empty braces "{}" or an unclosed "{" leave the rest, later patterns included, in
    // the tail, so "x{dd}y{}z{mm}" gives one pair and the tail "y{}z{mm}".
    const Row rows[] = {
        {"print at:{mm-dd-yy}", {{"print at:", "mm-dd-yy"}}, ""},
        {"no braces", {}, "no braces"},
        {"a}b{dd}", {}, "a}b{dd}"},
        {"x{dd}y{}z{mm}", {{"x", "dd"}}, "y{}z{mm}"},
        {"Today {dd/mm/yyyy} at {h:MM tt}", {{"Today ", "dd/mm/yyyy"}, {" at ", "h:MM tt"}}, ""},
        {"{yyyy}", {{"", "yyyy"}}, ""},
        {"open {dd", {}, "open {dd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const TLiveFormat parsed = ParseLiveFormat(QString::fromUtf8(row.text));
        // ASSERT, not EXPECT, so that the loop below never indexes past the shorter of the two
        // lists.
        ASSERT_EQ(parsed.pairs.size(), row.pairs.size());
        for (qsizetype i = 0; i < parsed.pairs.size(); ++i) {
            EXPECT_EQ(parsed.pairs[i].literal, row.pairs[i].literal);
            EXPECT_EQ(parsed.pairs[i].pattern, row.pairs[i].pattern);
        }
        EXPECT_EQ(parsed.tail, QString::fromUtf8(row.tail));
    }
}

TEST(DateStampFormat, JavaScriptStrings) {
    struct Row {
        const char* text;
        const char* literal;
    };
    const Row rows[] = {
        {"plain", R"("plain")"},
        {R"(a "quote")", R"("a \"quote\"")"},
        {R"(back\slash)", R"("back\\slash")"},
        {"two\r\nlines", R"("two\r\nlines")"},
        {"</script>", R"("<\/script>")"},
        {"a/b </ x", R"("a/b <\/ x")"},
        {"tab\there", R"("tab\x09here")"},
        {"\xE2\x80\xA8", R"("\u2028")"},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(JavaScriptString(QString::fromUtf8(row.text)), QString::fromUtf8(row.literal));
    }
}

TEST(DateStampFormat, ExpressionAndScript) {
    // Each pair becomes its quoted literal plus a util.printd call on the current date; an empty
    // tail still adds +"" at the end, and text with no pattern is just one quoted string.
    EXPECT_EQ(LiveValueExpression(QStringLiteral("print at:{mm-dd-yy}")),
              QStringLiteral(R"("print at:"+util.printd("mm-dd-yy", new Date())+"")"));
    EXPECT_EQ(LiveValueExpression(QStringLiteral("constant")), QStringLiteral(R"("constant")"));
    EXPECT_EQ(LiveValueExpression(QStringLiteral("Today {dd/mm/yyyy} at {h:MM tt}"))
                  .count(QStringLiteral("util.printd(")),
              2);
    // The script loops over page numbers 1 to the count and looks up the name plus "_" plus the
    // page, skipping a page whose field is missing, so a stamp placed on some pages only still
    // runs; statements are joined with CR LF.
    EXPECT_EQ(LiveScript(3, QStringLiteral("mydate000000000000007"), QStringLiteral("\"x\"")),
              QStringLiteral("for(i=1;i<=3;i++)\r\n{var "
                             "f=this.getField(\"mydate000000000000007\"+\"_\"+i);\r\nif(!f){"
                             "continue;}\r\nf.value=\"x\"}"));
}

TEST(DateStampFormat, SampleText) {
    TExpansionEnvironment environment;
    // At hour 20, "h" gives 8, "MM" the padded minutes 09 and "tt" a lower-case "pm", giving the
    // "8:09 pm" expected below.
    environment.now = QDateTime(QDate(2026, 12, 10), QTime(20, 9));
    TDocumentValues document;
    document.title = QStringLiteral("Report");
    EXPECT_EQ(LiveSampleText(QStringLiteral("Today {dd/mm/yyyy} at {h:MM tt}"), document, {},
                             environment),
              QStringLiteral("Today 10/12/2026 at 8:09 pm"));
    // Placeholders such as %Title% are filled from the document values before the braced pattern
    // is written as a date.
    EXPECT_EQ(LiveSampleText(QStringLiteral("%Title%: {yyyy}"), document, {}, environment),
              QStringLiteral("Report: 2026"));
    // Text the grammar rejects is shown unchanged, braces included.
    EXPECT_EQ(LiveSampleText(QStringLiteral("a}b{dd}"), document, {}, environment),
              QStringLiteral("a}b{dd}"));
}

// ---- stamped documents ----------------------------------------------------------------------

TliveWatermark& Live(TWaterMark& entry) {
    // The cast relies on a Dynamic entry holding a TliveWatermark; it is used only on entries made
    // by Stamp.
    return static_cast<TliveWatermark&>(*entry.item);
}

std::unique_ptr<TWaterMark> Stamp(const char* name,
                                  const std::function<void(TliveWatermark&)>& set) {
    // The callback changes the item's fields before the entry is handed to a list.
    auto entry = std::make_unique<TWaterMark>(QString::fromLatin1(name), TWatermarkKind::Dynamic);
    set(Live(*entry));
    return entry;
}

// The first call sizes the page a new engine already holds, so the loop adds count - 1 pages:
// count 3 means one sizing and two new pages, all 400 by 300.
void BlankPages(pdf::TVellix& engine, int count) {
    engine.SetPageDimensions(400, 300);
    for (int i = 1; i < count; ++i) {
        engine.NewPage();
        engine.SetPageDimensions(400, 300);
    }
}

QJsonObject Json(const std::string& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    // EXPECT rather than ASSERT: bad output is reported with its raw text and an empty object is
    // returned, so later lookups see empty values and fail there.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// What pikepdf finds in the file (see date_stamp_fields.py).
QJsonObject Extract(const std::string& pdf) {
    // The Python script lists fields, appearances and actions of the saved file as JSON on its
    // output, which is parsed here.
    const test::ToolResult run = test::RunTool(
        "/usr/bin/python3 " +
        Quoted(std::string(PICADEX_SOURCE_DIR) + "/tests/watermark/date_stamp_fields.py") + " " +
        Quoted(pdf));
    EXPECT_EQ(run.status, 0) << run.output;
    return Json(run.output);
}

// The script run by node with the viewer stubbed; the values of `fields` afterwards.
QJsonObject RunScript(const QString& script, const QStringList& fields, const std::string& folder) {
    // The node script reads the script and the field names from this JSON file, runs the script
    // against a stubbed viewer and prints the field values and any alerts.
    QJsonObject input;
    input[QStringLiteral("script")] = script;
    input[QStringLiteral("fields")] = QJsonArray::fromStringList(fields);
    const std::string path = folder + "/script.json";
    test::WriteFile(path, QJsonDocument(input).toJson().toStdString());
    const test::ToolResult run = test::RunTool(
        "/usr/bin/node " +
        Quoted(std::string(PICADEX_SOURCE_DIR) + "/tests/watermark/date_stamp_viewer.js") + " " +
        Quoted(path));
    EXPECT_EQ(run.status, 0) << run.output;
    return Json(run.output);
}

// Names come in the order of the extracted "fields" array.
QStringList FieldNames(const QJsonObject& extracted) {
    QStringList names;
    for (const QJsonValue& field : extracted[QStringLiteral("fields")].toArray())
        names << field.toObject()[QStringLiteral("name")].toString();
    return names;
}

QString OpenScript(const QJsonObject& extracted) {
    const QJsonArray scripts = extracted[QStringLiteral("open")].toArray();
    // Exactly one opening script is expected; when there is none an empty string is returned so
    // the caller can still run and report.
    EXPECT_EQ(scripts.size(), 1) << "one script action on opening";
    return scripts.isEmpty() ? QString() : scripts[0].toString();
}

std::string Save(pdf::TVellix& engine, const std::string& folder) {
    const std::string path = folder + "/stamped.pdf";
    // SaveToFile returns 1 on success.
    EXPECT_EQ(engine.SaveToFile(path), 1);
    test::ExpectQpdfClean(path);
    return path;
}

// The viewer's date form and the same date written by Qt, in English.
struct TDateForm {
    const char* printd;
    const char* qt;
};
// The viewer's "mm" is the month and "MM" the minutes, the reverse of Qt's, and "tt" matches Qt's
// "ap"; the C locale makes Qt write English month and day names.
const TDateForm kDateForms[] = {
    {"mm-dd-yy", "MM-dd-yy"},
    {"dd/mm/yyyy", "dd/MM/yyyy"},
    {"yyyy-mm-dd", "yyyy-MM-dd"},
    {"mmmm d, yyyy", "MMMM d, yyyy"},
    {"ddd dd mmm yy", "ddd dd MMM yy"},
    {"d.m.yy", "d.M.yy"},
    {"HH:MM", "HH:mm"},
    {"h:MM tt", "h:mm ap"},
};

TEST(DateStampPdf, EachDateFormFillsEveryFieldWithToday) {
    ASSERT_TRUE(test::HaveTool("node"));
    for (const TDateForm& form : kDateForms) {
        SCOPED_TRACE(form.printd);
        const std::string folder = Folder();
        pdf::TVellix engine;
        BlankPages(engine, 3);
        TWatermarkList list;
        list.Append(Stamp("date", [&](TliveWatermark& s) {
            s.LiveFormat = QStringLiteral("Printed {%1}").arg(QLatin1String(form.printd));
        }));
        const TWatermarkApply applied =
            list.Apply(engine, QString(), TExpansionEnvironment::Current());
        ASSERT_TRUE(applied.ok) << applied.warnings.join(QLatin1Char('\n')).toStdString();
        const QJsonObject extracted = Extract(Save(engine, folder));
        const QStringList names = FieldNames(extracted);
        ASSERT_EQ(names.size(), 3);
        // The script run is bracketed by a date taken before and one taken after, so a minute or a
        // day changing during the run still matches one of them.
        const QString before =
            QLocale::c().toString(QDateTime::currentDateTime(), QLatin1String(form.qt));
        const QJsonObject run = RunScript(OpenScript(extracted), names, folder);
        const QString after =
            QLocale::c().toString(QDateTime::currentDateTime(), QLatin1String(form.qt));
        for (const QString& name : names) {
            const QString value = run[QStringLiteral("values")].toObject()[name].toString();
            EXPECT_TRUE(value == QStringLiteral("Printed ") + before ||
                        value == QStringLiteral("Printed ") + after)
                << name.toStdString() << ": " << value.toStdString() << " against "
                << before.toStdString();
        }
        // The print action must carry the same script as the opening one, so a printed copy shows
        // the date of printing.
        EXPECT_EQ(extracted[QStringLiteral("print")].toString(), OpenScript(extracted))
            << "printing refreshes the date too";
    }
}

TEST(DateStampPdf, DocumentTextCannotBreakTheScript) {
    const std::string folder = Folder();
    pdf::TVellix engine;
    BlankPages(engine, 2);
    // The title holds quotes, a backslash, CR LF, script tags and an attempt to break out of a
    // string and call app.alert; all of it must come back as plain text.
    const QString title = QStringLiteral(
        "He said \"hi\" \\ '\r\nnext</script><script>app.alert(1)</script>\"+app.alert(2)+\"");
    ASSERT_EQ(engine.SetInformation(2, title.toStdString()), 1);
    TWatermarkList list;
    list.Append(Stamp("date", [](TliveWatermark& s) {
        // The expected value below shows %Filename% becoming the file's base name without folder
        // or ".pdf": "/tmp/o\"dd\\name.pdf" gives o"dd\name.
        s.LiveFormat = QStringLiteral("%Title% \\\"{yyyy}\"\\ %Filename%");
    }));
    const TWatermarkApply applied = list.Apply(engine, QStringLiteral("/tmp/o\"dd\\name.pdf"),
                                               TExpansionEnvironment::Current());
    ASSERT_TRUE(applied.ok);
    const QJsonObject extracted = Extract(Save(engine, folder));
    const QStringList names = FieldNames(extracted);
    ASSERT_EQ(names.size(), 2);
    const QJsonObject run = RunScript(OpenScript(extracted), names, folder);
    // The stubbed viewer records each app.alert call, so an empty list means no injected code ran.
    EXPECT_TRUE(run[QStringLiteral("alerts")].toArray().isEmpty()) << "no injected call ran";
    const QString year = QString::number(QDate::currentDate().year());
    for (const QString& name : names) {
        EXPECT_EQ(run[QStringLiteral("values")].toObject()[name].toString(),
                  title + QStringLiteral(" \\\"") + year + QStringLiteral("\"\\ o\"dd\\name"));
    }
}

TEST(DateStampPdf, FieldsAppearancesAndPlacement) {
    const std::string folder = Folder();
    pdf::TVellix engine;
    BlankPages(engine, 4);
    engine.SelectPage(3);
    // Page 3 is turned a quarter so that placement and field rotation on a turned page are checked
    // too.
    engine.RotatePage(90);
    TWatermarkList list;
    list.Append(Stamp("date", [](TliveWatermark& s) {
        // Odd pages only: fields go on pages 1 and 3, while the script still loops over all 4
        // pages and skips the missing fields.
        s.pageonlyodd = true;
        s.Position = TWatermarkItem::WM_RB;
        s.marRight = 10;
        s.marBottom = 20;
        s.BorderStyle = 2;
        s.BorderWidth = 2;
        // -1 is turned into 0, black, and written back into the item, as the check after Apply
        // shows.
        s.LiveFontColor = -1;
    }));
    ASSERT_TRUE(list.Apply(engine, QString(), TExpansionEnvironment::Current()).ok);
    EXPECT_EQ(Live(*list.entries[0]).LiveFontColor, 0) << "-1 is black, and kept";
    const QJsonObject extracted = Extract(Save(engine, folder));
    const QJsonArray fields = extracted[QStringLiteral("fields")].toArray();
    ASSERT_EQ(fields.size(), 2) << "odd pages only";
    const QString script = OpenScript(extracted);
    EXPECT_TRUE(script.startsWith(QStringLiteral("for(i=1;i<=4;i++)"))) << "all pages looped";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject f = fields[i].toObject();
        const int page = i == 0 ? 1 : 3;
        EXPECT_EQ(f[QStringLiteral("page")].toInt(), page);
        EXPECT_TRUE(f[QStringLiteral("onPage")].toBool());
        // The name is "mydate", the stamp's index in the list padded with zeros, "_" and the page
        // number; the second stamp of the next test gets "…001_".
        EXPECT_EQ(f[QStringLiteral("name")].toString(),
                  QStringLiteral("mydate000000000000000_%1").arg(page));
        EXPECT_EQ(f[QStringLiteral("type")].toString(), QStringLiteral("/Tx"));
        // Bit 1 of the field flags is read-only; annotation flag 4 is the PDF print flag.
        EXPECT_EQ(f[QStringLiteral("flags")].toInt() & 1, 1) << "read-only";
        EXPECT_EQ(f[QStringLiteral("annotFlags")].toInt(), 4) << "printed";
        EXPECT_EQ(f[QStringLiteral("fontBase")].toString(), QStringLiteral("/Courier"));
        // The default appearance selects the /Cour font resource at 24 points and ends by setting
        // a black fill colour.
        EXPECT_TRUE(f[QStringLiteral("da")].toString().startsWith(QStringLiteral("/Cour 24 Tf")));
        EXPECT_TRUE(f[QStringLiteral("da")].toString().endsWith(QStringLiteral("0 0 0 rg")));
        EXPECT_EQ(f[QStringLiteral("bs")].toString(), QStringLiteral("/B"));
        EXPECT_TRUE(
            f[QStringLiteral("appearance")].toString().startsWith(QStringLiteral("/Tx BMC q ")));
        const QJsonObject mk = f[QStringLiteral("mk")].toObject();
        // /MK /R turns the field's content by 90 on the turned page so the text stands upright as
        // displayed.
        EXPECT_EQ(mk[QStringLiteral("R")].toInt(), page == 3 ? 90 : 0);
        const QJsonArray rect = f[QStringLiteral("rect")].toArray();
        const double x1 = rect[0].toDouble(), y1 = rect[1].toDouble();
        const double x2 = rect[2].toDouble(), y2 = rect[3].toDouble();
        // Courier 24: "print at:" and 8 more characters at 14.4 points, 24.6 high, with room
        // for the bevel (3 x 2) on every side.
        const double w = 17 * 14.4 + 2 + 12, h = (805 + 250) * 24 / 1000.0 + 2 + 12;
        // Unturned page: the right edge sits 10 (marRight) in from 400 and the bottom edge 20
        // (marBottom) up from 0.
        if (page == 1) {
            // The right-bottom cell of the margin area, in PDF coordinates.
            EXPECT_NEAR(x2, 400 - 10, 1);
            EXPECT_NEAR(y1, 20, 1);
            EXPECT_NEAR(x2 - x1, w, 1);
            EXPECT_NEAR(y2 - y1, h, 1);
        } else {
            // Turned a quarter: the field stands upright where the displayed page's right-bottom
            // corner is, the unturned page's right-top.
            EXPECT_NEAR(x2 - x1, h, 1);
            EXPECT_NEAR(y2 - y1, w, 1);
            EXPECT_NEAR(y2, 300 - 10, 1);
            EXPECT_NEAR(x2, 400 - 20, 1);
        }
    }
}

TEST(DateStampPdf, TwoStampsKeepEachOthersCodeAndTheOpeningView) {
    const std::string folder = Folder();
    pdf::TVellix engine;
    BlankPages(engine, 3);
    // An opening view to page 2 is set first, to check that adding the stamps' opening script
    // keeps it.
    ASSERT_EQ(engine.SetOpenActionDestination(2, 150), 1);
    TWatermarkList list;
    list.Append(
        Stamp("first", [](TliveWatermark& s) { s.LiveFormat = QStringLiteral("A {yyyy}"); }));
    list.Append(Stamp("second", [](TliveWatermark& s) {
        s.LiveFormat = QStringLiteral("B {yyyy}");
        s.LiveBorder = false;
        s.Position = TWatermarkItem::WM_LT;
    }));
    ASSERT_TRUE(list.Apply(engine, QString(), TExpansionEnvironment::Current()).ok);
    const QJsonObject extracted = Extract(Save(engine, folder));
    const QJsonArray goTo = extracted[QStringLiteral("goto")].toArray();
    ASSERT_EQ(goTo.size(), 2) << "the opening view is kept";
    EXPECT_EQ(goTo[0].toInt(), 2);
    EXPECT_EQ(goTo[1].toString(), QStringLiteral("/XYZ"));
    const QString script = OpenScript(extracted);
    // Both stamps' loops sit in the one opening script, joined by a line break.
    EXPECT_EQ(script.count(QStringLiteral("for(i=1;")), 2);
    EXPECT_TRUE(script.contains(QStringLiteral("}\r\nfor(i=1;"))) << "a line break between";
    const QStringList names = FieldNames(extracted);
    // Two stamps on three pages give 6 fields.
    ASSERT_EQ(names.size(), 6);
    EXPECT_TRUE(names.contains(QStringLiteral("mydate000000000000000_1")));
    EXPECT_TRUE(names.contains(QStringLiteral("mydate000000000000001_3")));
    const QJsonObject run = RunScript(script, names, folder);
    const QString year = QString::number(QDate::currentDate().year());
    for (const QString& name : names) {
        const QString expected =
            (name.contains(QStringLiteral("0_")) ? QStringLiteral("A ") : QStringLiteral("B ")) +
            year;
        EXPECT_EQ(run[QStringLiteral("values")].toObject()[name].toString(), expected)
            << name.toStdString();
    }
    // The second stamp has neither border nor background, and stays read-only.
    for (const QJsonValue& value : extracted[QStringLiteral("fields")].toArray()) {
        const QJsonObject f = value.toObject();
        if (!f[QStringLiteral("name")].toString().startsWith(
                QStringLiteral("mydate000000000000001")))
            continue;
        // The second stamp may have no /MK at all, or one without a border colour (BC) or
        // background (BG).
        EXPECT_TRUE(f[QStringLiteral("mk")].toObject().isEmpty() ||
                    (!f[QStringLiteral("mk")].toObject().contains(QStringLiteral("BC")) &&
                     !f[QStringLiteral("mk")].toObject().contains(QStringLiteral("BG"))));
        EXPECT_TRUE(f[QStringLiteral("bs")].toString().isEmpty());
        EXPECT_EQ(f[QStringLiteral("flags")].toInt() & 1, 1);
    }
    // Applying the list again finds both stamps there and adds nothing.
    pdf::TVellix again;
    // The saved file is loaded into a new engine and the same list is applied: both stamps are
    // found, counted in alreadyThere, and the field count stays 6.
    ASSERT_EQ(again.LoadFromFile(folder + "/stamped.pdf"), 1);
    const TWatermarkApply second = list.Apply(again, QString(), TExpansionEnvironment::Current());
    EXPECT_EQ(second.alreadyThere, 2);
    EXPECT_EQ(again.FormFieldCount(), 6);
}

TEST(DateStampPdf, RenderersShowTheFieldsAppearance) {
    const std::string folder = Folder();
    pdf::TVellix engine;
    engine.SetPageDimensions(200, 100);
    TWatermarkList list;
    list.Append(Stamp("date", [](TliveWatermark& s) {
        s.LiveFormat = QStringLiteral("{yy}");
        // Colour integers keep red in the low byte, so 0xFF0000 is blue and 0x00FF00 green,
        // matching the pixel checks below.
        s.BorderColor = 0xFF0000;      // blue
        s.BorderFillColor = 0x00FF00;  // green
        s.BorderWidth = 3;
        s.LiveFontSize = 40;
    }));
    ASSERT_TRUE(list.Apply(engine, QString(), TExpansionEnvironment::Current()).ok);
    const std::string path = Save(engine, folder);
    std::string log;
    long mixed = 0;
    const test::Raster poppler = test::RenderFirstPage(path, folder, log, mixed);
    const test::Raster mupdf = test::RenderFirstPageMupdf(path, folder, log);
    for (const auto& [label, picture] :
         {std::pair{"poppler", &poppler}, std::pair{"mupdf", &mupdf}}) {
        SCOPED_TRACE(label);
        const test::Raster* raster = picture;
        ASSERT_FALSE(raster->empty()) << log;
        ASSERT_EQ(raster->width, 200);
        const auto at = [&](int x, int y) {
            // Samples are rows of 200 pixels with 3 bytes each, top row first.
            const std::size_t i =
                (static_cast<std::size_t>(y) * 200 + static_cast<std::size_t>(x)) * 3;
            return std::array<int, 3>{raster->samples[i], raster->samples[i + 1],
                                      raster->samples[i + 2]};
        };
        // Courier 40 "yy": 48 + 2 + 6 wide, 42.2 + 2 + 6 high, centred on the page.
        EXPECT_EQ(at(5, 5), (std::array<int, 3>{255, 255, 255})) << "page";
        // The field spans about x 72 to 128 and y 25 to 75 from the top, so (100, 30) falls inside
        // the border, on the background.
        const auto centreLeft = at(100, 30);
        EXPECT_EQ(centreLeft, (std::array<int, 3>{0, 255, 0})) << "background";
        // x = 100 - 28 + 1 = 73 lies within the 3-point border band that starts at the field's
        // left edge, 72.
        const auto border = at(100 - 28 + 1, 50);
        EXPECT_EQ(border, (std::array<int, 3>{0, 0, 255})) << "border";
    }
}

}  // namespace
}  // namespace picadex
