/*
 * Checks inputs and output folders with stat and access on the encoded file name, and reports any
 * failure in the system's own words.
 */
#include "cli/cli_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "imaging/file_names.h"

namespace picadex::cli {

namespace {

// Reads errno, so it must be called right after the failing call.
QString SystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

QString InputProblem(const QString& input) {
    const QByteArray name = imaging::EncodeFileName(input);
    struct stat info {};
    if (stat(name.constData(), &info) != 0) return SystemError();
    if (S_ISDIR(info.st_mode)) {
        // A folder needs both read and search permission for its entries to be listed and opened.
        if (access(name.constData(), R_OK | X_OK) != 0) return SystemError();
        return {};
    }
    if (!S_ISREG(info.st_mode)) return QStringLiteral("not a regular file");
    if (access(name.constData(), R_OK) != 0) return SystemError();
    return {};
}

QString OutputFolderProblem(const QString& folder) {
    // An empty folder name means the current directory.
    const QByteArray name =
        imaging::EncodeFileName(folder.isEmpty() ? QStringLiteral(".") : folder);
    struct stat info {};
    if (stat(name.constData(), &info) != 0) return SystemError();
    // stat succeeded here, so errno does not describe this case; the not-a-directory text is built
    // directly.
    if (!S_ISDIR(info.st_mode)) return QString::fromLocal8Bit(std::strerror(ENOTDIR));
    if (access(name.constData(), W_OK | X_OK) != 0) return SystemError();
    return {};
}

}  // namespace picadex::cli
