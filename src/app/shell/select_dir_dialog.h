// "Add files of directory": a folder tree, the file masks and whether to include sub-folders.
#pragma once

#include "app/joblist/directory_scan.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFileSystemModel;
class QTreeView;

namespace picadex {

class TfrmSelectDir : public QDialog {
    Q_OBJECT

  public:
    explicit TfrmSelectDir(const TDirectoryChoice& previous, QWidget* parent = nullptr);

    TDirectoryChoice choice() const;

  private:
    void updateOk();

    QFileSystemModel* folders_;
    QTreeView* tree_;
    QComboBox* cbMask_;
    QCheckBox* subfolders_;
    QDialogButtonBox* buttons_;
};

}  // namespace picadex
