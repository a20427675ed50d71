// The job list model's reordering: identities, selections following their items, bad orders.
#include "app/joblist/job_list_model.h"
#include "app/ordering/list_order.h"
#include "app/ordering/rearrange_pattern.h"

#include <QItemSelectionModel>

#include <set>

#include <gtest/gtest.h>

namespace picadex {
namespace {

QStringList Paths(const TJobListModel& model) {
    return model.filePaths();
}

// Each item gets the same path as its file and source path. appendItems gives each one an id,
// which the third test checks are all distinct.
void Fill(TJobListModel& model, const QStringList& paths) {
    std::vector<TJobItem> items;
    for (const QString& path : paths) {
        TJobItem item;
        item.filePath = path;
        item.sourcePath = path;
        items.push_back(item);
    }
    model.appendItems(items);
}

TEST(ModelReorder, SelectionAndCurrentFollowTheirItems) {
    TJobListModel model;
    Fill(model, {"/p/1", "/p/2", "/p/3", "/p/4"});
    QItemSelectionModel selection(&model);
    // Row 2 (/p/3) is selected and row 3 (/p/4) is current. After /p/3 is moved to the top, the
    // selection moves to row 0 with it. The current index stays on row 3, because /p/4 did not
    // move.
    selection.select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.setCurrentIndex(model.index(3, 0), QItemSelectionModel::NoUpdate);
    model.reorder(MoveToTop(4, {2}));
    EXPECT_EQ(Paths(model), (QStringList{"/p/3", "/p/1", "/p/2", "/p/4"}));
    EXPECT_TRUE(selection.isRowSelected(0, {}));
    EXPECT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(selection.currentIndex().row(), 3);
    // The position caption is the 1-based place, so row 0 shows "1".
    EXPECT_EQ(model.index(0, 0).data(TJobListModel::PositionCaptionRole).toString(), "1");
}

TEST(ModelReorder, RefusesAnythingButAPermutation) {
    TJobListModel model;
    Fill(model, {"/p/1", "/p/2", "/p/3"});
    // The bad orders are too short, a repeated index, an index past the end and a negative index.
    // Each must leave the list untouched.
    for (const TOrder& bad : {TOrder{0, 1}, TOrder{0, 0, 1}, TOrder{0, 1, 3}, TOrder{-1, 0, 1}}) {
        model.reorder(bad);
        EXPECT_EQ(Paths(model), (QStringList{"/p/1", "/p/2", "/p/3"}));
    }
}

TEST(ModelReorder, SameFileTwiceKeepsItsPlacesThroughRearrangeAndUndo) {
    TJobListModel model;
    // /p/a is listed three times. Only the ids, not the paths, can tell these items apart through
    // the rearrange and the undo.
    const QStringList start{"/p/a", "/p/b", "/p/a", "/p/c", "/p/d", "/p/a"};
    Fill(model, start);
    const std::vector<quint64> ids = model.ids();
    ASSERT_EQ(std::set<quint64>(ids.begin(), ids.end()).size(), ids.size());
    model.reorder(RearrangeOrder(ids, ids, 1,
                                 PatternPositions(GeneratePattern(TRearrangeMode::Mode1, 1, 6))));
    // Mode1 over 1..6 takes positions 1,3,5 and then 2,4,6.
    EXPECT_EQ(model.ids(), (std::vector<quint64>{ids[0], ids[2], ids[4], ids[1], ids[3], ids[5]}));
    model.reorder(RestoreOrder(model.ids(), ids));
    EXPECT_EQ(model.ids(), ids);
    EXPECT_EQ(Paths(model), start);
}

TEST(ModelReorder, AnEditKeepsTheIdentity) {
    TJobListModel model;
    Fill(model, {"/p/1", "/p/2"});
    const quint64 id = model.item(1).id;
    TJobItem edited = model.item(1);
    edited.filePath = "/work/edited.bmp";
    model.setItem(1, edited);
    EXPECT_EQ(model.item(1).id, id);
    EXPECT_EQ(model.rowOfId(id), 1);
    // An id that no row holds, here 0, gives -1.
    EXPECT_EQ(model.rowOfId(0), -1);
}

}  // namespace
}  // namespace picadex
