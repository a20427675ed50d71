// How a build shows itself in the main window: the status-bar bar, the progress window with
// "&Stop", the failed-image message and the save retry question.
#pragma once

#include <QStringList>

#include "convert/build_progress.h"

class QProgressBar;
class QWidget;

namespace picadex {

class IDialogService;
class TfrmAddDirProgressing;

class TWindowBuildProgress : public TBuildProgress {
  public:
    // `files` are the images being built, in build order; `bar` may be null.
    TWindowBuildProgress(QWidget* window, IDialogService& dialogs, TfrmAddDirProgressing& progress,
                         QProgressBar* bar, QStringList files);

    bool ImagePlaced(int index) override;
    bool ImageFailed(int number, const QString& path, const QString& reason) override;
    void TextNotRecognised(int index, const QString& path, const QString& reason) override;
    void Warning(const QString& text) override;
    void Finished() override;
    bool RetrySave(const QString& target, const QString& reason) override;

  private:
    void HideAll();

    QWidget* window_;
    IDialogService& dialogs_;
    TfrmAddDirProgressing& progress_;
    QProgressBar* bar_;
    QStringList files_;
    QStringList unreadText_;  // images left without a text layer, with the reason
    QStringList warnings_;    // what the build did not do as asked (a watermark not drawn)
};

// The question asked when an output cannot be written: the build's reason (the target and why,
// in the system's words) and ", retry?".
QString RetrySaveQuestion(const QString& reason);

}  // namespace picadex
