/*
 * Checks whether a log path can be written by actually creating any missing folders and a new
 * empty file, then removing all of them again.
 */
#include "app/settings_dialog/log_path_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace picadex {

bool IsUsableLogPath(const QString& path) {
    if (path.trimmed().isEmpty()) return false;
    const QFileInfo info(path);
    // For a path that already exists, only a writable regular file passes; a folder at the path
    // fails.
    if (info.exists()) return info.isFile() && info.isWritable();

    // Folders missing on the way, outermost first, so they can be removed again.
    QStringList created;
    for (QString dir = info.absolutePath(); !QFileInfo::exists(dir);) {
        created.prepend(dir);
        const QString parent = QFileInfo(dir).absolutePath();
        // Reaching a root that does not exist ends the walk with false before anything is created.
        if (parent == dir) return false;
        dir = parent;
    }
    bool usable = true;
    for (const QString& dir : created) {
        if (!QDir().mkdir(dir)) {
            usable = false;
            break;
        }
    }
    if (usable) {
        QFile file(info.absoluteFilePath());
        // NewOnly fails if a file already exists there, so the test never deletes a file it did
        // not create.
        usable = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (usable) {
            file.close();
            file.remove();
        }
    }
    // Removed innermost first, so each folder is already empty when its turn comes.
    for (auto it = created.crbegin(); it != created.crend(); ++it) QDir().rmdir(*it);
    return usable;
}

}  // namespace picadex
