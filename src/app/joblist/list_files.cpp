/*
 * Reads and writes job-list text files. Reading opens only a regular file, rejects anything over
 * kMaxListFileBytes, drops a UTF-8 byte order mark and keeps each non-blank line as a trimmed
 * name. Writing encodes each name back to bytes, ends it with CR LF and commits the bytes through
 * QSaveFile, so a failed write leaves any existing file at `path` untouched.
 */
#include "app/joblist/list_files.h"

#include <QFile>
#include <QSaveFile>

#include "imaging/file_names.h"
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
    // The size is checked twice: size() before reading, then the bytes actually read. Reading one
    // byte past the limit catches a file that grew beyond it between the two steps.
    const QByteArray bytes = file.read(kMaxListFileBytes + 1);
    if (bytes.size() > kMaxListFileBytes) {
        if (error) {
            *error = QStringLiteral("The file is too large for a list of images.");
        }
        return std::nullopt;
    }
    // Each line is a name as the bytes it is, so names that are not UTF-8 come back unchanged.
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QStringList lines;
    // Lines are split on LF alone; in a CR LF file the CR stays at the end of each line until
    // trimming.
    for (const QByteArray& line : bytes.sliced(start).split('\n')) {
        const QString trimmed = imaging::DecodeFileName(line).trimmed();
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
        bytes += imaging::EncodeFileName(line);
        bytes += "\r\n";
    }
    // On a short write commit() is never reached, so QSaveFile discards its temporary file and the
    // target keeps its old contents.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

}  // namespace picadex
