/*
 * Checks and opens user-named paths with POSIX calls. IsRegularFile stats the name, following
 * links. OpenRegularFile opens without blocking, checks the type on the open descriptor, then
 * hands the descriptor to QFile.
 */
#include "imaging/regular_file.h"

#include "imaging/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace picadex::imaging {

bool IsRegularFile(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && stat(EncodeFileName(path).constData(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

bool OpenRegularFile(QFile& file, const QString& path, QString* error) {
    const auto refuse = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (path.isEmpty()) return refuse(QStringLiteral("no file name"));
    // O_NONBLOCK makes a FIFO open return at once instead of waiting for a writer.
    const int fd = open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    // fstat on the descriptor checks the file actually opened, not whatever the name points to by
    // then.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return refuse(QStringLiteral("not a regular file"));
    }
    // Reads of a regular file never wait; the flag only mattered for the open.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        close(fd);
        return refuse(why);
    }
    // On success QFile owns fd and closes it; on failure it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return refuse(file.errorString());
    }
    return true;
}

}  // namespace picadex::imaging
