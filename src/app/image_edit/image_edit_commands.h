// The main window's image edits: flips, turns, crop, de-skew, tone steps, sharpening, black and
// white, grey, edges and reload, each on the selected images one after the other.
#pragma once

#include "app/image_edit/edit_job.h"
#include "app/image_edit/edit_request.h"
#include "app/shell/action_table.h"
#include "app/shell/command_state.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

namespace picadex {

class IDialogService;
class TAppFolders;
class TSettingsSession;
class TfrmMain;

// The image edit family's commands.
enum class TImageEditAction {
    Reload,
    FlipHorizontal,
    FlipVertical,
    RotateClockwise,
    RotateCounterClockwise,
    Rotate,
    Crop,
    Deskew,
    ContrastUp,
    ContrastDown,
    BrightnessUp,
    BrightnessDown,
    Sharpen,
    BlackWhite,
    Gray,
    EdgeDetect,
};
using TImageEditActions = TActionTable<TImageEditAction, 16>;

class TImageEditCommands : public QObject {
    Q_OBJECT

  public:
    // Makes the family's actions (children of the window, so their shortcuts work there).
    TImageEditCommands(TfrmMain& window, TSettingsSession& settings, TAppFolders& folders,
                       IDialogService& dialogs);
    ~TImageEditCommands() override;

    const TImageEditActions& actions() const { return actions_; }
    // Enables each action by the state of the list; nothing while `busy` (a build) or a run.
    void updateActions(const TCommandContext& context, bool busy);

    // Starts a run of `request` over the selected images (their identities taken now). Nothing
    // happens while a run or a build is under way.
    void run(const TEditRequest& request);
    bool running() const { return running_; }
    // Ends the run before its next image (what "&Stop" does).
    void requestStop();
    // Waits until the run has ended, keeping the window alive; for tests and closing.
    void waitForRun();

    // The commands with a dialog first.
    void actImageRotateExecute();
    void actImageCropExecute();
    void actImagedeskewExecute();
    void actImageBWExecute();

  signals:
    // A run started or ended: the window refreshes its command states.
    void stateChanged();

  private:
    void createActions();
    void next();
    void finished(quint64 id, const QString& path, const TEditOutcome& outcome);
    void reloadItem(quint64 id);
    void endRun();
    void showProgress();
    QString progressText() const;

    TfrmMain& window_;
    TSettingsSession& settings_;
    TAppFolders& folders_;
    IDialogService& dialogs_;
    TImageEditActions actions_;

    bool running_ = false;
    TEditRequest request_;
    std::vector<quint64> ids_;  // the selection when the run started
    size_t position_ = 0;
    std::shared_ptr<std::atomic<bool>> stop_;
    QStringList failures_;
    QTimer progressDelay_;
    QThreadPool pool_;
};

}  // namespace picadex
