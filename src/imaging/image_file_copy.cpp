/*
 * Copies a regular file byte for byte to a target name, with every check made through one open
 * descriptor of the source. The source is opened non-blocking and close-on-exec and held by
 * OpenFile, so any throw after the open still closes it. fstat of that descriptor gives the
 * regular-file test, the device and inode for the self-copy test, and the length. WriteOutputFile
 * then gets a callback that streams that many bytes from offset 0 into its sink.
 */
#include "imaging/image_file_copy.h"
#include "imaging/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "imaging/file_names.h"
#include "imaging/file_output.h"
#include "imaging/image_error.h"
#include "pdf/byte_sink.h"

namespace picadex::imaging {

namespace {

[[noreturn]] void Fail(const QString& what, const QString& path, const std::string& why) {
    throw ImageError(ImageErrorKind::Io,
                     (what + QStringLiteral(" \"") + DisplayFileName(path) + QStringLiteral("\": "))
                             .toStdString() +
                         why);
}

// Device and inode together name one file, whatever path or hard link reaches it.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class OpenFile {
  public:
    explicit OpenFile(int fd) : fd_(fd) {}
    // A negative descriptor from a failed open is never closed, and copying is deleted so that no
    // two owners close the same descriptor.
    ~OpenFile() {
        if (fd_ >= 0) close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

void CopyFileUnchanged(const QString& source, const QString& target) {
    const QByteArray from = EncodeFileName(source);
    const QByteArray to = EncodeFileName(target);
    // Never blocks on a pipe: only a regular file is read.
    const OpenFile in(open(from.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.fd() < 0) Fail(QStringLiteral("cannot read"), source, std::strerror(errno));
    struct stat info {};
    if (fstat(in.fd(), &info) != 0)
        Fail(QStringLiteral("cannot read"), source, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) Fail(QStringLiteral("cannot read"), source, "not a regular file");
    // The same file by another name, a hard link or a link to it.
    struct stat existing {};
    // stat follows a symbolic link at the target to the file it names, while lstat looks at the
    // link itself; a match by either one refuses the copy.
    if ((stat(to.constData(), &existing) == 0 && SameFile(existing, info)) ||
        (lstat(to.constData(), &existing) == 0 && SameFile(existing, info))) {
        Fail(QStringLiteral("cannot copy"), source, "it would be copied onto itself");
    }
    const auto length = static_cast<std::uint64_t>(info.st_size);
    WriteOutputFile(target,
                    [&](pdf::ByteSink& sink) { return sink.WriteFromFile(in.fd(), 0, length); });
}

}  // namespace picadex::imaging
