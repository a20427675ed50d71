// Opening the files users name: regular files only (links to them too), and no open that waits.
// A FIFO blocks an open until a writer comes; a device never ends.
#pragma once

#include <QFile>
#include <QString>

namespace picadex::imaging {

// True for a regular file or a symbolic link to one; false for folders, FIFOs, sockets and
// devices, and for names that do not exist.
bool IsRegularFile(const QString& path);

// Opens `path` read-only into `file` when it is a regular file. The open never waits (it is
// made non-blocking and the type is checked on the open file); `error`, when given, says why
// the file was refused.
bool OpenRegularFile(QFile& file, const QString& path, QString* error = nullptr);

}  // namespace picadex::imaging
