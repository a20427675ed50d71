#include "cli/cli_secrets.h"

#include <QFile>

namespace picadex::cli {

std::optional<QString> ReadSecret(const QString& path, QString& error) {
    QFile file;
    const bool opened = path == "-" ? file.open(stdin, QIODevice::ReadOnly)
                                    : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QByteArray line = file.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    const QString secret = QString::fromUtf8(line);
    line.fill('\0');  // no copy of the secret left behind in this buffer
    return secret;
}

}  // namespace picadex::cli
