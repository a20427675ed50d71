// The sort commands' keys on real files, and the order the model takes.
#include "app/ordering/sort_keys.h"
#include "app/joblist/job_list_model.h"
#include "shell/fixture_images.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace picadex {
namespace {

// Writes exactly `size` bytes of 'x', so a file's size key is known in advance. It returns false
// if the file cannot be opened or if fewer bytes are written.
bool WriteBytes(const QString& path, qsizetype size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
}

// Turns an order, which is a list of model rows, into the file names at those rows. Tests then
// compare readable names instead of row numbers.
QStringList NamesInOrder(const TJobListModel& model, const TOrder& order) {
    QStringList names;
    for (const int row : order) names.append(QFileInfo(model.item(row).filePath).fileName());
    return names;
}

class SortKeys : public ::testing::Test {
  protected:
    // An ASSERT in SetUp stops the test when the temporary directory could not be made. Every path
    // the tests build lies inside that directory.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // Appends every name in one call, so row i is names[i]. The files need not exist on disk,
    // which lets tests sort paths that are missing.
    void add(const QStringList& names) {
        std::vector<TJobItem> items;
        for (const QString& name : names) items.push_back(TJobItem::fromPath(dir_.filePath(name)));
        model_.appendItems(items);
    }

    QTemporaryDir dir_;
    TJobListModel model_;
};

TEST_F(SortKeys, NameIsCaseSensitiveAndStable) {
    add({"b.jpg", "A.jpg", "a.jpg", "b.jpg"});
    const TOrder order = SortCommandOrder(TSortKey::Name, model_);
    // "A.jpg" comes before "a.jpg", so uppercase sorts ahead of lowercase and case is not folded.
    EXPECT_EQ(NamesInOrder(model_, order), (QStringList{"A.jpg", "a.jpg", "b.jpg", "b.jpg"}));
    // The two b.jpg keep their order.
    EXPECT_EQ(order[2], 0);
    EXPECT_EQ(order[3], 3);
}

TEST_F(SortKeys, FileSizeWithMissingFilesFirst) {
    ASSERT_TRUE(WriteBytes(path("big"), 300));
    ASSERT_TRUE(WriteBytes(path("small"), 10));
    ASSERT_TRUE(WriteBytes(path("mid"), 100));
    // "gone" is never written, so it has no size, and it is expected ahead of the smallest real
    // file.
    add({"big", "small", "gone", "mid"});
    EXPECT_EQ(NamesInOrder(model_, SortCommandOrder(TSortKey::FileSize, model_)),
              (QStringList{"gone", "small", "mid", "big"}));
}

TEST_F(SortKeys, ImageSizeIsWidthTimesHeight) {
    ASSERT_TRUE(test::MakeJpeg(path("wide.jpg"), 60, 10));    // 600
    ASSERT_TRUE(test::MakeJpeg(path("square.jpg"), 20, 20));  // 400
    ASSERT_TRUE(test::MakeJpeg(path("tall.jpg"), 10, 50));    // 500
    add({"wide.jpg", "square.jpg", "tall.jpg"});
    EXPECT_EQ(NamesInOrder(model_, SortCommandOrder(TSortKey::ImageSize, model_)),
              (QStringList{"square.jpg", "tall.jpg", "wide.jpg"}));
    // The key is checked directly as well: 60 × 10 = 600.
    EXPECT_EQ(ImageSizeKey(path("wide.jpg")), 600);
}

TEST_F(SortKeys, WriteTimeInTwoSecondSteps) {
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    const struct {
        const char* name;
        int offsetMs;
    } files[] = {{"late", 10000}, {"early", 0}, {"early-too", 1000}};
    for (const auto& f : files) {
        ASSERT_TRUE(WriteBytes(path(f.name), 1));
        QFile file(path(f.name));
        // setFileTime works on an open file, so the file is opened again after WriteBytes has
        // closed it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // An even second, so "early" and "early-too" fall in the same two-second step.
        const QDateTime even = QDateTime::fromSecsSinceEpoch(base.toSecsSinceEpoch() & ~1LL);
        // The mask clears bit 0 of the seconds, so a base of 1001 s becomes 1000 s. That puts
        // "early" at 1000.0 s and "early-too" at 1001.0 s, sharing one step, while "late" at 1010
        // s lands five steps later.
        ASSERT_TRUE(file.setFileTime(even.addMSecs(f.offsetMs), QFileDevice::FileModificationTime));
    }
    // "early-too" is added before "early", so their expected order comes only from stability
    // within the shared step. "missing" has no time and is expected first.
    add({"late", "early-too", "early", "missing"});
    EXPECT_EQ(NamesInOrder(model_, SortCommandOrder(TSortKey::CreateTime, model_)),
              (QStringList{"missing", "early-too", "early", "late"}));
}

TEST_F(SortKeys, ColumnsSortBothWaysStably) {
    ASSERT_TRUE(WriteBytes(path("c.png"), 2048));
    ASSERT_TRUE(WriteBytes(path("a.jpg"), 4096));
    ASSERT_TRUE(WriteBytes(path("b.jpg"), 1024));
    add({"c.png", "a.jpg", "b.jpg"});
    EXPECT_EQ(NamesInOrder(model_, ColumnSortOrder(TJobListModel::ColName, true, model_)),
              (QStringList{"a.jpg", "b.jpg", "c.png"}));
    // Descending by size: a.jpg at 4096, c.png at 2048, b.jpg at 1024.
    EXPECT_EQ(NamesInOrder(model_, ColumnSortOrder(TJobListModel::ColSize, false, model_)),
              (QStringList{"a.jpg", "c.png", "b.jpg"}));
    // Equal types keep their order in both directions.
    EXPECT_EQ(NamesInOrder(model_, ColumnSortOrder(TJobListModel::ColType, true, model_)),
              (QStringList{"a.jpg", "b.jpg", "c.png"}));
    // Descending, c.png comes first, but the two .jpg rows stay a then b. The tie is not reversed.
    EXPECT_EQ(NamesInOrder(model_, ColumnSortOrder(TJobListModel::ColType, false, model_)),
              (QStringList{"c.png", "a.jpg", "b.jpg"}));
    // An unknown column, 99, gives the identity order, with the rows left as they are.
    EXPECT_TRUE(IsIdentity(ColumnSortOrder(99, true, model_)));
}

}  // namespace
}  // namespace picadex
