#include "app/build_commands/mail_delivery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace picadex {
namespace {

// How long the mail program may take to hand the message over before it is left running.
constexpr int kMailWaitMs = 20000;

}  // namespace

QStringList MailArguments(const TMailMessage& message) {
    QStringList arguments;
    if (!message.subject.isEmpty()) arguments << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty()) arguments << QStringLiteral("--body") << message.body;
    for (const QString& file : message.attachments) arguments << QStringLiteral("--attach") << file;
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    for (QString address : message.recipients.split(separators, Qt::SkipEmptyParts)) {
        address = address.trimmed();
        if (address.isEmpty()) continue;
        if (address.startsWith('-')) address.prepend(QStringLiteral("mailto:"));
        arguments << address;
    }
    return arguments;
}

TMailResult SendMail(const TMailMessage& message, const QString& program) {
    for (const QString& file : message.attachments) {
        if (!QFileInfo(file).isFile()) return mail_attachment_not_found;
    }
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, MailArguments(message));
    if (!process->waitForStarted()) return mail_failure;
    QElapsedTimer waited;
    waited.start();
    while (process->state() != QProcess::NotRunning && waited.elapsed() < kMailWaitMs) {
        process->waitForFinished(50);
        QCoreApplication::processEvents();
    }
    if (process->state() != QProcess::NotRunning) {
        // The user is still writing the message: the process deletes itself when it ends.
        QProcess* running = process.release();
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        return mail_success;
    }
    if (process->exitStatus() != QProcess::NormalExit) return mail_failure;
    switch (process->exitCode()) {
        case 0:
            return mail_success;
        case 2:
            return mail_attachment_not_found;
        case 5:
            return mail_attachment_open_failure;
        default:
            return mail_failure;
    }
}

QString MailResultText(int result) {
    switch (result) {
        case 0:
        case 1:
            return {};
        case 2:
            return QStringLiteral("Send failure!");
        case 3:
            return QStringLiteral("Login failure!");
        case 5:
            return QStringLiteral("Insufficient memory!");
        case 9:
            return QStringLiteral("Too many files!");
        case 10:
            return QStringLiteral("Too many recipients!");
        case 11:
            return QStringLiteral("Attachment not found!");
        case 12:
            return QStringLiteral("Attachment open fialure!");
        case 14:
            return QStringLiteral("Uuknown recipient!");
        case 15:
            return QStringLiteral("Bad reciptype!");
        case 18:
            return QStringLiteral("Text too large!");
        case 21:
            return QStringLiteral("Ambiguous recipient!");
        default:
            return QStringLiteral(
                "Can not send e-mail, make certain you have configured your email client!");
    }
}

}  // namespace picadex
