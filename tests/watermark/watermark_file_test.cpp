// The watermark file: its exact form, round trips of every property kind, and damaged files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "watermark/property_xml.h"
#include "watermark/text_watermark.h"
#include "watermark/watermark_kinds.h"
#include "watermark/watermark_list.h"

namespace picadex {
namespace {

// Serializes through ToBytes and, on failure, records a non-fatal failure with the error text but
// still returns whatever bytes were produced, so the calling test keeps running and compares
// against them.
QByteArray Bytes(const TWatermarkList& list) {
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(list.ToBytes(bytes, &error)) << error.toStdString();
    return bytes;
}

// The name goes into the Name attribute unescaped, so callers pass names without XML special
// characters; the body is inserted as given and may hold line breaks.
QByteArray Entry(const char* name, const char* body) {
    return QByteArray("<TextWM Name=\"") + name + "\">" + body + "</TextWM>";
}

QByteArray File(const QByteArray& entries) {
    return "<?xml version=\"1.0\"?>\n<WaterMarks>\n<WatermarkVersion>1.1</WatermarkVersion>\n" +
           entries + "\n</WaterMarks>\n";
}

// Casts the entry's item to TextWatermark without checking its kind, so it is only valid for text
// entries; at() throws on an index past the end.
TextWatermark& Text(const TWatermarkList& list, int index) {
    return *static_cast<TextWatermark*>(list.entries.at(static_cast<size_t>(index))->item.get());
}

QList<TItemProperty> Properties(const QObject& item) {
    return ItemProperties(item);
}

// The writer adds an encoding attribute and puts no line breaks or indentation between elements,
// only a final newline, which differs from the hand-made layout that File feeds to the reader.
TEST(WatermarkFile, EmptyListIsRootAndVersion) {
    TWatermarkList list;
    EXPECT_EQ(Bytes(list), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                      "<WaterMarks><WatermarkVersion>1.1</WatermarkVersion>"
                                      "</WaterMarks>\n"));
}

TEST(WatermarkFile, TextEntryElementsInDeclarationOrder) {
    TWatermarkList list;
    // The ampersand in the name checks that the attribute is escaped as &amp; on write.
    auto entry = std::make_unique<TWaterMark>(QStringLiteral("Stamp & Co"), TWatermarkKind::Text);
    auto& text = static_cast<TextWatermark&>(*entry->item);
    text.marTop = 0.1;
    text.shadowdistance = -2.5;
    // Flags combine by bit: 1 | 4 is written as 5.
    text.fontstyle = 1 | 4;
    // A negative colour stays a signed integer in the file rather than being written unsigned.
    text.fontcolor = -16777216;
    list.Append(std::move(entry));
    const QString xml = QString::fromUtf8(Bytes(list));
    // The untouched leading properties appear with their defaults and in declaration order,
    // directly after the opening tag with nothing between.
    EXPECT_TRUE(
        xml.contains("<TextWM Name=\"Stamp &amp; Co\"><TextList>0</TextList>"
                     "<Text>kestrix watermark</Text><PreViewImgStream></PreViewImgStream>"
                     "<Unitofwm>0</Unitofwm><Percentage>1</Percentage>"))
        << xml.toStdString();
    // Doubles are written with eight decimals, so 0.1 becomes 0.10000000 and an unset margin
    // 0.00000000.
    EXPECT_TRUE(xml.contains("<marTop>0.10000000</marTop><marLeft>0.00000000</marLeft>"));
    EXPECT_TRUE(xml.contains("<shadowdistance>-2.50000000</shadowdistance>"));
    EXPECT_TRUE(xml.contains("<fontstyle>5</fontstyle>"));
    EXPECT_TRUE(xml.contains("<fontcolor>-16777216</fontcolor>"));
    EXPECT_TRUE(xml.contains("<Position>4</Position>"));
    // wmSelected is the last element before the entry closes, and the entry is the last thing
    // before the root closes.
    EXPECT_TRUE(xml.contains("<wmSelected>0</wmSelected></TextWM></WaterMarks>"));
    // Every published property has its element, and nothing else is written.
    EXPECT_EQ(xml.count("</"), Properties(text).size() + 3);
}

TEST(WatermarkFile, EveryPropertyKindRoundTrips) {
    TWatermarkList list;
    auto entry = std::make_unique<TWaterMark>(QStringLiteral("Ünïcode ✓"), TWatermarkKind::Text);
    TextWatermark& text = static_cast<TextWatermark&>(*entry->item);
    // A value other than the default for each property, of each kind.
    int n = 0;
    // Gives each property a value derived from its position n so that values differ between
    // properties: booleans are negated, integers become the default minus 7n, enumerations
    // keyCount() - 1, doubles 0.12345678n - 3 (for n = 2, -2.75308644), and strings carry XML
    // special characters, non-ASCII text, a newline and a brace sequence, with n filled in by arg.
    for (const TItemProperty& p : Properties(text)) {
        ++n;
        QVariant value;
        switch (p.kind) {
            case TPropertyKind::Boolean:
                value = !p.Read(text).toBool();
                break;
            case TPropertyKind::Integer:
                value = p.Read(text).toInt() - 7 * n;
                break;
            case TPropertyKind::Enumeration:
                value = p.enumeration.keyCount() - 1;
                break;
            case TPropertyKind::Double:
                value = 0.12345678 * n - 3;
                break;
            case TPropertyKind::String:
                value = QStringLiteral("a <b> & \"c\" é ✓ %1 {ch:41}\n").arg(n);
                break;
            default:
                // FAIL returns from the test, so a property of an unhandled kind stops it here.
                FAIL() << p.name();
        }
        // Write can refuse a value; the first refusal stops the test and names the property.
        ASSERT_TRUE(p.Write(text, value)) << p.name();
    }
    text.Opacity = 200;  // inside its range, so the read keeps it
    // Like Opacity, the loop's integer could land outside this property's range, where reading
    // would pull it in and the comparison below would fail.
    text.Shadowopacity = 0;
    // 15 is the most the reader keeps: the out-of-range test shows 31 read back as 15.
    text.fontstyle = 15;
    text.PreViewImgStream = QStringLiteral("QUJD+/8=");  // Base64 stays as it is
    list.Append(std::move(entry));
    const QByteArray bytes = Bytes(list);

    TWatermarkList read;
    const TWatermarkLoad load = read.LoadFromBytes(bytes);
    ASSERT_TRUE(load.ok) << load.error.toStdString();
    // No warnings also means the reader pulled in no value, so each one written was within range.
    EXPECT_TRUE(load.warnings.isEmpty()) << load.warnings.join('\n').toStdString();
    EXPECT_EQ(read.version, "1.1");
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.entries[0]->name, QStringLiteral("Ünïcode ✓"));
    const TextWatermark& back = Text(read, 0);
    for (const TItemProperty& p : Properties(text)) {
        // Doubles pass through eight-decimal text, so they compare within 1e-8; every other kind
        // must come back exactly.
        if (p.kind == TPropertyKind::Double) {
            EXPECT_NEAR(p.Read(back).toDouble(), p.Read(text).toDouble(), 1e-8) << p.name();
        } else {
            EXPECT_EQ(p.Read(back), p.Read(text)) << p.name();
        }
    }
    // A copy has every property too.
    const std::unique_ptr<TWatermarkItem> copy = back.Clone();
    // Compares the clone against the read item, so a property that Clone leaves out shows up by
    // name.
    for (const TItemProperty& p : Properties(text))
        EXPECT_EQ(p.Read(*copy), p.Read(back)) << p.name();
    // Writing the list that was read reproduces the first bytes exactly.
    EXPECT_EQ(Bytes(read), bytes);
}

