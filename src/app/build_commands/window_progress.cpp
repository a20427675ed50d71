/*
 * Reports a build run from the main window through the TBuildProgress callbacks. Each placed image
 * updates the status-bar bar (when there is one) and the progress window, then pumps events so a
 * "&Stop" click can be seen. Unrecognised text and warnings are only collected during the build.
 * Finished hides the progress first and then shows each collected list once, in its own message. A
 * failed image hides everything before its message appears. `files_` turns the indices the build
 * reports into the names shown.
 */
#include "app/build_commands/window_progress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>

#include "app/lang/language.h"
#include "app/shell/dialog_service.h"
#include "app/shell/main_window.h"
#include "app/shell/progress_window.h"

namespace picadex {

QString RetrySaveQuestion(const QString& reason) {
    return reason + QStringLiteral(", retry?");
}

TWindowBuildProgress::TWindowBuildProgress(QWidget* window, IDialogService& dialogs,
                                           TfrmAddDirProgressing& progress, QProgressBar* bar,
                                           QStringList files)
    : window_(window),
      dialogs_(dialogs),
      progress_(progress),
      bar_(bar),
      files_(std::move(files)) {}

bool TWindowBuildProgress::ImagePlaced(int index) {
    const int count = static_cast<int>(files_.size());
    if (bar_) {
        // The range is set again on every call, so the bar always matches the `files_` count, e.g.
        // 0..12 with value 3 for the fourth of twelve images.
        bar_->setRange(0, count);
        bar_->setValue(index);
        bar_->show();
    }
    progress_.start(LanguageString(24));
    // `index` is zero-based, so the text shows it plus one, e.g. "(4/12): scan4.png".
    progress_.setText(QStringLiteral("%1(%2/%3): %4")
                          .arg(LanguageString(25))
                          .arg(index + 1)
                          .arg(count)
                          .arg(QFileInfo(files_.value(index)).fileName()));
    // Without this pump the "&Stop" click would not be delivered while the build keeps the event
    // loop busy.
    QCoreApplication::processEvents();
    if (progress_.stopRequested()) {
        if (bar_) bar_->setValue(0);
        // Returning false reports the stop request to the build; the bar is reset so a stopped
        // build leaves no partial fill.
        return false;
    }
    return true;
}

bool TWindowBuildProgress::ImageFailed(int number, const QString& path, const QString&) {
    // The build is abandoned: its progress goes first, or it would cover the message.
    HideAll();
    QCoreApplication::processEvents();
    // `number` here is one-based; when it falls outside `files_`, the path the build gave is used
    // instead.
    const QString name = QFileInfo(files_.value(number - 1, path)).fileName();
    dialogs_.showMessage(window_, QString::fromLatin1(kApplicationTitle), LanguageText(60, {name}),
                         TMessageIcon::Question);
    return true;
}

void TWindowBuildProgress::TextNotRecognised(int index, const QString& path,
                                             const QString& reason) {
    // Unlike ImageFailed, `index` here is zero-based.
    unreadText_ << QStringLiteral("%1: %2").arg(QFileInfo(files_.value(index, path)).fileName(),
                                                reason);
}

void TWindowBuildProgress::Warning(const QString& text) {
    warnings_ << text;
}

void TWindowBuildProgress::Finished() {
    if (bar_) bar_->setValue(bar_->maximum());
    HideAll();
    QCoreApplication::processEvents();
    if (!unreadText_.isEmpty()) {
        // The PDF is still written; these pages are just not searchable.
        dialogs_.showMessage(window_, QString::fromLatin1(kApplicationTitle),
                             QStringLiteral("No text could be recognised on:\n%1")
                                 .arg(unreadText_.join(QLatin1Char('\n'))),
                             TMessageIcon::Information);
        // Both lists are cleared after they are shown, so a later Finished does not repeat them.
        unreadText_.clear();
    }
    if (!warnings_.isEmpty()) {
        dialogs_.showMessage(window_, QString::fromLatin1(kApplicationTitle),
                             warnings_.join(QLatin1Char('\n')), TMessageIcon::Warning);
        warnings_.clear();
    }
}

bool TWindowBuildProgress::RetrySave(const QString&, const QString& reason) {
    // The yes/no answer is returned to the build as its decision whether to try the save again.
    return dialogs_.askYesNo(nullptr, QStringLiteral("Warnning"), RetrySaveQuestion(reason),
                             TMessageIcon::Warning, true);
}

void TWindowBuildProgress::HideAll() {
    if (bar_) bar_->hide();
    progress_.hide();
}

}  // namespace picadex
