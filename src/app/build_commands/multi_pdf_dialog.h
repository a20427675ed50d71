// "Build to Mutiple PDF Documents": the name pattern and output folder of a multi-PDF build.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace picadex {

class IDialogService;
class TSecuritySet;

class TfrmBuildmuti : public QDialog {
    Q_OBJECT

  public:
    // `firstBaseName` names the first image for the example; `documents` is where "B&rowse..."
    // opens when no folder was chosen before.
    TfrmBuildmuti(TSecuritySet& settings, IDialogService& dialogs, const QString& firstBaseName,
                  const QString& documents, QWidget* parent = nullptr);

    QString pattern() const;
    QString folder() const;
    QString exampleText() const;

    void BtnBrowseClick();
    void BtnBuildClick();

  private:
    void updateExample();

    TSecuritySet& settings_;
    IDialogService& dialogs_;
    QString firstBaseName_;
    QString documents_;
    QComboBox* edtfilename_;
    QLineEdit* edtpath_;
    QLabel* example_;
};

// The characters typed into a name pattern may not be one of " \ * / < > ? |.
bool IsPatternCharacterAllowed(QChar c);
// A pattern holds none of those, and ":" only inside the numbered macros ("{#:000}").
bool IsValidNamePattern(const QString& pattern);

}  // namespace picadex
