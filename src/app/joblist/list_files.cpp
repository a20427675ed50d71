#include "app/joblist/list_files.h"

#include <QFile>
#include <QSaveFile>

#include "imaging/regular_file.h"

namespace picadex {

std::optional<QStringList> ReadListFile(const QString& path, QString* error) {
    QFile file;
    if (!imaging::OpenRegularFile(file, path, error)) {
        return std::nullopt;
    }
    if (file.size() > kMaxListFileBytes) {
        if (error) {
            *error = QStringLiteral("The file is too large for a list of images.");
        }
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kMaxListFileBytes + 1);
    if (bytes.size() > kMaxListFileBytes) {
        if (error) {
            *error = QStringLiteral("The file is too large for a list of images.");
        }
        return std::nullopt;
    }
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) {
            lines.append(trimmed);
        }
    }
    return lines;
}

bool WriteListFile(const QString& path, const QStringList& lines, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

}  // namespace picadex
