/*
 * Keeps passwords off the command line. ReadSecret takes a secret from the first line of a file or
 * of standard input. RefusePasswordSetting turns a --set of a password setting into a usage error
 * that names the file option to use instead.
 */
#include "cli/cli_secrets.h"

#include <QFile>

#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"

namespace picadex::cli {

std::optional<QString> ReadSecret(const QString& path, QString& error) {
    QFile file;
    const bool opened = path == "-" ? file.open(stdin, QIODevice::ReadOnly)
                                    : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Only the first line is read, and at most 4096 bytes of it, so a longer line is cut. The loop
    // strips both "\n" and "\r", so "pw\r\n" becomes "pw". An empty file gives an empty secret,
    // not nullopt.
    QByteArray line = file.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    const QString secret = QString::fromUtf8(line);
    // The buffer is overwritten with zeros after being copied into the QString.
    line.fill('\0');  // no copy of the secret left behind in this buffer
    return secret;
}

QString RefusePasswordSetting(const QString& name) {
    // These default-constructed objects are used only to ask isPassword; their values are never
    // read.
    const TImagetoPdfSettings conversion;
    const TSecuritySet application;
    if (!conversion.isPassword(name) && !application.isPassword(name)) return {};
    // "scpermitpwd", compared without case, points to the permissions file. Other conversion
    // passwords point to --open-password-file, and the remaining application passwords get both
    // choices.
    const QString pointer = name.compare(QLatin1StringView("scpermitpwd"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("give it with --permissions-password-file FILE")
                            : conversion.isPassword(name)
                                ? QStringLiteral("give it with --open-password-file FILE")
                                : QStringLiteral(
                                      "give protection passwords with --open-password-file FILE or "
                                      "--permissions-password-file FILE");
    return QStringLiteral(
               "--set %1: passwords are not taken as arguments, which others can read "
               "in the process list; %2")
        .arg(name, pointer);
}

}  // namespace picadex::cli
