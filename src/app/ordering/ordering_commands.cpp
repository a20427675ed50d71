/*
 * Turns the ordering actions, header clicks and drops in the two views into new row orders for the
 * job list. Each command reads the window's selected rows, computes an order with the list_order
 * or sort_keys functions, and hands it to apply, which reorders the model and scrolls both views.
 * The List view's column sort is kept in sortColumn_ and sortAscending_ and applied again after
 * rows are inserted. Rearrange saves the list's ids in undoStore_ before it moves anything, and
 * Rearrange Undo uses that store up once; stateChanged reports either change.
 */
#include "app/ordering/ordering_commands.h"

#include "app/joblist/job_list_model.h"
#include "app/ordering/rearrange_dialog.h"
#include "app/ordering/view_drag_mover.h"
#include "app/shell/dialog_service.h"
#include "app/shell/main_window.h"
#include "settings/settings_session.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QTimer>
#include <QTreeView>

namespace picadex {

TOrderingCommands::TOrderingCommands(TfrmMain& window, TSettingsSession& settings,
                                     IDialogService& dialogs)
    : QObject(&window),
      window_(window),
      settings_(settings),
      dialogs_(dialogs),
      model_(window.jobList()),
      thumbView_(window.thumbnailView()),
      listView_(window.listView()),
      thumbDrag_(new TViewDragMover(thumbView_, TViewDragMover::Kind::Thumbnails, this)),
      listDrag_(new TViewDragMover(listView_, TViewDragMover::Kind::List, this)) {
    createActions();

    connect(thumbDrag_, &TViewDragMover::dropped, this, &TOrderingCommands::dropOnThumbnails);
    connect(listDrag_, &TViewDragMover::dropped, this, &TOrderingCommands::dropOnList);

    QHeaderView* header = listView_->header();
    // Header clicks reach sectionClicked only when sections are clickable; the sort itself is done
    // by reordering the model.
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, &TOrderingCommands::sortColumnClicked);
    // Items added while the "List" view is sorted are sorted in.
    connect(&model_, &QAbstractItemModel::rowsInserted, this, [this] {
        // The resort is deferred to the event loop, so the insertion finishes before the model is
        // reordered, and resortPending_ folds several inserts into one sort; nothing is resorted
        // in the thumbnail tab or before a column was clicked.
        if (sortColumn_ < 0 || !window_.isListTab() || resortPending_) return;
        resortPending_ = true;
        QTimer::singleShot(0, this, &TOrderingCommands::resortList);
    });
}

void TOrderingCommands::createActions() {
    using A = TOrderingAction;
    // Creates one action, connects it to a member slot and gives it a shortcut; Qt::Key_unknown
    // stands for no shortcut, as for both Rearrange actions.
    const auto make = [this](A id, const char* name, const char* caption,
                             void (TOrderingCommands::*slot)(), QKeyCombination key) {
        QAction* action = actions_.create(id, name, QString::fromLatin1(caption), &window_);
        if (key.key() != Qt::Key_unknown) action->setShortcut(QKeySequence(key));
        connect(action, &QAction::triggered, this, slot);
    };
    const QKeyCombination none(Qt::Key_unknown);
    make(A::MoveFirst, "actMoveFirst", "Move &First", &TOrderingCommands::actMoveFirstExecute,
         Qt::CTRL | Qt::Key_F);
    make(A::MoveUp, "actMoveUp", "Move &Up", &TOrderingCommands::actMoveUpExecute,
         Qt::CTRL | Qt::Key_U);
    make(A::MoveDown, "actMoveDown", "Move &Down", &TOrderingCommands::actMoveDownExecute,
         Qt::CTRL | Qt::Key_D);
    make(A::MoveLast, "actMoveLast", "Move &Last", &TOrderingCommands::actMoveLastExecute,
         Qt::CTRL | Qt::Key_L);
    make(A::Rearrange, "actRearrange", "Rearrange...", &TOrderingCommands::actRearrangeExecute,
         none);
    make(A::RearrangeUndo, "actRearrangeUndo", "Rearrange Undo",
         &TOrderingCommands::actRearrangeUndoExecute, none);
    // The four sort actions have no shortcuts; each lambda captures its key, so sortBy receives it
    // when the action is triggered.
    const struct {
        A id;
        const char* name;
        const char* caption;
        TSortKey key;
    } sorts[] = {{A::SortName, "actSortName", "Sort by name", TSortKey::Name},
                 {A::SortSize, "actSortSize", "Sort by file size", TSortKey::FileSize},
                 {A::SortImageSize, "actSortImageSize", "Sort by Image size", TSortKey::ImageSize},
                 {A::SortTime, "actSortTime", "Sort by modified time", TSortKey::CreateTime}};
    for (const auto& sort : sorts) {
        QAction* action =
            actions_.create(sort.id, sort.name, QString::fromLatin1(sort.caption), &window_);
        connect(action, &QAction::triggered, this, [this, key = sort.key] { sortBy(key); });
    }
}

