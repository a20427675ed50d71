// The main window's ordering commands: the moves, the sorts, the "List" view's column sorting,
// dragging inside both views, "Rearrange..." and "Rearrange Undo".
#pragma once

#include "app/ordering/list_order.h"
#include "app/ordering/sort_keys.h"
#include "app/shell/action_table.h"
#include "app/shell/command_state.h"

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QListView;
class QTreeView;

namespace picadex {

class IDialogService;
class TJobListModel;
class TSettingsSession;
class TViewDragMover;
class TfrmMain;
class TfrmRearrange;

// The ordering family's commands.
enum class TOrderingAction {
    MoveFirst,
    MoveUp,
    MoveDown,
    MoveLast,
    SortName,
    SortSize,
    SortImageSize,
    SortTime,
    Rearrange,
    RearrangeUndo,
};
using TOrderingActions = TActionTable<TOrderingAction, 10>;

class TOrderingCommands : public QObject {
    Q_OBJECT

  public:
    // Makes the family's actions (children of the window, so their shortcuts work there) and
    // watches the window's two views.
    TOrderingCommands(TfrmMain& window, TSettingsSession& settings, IDialogService& dialogs);

    // The actions, for the window's menus.
    const TOrderingActions& actions() const { return actions_; }
    // Enables each action by the state of the list.
    void updateActions(const TCommandContext& context);

    void actMoveFirstExecute();
    void actMoveUpExecute();
    void actMoveDownExecute();
    void actMoveLastExecute();
    void sortBy(TSortKey key);
    // A click on a column header of the "List" view.
    void sortColumnClicked(int column);
    void actRearrangeExecute();
    void actRearrangeUndoExecute();
    // Applies a rearrangement as the dialog's "Rearrange" does.
    void rearrange(int from, int to, const QString& pattern, const QList<int>& positions);

    bool undoAvailable() const { return !undoStore_.empty(); }
    // The sort column of the "List" view, -1 before the first click.
    int sortColumn() const { return sortColumn_; }
    bool sortAscending() const { return sortAscending_; }
    TViewDragMover& thumbnailDrag() { return *thumbDrag_; }
    TViewDragMover& listDrag() { return *listDrag_; }

  signals:
    // The undo store was filled or emptied.
    void stateChanged();

  private:
    void apply(const TOrder& order, int scrollTo = -1);
    void dropOnThumbnails(int target);
    void dropOnList(int target);
    void resortList();
    void createActions();

    TfrmMain& window_;
    TSettingsSession& settings_;
    IDialogService& dialogs_;
    TJobListModel& model_;
    QListView* thumbView_;
    QTreeView* listView_;
    TViewDragMover* thumbDrag_;
    TViewDragMover* listDrag_;
    TOrderingActions actions_;

    QString lastPattern_;
    int lastFrom_ = 0;
    int lastTo_ = 0;
    std::vector<quint64> undoStore_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    bool resortPending_ = false;
};

}  // namespace picadex
