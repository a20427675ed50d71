/*
 * Appends one line holding the current local time and the given text to a log file, opening the
 * file in append text mode on each call and reporting whether the whole line was written.
 */
#include "app/scan/scan_log.h"

#include <QDateTime>
#include <QFile>

namespace picadex {

bool AppendScanLog(const QString& path, const QString& text) {
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
    const QByteArray line =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")).toUtf8() +
        text.toUtf8() + '\n';
    return file.write(line) == line.size();
}

}  // namespace picadex
