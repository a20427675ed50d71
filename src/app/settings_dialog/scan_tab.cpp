/*
 * Builds the scanner settings page and moves its values to and from the application's
 * TSecuritySet. The constructor lays out the controls and puts the interface choice, Enable box
 * and transfer options in one container that stays disabled. It connects the toggles to
 * applyRules, which enables each dependent control from the box it depends on. load fills the
 * controls and reruns applyRules. save writes every control back, enabled or not. check runs on OK
 * and rejects the log path only while both Enable and log Scan are ticked.
 */
#include "app/settings_dialog/scan_tab.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/settings_dialog/control_factory.h"
#include "app/settings_dialog/log_path_check.h"
#include "settings/security_set.h"

namespace picadex {

namespace {

// Returns pointers into `a`, so they are valid only while that settings object lives; load and
// save use them within a single call.
std::array<bool*, 4> TransferFlags(TSecuritySet& a) {
    return {&a.SnFileTransfer, &a.SnBuffered, &a.SnCompatibity, &a.SnMemoryHandle};
}

}  // namespace

TScanTab::TScanTab(QWidget* parent) : TSettingsTab(parent) {
    setObjectName(QStringLiteral("tsScanSetting"));

    auto* apiGroup = new QGroupBox(QStringLiteral("Scanner interface"), this);
    apiGroup->setObjectName(QStringLiteral("gbScanSupport"));
    twain_ = NamedRadio("rbTwain", QStringLiteral("Twain"), apiGroup);
    wia_ = NamedRadio("rbWia", QStringLiteral("Wia"), apiGroup);
    auto* apiLayout = new QHBoxLayout(apiGroup);
    apiLayout->addWidget(twain_);
    apiLayout->addWidget(wia_);
    apiLayout->addStretch();

    enable_ = NamedCheckBox("chkScanEnable", QStringLiteral("Enable"), this);
    options_ = new QGroupBox(QStringLiteral("Transfer options"), this);
    options_->setObjectName(QStringLiteral("gbScanOptions"));
    // The order must match TransferFlags: load and save pair check box i with flag i, so
    // reordering either side swaps the stored values.
    transfer_ = {NamedCheckBox("chkFileTransfer", QStringLiteral("&FileTransfer"), options_),
                 NamedCheckBox("chkBuffered", QStringLiteral("Buffere&d transfer"), options_),
                 NamedCheckBox("chkCompatibility", QStringLiteral("&CompatibilityMode"), options_),
                 NamedCheckBox("chkMemoryHandle", QStringLiteral("&UseMemoryHandle"), options_)};
    // The scan log is written by SANE scans too, so it stays outside the TWAIN options.
    logScan_ = NamedCheckBox("chkLogScan", QStringLiteral("l&og Scan"), this);
    logScan_->setToolTip(QStringLiteral("Write a line for every scanned page and scan error"));
    logPath_ = NamedLineEdit("edtLogPath", this);
    logButton_ = NamedButton("btnLogPath", QStringLiteral("..."), this);
    logButton_->setToolTip(QStringLiteral("Choose the log file"));
    // Parented to options_ and laid out there, so it is greyed together with the transfer flags
    // whenever Enable is unticked.
    deleteLast_ = NamedCheckBox("chkDeleteLastImg", QStringLiteral("Delete last image."), options_);
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(logScan_);
    logRow->addWidget(logPath_, 1);
    logRow->addWidget(logButton_);
    auto* optionsLayout = new QVBoxLayout(options_);
    for (QCheckBox* box : transfer_) optionsLayout->addWidget(box);
    optionsLayout->addWidget(deleteLast_);

    // Parented to the page, outside twainOnly_, so it stays editable.
    saveLast_ = NamedCheckBox("chkSaveLastSettings", QStringLiteral("Save last settings"), this);
    saveLast_->setToolTip(
        QStringLiteral("Remember the scanner's resolution, mode and page area after a scan and "
                       "start the next scan with them"));

    // Scanning goes through SANE; these options belong to the TWAIN interface. They keep their
    // stored values and are shown, but cannot be changed here.
    twainOnly_ = new QWidget(this);
    twainOnly_->setObjectName(QStringLiteral("wTwainOnly"));
    const QString note = QStringLiteral(
        "TWAIN only: scanning here goes through SANE, which has no such option. The value is "
        "kept as stored.");
    for (QWidget* w : std::initializer_list<QWidget*>{twainOnly_, apiGroup, enable_, options_}) {
        w->setToolTip(note);
    }
    auto* twainLayout = new QVBoxLayout(twainOnly_);
    twainLayout->setContentsMargins(0, 0, 0, 0);
    twainLayout->addWidget(apiGroup);
    twainLayout->addWidget(enable_);
    twainLayout->addWidget(options_);
    // Disabling the container disables every child whatever applyRules sets on it; the children's
    // own enabled flags take effect only if the container is enabled.
    twainOnly_->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(saveLast_);
    layout->addLayout(logRow);
    layout->addWidget(twainOnly_);
    layout->addStretch();

    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{enable_, logScan_, twain_, wia_}) {
        connect(button, &QAbstractButton::toggled, this, &TScanTab::applyRules);
    }
    connect(logButton_, &QPushButton::clicked, this, &TScanTab::chooseLogPath);
    // Gives the radio pair a starting selection before the first applyRules; load replaces it with
    // the stored interface.
    twain_->setChecked(true);
    applyRules();
}

