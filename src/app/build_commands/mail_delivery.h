// Sending a built PDF by e-mail through the desktop's mail program (xdg-email), with the result
// texts of the mail interface.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace picadex {

struct TMailMessage {
    QString recipients;  // as typed; several addresses may be separated by "," or ";"
    QString subject;
    QString body;
    QStringList attachments;  // full paths
};

// The addresses of the text as typed, split at "," and ";" and trimmed. Those that cannot be an
// address (see IsMailAddress) go to `refused` instead, in their order.
QStringList MailAddresses(const QString& recipients, QStringList* refused);

// A plain address local@domain: the local part of letters, digits, dots (not first, last or
// doubled) and !#$%&'*+-/=?^_`{|}~, the domain of dot-separated labels of letters, digits and
// "-" (characters above ASCII count as letters in both), at most 254 characters in all.
bool IsMailAddress(QStringView address);

// The "mailto:" link (RFC 6068) for the addresses, subject and body, every part percent-encoded
// (line breaks in the body as CR LF). Empty parts are left out.
QString MailtoLink(const QStringList& addresses, const QString& subject, const QString& body);

// The arguments handed to the mail program: one "--attach" per file, then the "mailto:" link
// (left out when there are no addresses, subject or body). Refused addresses are not in it.
QStringList MailArguments(const TMailMessage& message);

// The mail interface's result codes this program uses.
enum TMailResult {
    mail_success = 0,
    mail_user_abort = 1,
    mail_attachment_not_found = 11,
    mail_attachment_open_failure = 12,
    mail_unknown_recipient = 14,  // an address that cannot be one: nothing is sent
    mail_failure = -1,            // any other: the mail program is missing or failed
};

// Starts `program` with the message and maps its outcome: an address that cannot be one ->
// mail_unknown_recipient, before anything starts; it could not start, or exited with
// 3 (no mail program) or 4 (the action failed) -> mail_failure; 2 (missing file) ->
// mail_attachment_not_found; 5 (no permission) -> mail_attachment_open_failure. A missing
// attachment is found before anything starts. A mail program that is still running after a
// while is left to run (the user is writing the message) and counts as success.
TMailResult SendMail(const TMailMessage& message,
                     const QString& program = QStringLiteral("xdg-email"));

// The text shown for a result; empty for success and user abort.
QString MailResultText(int result);

}  // namespace picadex