TEST(WatermarkFile, MissingElementsKeepDefaultsAndExtrasAreIgnored) {
    TWatermarkList list;
    const TWatermarkLoad load = list.LoadFromBytes(
        File(Entry("a", "<Text>hello</Text><Colour>12</Colour><fontsize>-30</fontsize>")));
    ASSERT_TRUE(load.ok);
    const TextWatermark& text = Text(list, 0);
    EXPECT_EQ(text.Text, "hello");
    EXPECT_EQ(text.fontsize, -30);
    // Opacity, fontname and MarkGuid were absent from the entry, so they keep the values a new
    // item starts with.
    EXPECT_EQ(text.Opacity, 255);
    EXPECT_EQ(text.fontname, "Tahoma");
    // The file carried no MarkGuid, yet the item has a 38-character identifier from its creation.
    EXPECT_EQ(text.MarkGuid.size(), 38);
}

TEST(WatermarkFile, DamagedEntryIsSkippedAndTheRestIsRead) {
    TWatermarkList list;
    const TWatermarkLoad load =
        list.LoadFromBytes(File(Entry("first", "<Text>one</Text>") + "\n" +
                                Entry("broken", "<Text>two</Text>\n<fontsize>12pt</fontsize>") +
                                "\n" + Entry("third", "<Text>three</Text>")));
    // A skipped entry makes the load fail, but the good entries around it are still kept in order.
    EXPECT_FALSE(load.ok);
    EXPECT_EQ(load.skippedEntries, 1);
    // Positions are zero-based among the entries in the file: "broken" is the second, so 1.
    EXPECT_EQ(load.skippedPositions, std::vector<int>{1});
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(Text(list, 0).Text, "one");
    EXPECT_EQ(Text(list, 1).Text, "three");
    ASSERT_EQ(load.warnings.size(), 1);
    EXPECT_EQ(load.warnings[0].toStdString(),
              "line 5: watermark \"broken\" skipped: line 6: fontsize \"12pt\" is not a whole "
              "number");
}

