#include "pdf/byte_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pdf {

bool StringSink::Write(std::string_view bytes) {
    bytes_.append(bytes);
    return true;
}

bool FileSink::Write(std::string_view bytes) {
    if (bytes.empty()) return true;
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file_);
    position_ += written;
    return written == bytes.size();
}

bool ByteSink::WriteFromFile(int fd, std::uint64_t offset, std::uint64_t length) {
    constexpr std::uint64_t kChunk = 1 << 20;
    std::string chunk;
    for (std::uint64_t done = 0; done < length;) {
        chunk.resize(static_cast<std::size_t>(std::min(kChunk, length - done)));
        const ssize_t got =
            pread(fd, chunk.data(), chunk.size(), static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        chunk.resize(static_cast<std::size_t>(got));
        if (!Write(chunk)) return false;
        done += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool FileSink::WriteFromFile(int fd, std::uint64_t offset, std::uint64_t length) {
    if (std::fflush(file_) != 0) return false;
    const int out = fileno(file_);
    loff_t in = static_cast<loff_t>(offset);
    std::uint64_t done = 0;
    while (done < length) {
        const ssize_t copied = copy_file_range(fd, &in, out, nullptr, length - done, 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied <= 0) break;  // not supported here, or a short source: finish by hand
        done += static_cast<std::uint64_t>(copied);
    }
    position_ += done;
    if (done == length) return true;
    return ByteSink::WriteFromFile(fd, offset + done, length - done);
}

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::function<bool(ByteSink&)>& write) {
    if (path.empty() || path.back() == '/') return false;
    struct stat old {};
    const bool replacing = stat(path.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) return false;

    std::string temp = FolderOf(path) + "/.picadex-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    FileSink sink(file);
    bool ok = write(sink);
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fd) == 0 && ok;
    ok = fchmod(fd, replacing ? (old.st_mode & 07777) : NewFileMode()) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

}  // namespace pdf
