// Job-list text files: the crash-recovery list and the imported and exported lists.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace picadex {

// A list file is far smaller than this; anything larger is not one.
inline constexpr qint64 kMaxListFileBytes = 64 * 1024 * 1024;

// The lines of a list file (UTF-8; CR LF or LF), each trimmed, blank lines dropped. Nothing and
// a message in `error` when the file cannot be read or is too large.
std::optional<QStringList> ReadListFile(const QString& path, QString* error = nullptr);

// Writes one path per line, CR LF, UTF-8, atomically. False and a message when it fails.
bool WriteListFile(const QString& path, const QStringList& lines, QString* error = nullptr);

}  // namespace picadex
