#include "app/shell/select_dir_dialog.h"

#include "app/joblist/file_rules.h"
#include "app/lang/form_localiser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace picadex {

TfrmSelectDir::TfrmSelectDir(const TDirectoryChoice& previous, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelectDir"));
    setWindowTitle(QStringLiteral("Add files of directory"));
    resize(460, 520);

    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("tvFolders"));
    tree_->setModel(folders_);
    for (int column = 1; column < folders_->columnCount(); ++column) {
        tree_->hideColumn(column);
    }
    tree_->setHeaderHidden(true);

    auto* maskLabel = new QLabel(QStringLiteral("&Mask:"), this);
    maskLabel->setObjectName(QStringLiteral("lbMask"));
    cbMask_ = new QComboBox(this);
    cbMask_->setObjectName(QStringLiteral("cbMask"));
    cbMask_->setEditable(true);
    cbMask_->addItem(DefaultDirectoryMasks());
    cbMask_->setCurrentText(previous.masks.isEmpty() ? DefaultDirectoryMasks() : previous.masks);
    maskLabel->setBuddy(cbMask_);
    subfolders_ = new QCheckBox(QStringLiteral("Include sub folder(s)"), this);
    subfolders_->setObjectName(QStringLiteral("cbSubFolder"));
    subfolders_->setChecked(previous.includeSubfolders);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_, 1);
    layout->addWidget(maskLabel);
    layout->addWidget(cbMask_);
    layout->addWidget(subfolders_);
    layout->addWidget(buttons_);

    const QString start = previous.folder.isEmpty() ? QDir::homePath() : previous.folder;
    const QModelIndex startIndex = folders_->index(start);
    if (startIndex.isValid()) {
        tree_->setCurrentIndex(startIndex);
        tree_->scrollTo(startIndex);
    }
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmSelectDir::updateOk);
    updateOk();
    LocaliseWindow(this);
}

TDirectoryChoice TfrmSelectDir::choice() const {
    TDirectoryChoice result;
    result.folder = folders_->filePath(tree_->currentIndex());
    result.masks = cbMask_->currentText();
    result.includeSubfolders = subfolders_->isChecked();
    return result;
}

void TfrmSelectDir::updateOk() {
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(tree_->currentIndex().isValid());
}

}  // namespace picadex
