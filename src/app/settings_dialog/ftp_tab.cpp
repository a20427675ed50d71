#include "app/settings_dialog/ftp_tab.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/settings_dialog/control_factory.h"
#include "settings/security_set.h"

namespace picadex {

namespace {

const QString kAnonymous = QStringLiteral("anonymous");

}  // namespace

TFtpTab::TFtpTab(QWidget* parent) : TSettingsTab(parent) {
    setObjectName(QStringLiteral("tsFTP"));
    server_ = NamedLineEdit("edtServer", this);
    // A host name or address never holds blanks.
    server_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S*")), server_));
    port_ = NamedSpinBox("sePort", 1, 65535, this);
    userName_ = NamedLineEdit("edtUserName", this);
    password_ = NamedLineEdit("edtPassword", this);
    password_->setEchoMode(QLineEdit::Password);
    path_ = NamedLineEdit("edtFtpPath", this);
    pathButton_ = NamedButton("btnFtpPath", QStringLiteral("..."), this);
    pathButton_->setEnabled(false);
    pathButton_->setToolTip(QStringLiteral("Choosing a remote folder comes with FTP upload."));
    anonymous_ = NamedCheckBox("chkAnonymous", QStringLiteral("anonymous"), this);
    test_ = NamedButton("btnTest", QStringLiteral("Test"), this);
    test_->setEnabled(false);
    test_->setToolTip(QStringLiteral("Testing the connection comes with FTP upload."));

    auto* userRow = new QHBoxLayout;
    userRow->addWidget(userName_, 1);
    userRow->addWidget(anonymous_);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(pathButton_);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(port_);
    portRow->addStretch();
    auto* form = new QFormLayout;
    form->addRow(BuddyLabel("lblServer", QStringLiteral("Server:"), server_, this), server_);
    form->addRow(BuddyLabel("lblPort", QStringLiteral("Port:"), port_, this), portRow);
    form->addRow(BuddyLabel("lblUserName", QStringLiteral("Username:"), userName_, this), userRow);
    form->addRow(BuddyLabel("lblPassword", QStringLiteral("Password:"), password_, this),
                 password_);
    form->addRow(BuddyLabel("lblFtpPath", QStringLiteral("FTP Path:"), path_, this), pathRow);
    auto* testRow = new QHBoxLayout;
    testRow->addStretch();
    testRow->addWidget(test_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(testRow);
    layout->addStretch();

    connect(anonymous_, &QCheckBox::toggled, this, &TFtpTab::anonymousToggled);
}

void TFtpTab::anonymousToggled(bool on) {
    password_->clear();
    if (on) {
        userName_->setText(kAnonymous);
    } else {
        userName_->clear();
        userName_->setFocus();
    }
}

void TFtpTab::load(const TEditedSettings& settings) {
    const TSecuritySet& a = settings.application;
    server_->setText(a.FTPServer);
    port_->setValue(a.FTPPort);
    userName_->setText(a.FTPUserName);
    password_->setText(a.FTPPassword);
    path_->setText(a.FTPPath);
    const QSignalBlocker blocker(anonymous_);
    anonymous_->setChecked(a.FTPUserName == kAnonymous);
}

void TFtpTab::save(TEditedSettings& settings) const {
    TSecuritySet& a = settings.application;
    a.FTPServer = server_->text().trimmed();
    a.FTPPort = port_->value();
    a.FTPUserName = userName_->text();
    a.FTPPassword = password_->text();
    a.FTPPath = path_->text();
}

std::optional<TSettingsProblem> TFtpTab::check() const {
    // The spin box holds 1..65535, but text typed and not yet committed may lie outside.
    bool ok = false;
    const int port = port_->text().toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        return TSettingsProblem{QStringLiteral("The FTP port must be a number from 1 to 65535."),
                                port_};
    }
    return std::nullopt;
}

}  // namespace picadex
