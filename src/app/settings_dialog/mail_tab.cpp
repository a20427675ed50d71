/*
 * Builds the mail settings page and copies the recipients, subject, body and attachment name
 * between its controls and the conversion settings. The body is shown with LF line ends and stored
 * with CR LF. save refills a blank attachment name before storing it.
 */
#include "app/settings_dialog/mail_tab.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/settings_dialog/control_factory.h"
#include "settings/imageto_pdf_settings.h"

namespace picadex {

namespace {

const QString kDefaultAttachment = QStringLiteral("Attachment");

}  // namespace

TMailTab::TMailTab(QWidget* parent) : TSettingsTab(parent) {
    setObjectName(QStringLiteral("tsMail"));
    recipients_ = NamedLineEdit("edtRecipients", this);
    recipients_->setPlaceholderText(QStringLiteral("name@example.com; other@example.com"));
    subject_ = NamedLineEdit("edtMailSubject", this);
    body_ = new QPlainTextEdit(this);
    body_->setObjectName(QStringLiteral("memBody"));
    // Tab moves focus to the next field instead of inserting a tab character into the body.
    body_->setTabChangesFocus(true);
    attachment_ = NamedLineEdit("edtAttachment", this);
    // The name becomes a file name: no folder separators or characters files cannot carry.
    attachment_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^\\\\/:*?\"<>|]*")), attachment_));
    auto* form = new QFormLayout;
    form->addRow(BuddyLabel("lblRecipients", QStringLiteral("R&ecipients"), recipients_, this),
                 recipients_);
    form->addRow(BuddyLabel("lblMailSubject", QStringLiteral("S&ubject:"), subject_, this),
                 subject_);
    form->addRow(BuddyLabel("lblBody", QStringLiteral("Email &Body:"), body_, this), body_);
    form->addRow(
        BuddyLabel("lblAttachment", QStringLiteral("&Attachment name:"), attachment_, this),
        attachment_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
}

void TMailTab::load(const TEditedSettings& settings) {
    const TImagetoPdfSettings& c = settings.conversion;
    recipients_->setText(c.hRecipients);
    subject_->setText(c.hSubject);
    QString body = c.hEmaiBody;
    // Stored CR LF pairs become LF, so the editor shows no stray CR characters.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body_->setPlainText(body);
    attachment_->setText(c.htmpbasename);
}

void TMailTab::save(TEditedSettings& settings) const {
    TImagetoPdfSettings& c = settings.conversion;
    c.hRecipients = recipients_->text();
    c.hSubject = subject_->text();
    // The body is stored with CR LF line ends, as mail wants them.
    QString body = body_->toPlainText();
    // Normalising to LF first stops existing CR LF pairs from turning into CR CR LF: "a\r\nb"
    // becomes "a\nb" and then "a\r\nb" again.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    c.hEmaiBody = body;
    // Although save is const, it writes the default into the field through the pointer, so the
    // page shows "Attachment" afterwards. A name made only of spaces is replaced too.
    if (attachment_->text().trimmed().isEmpty()) attachment_->setText(kDefaultAttachment);
    c.htmpbasename = attachment_->text();
}

}  // namespace picadex