// A path whose load failed is refused as a save target, so the damaged file is kept byte for byte;
// a different path can still be written.
TEST(WatermarkFile, DamagedFileIsNotWrittenOver) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Default.wm");
    const QByteArray original =
        File(Entry("ok", "<Text>one</Text>") + Entry("bad", "<Opacity>x</Opacity>"));
    {
        // The inner scope closes the file so the bytes are on disk before LoadFromFile opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    TWatermarkList list;
    EXPECT_FALSE(list.LoadFromFile(path).ok);
    QString error;
    EXPECT_FALSE(list.SaveToFile(path, &error));
    EXPECT_TRUE(error.contains("damaged")) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);
    // Elsewhere it may go.
    EXPECT_TRUE(list.SaveToFile(dir.filePath("copy.wm"), &error)) << error.toStdString();
}

// An unknown element at entry level is dropped with a warning but, unlike a damaged TextWM, does
// not make the load fail.
TEST(WatermarkFile, UnknownElementsAreLeftOutWithAWarning) {
    TWatermarkList list;
    const TWatermarkLoad load = list.LoadFromBytes(
        File("<BarcodeWM Name=\"x\"/><TextWM Name=\"t\"><Text>kept</Text></TextWM>"));
    EXPECT_TRUE(load.ok);
    ASSERT_EQ(list.Count(), 1);
    ASSERT_EQ(load.warnings.size(), 1);
    EXPECT_TRUE(load.warnings[0].contains("<BarcodeWM> is not a watermark"));
}

TEST(WatermarkFile, BrokenXmlLeavesTheListAsItWas) {
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 line;
    } cases[] = {
        {"truncated", File(Entry("a", "<Text>one</Text>")).left(80), 4},
        {"not xml", "just some text\n", 1},
        {"another root", "<?xml version=\"1.0\"?>\n<Other/>\n", 2},
        {"empty", "", 1},
    };
    // Each case starts from a list holding one entry; the count of one afterwards shows a failed
    // parse leaves it untouched.
    for (const auto& c : cases) {
        TWatermarkList list;
        list.Append(std::make_unique<TWaterMark>(QStringLiteral("before"), TWatermarkKind::Text));
        const TWatermarkLoad load = list.LoadFromBytes(c.bytes);
        EXPECT_FALSE(load.ok) << c.name;
        EXPECT_FALSE(load.error.isEmpty()) << c.name;
        EXPECT_EQ(load.errorLine, c.line) << c.name << ": " << load.error.toStdString();
        EXPECT_EQ(list.Count(), 1) << c.name;
    }
}

