/*
 * Dialog that collects a folder, file masks and a sub-folder flag, pre-filled from the previous
 * choice and returned by choice() as a TDirectoryChoice. The folder line edit is the one place the
 * path lives: browse writes to it, folder() reads and normalises it, and every edit reruns
 * updateOk. As a result, OK is enabled only while the text names an existing directory. The mask
 * combo is editable and lists the default masks as its only entry.
 */
#include "app/shell/select_dir_dialog.h"

#include "app/joblist/file_rules.h"
#include "app/lang/form_localiser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace picadex {

TfrmSelectDir::TfrmSelectDir(const TDirectoryChoice& previous, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelectDir"));
    setWindowTitle(QStringLiteral("Add files of directory"));
    setMinimumWidth(520);

    // The folder can be typed or chosen in the platform's own folder dialog, with its bookmarks.
    auto* folderLabel = new QLabel(QStringLiteral("&Folder:"), this);
    folderLabel->setObjectName(QStringLiteral("lbFolder"));
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("edtFolder"));
    // An empty previous folder falls back to the home folder, shown with native separators.
    folder_->setText(
        QDir::toNativeSeparators(previous.folder.isEmpty() ? QDir::homePath() : previous.folder));
    folder_->setPlaceholderText(QDir::toNativeSeparators(QDir::homePath()));
    folderLabel->setBuddy(folder_);
    auto* browse = new QPushButton(QStringLiteral("B&rowse..."), this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    connect(browse, &QPushButton::clicked, this, &TfrmSelectDir::browse);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse);

    auto* maskLabel = new QLabel(QStringLiteral("&Mask:"), this);
    maskLabel->setObjectName(QStringLiteral("lbMask"));
    cbMask_ = new QComboBox(this);
    cbMask_->setObjectName(QStringLiteral("cbMask"));
    cbMask_->setEditable(true);
    cbMask_->addItem(DefaultDirectoryMasks());
    // Empty previous masks fall back to the defaults, so the combo never starts blank.
    cbMask_->setCurrentText(previous.masks.isEmpty() ? DefaultDirectoryMasks() : previous.masks);
    cbMask_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbMask_->setMinimumContentsLength(30);
    maskLabel->setBuddy(cbMask_);
    subfolders_ = new QCheckBox(QStringLiteral("Include sub folder(s)"), this);
    subfolders_->setObjectName(QStringLiteral("cbSubFolder"));
    subfolders_->setChecked(previous.includeSubfolders);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folderLabel);
    layout->addLayout(folderRow);
    layout->addWidget(maskLabel);
    layout->addWidget(cbMask_);
    layout->addWidget(subfolders_);
    layout->addStretch(1);
    layout->addWidget(buttons_);

    connect(folder_, &QLineEdit::textChanged, this, &TfrmSelectDir::updateOk);
    // Run once so OK matches the pre-filled folder before any edit; for example, a previous folder
    // that no longer exists starts with OK disabled.
    updateOk();
    LocaliseWindow(this);
}

QString TfrmSelectDir::folder() const {
    const QString typed = folder_->text().trimmed();
    // Whitespace-only text gives an empty string. Otherwise separators become forward slashes and
    // cleanPath removes ".", ".." and trailing slashes, so " /home/a/./b/ " becomes "/home/a/b".
    return typed.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(typed));
}

void TfrmSelectDir::browse() {
    // Starts in the folder typed or last used, else the home folder.
    const QString typed = folder();
    // Text that is not an existing directory opens the platform dialog at the home folder instead.
    const QString start = !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : QDir::homePath();
    const QString chosen = QFileDialog::getExistingDirectory(this, windowTitle(), start);
    // A cancelled dialog returns an empty string and leaves the text alone. A new choice changes
    // the text, which reruns updateOk.
    if (!chosen.isEmpty()) {
        folder_->setText(QDir::toNativeSeparators(chosen));
    }
}

TDirectoryChoice TfrmSelectDir::choice() const {
    TDirectoryChoice result;
    result.folder = folder();
    // The masks are passed on exactly as shown, with no check here.
    result.masks = cbMask_->currentText();
    result.includeSubfolders = subfolders_->isChecked();
    return result;
}

void TfrmSelectDir::updateOk() {
    const QString typed = folder();
    // Existence is checked only when the text changes, so the folder can still disappear before OK
    // is pressed.
    buttons_->button(QDialogButtonBox::Ok)
        ->setEnabled(!typed.isEmpty() && QFileInfo(typed).isDir());
}

}  // namespace picadex
