// "Convert a folder of images files to PDF...": whole folders, one PDF each, with the output
// beside, inside or away from each folder.
#pragma once

#include <QDialog>

#include "convert/directory_batch.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QGroupBox;

namespace picadex {

class IDialogService;
class TSettingsSession;
class TfrmAddDirProgressing;

class TFrmMakeDirPDF : public QDialog {
    Q_OBJECT

  public:
    TFrmMakeDirPDF(TSettingsSession& settings, IDialogService& dialogs,
                   TfrmAddDirProgressing& progress, QWidget* parent = nullptr);

    const TDirectoryBatch& batch() const { return batch_; }
    bool running() const { return running_; }
    bool hintVisible() const;

    void actAddSubFoldersExecute();
    void actAddFolderExecute();
    void actDeleteExecute();
    void actDeleteAllExecute();
    void BtnBrowseClick();
    void BtnConvertClick();
    // The selected output mode; changing it recomputes every row.
    void setMode(TBatchMode mode);

    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void AddFolders(const QStringList& folders);
    void ModeChanged();
    void FillRows();
    void SetRowState(int row);
    void SetRunning(bool running);
    void ShowProblem(const TBatchProblem& problem);
    QString StartFolder(const QString& stored) const;

    TSettingsSession& settings_;
    IDialogService& dialogs_;
    TfrmAddDirProgressing& progress_;
    TDirectoryBatch batch_;
    bool running_ = false;
    bool stop_ = false;

    QLabel* chooseLabel_;
    QTreeWidget* lvList_;
    QLabel* hint_;
    QGroupBox* outputGroup_;
    QRadioButton* sameDir_;
    QRadioButton* subDir_;
    QRadioButton* custom_;
    QLineEdit* edtOutDir_;
    QPushButton* browse_;
    QList<QWidget*> runLocked_;  // disabled while converting
    QPushButton* convert_;
    QPushButton* delete_;
    QPushButton* deleteAll_;
};

}  // namespace picadex
