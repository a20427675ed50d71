// Sending a built PDF by e-mail through the desktop's mail program (xdg-email), with the result
// texts of the mail interface.
#pragma once

#include <QString>
#include <QStringList>

namespace picadex {

struct TMailMessage {
    QString recipients;  // as typed; several addresses may be separated by "," or ";"
    QString subject;
    QString body;
    QStringList attachments;  // full paths
};

// The arguments handed to the mail program: "--subject", "--body", one "--attach" per file,
// then the addresses. Blank fields are left out; an address that starts with "-" goes as a
// "mailto:" address so it cannot be read as an option.
QStringList MailArguments(const TMailMessage& message);

// The mail interface's result codes this program uses.
enum TMailResult {
    mail_success = 0,
    mail_user_abort = 1,
    mail_attachment_not_found = 11,
    mail_attachment_open_failure = 12,
    mail_failure = -1,  // any other: the mail program is missing or failed
};

// Starts `program` with the message and maps its outcome: it could not start, or exited with
// 3 (no mail program) or 4 (the action failed) -> mail_failure; 2 (missing file) ->
// mail_attachment_not_found; 5 (no permission) -> mail_attachment_open_failure. A missing
// attachment is found before anything starts. A mail program that is still running after a
// while is left to run (the user is writing the message) and counts as success.
TMailResult SendMail(const TMailMessage& message,
                     const QString& program = QStringLiteral("xdg-email"));

// The text shown for a result; empty for success and user abort.
QString MailResultText(int result);

}  // namespace picadex
