// The job-list model: rows, captions, the edited marker and the shape a view sees.
#include "app/joblist/job_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace picadex {
namespace {

// Builds one TJobItem per path through TJobItem::fromPath.
std::vector<TJobItem> Items(std::initializer_list<const char*> paths) {
    std::vector<TJobItem> items;
    for (const char* path : paths) {
        items.push_back(TJobItem::fromPath(QString::fromLatin1(path)));
    }
    return items;
}

TEST(JobListModel, InsertsRemovesAndNumbersRows) {
    TJobListModel model;
    // In Warning mode the tester reports breaches of the model contract as warnings instead of
    // aborting.
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy changed(&model, &TJobListModel::listChanged);
    model.appendItems(Items({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}));
    model.insertItems(1, Items({"/p/x.jpg"}));
    EXPECT_EQ(model.filePaths(), (QStringList{"/p/a.jpg", "/p/x.jpg", "/p/b.jpg", "/p/c.jpg"}));
    // The row list is unsorted and holds 3 twice: rows 3 and 0 are removed once each, leaving
    // x.jpg and b.jpg.
    model.removeRowList({3, 0, 3});
    EXPECT_EQ(model.filePaths(), (QStringList{"/p/x.jpg", "/p/b.jpg"}));
    // The position caption is the 1-based row number.
    EXPECT_EQ(model.index(1, 0).data(TJobListModel::PositionCaptionRole).toString(),
              QStringLiteral("2"));
    // The append, the insert and the removal each emit listChanged once.
    EXPECT_EQ(changed.count(), 3);
    model.clear();
    EXPECT_EQ(model.count(), 0);
}

TEST(JobListModel, ColumnsAndTheirCaptions) {
    TJobListModel model;
    model.appendItems(Items({"/photos/Holiday.jpeg"}));
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.index(0, TJobListModel::ColName).data().toString(),
              QStringLiteral("Holiday.jpeg"));
    EXPECT_EQ(model.index(0, TJobListModel::ColFullName).data().toString(),
              QStringLiteral("/photos/Holiday.jpeg"));
    EXPECT_EQ(model.index(0, TJobListModel::ColType).data().toString(), QStringLiteral(".JPEG"));
    EXPECT_EQ(model.headerData(TJobListModel::ColFullName, Qt::Horizontal).toString(),
              QStringLiteral("Full file name"));
    // Column 1 lies within the five columns and takes the new caption. Column 7 does not exist and
    // is refused.
    EXPECT_TRUE(model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Größe")));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Größe"));
    EXPECT_FALSE(model.setHeaderData(7, Qt::Horizontal, QStringLiteral("none")));
}

TEST(JobListModel, EditedMarkerComparesPathsExactly) {
    TJobListModel model;
    TJobItem item = TJobItem::fromPath(QStringLiteral("/p/Photo.jpg"));
    model.appendItems({item});
    EXPECT_EQ(model.index(0, 0).data(TJobListModel::PositionCaptionRole).toString(),
              QStringLiteral("1"));
    // A different case is a different file on Linux.
    item.filePath = QStringLiteral("/p/photo.jpg");
    model.setItem(0, item);
    EXPECT_TRUE(model.index(0, 0).data(TJobListModel::EditedRole).toBool());
    EXPECT_EQ(model.index(0, 0).data(TJobListModel::PositionCaptionRole).toString(),
              QStringLiteral("1 - Edited"));
    EXPECT_EQ(model.lastRowOf(QStringLiteral("/p/photo.jpg")), 0);
    // lastRowOf matches the path exactly and gives -1 when no row matches.
    EXPECT_EQ(model.lastRowOf(QStringLiteral("/p/PHOTO.jpg")), -1);
}

}  // namespace
}  // namespace picadex
