/*
 * Owns the image-edit actions and runs one edit over the selected list items, one image at a time.
 * run() takes a snapshot of the item ids. next() then hands each item's file to EditImageFile on a
 * one-thread pool. When that finishes, finished() repoints the item at its copy and next() moves
 * on. Reload is done on the GUI thread by reloadItem(). running_, position_, ids_, request_,
 * failures_ and the shared stop_ flag carry the run between these steps, and endRun() restores the
 * interface and reports all failures in one message.
 */
#include "app/image_edit/image_edit_commands.h"

#include "app/build_commands/build_commands.h"
#include "app/image_edit/bw_dialog.h"
#include "app/image_edit/crop_dialog.h"
#include "app/image_edit/deskew_dialog.h"
#include "app/image_edit/edit_job.h"
#include "app/image_edit/rotate_dialog.h"
#include "app/joblist/job_list_model.h"
#include "app/lang/language.h"
#include "app/shell/app_folders.h"
#include "app/shell/dialog_service.h"
#include "app/shell/main_window.h"
#include "app/shell/progress_window.h"
#include "app/shell/tool_icons.h"
#include "imaging/file_names.h"
#include "imaging/image_error.h"
#include "imaging/image_loader.h"
#include "settings/settings_session.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <optional>

namespace picadex {

namespace {

// A run shorter than this shows no progress window.
constexpr int kProgressDelayMs = 500;

}  // namespace

TImageEditCommands::TImageEditCommands(TfrmMain& window, TSettingsSession& settings,
                                       TAppFolders& folders, IDialogService& dialogs)
    : QObject(&window), window_(window), settings_(settings), folders_(folders), dialogs_(dialogs) {
    // One image at a time: the run is a sequence, and large scans need their memory.
    pool_.setMaxThreadCount(1);
    // The timer is single-shot: showProgress fires once, 500 ms after a run starts, and only if
    // the run is still going by then.
    progressDelay_.setSingleShot(true);
    progressDelay_.setInterval(kProgressDelayMs);
    connect(&progressDelay_, &QTimer::timeout, this, &TImageEditCommands::showProgress);
    createActions();
}

// Setting the flag keeps next() from starting another image. waitForDone then blocks until an edit
// already on the pool returns.
TImageEditCommands::~TImageEditCommands() {
    if (stop_) *stop_ = true;
    pool_.waitForDone();
}

void TImageEditCommands::createActions() {
    using A = TImageEditAction;
    // One row per action. A set code means the action runs that edit at once. No code means one of
    // the dedicated handlers connected below opens a dialog first.
    struct Entry {
        A id;
        const char* name;
        const char* caption;
        const char* tip;
        std::optional<TToolIcon> icon;
        std::optional<TEditCode> code;  // a run straight away; none for the dialog commands
    };
    const Entry entries[] = {
        {A::Reload, "actImageReload", "&Reload", "Puts the original images back after edits",
         TToolIcon::Reload, TEditCode::Reload},
        {A::FlipHorizontal, "actImageFlipH", "&Horizontal Flip",
         "Flips the selected images left to right", TToolIcon::FlipHorizontal,
         TEditCode::FlipHorizontal},
        {A::FlipVertical, "actImageFlipV", "&Vertical Flip",
         "Flips the selected images upside down", TToolIcon::FlipVertical, TEditCode::FlipVertical},
        {A::RotateClockwise, "actImageRotate90", "Rotate &90 (Clockwise)",
         "Turns the selected images clockwise", TToolIcon::RotateClockwise,
         TEditCode::RotateClockwise},
        {A::RotateCounterClockwise, "actImageCRotate90", "Rotate &-90 (Counter Clockwise)",
         "Turns the selected images counter-clockwise", TToolIcon::RotateCounterClockwise,
         TEditCode::RotateCounterClockwise},
        {A::Rotate, "actImageRotate", "&Rotate ...", "Turns the selected images by any angle",
         TToolIcon::Rotate, std::nullopt},
        {A::Crop, "actImageCrop", "&Crop ...", "Cuts the selected images to a chosen area",
         TToolIcon::Crop, std::nullopt},
        {A::Deskew, "actImagedeskew", "&De-skew", "De-skew image(s)", TToolIcon::Deskew,
         std::nullopt},
        {A::ContrastUp, "sbtContrast1", "Enhance contrast", "Enhance contrast",
         TToolIcon::ContrastUp, TEditCode::ContrastUp},
        {A::ContrastDown, "sbtContrast2", "Lower contrast", "Lower contrast",
         TToolIcon::ContrastDown, TEditCode::ContrastDown},
        {A::BrightnessUp, "sbtbright1", "Improve the brightness", "Improve the brightness",
         TToolIcon::BrightnessUp, TEditCode::BrightnessUp},
        {A::BrightnessDown, "sbtbright2", "Weakened brightness", "Weakened brightness",
         TToolIcon::BrightnessDown, TEditCode::BrightnessDown},
        {A::Sharpen, "sbtbrightsharp", "Sharp more", "Sharp more", TToolIcon::Sharpen,
         TEditCode::Sharpen},
        {A::BlackWhite, "actImageBW", "&Convert to Black/White",
         "Turns the selected images black and white", std::nullopt, std::nullopt},
        {A::Gray, "actImageGray", "&Gray Scale", "Turns the selected images grey", std::nullopt,
         TEditCode::Gray},
        {A::EdgeDetect, "actImageEdge", "&Edge Detection", "Shows the edges of the selected images",
         std::nullopt, TEditCode::EdgeDetect},
    };
    for (const Entry& e : entries) {
        // Actions are registered under their ids, so actions_[id] below finds them.
        QAction* action = actions_.create(e.id, e.name, QString::fromLatin1(e.caption), &window_);
        action->setToolTip(QString::fromLatin1(e.tip));
        action->setStatusTip(QString::fromLatin1(e.tip));
        if (e.icon) action->setIcon(ToolIcon(*e.icon));
        if (e.code) {
            // The code is captured by value, so each lambda keeps its own entry's code after the
            // loop ends.
            connect(action, &QAction::triggered, this, [this, code = *e.code] {
                TEditRequest request;
                request.code = code;
                run(request);
            });
        }
    }
    connect(actions_[A::Rotate], &QAction::triggered, this,
            &TImageEditCommands::actImageRotateExecute);
    connect(actions_[A::Crop], &QAction::triggered, this, &TImageEditCommands::actImageCropExecute);
    connect(actions_[A::Deskew], &QAction::triggered, this,
            &TImageEditCommands::actImagedeskewExecute);
    connect(actions_[A::BlackWhite], &QAction::triggered, this,
            &TImageEditCommands::actImageBWExecute);
    // Stop on the shared progress window is acted on here only while an edit run is going.
    connect(&window_.progressWindow(), &TfrmAddDirProgressing::stopClicked, this, [this] {
        if (running_) requestStop();
    });
}

void TImageEditCommands::updateActions(const TCommandContext& context, bool busy) {
    const bool idle = !busy && !running_;
    for (QAction* action : actions_.all()) {
        // Reload follows the Reload enabling rule and every other action the ImageEdit rule. All
        // of them are disabled while a run or any other busy task is going.
        const TCommand rule =
            action == actions_[TImageEditAction::Reload] ? TCommand::Reload : TCommand::ImageEdit;
        action->setEnabled(idle && IsCommandEnabled(rule, context));
    }
}

void TImageEditCommands::actImageRotateExecute() {
    // Like every command handler, this returns early while an edit run or a build is going, so no
    // dialog opens over a busy list.
    if (running_ || window_.buildCommands().running()) return;
    TfRotate dialog(window_.previewImage(), &window_);
    // Nothing runs if the dialog is cancelled or its apply() reports false.
    if (dialogs_.execDialog(dialog) != QDialog::Accepted || !dialog.apply()) return;
    TEditRequest request;
    request.code = TEditCode::Rotate;
    request.angle = dialog.angle();
    request.antialias = dialog.antialias();
    run(request);
}

void TImageEditCommands::actImageCropExecute() {
    if (running_ || window_.buildCommands().running()) return;
    // The preview is kept so that its width can be compared with the file's after the dialog
    // closes.
    const QImage preview = window_.previewImage();
    Tfrmcrop dialog(preview, dialogs_, &window_);
    if (dialogs_.execDialog(dialog) != QDialog::Accepted) return;
    TEditRequest request;
    request.code = TEditCode::Crop;
    request.crop = dialog.corners();
    // A very large image is previewed reduced: the corners are taken back to its pixels.
    const int row = window_.currentRow();
    if (row >= 0 && !preview.isNull()) {
        try {
            const imaging::ImageInfo info =
                imaging::ProbeImageFile(window_.jobList().item(row).filePath);
            // For example, a file 4000×3000 previewed at 1000×750 gives sx = sy = 4, so corners
            // (10,20)-(110,220) become (40,80)-(440,880). Only the current row's file is probed,
            // and every selected image gets these corners.
            if (info.Width > 0 && info.Width != preview.width()) {
                const double sx = double(info.Width) / preview.width();
                const double sy = double(info.Height) / preview.height();
                imaging::CropRect& c = request.crop;
                c = {int(std::lround(c.x1 * sx)), int(std::lround(c.y1 * sy)),
                     int(std::lround(c.x2 * sx)), int(std::lround(c.y2 * sy))};
            }
        } catch (const imaging::ImageError&) {
            // Unreadable: the run says so for this image.
        }
    }
    run(request);
}

void TImageEditCommands::actImagedeskewExecute() {
    if (running_ || window_.buildCommands().running()) return;
    TfrmBatchProcess dialog(settings_.conversion().DeskewAngle, &window_);
    if (dialogs_.execDialog(dialog) != QDialog::Accepted) return;
    settings_.conversion().DeskewAngle = dialog.angleRange();
    // The choice is kept at once, as the dialog promises.
    const TStorageResult saved = settings_.save();
    // A failed save only warns; the run still goes ahead with the chosen range.
    if (!saved.ok) {
        dialogs_.showMessage(&window_, QString::fromLatin1(kApplicationTitle), saved.error,
                             TMessageIcon::Warning);
    }
    TEditRequest request;
    request.code = TEditCode::Deskew;
    request.deskewRange = dialog.angleRange();
    run(request);
}

void TImageEditCommands::actImageBWExecute() {
    if (running_ || window_.buildCommands().running()) return;
    TfConvBW dialog(window_.previewImage(), &window_);
    if (dialogs_.execDialog(dialog) != QDialog::Accepted) return;
    TEditRequest request;
    request.code = TEditCode::BlackWhite;
    request.ordered = dialog.ordered();
    request.autoThreshold = dialog.automatic();
    request.threshold = dialog.threshold();
    run(request);
}

void TImageEditCommands::run(const TEditRequest& request) {
    if (running_ || window_.buildCommands().running()) return;
    // Items are remembered by id rather than by row, so an item that moves during the run is still
    // found, and one that is removed is skipped.
    const QList<int> rows = window_.selectedRows();
    if (rows.isEmpty()) {
        // An empty selection starts nothing but still emits stateChanged so listeners refresh.
        emit stateChanged();
        return;
    }
    TJobListModel& model = window_.jobList();
    ids_.clear();
    for (const int row : rows) ids_.push_back(model.item(row).id);
    request_ = request;
    position_ = 0;
    failures_.clear();
    // Each run gets a fresh flag, so a stop requested during an earlier run cannot end this one.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    running_ = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    progressDelay_.start();
    emit stateChanged();
    // The first image starts here; each later one is started from the previous image's finished
    // handler.
    next();
}

void TImageEditCommands::requestStop() {
    // Only raises the flag. The run ends at the next call to next(), after the image in progress
    // has finished.
    if (stop_) *stop_ = true;
}

QString TImageEditCommands::progressText() const {
    // position_ is zero-based: while the first of three images is being edited, 1 and 3 are
    // passed.
    return LanguageText(73, {static_cast<qint64>(position_ + 1), static_cast<qint64>(ids_.size())});
}

void TImageEditCommands::showProgress() {
    // The timer can fire after the run has ended or been stopped. Nothing is shown then.
    if (!running_ || *stop_) return;
    TfrmAddDirProgressing& progress = window_.progressWindow();
    progress.start(window_.windowTitle());
    progress.setText(progressText());
}

void TImageEditCommands::next() {
    if (!running_) return;
    // Stop is honoured only between images; an edit already on the pool is never interrupted.
    if (*stop_ || position_ >= ids_.size()) {
        endRun();
        return;
    }
    TfrmAddDirProgressing& progress = window_.progressWindow();
    // The text is refreshed only once the window is visible; before that, showProgress sets it
    // when it opens the window.
    if (progress.isVisible()) progress.setText(progressText());
    const quint64 id = ids_[position_];
    const int row = window_.jobList().rowOfId(id);
    if (row < 0 || request_.code == TEditCode::Reload) {
        // Gone from the list meanwhile, or a reload, which reads nothing.
        if (row >= 0) reloadItem(id);
        ++position_;
        // The next item is posted through a zero timer rather than called directly, so a long
        // stretch of reloads or vanished items does not recurse, and events are handled between
        // them.
        QTimer::singleShot(0, this, &TImageEditCommands::next);
        return;
    }
    // The path and work folder are read on the GUI thread. The worker gets copies and never
    // touches the model.
    const QString path = window_.jobList().item(row).filePath;
    const QString work = folders_.workFolder();
    auto* watcher = new QFutureWatcher<TEditOutcome>(this);
    connect(watcher, &QFutureWatcher<TEditOutcome>::finished, this, [this, watcher, id, path] {
        // The watcher is parented to this object and deleted later, after its result has been read
        // here.
        watcher->deleteLater();
        finished(id, path, watcher->result());
        ++position_;
        next();
    });
    watcher->setFuture(QtConcurrent::run(
        &pool_, [path, request = request_, work] { return EditImageFile(path, request, work); }));
}

void TImageEditCommands::finished(quint64 id, const QString& path, const TEditOutcome& outcome) {
    if (!outcome.saved) {
        // Failures are collected and shown together by endRun().
        failures_.append(outcome.error);
        return;
    }
    TJobListModel& model = window_.jobList();
    const int row = model.rowOfId(id);
    // The item is repointed only while it still names the file that was edited.
    if (row < 0 || model.item(row).filePath != path) return;
    // The item is copied, changed and written back through setItem so the model learns of the
    // change.
    TJobItem item = model.item(row);
    item.filePath = outcome.copyPath;
    const QFileInfo info(outcome.copyPath);
    item.fileSize = info.size();
    item.modified = info.lastModified();
    model.setItem(row, item);
    // The preview is refreshed only when the changed item is the one being shown.
    if (row == window_.currentRow()) window_.reloadPreview();
}

void TImageEditCommands::reloadItem(quint64 id) {
    TJobListModel& model = window_.jobList();
    const int row = model.rowOfId(id);
    if (row < 0) return;
    TJobItem item = model.item(row);
    // An item never edited, or whose source has gone, stays as it is.
    if (!item.edited() || !imaging::NameExists(item.sourcePath)) return;
    // The item points back at its source. The edited copies in the work folder are not removed
    // here.
    item.filePath = item.sourcePath;
    const QFileInfo info(item.sourcePath);
    item.fileSize = info.size();
    item.modified = info.lastModified();
    model.setItem(row, item);
    if (row == window_.currentRow()) window_.reloadPreview();
}

void TImageEditCommands::endRun() {
    // running_ is cleared first, so the stateChanged below and the loop in waitForRun both see the
    // run as over.
    running_ = false;
    progressDelay_.stop();
    window_.progressWindow().hide();
    QApplication::restoreOverrideCursor();
    // The commands come back before the message: the run is over while it is read.
    emit stateChanged();
    if (!failures_.isEmpty()) {
        // The list is copied and cleared before the message is shown, so it is empty again
        // whatever happens while the message is open.
        const QStringList failures = failures_;
        failures_.clear();
        dialogs_.showMessage(&window_, QString::fromLatin1(kApplicationTitle),
                             failures.join(QLatin1Char('\n')), TMessageIcon::Warning);
    }
}

void TImageEditCommands::waitForRun() {
    // Returns at once when no run is going. Otherwise a local event loop keeps signals flowing, so
    // the run can finish, and it quits on the first stateChanged that finds running_ false.
    if (!running_) return;
    QEventLoop loop;
    connect(this, &TImageEditCommands::stateChanged, &loop, [this, &loop] {
        if (!running_) loop.quit();
    });
    loop.exec();
}

}  // namespace picadex
