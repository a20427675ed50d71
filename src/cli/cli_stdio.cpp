/*
 * Moves data between the process's standard streams and files in a private folder.
 * SpoolStandardInput copies standard input into a new file so that a "-" input can be handled like
 * a named one, and CopyToStandardOutput streams a finished file out. Both work through raw
 * read/write calls with a 64 KiB buffer, retry on EINTR and report failure through the `error`
 * string, not by exception. IsStandardOutputName decides whether the output takes the copy-out
 * path.
 */
#include "cli/cli_stdio.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

namespace picadex::cli {

namespace {

// Must be called straight after the failing system call, before anything else can overwrite errno.
QString SystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

bool IsStandardOutputName(const QString& output) {
    return output == QLatin1String("-") || output == QLatin1String("/dev/stdout") ||
           output == QLatin1String("/dev/fd/1") || output == QLatin1String("/proc/self/fd/1");
}

QString SpoolStandardInput(const QString& folder, qint64 maxBytes, QString& error) {
    const QString path = QDir(folder).filePath(QStringLiteral("standard-input"));
    QFile out(path);
    // NewOnly makes the open fail if "standard-input" already exists, so a second call with the
    // same folder is refused and only one "-" input can be spooled per folder.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = out.errorString();
        return {};
    }
    std::vector<char> buffer(1 << 16);
    qint64 total = 0;
    for (;;) {
        // read returns the number of bytes it got, 0 at the end of input, or -1 with errno set;
        // EINTR means a signal interrupted it and it is simply retried.
        const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = SystemError();
            return {};
        }
        if (got == 0) break;
        total += got;
        // The running total is checked before the chunk is written. The message gives the limit in
        // whole MB: 2 GiB shifted right by 20 reads 2048.
        if (total > maxBytes) {
            error = QStringLiteral("more than %1 MB on standard input").arg(maxBytes >> 20);
            return {};
        }
        if (out.write(buffer.data(), got) != got) {
            error = out.errorString();
            return {};
        }
    }
    // Zero bytes is refused, because an empty input cannot be an image.
    if (total == 0) {
        error = QStringLiteral("standard input is empty");
        return {};
    }
    // Closing flushes QFile's buffer, so the caller can read the whole file at the returned path.
    out.close();
    return path;
}

bool CopyToStandardOutput(const QString& path, QString& error) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    // A reader that goes away is an error to report, not a signal that ends the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const qint64 got = in.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (got < 0) {
            error = in.errorString();
            return false;
        }
        if (got == 0) break;
        // write may accept only part of a chunk, so this loop advances `written` until all `got`
        // bytes are out.
        for (qint64 written = 0; written < got;) {
            const ssize_t n =
                write(STDOUT_FILENO, buffer.data() + written, static_cast<size_t>(got - written));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = SystemError();
                return false;
            }
            written += n;
        }
    }
    return true;
}

}  // namespace picadex::cli