// Enable is available only with Twain selected, the options only with Enable ticked, and the log
// path and its button only with log Scan ticked. Nothing is unticked here. For example, with Wia
// selected and Enable ticked, Enable is greyed but stays ticked and options_ stays enabled.
void TScanTab::applyRules() {
    enable_->setEnabled(twain_->isChecked());
    options_->setEnabled(enable_->isChecked());
    logPath_->setEnabled(logScan_->isChecked());
    logButton_->setEnabled(logScan_->isChecked());
}

void TScanTab::chooseLogPath() {
    // Opens in the current path and asks for a file to save, so a file that does not exist yet can
    // be chosen; a typed name without a suffix gets ".log".
    QFileDialog dialog(this, QStringLiteral("Scan Log"), logPath_->text(),
                       QStringLiteral("LOG File (*.log)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("log"));
    // Cancel or an empty selection leaves the path as it was; otherwise the first selected file is
    // used, written with the platform's separators.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        logPath_->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
    }
}

void TScanTab::load(const TEditedSettings& settings) {
    // `settings` is const but its members are references, so `a` can be non-const, which
    // TransferFlags needs.
    TSecuritySet& a = settings.application;
    (a.ScanSupport == TSecuritySet::ieaWIA ? wia_ : twain_)->setChecked(true);
    enable_->setChecked(a.SnEnable);
    const std::array<bool*, 4> flags = TransferFlags(a);
    for (std::size_t i = 0; i < transfer_.size(); ++i) transfer_[i]->setChecked(*flags[i]);
    logScan_->setChecked(a.SnLogScan);
    logPath_->setText(a.SnLogPath);
    deleteLast_->setChecked(a.SnDeleteLastImg);
    saveLast_->setChecked(a.ScanSettingsSave);
    applyRules();
}

void TScanTab::save(TEditedSettings& settings) const {
    TSecuritySet& a = settings.application;
    // Only ieaWIA or ieaTWain is ever stored from here.
    a.ScanSupport = wia_->isChecked() ? TSecuritySet::ieaWIA : TSecuritySet::ieaTWain;
    a.SnEnable = enable_->isChecked();
    const std::array<bool*, 4> flags = TransferFlags(a);
    for (std::size_t i = 0; i < transfer_.size(); ++i) *flags[i] = transfer_[i]->isChecked();
    a.SnLogScan = logScan_->isChecked();
    a.SnLogPath = logPath_->text();
    a.SnDeleteLastImg = deleteLast_->isChecked();
    a.ScanSettingsSave = saveLast_->isChecked();
}

// With Enable or log Scan off, any path passes, even an empty one. Otherwise IsUsableLogPath
// decides, and the problem names the path and points at logPath_ so the dialog can focus it.
std::optional<TSettingsProblem> TScanTab::check() const {
    if (!enable_->isChecked() || !logScan_->isChecked()) return std::nullopt;
    if (IsUsableLogPath(logPath_->text())) return std::nullopt;
    return TSettingsProblem{
        QStringLiteral("The scan log file \"%1\" cannot be written. Please choose another file.")
            .arg(logPath_->text()),
        logPath_};
}

}  // namespace picadex
