/*
 * Builds the FTP settings page and copies its values to and from the application security
 * settings. Test gathers the current fields into an account and posts a log-in check to a worker
 * thread, which is created on the first test. The result comes back through a handler that can be
 * replaced and through the tested signal. The folder button runs a remote folder chooser through a
 * runner that can also be replaced, and stores the chosen path with forward slashes. check rejects
 * port text outside 1..65535.
 */
#include "app/settings_dialog/ftp_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/ftp/choose_ftp_dir.h"
#include "app/ftp/ftp_worker.h"
#include "app/lang/language.h"
#include "app/settings_dialog/control_factory.h"
#include "app/shell/main_window.h"
#include "settings/security_set.h"

namespace picadex {

namespace {

// Written into the user field when the anonymous box is ticked, and compared with the stored user
// name on load to decide whether the box starts ticked.
const QString kAnonymous = QStringLiteral("anonymous");

}  // namespace

QString TestResultText(const ftp::TFtpAccount& account, const ftp::TFtpResult& result) {
    // On success, the host and user fill the two placeholders of string 300; on failure, the
    // worker's message fills string 310.
    if (result.ok) return LanguageText(300, {account.host, account.user}) + " Success";
    return LanguageText(310, {result.message});
}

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
    secure_ = NamedComboBox("cbFtpSecure", this);
    secure_->addItems({QStringLiteral("Plain FTP"), QStringLiteral("TLS when the server offers it"),
                       QStringLiteral("TLS required")});
    path_ = NamedLineEdit("edtFtpPath", this);
    pathButton_ = NamedButton("btnFtpPath", QStringLiteral("..."), this);
    pathButton_->setToolTip(QStringLiteral("Choose the folder on the server"));
    anonymous_ = NamedCheckBox("chkAnonymous", QStringLiteral("anonymous"), this);
    test_ = NamedButton("btnTest", QStringLiteral("Test"), this);
    test_->setToolTip(QStringLiteral("Log in to the server without sending anything"));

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
    form->addRow(BuddyLabel("lblFtpSecure", QStringLiteral("Encryption:"), secure_, this), secure_);
    form->addRow(BuddyLabel("lblFtpPath", QStringLiteral("FTP Path:"), path_, this), pathRow);
    auto* testRow = new QHBoxLayout;
    testRow->addStretch();
    testRow->addWidget(test_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(testRow);
    layout->addStretch();

    // These are the default handlers; setReportHandler and setChooserRunner replace them, for
    // example to avoid a modal box.
    report_ = [](QWidget* page, const QString& text) {
        QMessageBox::information(page, QString::fromLatin1(kApplicationTitle), text);
    };
    runChooser_ = [](TfrmChooseDir& chooser) { return chooser.exec() == QDialog::Accepted; };
    connect(anonymous_, &QCheckBox::toggled, this, &TFtpTab::anonymousToggled);
    connect(test_, &QPushButton::clicked, this, &TFtpTab::testConnection);
    connect(pathButton_, &QPushButton::clicked, this, &TFtpTab::chooseFolder);
}

TFtpTab::~TFtpTab() = default;

void TFtpTab::anonymousToggled(bool on) {
    // Toggling either way clears the password. Turning anonymous off empties the user name and
    // moves focus there so a real name can be typed.
    password_->clear();
    if (on) {
        userName_->setText(kAnonymous);
    } else {
        userName_->clear();
        userName_->setFocus();
    }
}

ftp::TFtpAccount TFtpTab::account() const {
    ftp::TFtpAccount account;
    account.host = server_->text().trimmed();
    account.port = port_->value();
    account.user = userName_->text();
    account.password = password_->text();
    account.secure = ftp::SecureFromSetting(secure_->currentIndex());
    return account;
}

void TFtpTab::testConnection() {
    // A second click while a check is running does nothing; testing_ is reset only in the
    // loginChecked handler.
    if (testing_) return;
    if (!testThread_) {
        // One worker serves every test of this page; the page waits for it when it closes.
        testThread_ = std::make_unique<TFtpThread>();
        // Connected only once, when the thread is created, so repeated tests do not pile up
        // duplicate handlers.
        connect(testThread_->worker(), &TFtpWorker::loginChecked, this,
                [this](const ftp::TFtpResult& result) {
                    testing_ = false;
                    test_->setEnabled(true);
                    // Uses tried_, the account captured when this test started, so edits made
                    // while the check runs do not change the host and user in the report.
                    const QString text = TestResultText(tried_, result);
                    emit tested(text);
                    report_(this, text);
                });
    }
    testing_ = true;
    test_->setEnabled(false);
    tried_ = account();
    TFtpWorker* worker = testThread_->worker();
    // The init-capture copies the account into the lambda, so the worker thread reads its own copy
    // rather than the page's member.
    testThread_->post([worker, tried = tried_] { worker->checkLogin(tried); });
}

void TFtpTab::chooseFolder() {
    TfrmChooseDir chooser(account(), path_->text(), this);
    if (!runChooser_(chooser)) return;
    // Backslashes from the chooser are turned into forward slashes before the path is stored.
    path_->setText(chooser.chosenPath().replace(u'\\', u'/'));
}

void TFtpTab::load(const TEditedSettings& settings) {
    const TSecuritySet& a = settings.application;
    server_->setText(a.FTPServer);
    port_->setValue(a.FTPPort);
    userName_->setText(a.FTPUserName);
    password_->setText(a.FTPPassword);
    // The stored number goes through SecureFromSetting, and the result is used as the combo index;
    // save writes the raw combo index back.
    secure_->setCurrentIndex(static_cast<int>(ftp::SecureFromSetting(a.FTPSecure)));
    path_->setText(a.FTPPath);
    // Blocks signals so that ticking the box here does not run anonymousToggled, which would wipe
    // the password and user name just loaded.
    const QSignalBlocker blocker(anonymous_);
    anonymous_->setChecked(a.FTPUserName == kAnonymous);
}

void TFtpTab::save(TEditedSettings& settings) const {
    TSecuritySet& a = settings.application;
    a.FTPServer = server_->text().trimmed();
    a.FTPPort = port_->value();
    a.FTPUserName = userName_->text();
    a.FTPPassword = password_->text();
    a.FTPSecure = secure_->currentIndex();
    a.FTPPath = path_->text();
}

std::optional<TSettingsProblem> TFtpTab::check() const {
    // The spin box holds 1..65535, but text typed and not yet committed may lie outside.
    bool ok = false;
    // For example, "70000" converts successfully but is above 65535, and "abc" fails to convert.
    // Either way the problem points at port_ so that field can receive focus.
    const int port = port_->text().toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        return TSettingsProblem{QStringLiteral("The FTP port must be a number from 1 to 65535."),
                                port_};
    }
    return std::nullopt;
}

}  // namespace picadex
