/*
 * Provides the dialog that picks a file-name pattern and output folder for the split build, plus
 * the checks for that pattern. The pattern field blocks the characters that
 * IsPatternCharacterAllowed refuses as they are typed, and a stored pattern has them stripped on
 * load. The example label shows the pattern expanded for the first item's base name as number 1,
 * and it is updated on each edit. Build accepts only an existing folder and a valid pattern, then
 * stores and saves both. Browse writes its chosen folder into the settings at once.
 */
#include "app/build_commands/multi_pdf_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

#include "app/lang/form_localiser.h"
#include "app/shell/dialog_service.h"
#include "convert/vx_macro.h"
#include "settings/security_set.h"

namespace picadex {

bool IsPatternCharacterAllowed(QChar c) {
    return !QStringLiteral("\"\\*/<>?|").contains(c);
}

bool IsValidNamePattern(const QString& pattern) {
    // ":" belongs to the numbered macros ("{#:000}") and nowhere else.
    static const QRegularExpression macros(QStringLiteral("\\{#:[0ABRM]+\\}"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString rest = pattern;
    // Numbered macros are removed first, so their ":" is allowed. For example, "a{#:000}" leaves
    // "a" and passes, while "a:b" keeps its ":" and fails.
    rest.remove(macros);
    // A blank or all-space pattern fails even though each of its characters is allowed.
    return !pattern.trimmed().isEmpty() && std::all_of(rest.begin(), rest.end(), [](QChar c) {
        return IsPatternCharacterAllowed(c) && c != ':';
    });
}

namespace {

// Drops each refused character rather than rejecting the text, so a stored "a/b" is shown as "ab".
QString WithoutRefused(const QString& text) {
    QString kept;
    for (const QChar c : text) {
        if (IsPatternCharacterAllowed(c)) kept += c;
    }
    return kept;
}

}  // namespace

TfrmBuildmuti::TfrmBuildmuti(TSecuritySet& settings, IDialogService& dialogs,
                             const QString& firstBaseName, const QString& documents,
                             QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      dialogs_(dialogs),
      firstBaseName_(firstBaseName),
      documents_(documents) {
    setObjectName(QStringLiteral("frmBuildmuti"));
    setWindowTitle(QStringLiteral("Build to Multiple PDF Documents"));

    edtfilename_ = new QComboBox(this);
    edtfilename_->setObjectName(QStringLiteral("edtfilename"));
    edtfilename_->setEditable(true);
    // The presets offered in the list. Any other pattern can be typed, since the combo box is
    // editable.
    edtfilename_->addItems({QStringLiteral("{#:000}"), QStringLiteral("{#}"),
                            QStringLiteral("{basename}"), QStringLiteral("{#:000}{basename}")});
    // The validator's character set matches IsPatternCharacterAllowed, so ":" can still be typed
    // and is caught on Build.
    edtfilename_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^\"\\\\*/<>?|]*")), edtfilename_));
    // A stored pattern is held to the same rule as a typed one.
    edtfilename_->setEditText(WithoutRefused(settings_.MutiOutPatton));

    edtpath_ = new QLineEdit(settings_.MutiOutDir, this);
    edtpath_->setObjectName(QStringLiteral("edtpath"));
    auto* browse = new QPushButton(QStringLiteral("B&rowse..."), this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    connect(browse, &QPushButton::clicked, this, &TfrmBuildmuti::BtnBrowseClick);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(edtpath_, 1);
    pathRow->addWidget(browse);

    example_ = new QLabel(this);
    example_->setObjectName(QStringLiteral("lblExample"));
    // Plain text, so a pattern is never read as markup.
    example_->setTextFormat(Qt::PlainText);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&File name:"), edtfilename_);
    auto* folderLabel = new QLabel(QStringLiteral("&Output folder:"), this);
    folderLabel->setObjectName(QStringLiteral("lblOutputFolder"));
    // The buddy lets the label's mnemonic move focus to the folder field.
    folderLabel->setBuddy(edtpath_);
    form->addRow(folderLabel, pathRow);
    form->addRow(QStringLiteral("Example:"), example_);

    auto* build = new QPushButton(QStringLiteral("&Build..."), this);
    build->setObjectName(QStringLiteral("btnBuild"));
    build->setDefault(true);
    connect(build, &QPushButton::clicked, this, &TfrmBuildmuti::BtnBuildClick);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(build);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Connected before the first call, so every later edit, including picking a preset, refreshes
    // the example.
    connect(edtfilename_, &QComboBox::editTextChanged, this, &TfrmBuildmuti::updateExample);
    updateExample();
    // Called last, after every child widget has been created and named.
    LocaliseWindow(this);
}

QString TfrmBuildmuti::pattern() const {
    return edtfilename_->currentText();
}

QString TfrmBuildmuti::folder() const {
    return edtpath_->text();
}

QString TfrmBuildmuti::exampleText() const {
    return example_->text();
}

void TfrmBuildmuti::updateExample() {
    // Expands with number 1 and the first item's base name. That name is empty when the job list
    // was empty.
    example_->setText(ExpandNamePattern(pattern(), firstBaseName_, 1) + ".pdf");
}

void TfrmBuildmuti::BtnBrowseClick() {
    // Starts in hSaveallpdfpath, or in the documents folder when that setting is blank.
    const QString start =
        settings_.hSaveallpdfpath.trimmed().isEmpty() ? documents_ : settings_.hSaveallpdfpath;
    const QString chosen =
        dialogs_.chooseFolder(this, QStringLiteral("Please Select a Directory"), start);
    if (chosen.isEmpty()) return;
    // Stored at once, so the folder is remembered even if the dialog is then cancelled.
    settings_.hSaveallpdfpath = chosen;
    edtpath_->setText(chosen);
}

void TfrmBuildmuti::BtnBuildClick() {
    const QString trimmedFolder = folder().trimmed();
    // The folder is checked trimmed but stored below as typed.
    if (trimmedFolder.isEmpty() || !QFileInfo(trimmedFolder).isDir()) {
        dialogs_.showMessage(this, QStringLiteral("Information"),
                             QStringLiteral("The target directory not exists !"),
                             TMessageIcon::Information);
        edtpath_->setFocus();
        return;
    }
    const QString trimmedPattern = pattern().trimmed();
    // The empty test repeats part of IsValidNamePattern. Either way, the field regains focus for
    // correction.
    if (trimmedPattern.isEmpty() || !IsValidNamePattern(trimmedPattern)) {
        dialogs_.showMessage(this, QStringLiteral("Information"),
                             QStringLiteral("Please fill out the target PDF base name !"),
                             TMessageIcon::Information);
        edtfilename_->setFocus();
        return;
    }
    // Reached only after both checks pass, so a rejected entry is never saved.
    settings_.MutiOutPatton = pattern();
    settings_.MutiOutDir = folder();
    settings_.SaveToRegistry();
    accept();
}

}  // namespace picadex
