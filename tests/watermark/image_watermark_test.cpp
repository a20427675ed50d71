// The image watermark's model: its file entry, every property through the file, range checks
// and the picture carried as Base64.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "watermark/image_watermark.h"
#include "watermark/property_xml.h"
#include "watermark/watermark_list.h"

namespace picadex {
namespace {

// Tests of the image watermark's model, which write a TWatermarkList to its XML form with ToBytes
// and read it back with LoadFromBytes. File wraps entry XML in the WaterMarks root with version
// 1.1, so a test can hand-write a single IamgeWM element. Image reaches an item through the list's
// entries, cast to TImageWatermark. The property table from ItemProperties drives both the round
// trip and the range checks, so each property in that table is covered without naming it.
QByteArray Bytes(const TWatermarkList& list) {
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(list.ToBytes(bytes, &error)) << error.toStdString();
    return bytes;
}

QByteArray File(const QByteArray& entries) {
    return "<WaterMarks><WatermarkVersion>1.1</WatermarkVersion>" + entries + "</WaterMarks>";
}

// at() throws on an index past the end, and the cast assumes the entry was created with the Image
// kind.
TImageWatermark& Image(const TWatermarkList& list, int index) {
    return *static_cast<TImageWatermark*>(list.entries.at(static_cast<size_t>(index))->item.get());
}

TEST(ImageWatermarkModel, DefaultsAndElementOrder) {
    TWatermarkList list;
    list.Append(std::make_unique<TWaterMark>(QStringLiteral("logo"), TWatermarkKind::Image));
    const TImageWatermark& item = Image(list, 0);
    // 38 is the length of a GUID written with braces and hyphens.
    EXPECT_EQ(item.MarkGuid.size(), 38);
    const QString xml = QString::fromUtf8(Bytes(list));
    const QString expected =
        QStringLiteral(
            "<IamgeWM Name=\"logo\"><Unitofwm>0</Unitofwm><percentage>1</percentage>"
            "<ImageSteam></ImageSteam><PreViewImgSteam></PreViewImgSteam><Layout>2</Layout>"
            "<Istile>0</Istile><imagewidth>0</imagewidth><imageheight>0</imageheight>"
            "<IsBackground>0</IsBackground><Opacity>255</Opacity><Rotation>0</Rotation>"
            "<position>4</position><marTop>0.00000000</marTop><marLeft>0.00000000</marLeft>"
            "<marRight>0.00000000</marRight><marBottom>0.00000000</marBottom><PageNo>0</PageNo>"
            "<pagerange></pagerange><pageonlyeven>0</pageonlyeven><pageonlyodd>0</pageonlyodd>"
            "<LinkAdd>0</LinkAdd><LinkIsWeb>1</LinkIsWeb><LinkWeb></LinkWeb>"
            "<LinkIsPage>0</LinkIsPage><LinkPage>1</LinkPage><linkPageMethod>0</linkPageMethod>"
            "<linkPageCount>1</linkPageCount><LinkIsFile>0</LinkIsFile><LinkFile></LinkFile>"
            "<LinkFilePage>1</LinkFilePage><LinkBorder>0</LinkBorder><LinkOpenNew>1</LinkOpenNew>"
            "<TransEnable>0</TransEnable><TransColor>16777215</TransColor><GifType>0</GifType>"
            "<MarkGuid>%1</MarkGuid><wmSelected>0</wmSelected></IamgeWM>")
            .arg(item.MarkGuid);
    // contains rather than equality lets the root and version elements surround the entry, while
    // the element order inside it is still checked.
    EXPECT_TRUE(xml.contains(expected)) << xml.toStdString();
}

TEST(ImageWatermarkModel, EveryPropertyRoundTrips) {
    TWatermarkList list;
    list.Append(std::make_unique<TWaterMark>(QStringLiteral("logo"), TWatermarkKind::Image));
    TImageWatermark& item = Image(list, 0);
    int n = 0;
    for (const TItemProperty& p : ItemProperties(item)) {
        ++n;
        QVariant value;
        switch (p.kind) {
            case TPropertyKind::Boolean:
                value = !p.Read(item).toBool();
                break;
            case TPropertyKind::Integer:
                // Adding 3 * n to the default stays within each integer range, which the write's
                // success below confirms.
                value = p.Read(item).toInt() + 3 * n;  // inside every range
                break;
            case TPropertyKind::Enumeration:
                // The parity of n picks the last or the second-to-last key, so neighbouring
                // enumerations get different values.
                value = p.enumeration.keyCount() - 1 - (n % 2);
                break;
            case TPropertyKind::Double:
                value = 0.01234567 * n;
                break;
            case TPropertyKind::String:
                // Markup characters and a non-ASCII letter check that the writer escapes them and
                // the reader restores them.
                value = QStringLiteral("a <b> & \"c\" é %1").arg(n);
                break;
            default:
                FAIL() << p.name();
        }
        ASSERT_TRUE(p.Write(item, value)) << p.name();
    }
    item.Opacity = 17;
    item.TransColor = 0x00336699;
    // The explicit length keeps the NUL; it and the 0xFF byte must survive the Base64 text.
    item.SetPictureBytes(QByteArray("\x89PNG\r\n\x1a\n\0\xff", 10));
    const QByteArray bytes = Bytes(list);

    TWatermarkList read;
    const TWatermarkLoad load = read.LoadFromBytes(bytes);
    ASSERT_TRUE(load.ok) << load.error.toStdString();
    // A clean write must read back with no warnings, meaning no value was clamped or replaced.
    EXPECT_TRUE(load.warnings.isEmpty()) << load.warnings.join('\n').toStdString();
    const TImageWatermark& back = Image(read, 0);
    for (const TItemProperty& p : ItemProperties(item)) {
        if (p.kind == TPropertyKind::Double)
            EXPECT_NEAR(p.Read(back).toDouble(), p.Read(item).toDouble(), 1e-8) << p.name();
        else
            EXPECT_EQ(p.Read(back), p.Read(item)) << p.name();
    }
    EXPECT_EQ(back.PictureBytes(), QByteArray("\x89PNG\r\n\x1a\n\0\xff", 10));
    // Clone must carry every property, compared against the read-back item.
    const std::unique_ptr<TWatermarkItem> copy = back.Clone();
    for (const TItemProperty& p : ItemProperties(item))
        EXPECT_EQ(p.Read(*copy), p.Read(back)) << p.name();
    // Writing the read list again must give byte-identical output.
    EXPECT_EQ(Bytes(read), bytes);
}

TEST(ImageWatermarkModel, RangesAreCheckedOnRead) {
    struct Case {
        const char* body;
        const char* property;
        QVariant expected;
        int warnings;
    };
    // Opacity clamps to 0..255; Rotation keeps -359 but 725 becomes 5 and -400 becomes -40 by the
    // remainder of 360; sizes clamp to 0..kMaxDrawSize; a large negative margin becomes 0;
    // TransColor and out-of-range enumerations fall back to their defaults; each change adds one
    // warning.
    const Case cases[] = {
        {"<Opacity>256</Opacity>", "Opacity", 255, 1},
        {"<Opacity>-1</Opacity>", "Opacity", 0, 1},
        {"<Opacity>0</Opacity>", "Opacity", 0, 0},
        {"<Rotation>-359</Rotation>", "Rotation", -359, 0},
        {"<Rotation>725</Rotation>", "Rotation", 5, 1},
        {"<Rotation>-400</Rotation>", "Rotation", -40, 1},
        {"<imagewidth>-3</imagewidth>", "imagewidth", 0, 1},
        {"<imageheight>999999999</imageheight>", "imageheight", TImageWatermark::kMaxDrawSize, 1},
        {"<marLeft>1e400</marLeft>", "marLeft", 0.0, 0},  // not a number text: reads as 0
        {"<marRight>-99999999</marRight>", "marRight", 0.0, 1},
        {"<marTop>0.25</marTop>", "marTop", 0.25, 0},
        {"<TransColor>-1</TransColor>", "TransColor", 0xFFFFFF, 1},
        {"<position>9</position>", "position", 4, 1},
        {"<Layout>3</Layout>", "Layout", 2, 1},
    };
    for (const Case& c : cases) {
        TWatermarkList list;
        const TWatermarkLoad load =
            list.LoadFromBytes(File(QByteArray("<IamgeWM Name=\"x\">") + c.body + "</IamgeWM>"));
        ASSERT_TRUE(load.ok) << c.body;
        ASSERT_EQ(list.Count(), 1);
        const TImageWatermark& item = Image(list, 0);
        QVariant value;
        for (const TItemProperty& p : ItemProperties(item))
            if (qstrcmp(p.name(), c.property) == 0) value = p.Read(item);
        EXPECT_EQ(value, c.expected) << c.body;
        EXPECT_EQ(load.warnings.size(), c.warnings)
            << c.body << ": " << load.warnings.join('\n').toStdString();
    }
}

TEST(ImageWatermarkModel, DamagedPictureTextDecodesToNothing) {
    TImageWatermark item;
    EXPECT_TRUE(item.PictureBytes().isEmpty());
    // A character outside the Base64 alphabet makes PictureBytes empty rather than a partial
    // decode.
    item.ImageSteam = QStringLiteral("iVBO*w0K");
    EXPECT_TRUE(item.PictureBytes().isEmpty());
    item.ImageSteam = QStringLiteral("QUJD");
    EXPECT_EQ(item.PictureBytes(), "ABC");
}

TEST(ImageWatermarkModel, LoadsAPictureFileWhole) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("logo.bin"));
    QByteArray bytes;
    // i * 7 modulo 256 visits every byte value because 7 and 256 share no factor, and 70000 bytes
    // is more than 65536.
    for (int i = 0; i < 70000; ++i) bytes.append(static_cast<char>(i * 7));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    TImageWatermark item;
    QString error;
    ASSERT_TRUE(item.LoadPictureFile(path, error)) << error.toStdString();
    EXPECT_EQ(item.PictureBytes(), bytes);
    // The Base64 text is held as one line with no line breaks.
    EXPECT_FALSE(item.ImageSteam.contains(QLatin1Char('\n')));

    const QString before = item.ImageSteam;
    EXPECT_FALSE(item.LoadPictureFile(folder.filePath(QStringLiteral("missing.png")), error));
    EXPECT_TRUE(error.contains("missing.png")) << error.toStdString();
    // A failed load leaves the previous picture untouched and names the missing file in its error.
    EXPECT_EQ(item.ImageSteam, before);
}

}  // namespace
}  // namespace picadex
