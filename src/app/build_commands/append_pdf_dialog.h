// "Append to existing PDF": which PDF the images go into, next to which page, and the password
// loop of a protected file.
#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace picadex {

class IDialogService;
class TImagetoPdfSettings;

// What the append dialog hands to the build.
struct TAppendRequest {
    QString existingPdf;
    QString password;
    int insertPage = 1;      // 1 first page, -1 last page
    int insertPosition = 0;  // 0 before, 1 after
    QString output;          // the existing PDF itself, or a new file
};

class TfrmAppendPdf : public QDialog {
    Q_OBJECT

  public:
    // `build` runs the build for a request and reports success; `documents` is where "&Browse"
    // opens when no PDF was chosen before.
    TfrmAppendPdf(TImagetoPdfSettings& settings, IDialogService& dialogs,
                  std::function<bool(const TAppendRequest&)> build, const QString& documents,
                  QWidget* parent = nullptr);

    // The output written by the last successful build.
    QString output() const { return output_; }
    QString positionCaption() const;

    void BtnBrowseClick();
    void BtnAppendClick();
    void BtnAppendSaveAsClick();
    // Opens `path` with the password loop; true when it opened.
    bool TryOpen(const QString& path);

    void done(int result) override;

  private:
    void RunAppend(bool saveAs);

    TImagetoPdfSettings& settings_;
    IDialogService& dialogs_;
    std::function<bool(const TAppendRequest&)> build_;
    QString documents_;
    QLineEdit* edtInpdf_;
    QLabel* position_;
    QComboBox* cbPage_;
    QRadioButton* before_;
    QRadioButton* after_;
    QString openedPath_;  // the file the password below opened
    QString password_;
    QString output_;
};

}  // namespace picadex
