// The stored list: seeding from the shipped file, and the ticks beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "watermark/text_watermark.h"
#include "watermark/watermark_list.h"
#include "watermark/watermark_store.h"

namespace picadex {
namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT inside a void helper ends only the helper, not the test, when the file cannot be
    // opened.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString ShippedFolder() {
    // PICADEX_SOURCE_DIR is a compile-time string joined to the suffix by literal concatenation.
    return QStringLiteral(PICADEX_SOURCE_DIR "/src/watermark/resources");
}

TEST(WatermarkStore, SeedsFromTheShippedFileOnce) {
    QTemporaryDir dir;
    const QString data = dir.filePath("data");
    // The first candidate folder does not exist, so the seed must come from the second, and the
    // result lands as Default.wm in the data folder.
    const QString path = SeededWatermarkFile(data, {dir.filePath("nothing"), ShippedFolder()});
    EXPECT_EQ(path, QDir(data).filePath("Default.wm"));
    TWatermarkList list;
    const TWatermarkLoad load = list.LoadFromFile(path);
    ASSERT_TRUE(load.ok) << load.error.toStdString();
    // The shipped file holds two entries.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(QFileInfo(path).isWritable());
    // The user's own list is never replaced.
    Write(path, "<WaterMarks/>");
    // A second seeding finds Default.wm already present and must leave its contents as they are.
    SeededWatermarkFile(data, {ShippedFolder()});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "<WaterMarks/>");
}

TEST(WatermarkStore, CheckStatusTable) {
    QTemporaryDir dir;
    const QString path = dir.filePath("WaterMarkCheckStatus.txt");
    using Ticks = std::vector<bool>;
    // Each case gives the file's text, the entry count, the ticks before reading, and the ticks
    // expected after.
    const struct {
        const char* text;
        int count;
        Ticks before, after;
    } cases[] = {
        {"1\n0\n1\n", 3, {false, true, false}, {true, false, true}},
        {" 1 \r\n0\r\n", 2, {false, true}, {true, false}},
        {"1\nx\n", 2, {false, true}, {true, true}},  // other text leaves the tick alone
        {"1\n1\n", 3, {false, false, false}, {false, false, false}},  // wrong line count
        {"", 0, {}, {}},
    };
    for (const auto& c : cases) {
        Write(path, c.text);
        Ticks ticks = c.before;
        ReadCheckStatus(path, c.count, ticks);
        EXPECT_EQ(ticks, c.after) << c.text;
    }
    // A missing file grows the ticks to the count, with new slots false and existing ones kept.
    Ticks missing{true};
    ReadCheckStatus(dir.filePath("none.txt"), 2, missing);
    EXPECT_EQ(missing, (Ticks{true, false}));

    // Writing and reading back must give the same ticks.
    ASSERT_TRUE(WriteCheckStatus(path, {true, false, true}));
    Ticks back;
    ReadCheckStatus(path, 3, back);
    EXPECT_EQ(back, (Ticks{true, false, true}));
}

TEST(WatermarkStore, TickedEntriesFollowTheFileDespiteADamagedEntry) {
    QTemporaryDir dir;
    Write(dir.filePath("Default.wm"),
          "<WaterMarks><TextWM Name=\"a\"/><TextWM Name=\"bad\"><Rotation>r</Rotation></TextWM>"
          "<TextWM Name=\"c\"/><TextWM Name=\"d\"/></WaterMarks>");
    // Status lines match entries by position. "bad" is ticked but its Rotation "r" cannot be read,
    // so it is skipped with one warning, and "c" still takes the third tick.
    Write(dir.filePath("WaterMarkCheckStatus.txt"), "0\n1\n1\n0\n");
    QStringList warnings;
    const std::unique_ptr<TWatermarkList> ticked = StoredTickedWatermarks(dir.path(), {}, warnings);
    ASSERT_EQ(ticked->Count(), 1);
    EXPECT_EQ(ticked->entries[0]->name, "c");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("\"bad\" skipped"));
}

TEST(WatermarkStore, DataFolderIsThePerUserOne) {
    const QString folder = WatermarkDataFolder();
    // The per-user folder must end in the vendor and program folders and exist after the call.
    EXPECT_TRUE(folder.endsWith("Zentrova/Picadex")) << folder.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

}  // namespace
}  // namespace picadex