TEST(WatermarkFile, OutOfRangeValuesAreBroughtIn) {
    TWatermarkList list;
    // Seven values are out of range, yet four warnings are expected, so not every adjustment is
    // reported; Position 9 is reported with the entry's line.
    const TWatermarkLoad load = list.LoadFromBytes(
        File(Entry("a",
                   "<Position>9</Position><Layout>-1</Layout><Opacity>300</Opacity>"
                   "<Shadowopacity>-5</Shadowopacity><marTop>nan</marTop><fontstyle>31</fontstyle>"
                   "<IsTile>2</IsTile>")));
    EXPECT_TRUE(load.ok);
    const TextWatermark& text = Text(list, 0);
    // Each bad value is brought to a value inside its range: Position 9 to WM_MM, Layout -1 to
    // wm_fit, Opacity 300 to 255, Shadowopacity -5 to 0, a NaN margin to 0, fontstyle 31 to 15 and
    // IsTile 2 to true.
    EXPECT_EQ(text.Position, TWatermarkItem::WM_MM);
    EXPECT_EQ(text.Layout, TWatermarkItem::wm_fit);
    EXPECT_EQ(text.Opacity, 255);
    EXPECT_EQ(text.Shadowopacity, 0);
    EXPECT_EQ(text.marTop, 0);
    EXPECT_EQ(text.fontstyle, 15);
    EXPECT_TRUE(text.IsTile);
    EXPECT_EQ(load.warnings.size(), 4) << load.warnings.join('\n').toStdString();
    EXPECT_TRUE(
        load.warnings.join(QLatin1Char('\n')).contains("line 4: Position 9 is out of range"));
}

TEST(WatermarkFile, CharactersXmlCannotCarryRefuseTheSave) {
    TWatermarkList list;
    auto entry = std::make_unique<TWaterMark>(QStringLiteral("a"), TWatermarkKind::Text);
    // The bell character is not allowed in XML 1.0, so the save fails, the error names the Text
    // property and no file is created.
    static_cast<TextWatermark&>(*entry->item).Text = QStringLiteral("bell \a");
    list.Append(std::move(entry));
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(list.SaveToFile(dir.filePath("x.wm"), &error));
    EXPECT_TRUE(error.contains("Text")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("x.wm")));
}

TEST(WatermarkFile, MissingFileFailsAndKeepsTheList) {
    TWatermarkList list;
    list.Append(std::make_unique<TWaterMark>(QStringLiteral("a"), TWatermarkKind::Text));
    const TWatermarkLoad load = list.LoadFromFile(QStringLiteral("/nonexistent/Default.wm"));
    EXPECT_FALSE(load.ok);
    // fileMissing tells a missing file apart from a damaged one; both leave the list as it was.
    EXPECT_TRUE(load.fileMissing);
    EXPECT_EQ(list.Count(), 1);
}

TEST(WatermarkFile, ListOperations) {
    TWatermarkList list;
    list.Append(std::make_unique<TWaterMark>(QStringLiteral("a"), TWatermarkKind::Text));
    list.Append(std::make_unique<TWaterMark>(QStringLiteral("b"), TWatermarkKind::Text));
    const TWaterMark* first = list.entries[0].get();
    // Remove returns how many entries it took out, so removing the same pointer again gives 0.
    EXPECT_EQ(list.Remove(first), 1);
    EXPECT_EQ(list.Remove(first), 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.entries[0]->name, "b");
    // Names are compared without case, so "B" clashes with "b".
    EXPECT_FALSE(NameIsFree(list, QStringLiteral("B")));
    EXPECT_TRUE(NameIsFree(list, QStringLiteral("a")));
    // An entry being renamed does not clash with itself.
    EXPECT_TRUE(NameIsFree(list, QStringLiteral("B"), list.entries[0].get()));
    EXPECT_FALSE(NameIsFree(list, QStringLiteral("B"), first));
    // The Barcode kind has no item, which matches the reader warning that BarcodeWM is not a
    // watermark.
    EXPECT_EQ(NewWatermarkItem(TWatermarkKind::Barcode), nullptr);
    // Each new text item gets its own MarkGuid.
    EXPECT_NE(Text(list, 0).MarkGuid,
              static_cast<TextWatermark&>(*NewWatermarkItem(TWatermarkKind::Text)).MarkGuid);
}

}  // namespace
}  // namespace picadex
