// "Add files of directory": the folder (typed, or chosen in the platform's folder dialog), the
// file masks and whether to include sub-folders.
#pragma once

#include "app/joblist/directory_scan.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;

namespace picadex {

class TfrmSelectDir : public QDialog {
    Q_OBJECT

  public:
    explicit TfrmSelectDir(const TDirectoryChoice& previous, QWidget* parent = nullptr);

    TDirectoryChoice choice() const;
    // The folder as typed, cleaned; empty when none.
    QString folder() const;

  private:
    void browse();
    void updateOk();

    QLineEdit* folder_;
    QComboBox* cbMask_;
    QCheckBox* subfolders_;
    QDialogButtonBox* buttons_;
};

}  // namespace picadex