void TOrderingCommands::updateActions(const TCommandContext& context) {
    using A = TOrderingAction;
    // Each action is enabled by one IsCommandEnabled rule; Move First shares the Move Up rule and
    // Move Last shares the Move Down rule.
    const auto enable = [&](std::initializer_list<A> ids, TCommand rule) {
        for (const A id : ids) actions_[id]->setEnabled(IsCommandEnabled(rule, context));
    };
    enable({A::MoveFirst, A::MoveUp}, TCommand::MoveUp);
    enable({A::MoveDown, A::MoveLast}, TCommand::MoveDown);
    enable({A::SortName, A::SortSize, A::SortImageSize, A::SortTime}, TCommand::Sort);
    enable({A::Rearrange}, TCommand::Rearrange);
    enable({A::RearrangeUndo}, TCommand::RearrangeUndo);
}

// When scrollTo is a valid row after the reorder, both views scroll to it, so the hidden tab stays
// in step; the default -1 skips scrolling.
void TOrderingCommands::apply(const TOrder& order, int scrollTo) {
    model_.reorder(order);
    if (scrollTo >= 0 && scrollTo < model_.count()) {
        const QModelIndex index = model_.index(scrollTo, 0);
        thumbView_->scrollTo(index);
        listView_->scrollTo(index);
    }
}

void TOrderingCommands::actMoveFirstExecute() {
    const QList<int> rows = window_.selectedRows();
    // Nothing moves if row 0 is selected, even when other selected rows lie lower; for rows {2, 5}
    // the two go to rows 0 and 1.
    if (rows.isEmpty() || rows.contains(0)) return;
    apply(MoveToTop(model_.count(), rows), 0);
    // Only the thumbnail tab has its current row set to the new top row.
    if (!window_.isListTab()) window_.setCurrentRow(0, false);
}

void TOrderingCommands::actMoveUpExecute() {
    const QList<int> rows = window_.selectedRows();
    // rows.front() is taken as the topmost selected row. The List tab moves each selected row one
    // place, the thumbnail tab gathers them, and the view scrolls to the row above; for example,
    // selection {3, 7} scrolls to row 2.
    if (rows.isEmpty() || rows.front() == 0) return;
    const int count = model_.count();
    apply(window_.isListTab() ? StepUp(count, rows) : GatherUp(count, rows), rows.front() - 1);
}

void TOrderingCommands::actMoveDownExecute() {
    const QList<int> rows = window_.selectedRows();
    const int count = model_.count();
    // Mirror of Move Up: it stops when rows.back() is already the last row and scrolls to the row
    // below it.
    if (rows.isEmpty() || rows.back() == count - 1) return;
    apply(window_.isListTab() ? StepDown(count, rows) : GatherDown(count, rows), rows.back() + 1);
}

void TOrderingCommands::actMoveLastExecute() {
    const QList<int> rows = window_.selectedRows();
    const int count = model_.count();
    // As with Move First, a selected last row blocks the whole move; afterwards the view scrolls
    // to the last row.
    if (rows.isEmpty() || rows.contains(count - 1)) return;
    apply(MoveToBottom(count, rows), count - 1);
}

