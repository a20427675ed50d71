/*
 * Reports one folder's build inside the directory batch. Before each folder, the dialog calls
 * setFolder so the progress text shows the folder's position, the row count and its image count.
 * Stop is decided entirely by the callback the dialog supplies. A failed image only triggers
 * `onFailure` and hides the window; the dialog reports the failure itself.
 */
#include "app/dir_batch/batch_window_progress.h"

#include <QCoreApplication>

#include "app/build_commands/window_progress.h"
#include "app/lang/language.h"
#include "app/shell/dialog_service.h"
#include "app/shell/progress_window.h"

namespace picadex {

QString BatchProgressText(int position, int rows, int placed, int images) {
    // For example, arguments (2, 3, 0, 20) give "(2/3) 0 of 20 images processed".
    return QStringLiteral("(%1/%2) %3 of %4 images processed")
        .arg(position)
        .arg(rows)
        .arg(placed)
        .arg(images);
}

TBatchWindowProgress::TBatchWindowProgress(QWidget* dialog, IDialogService& dialogs,
                                           TfrmAddDirProgressing& progress,
                                           std::function<bool()> stopRequested)
    : dialog_(dialog),
      dialogs_(dialogs),
      progress_(progress),
      stopRequested_(std::move(stopRequested)) {}

void TBatchWindowProgress::setFolder(int position, int rows, int images) {
    position_ = position;
    rows_ = rows;
    images_ = images;
}

bool TBatchWindowProgress::ImagePlaced(int index) {
    progress_.setWindowTitle(LanguageString(24));
    // `index` is passed unchanged as the processed count, so the first placed image reads "0 of
    // 20".
    progress_.setText(BatchProgressText(position_, rows_, index, images_));
    QCoreApplication::processEvents();
    // The stop callback is polled after the events have been pumped, so a click made during this
    // image is already counted.
    return !stopRequested_();
}

bool TBatchWindowProgress::ImageFailed(int, const QString&, const QString&) {
    // `onFailure` is optional; when it is unset, only the progress window is hidden.
    if (onFailure) onFailure();
    progress_.hide();
    return true;
}

void TBatchWindowProgress::Finished() {
    // Only pumps events here, so row updates made by the dialog get painted.
    QCoreApplication::processEvents();
}

bool TBatchWindowProgress::RetrySave(const QString&, const QString& reason) {
    return dialogs_.askYesNo(dialog_, QStringLiteral("Warnning"), RetrySaveQuestion(reason),
                             TMessageIcon::Warning, true);
}

}  // namespace picadex
