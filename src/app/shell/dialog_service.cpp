/*
 * Implements the dialog interface with Qt's standard dialogs. The base class's non-pure methods
 * show real dialogs by default, while TQtDialogService fills in the pure ones. Each method builds
 * or calls a modal dialog, runs it to completion and turns its result into a bool, string, list or
 * nullopt. BoxIcon maps the program's message icons onto QMessageBox icons for every message box
 * here.
 */
#include "app/shell/dialog_service.h"

#include "app/shell/select_dir_dialog.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

namespace picadex {

namespace {

QMessageBox::Icon BoxIcon(TMessageIcon icon) {
    switch (icon) {
        case TMessageIcon::Information:
            return QMessageBox::Information;
        case TMessageIcon::Warning:
            return QMessageBox::Warning;
        case TMessageIcon::Question:
            return QMessageBox::Question;
        case TMessageIcon::Error:
            return QMessageBox::Critical;
    }
    // Reached only for a value outside the enumeration; the box then shows no icon.
    return QMessageBox::NoIcon;
}

}  // namespace

bool IDialogService::askOkCancel(QWidget* parent, const QString& caption, const QString& text,
                                 TMessageIcon icon) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    // Any result other than OK, including closing the box, gives false.
    return box.exec() == QMessageBox::Ok;
}

QString DefaultDocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Checked as a folder too, since the standard location may be named even where it does not
    // exist.
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) {
        return documents;
    }
    return QDir::homePath();
}

QString IDialogService::chooseFolder(QWidget* parent, const QString& caption,
                                     const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

std::optional<QString> IDialogService::askPassword(QWidget* parent, const QString& caption,
                                                   const QString& prompt) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Password, QString(), &ok);
    // ok separates Cancel from an accepted empty entry, so an empty password comes back as an
    // empty string rather than nullopt.
    if (!ok) {
        return std::nullopt;
    }
    return text;
}

int IDialogService::execDialog(QDialog& dialog) {
    return dialog.exec();
}

bool IDialogService::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void TQtDialogService::showMessage(QWidget* parent, const QString& caption, const QString& text,
                                   TMessageIcon icon) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, parent);
    box.exec();
}

bool TQtDialogService::askYesNo(QWidget* parent, const QString& caption, const QString& text,
                                TMessageIcon icon, bool defaultYes) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    // defaultYes picks which button Enter presses.
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QStringList TQtDialogService::chooseOpenFiles(QWidget* parent, const QString& caption,
                                              const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

QString TQtDialogService::chooseOpenFile(QWidget* parent, const QString& caption,
                                         const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString TQtDialogService::chooseSaveFile(QWidget* parent, const QString& caption,
                                         const QString& folder, const QString& filter,
                                         const QString& defaultSuffix) {
    // A dialog object is needed here because the default suffix is a property of QFileDialog,
    // added to a typed name that has none.
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // Accepted with nothing selected is treated as Cancel, which keeps constFirst from reading an
    // empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

std::optional<TDirectoryChoice> TQtDialogService::chooseDirectory(
    QWidget* parent, const TDirectoryChoice& previous) {
    // Opens preset to the previous choice; its result is read only after acceptance.
    TfrmSelectDir dialog(previous, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.choice();
}

std::optional<QString> TQtDialogService::askText(QWidget* parent, const QString& caption,
                                                 const QString& prompt, const QString& initial) {
    bool ok = false;
    // Unlike askPassword the text is visible and starts from initial; ok again separates Cancel
    // from an empty answer.
    const QString text =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return text;
}

}  // namespace picadex
