/*
 * Runs the "Append to existing PDF" dialog: it takes a PDF, a first-or-last page and a
 * before-or-after choice, and starts with the values held in the settings. TryOpen opens a file
 * with the PDF engine and asks for passwords until one works or the user gives up. It remembers
 * the path and password that opened, and shows the page total in the position label. RunAppend
 * checks the input, reopens a typed path that differs from the opened one, and hands a
 * TAppendRequest to the build callback. done writes the choices back to the settings each time the
 * dialog closes.
 */
#include "app/build_commands/append_pdf_dialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/build_commands/output_names.h"
#include "app/lang/form_localiser.h"
#include "app/lang/language.h"
#include "app/shell/dialog_service.h"
#include "app/shell/main_window.h"
#include "convert/vx_finishing.h"
#include "pdf/vellix.h"
#include "settings/imageto_pdf_settings.h"

namespace picadex {
namespace {

// One filter serves both the open dialog in BtnBrowseClick and the save dialog in RunAppend.
const QString kPdfFilter = QStringLiteral("PDF File (*.pdf);;All Files (*)");

}  // namespace

// Each widget is created with the dialog as parent and given an object name, and LocaliseWindow is
// called only after all of them exist.
TfrmAppendPdf::TfrmAppendPdf(TImagetoPdfSettings& settings, IDialogService& dialogs,
                             std::function<bool(const TAppendRequest&)> build,
                             const QString& documents, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      dialogs_(dialogs),
      build_(std::move(build)),
      documents_(documents) {
    setObjectName(QStringLiteral("frmAppendPdf"));
    setWindowTitle(QStringLiteral("Append to existing PDF"));

    edtInpdf_ = new QLineEdit(settings_.APappendpdf, this);
    edtInpdf_->setObjectName(QStringLiteral("edtInpdf"));
    auto* browse = new QPushButton(QStringLiteral("&Browse"), this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    connect(browse, &QPushButton::clicked, this, &TfrmAppendPdf::BtnBrowseClick);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtInpdf_, 1);
    fileRow->addWidget(browse);

    position_ = new QLabel(QStringLiteral("&Position:"), this);
    position_->setObjectName(QStringLiteral("lblPosition"));
    cbPage_ = new QComboBox(this);
    cbPage_->setObjectName(QStringLiteral("cbPage"));
    cbPage_->addItems({QStringLiteral("First Page"), QStringLiteral("Last Page")});
    // A stored page of -1 selects "Last Page" (index 1), and any other value selects "First Page",
    // so a stored 1 gives index 0.
    cbPage_->setCurrentIndex(settings_.APappendPage == -1 ? 1 : 0);
    position_->setBuddy(cbPage_);

    auto* where = new QGroupBox(QStringLiteral("&Where to append"), this);
    where->setObjectName(QStringLiteral("gbWhere"));
    before_ = new QRadioButton(QStringLiteral("Bef&ore"), where);
    before_->setObjectName(QStringLiteral("rbBefore"));
    // Only one radio starts checked: After when the stored position is ap_after, and Before for
    // every other value.
    after_ = new QRadioButton(QStringLiteral("A&fter"), where);
    after_->setObjectName(QStringLiteral("rbAfter"));
    (settings_.ApappendPosition == TImagetoPdfSettings::ap_after ? after_ : before_)
        ->setChecked(true);
    auto* whereLayout = new QHBoxLayout(where);
    whereLayout->addWidget(before_);
    whereLayout->addWidget(after_);

    auto* form = new QFormLayout;
    auto* fileLabel = new QLabel(QStringLiteral("PDF &file:"), this);
    fileLabel->setObjectName(QStringLiteral("lblInpdf"));
    fileLabel->setBuddy(edtInpdf_);
    form->addRow(fileLabel, fileRow);
    form->addRow(position_, cbPage_);

    auto* append = new QPushButton(QStringLiteral("&Append"), this);
    append->setObjectName(QStringLiteral("btnAppend"));
    append->setDefault(true);
    connect(append, &QPushButton::clicked, this, &TfrmAppendPdf::BtnAppendClick);
    auto* saveAs = new QPushButton(QStringLiteral("Append && &Save As..."), this);
    saveAs->setObjectName(QStringLiteral("btnAppendSaveAs"));
    connect(saveAs, &QPushButton::clicked, this, &TfrmAppendPdf::BtnAppendSaveAsClick);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(append);
    buttons->addWidget(saveAs);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(where);
    layout->addLayout(buttons);
    LocaliseWindow(this);
}

// The caption includes the page total once TryOpen has opened a file.
QString TfrmAppendPdf::positionCaption() const {
    return position_->text();
}

bool TfrmAppendPdf::TryOpen(const QString& path) {
    const QString title = QString::fromLatin1(kApplicationTitle);
    // A saved password is reused only for the file it opened, so a different path starts with an
    // empty password.
    QString password = path == openedPath_ ? password_ : QString();
    // A new engine is built on each pass. The loop ends when the file opens, cannot be decrypted,
    // fails for another reason, or the password prompt is cancelled, and a wrong password asks
    // again.
    for (;;) {
        pdf::TVellix engine;
        const TVXPlugin::TOpenResult result = TVXPlugin::OpenPdf(engine, path, password);
        if (result == TVXPlugin::Opened) {
            // Path and password are stored only on success, so RunAppend can skip reopening and
            // send the same password with the request.
            openedPath_ = path;
            password_ = password;
            // For a 12-page file the label becomes "&Position:(total:12)".
            position_->setText(QStringLiteral("&Position:(total:%1)").arg(engine.PageCount()));
            edtInpdf_->setText(path);
            return true;
        }
        if (result == TVXPlugin::CannotDecrypt) {
            dialogs_.showMessage(this, title, LanguageText(66, {path}), TMessageIcon::Information);
            return false;
        }
        if (result != TVXPlugin::PasswordNotAccepted) {
            // What the loader found goes under the message (the first few), so the user can
            // tell why.
            QString message = LanguageText(34, {path});
            // At most the first 8 loader notes are added, one per line.
            const std::vector<std::string> notes = engine.LastLoadNotes();
            for (std::size_t i = 0; i < notes.size() && i < 8; ++i)
                message += QStringLiteral("\n") + QString::fromStdString(notes[i]);
            dialogs_.showMessage(this, title, message, TMessageIcon::Information);
            return false;
        }
        // Only PasswordNotAccepted reaches this point.
        const std::optional<QString> typed = dialogs_.askPassword(this, title, LanguageString(67));
        if (!typed) {
            dialogs_.showMessage(this, title, LanguageText(35, {path}), TMessageIcon::Information);
            return false;
        }
        password = *typed;
    }
}

void TfrmAppendPdf::BtnBrowseClick() {
    const QString current = edtInpdf_->text().trimmed();
    // Browsing starts in the documents folder when the field is empty, and otherwise in the folder
    // of the typed file.
    const QString start = current.isEmpty() ? documents_ : QFileInfo(current).absolutePath();
    const QString chosen =
        dialogs_.chooseOpenFile(this, QStringLiteral("Append to existing PDF"), start, kPdfFilter);
    // A cancelled chooser returns an empty string and changes nothing, and when TryOpen fails the
    // field keeps its old text.
    if (!chosen.isEmpty()) TryOpen(chosen);
}

void TfrmAppendPdf::BtnAppendClick() {
    RunAppend(false);
}

void TfrmAppendPdf::BtnAppendSaveAsClick() {
    RunAppend(true);
}

void TfrmAppendPdf::RunAppend(bool saveAs) {
    const QString path = edtInpdf_->text().trimmed();
    // An empty path or one that is not a regular file gets warning 68 and puts the focus back in
    // the field.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        dialogs_.showMessage(this, QString::fromLatin1(kApplicationTitle), LanguageString(68),
                             TMessageIcon::Warning);
        edtInpdf_->setFocus();
        return;
    }
    // A file typed in rather than browsed to goes through the same password loop.
    if (path != openedPath_ && !TryOpen(path)) return;
    TAppendRequest request;
    request.existingPdf = path;
    request.password = password_;
    // Last Page (index 1) becomes -1 and First Page becomes 1, while After becomes 1 and Before 0,
    // the encoding TAppendRequest documents.
    request.insertPage = cbPage_->currentIndex() == 1 ? -1 : 1;
    request.insertPosition = after_->isChecked() ? 1 : 0;
    // By default the existing PDF is overwritten. Save As proposes FirstFreeVariant(path), and
    // cancelling it builds nothing.
    request.output = path;
    if (saveAs) {
        request.output =
            dialogs_.chooseSaveFile(this, QStringLiteral("Append & Save As"),
                                    FirstFreeVariant(path), kPdfFilter, QStringLiteral("pdf"));
        if (request.output.isEmpty()) return;
    }
    // The dialog stays open when there is no build callback or when the build fails, so the user
    // can change the input and try again.
    if (build_ && build_(request)) {
        output_ = request.output;
        accept();
    }
}

// This runs on both accept and reject, Cancel included, so the choices are saved even when nothing
// was built. The page uses the same -1/1 encoding the constructor reads.
void TfrmAppendPdf::done(int result) {
    settings_.APappendpdf = edtInpdf_->text();
    settings_.APappendPage = cbPage_->currentIndex() == 1 ? -1 : 1;
    settings_.ApappendPosition =
        after_->isChecked() ? TImagetoPdfSettings::ap_after : TImagetoPdfSettings::ap_before;
    settings_.SaveToRegistry();
    QDialog::done(result);
}

}  // namespace picadex
