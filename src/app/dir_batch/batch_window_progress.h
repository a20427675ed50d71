// How one folder's build shows itself while the directory batch runs.
#pragma once

#include <functional>

#include "convert/build_progress.h"

class QWidget;

namespace picadex {

class IDialogService;
class TfrmAddDirProgressing;

class TBatchWindowProgress : public TBuildProgress {
  public:
    TBatchWindowProgress(QWidget* dialog, IDialogService& dialogs, TfrmAddDirProgressing& progress,
                         std::function<bool()> stopRequested);

    // The folder being built: its 1-based position, the number of rows and its image count.
    void setFolder(int position, int rows, int images);
    // Called when an image of the current folder fails (the row is marked failed).
    std::function<void()> onFailure;

    bool ImagePlaced(int index) override;
    bool ImageFailed(int number, const QString& path, const QString& reason) override;
    void Finished() override;
    bool RetrySave(const QString& target, const QString& reason) override;

  private:
    QWidget* dialog_;
    IDialogService& dialogs_;
    TfrmAddDirProgressing& progress_;
    std::function<bool()> stopRequested_;
    int position_ = 0, rows_ = 0, images_ = 0;
};

// "(2/3) 0 of 20 images processed".
QString BatchProgressText(int position, int rows, int placed, int images);

}  // namespace picadex
