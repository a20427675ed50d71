/*
 * Checks a typed recipient list, builds the mailto link and argument list for the desktop mail
 * program, and runs that program. SendMail first rejects a message with a refused address or a
 * missing attachment. It then starts the program with MailArguments, which relies on
 * MailAddresses, IsMailAddress and MailtoLink. It waits up to kMailWaitMs while processing events;
 * a program still running after that is detached and deletes itself when it ends. MailResultText
 * turns result codes into the texts shown to the user.
 */
#include "app/build_commands/mail_delivery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

namespace picadex {
namespace {

// How long the mail program may take to hand the message over before it is left running.
constexpr int kMailWaitMs = 20000;

}  // namespace

QStringList MailAddresses(const QString& recipients, QStringList* refused) {
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList addresses;
    for (const QString& part : recipients.split(separators, Qt::SkipEmptyParts)) {
        const QString address = part.trimmed();
        if (address.isEmpty()) continue;
        if (IsMailAddress(address)) {
            addresses << address;
        } else if (refused) {
            refused->append(address);
        }
    }
    return addresses;
}

bool IsMailAddress(QStringView address) {
    constexpr int kMaxAddress = 254;
    constexpr int kMaxLocalPart = 64;
    constexpr int kMaxLabel = 63;
    const qsizetype at = address.indexOf(u'@');
    // at <= 0 rejects a missing "@" (index -1) and an empty local part. Only the first "@" splits,
    // so a second one lands in the domain and fails the label check.
    if (address.size() > kMaxAddress || at <= 0 || at > kMaxLocalPart) return false;
    const QStringView local = address.first(at);
    const QStringView domain = address.sliced(at + 1);
    static const QString kLocalSigns = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    // Non-ASCII characters count as letters when they are printable and not spaces, so
    // internationalised addresses pass.
    const auto letterOrDigit = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               (c.unicode() > 127 && !c.isSpace() && c.isPrint());
    };
    // Splitting at "." yields an empty atom for a leading, trailing or doubled dot, which rejects
    // the address. For example, "a..b@x" fails.
    for (const QStringView atom : local.split(u'.')) {
        if (atom.isEmpty()) return false;
        for (QChar c : atom) {
            if (!letterOrDigit(c) && !kLocalSigns.contains(c)) return false;
        }
    }
    if (domain.isEmpty()) return false;
    for (const QStringView label : domain.split(u'.')) {
        // Each label must be 1 to 63 characters. A trailing dot in the domain gives an empty
        // label, so "a@b." fails.
        if (label.isEmpty() || label.size() > kMaxLabel) return false;
        if (label.front() == u'-' || label.back() == u'-') return false;
        for (QChar c : label) {
            if (!letterOrDigit(c) && c != u'-') return false;
        }
    }
    return true;
}

QString MailtoLink(const QStringList& addresses, const QString& subject, const QString& body) {
    QStringList encoded;
    for (const QString& address : addresses) {
        // Only "@" is left unencoded. A comma inside an address is encoded, so the commas that
        // join the addresses stay separators.
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(address, "@"));
    }
    QStringList fields;
    if (!subject.isEmpty()) {
        fields << QStringLiteral("subject=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(subject));
    }
    if (!body.isEmpty()) {
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        QString text = body;
        // Every kind of line break becomes CR LF before encoding. For example, "a\nb" ends up as
        // a%0D%0Ab.
        text.replace(lineBreak, QStringLiteral("\r\n"));
        fields << QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(text));
    }
    QString link = QStringLiteral("mailto:") + encoded.join(u',');
    if (!fields.isEmpty()) link += u'?' + fields.join(u'&');
    return link;
}

QStringList MailArguments(const TMailMessage& message) {
    QStringList arguments;
    for (const QString& file : message.attachments) arguments << QStringLiteral("--attach") << file;
    // The null list drops refused addresses silently. SendMail has already returned before this
    // point for any message that has one.
    const QStringList addresses = MailAddresses(message.recipients, nullptr);
    if (!addresses.isEmpty() || !message.subject.isEmpty() || !message.body.isEmpty()) {
        arguments << MailtoLink(addresses, message.subject, message.body);
    }
    return arguments;
}

TMailResult SendMail(const TMailMessage& message, const QString& program) {
    QStringList refused;
    MailAddresses(message.recipients, &refused);
    if (!refused.isEmpty()) return mail_unknown_recipient;
    for (const QString& file : message.attachments) {
        if (!QFileInfo(file).isFile()) return mail_attachment_not_found;
    }
    // Held in unique_ptr so each early return frees the process, unless it is released below.
    auto process = std::make_unique<QProcess>();
    // The program's output goes to this program's own standard streams, and nothing is read back.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, MailArguments(message));
    if (!process->waitForStarted()) return mail_failure;
    QElapsedTimer waited;
    waited.start();
    // Polls in 50 ms steps and processes events, so the window keeps responding for up to 20 s.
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
    // A crash counts as a failure whatever its exit code.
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

// Takes an int, so TMailResult values and the interface's other codes both fit. mail_failure (-1)
// and any code not listed get the default text.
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