void TOrderingCommands::sortBy(TSortKey key) {
    // The sort commands always sort ascending and leave the List header's column and sort
    // indicator as they were.
    apply(SortCommandOrder(key, model_));
}

void TOrderingCommands::sortColumnClicked(int column) {
    // A second click on the same column flips the direction, and a new column starts ascending;
    // clicking Size, Size, Name gives ascending, descending, ascending.
    if (column == sortColumn_) {
        sortAscending_ = !sortAscending_;
    } else {
        sortColumn_ = column;
        sortAscending_ = true;
    }
    QHeaderView* header = listView_->header();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(sortColumn_,
                             sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    apply(ColumnSortOrder(sortColumn_, sortAscending_, model_));
}

void TOrderingCommands::resortList() {
    // Cleared first, so an insertion after this point schedules a new resort.
    resortPending_ = false;
    if (sortColumn_ >= 0) apply(ColumnSortOrder(sortColumn_, sortAscending_, model_));
}

void TOrderingCommands::dropOnThumbnails(int target) {
    const QList<int> rows = window_.selectedRows();
    if (rows.isEmpty()) return;
    apply(DropBefore(model_.count(), rows, target));
}

void TOrderingCommands::dropOnList(int target) {
    const QList<int> rows = window_.selectedRows();
    if (rows.isEmpty()) return;
    // Only the first selected row is moved in the List view, whatever else is selected.
    apply(MoveOne(model_.count(), rows.front(), target));
}

void TOrderingCommands::actRearrangeExecute() {
    const int count = model_.count();
    if (count == 0) return;
    const QList<int> rows = window_.selectedRows();
    // The default range is the whole list, 1-based. Two or more selected rows narrow it to that
    // many rows starting at the first one; rows {4, 5, 9} in a list of 10 give 5..7.
    int from = 1;
    int to = count;
    if (rows.size() > 1) {
        from = rows.front() + 1;
        to = std::min(count, from + static_cast<int>(rows.size()) - 1);
    }
    TfrmRearrange dialog(from, to, lastPattern_, settings_.application().SRRangeMode, dialogs_,
                         &window_);
    if (dialogs_.execDialog(dialog) != QDialog::Accepted) return;
    // The mode is saved only when the dialog is accepted, so Cancel keeps the stored mode.
    settings_.application().SRRangeMode = static_cast<int>(dialog.mode());
    rearrange(dialog.from(), dialog.to(), dialog.chosenPattern(), dialog.chosenPositions());
}

void TOrderingCommands::rearrange(int from, int to, const QString& pattern,
                                  const QList<int>& positions) {
    // undoStore_ holds the ids in their order before the move; it serves RearrangeOrder as both
    // the current list and the saved order, and later serves undo.
    lastPattern_ = pattern;
    lastFrom_ = from;
    lastTo_ = to;
    undoStore_ = model_.ids();
    apply(RearrangeOrder(undoStore_, undoStore_, from, positions), from - 1);
    // The images the pattern moved are selected.
    QList<int> moved;
    // Each position names an item by where it was before the move, and its id finds the row it has
    // now; positions out of range, or whose id is gone, are left out of the selection.
    for (const int k : positions) {
        if (k >= 1 && k <= static_cast<int>(undoStore_.size())) {
            const int row = model_.rowOfId(undoStore_[static_cast<size_t>(k - 1)]);
            if (row >= 0) moved.append(row);
        }
    }
    window_.selectRows(moved);
    emit stateChanged();
}

void TOrderingCommands::actRearrangeUndoExecute() {
    if (undoStore_.empty()) return;
    // Moving from undoStore_ leaves it in an unspecified state, so it is cleared, which makes
    // undoAvailable false; one undo uses the store up.
    const std::vector<quint64> saved = std::move(undoStore_);
    undoStore_.clear();
    // RestoreOrder matches saved ids against the current ones, so items added since the rearrange
    // follow the restored ones.
    apply(RestoreOrder(model_.ids(), saved));
    emit stateChanged();
}

}  // namespace picadex
