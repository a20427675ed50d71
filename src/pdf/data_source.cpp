/*
 * Provides byte sources that are read only when a document is saved. One kind is a regular file,
 * checked against the size and modification time recorded when it was added. The other is a range
 * of one anonymous scratch file. FileRange reopens its path on each Read or CopyTo and refuses the
 * data if the file changed. SpillFile::Store appends bytes and returns a SpillRange over them; the
 * SpillRange uses the SpillFile's descriptor without owning it, so the SpillFile has to outlive
 * its ranges.
 */
#include "pdf/data_source.h"

#include "pdf/byte_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace pdf {
namespace {

// Loops because pread can return fewer bytes than asked. An interrupted call is retried, and an
// error or end of file before `length` bytes gives false. Example: 10 bytes arriving as 4 then 6
// take two passes.
bool ReadAt(int fd, std::string& out, std::uint64_t offset, std::uint64_t length) {
    out.resize(length);
    std::uint64_t done = 0;
    while (done < length) {
        const ssize_t got =
            pread(fd, out.data() + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::uint64_t>(got);
    }
    return true;
}

class FileRange final : public DataSource {
  public:
    FileRange(std::string path, std::uint64_t size, struct timespec modified)
        : path_(std::move(path)), size_(size), modified_(modified) {}

    std::optional<std::string> Read() const override {
        const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        struct stat info {};
        std::string bytes;
        // Size and modification time must match to the nanosecond; otherwise the bytes of a
        // changed file would be returned.
        const bool same =
            fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) == size_ &&
            info.st_mtim.tv_sec == modified_.tv_sec && info.st_mtim.tv_nsec == modified_.tv_nsec;
        const bool ok = same && ReadAt(fd, bytes, 0, size_);
        close(fd);
        if (!ok) return std::nullopt;
        return bytes;
    }
    std::uint64_t Length() const override { return size_; }

    // Same check as Read, but the bytes go from the descriptor to the sink rather than through a
    // string.
    bool CopyTo(ByteSink& sink) const override {
        const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat info {};
        const bool ok =
            fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) == size_ &&
            info.st_mtim.tv_sec == modified_.tv_sec && info.st_mtim.tv_nsec == modified_.tv_nsec &&
            sink.WriteFromFile(fd, 0, size_);
        close(fd);
        return ok;
    }

  private:
    std::string path_;
    std::uint64_t size_;
    struct timespec modified_;
};

class SpillRange final : public DataSource {
  public:
    bool CopyTo(ByteSink& sink) const override { return sink.WriteFromFile(fd_, offset_, length_); }
    SpillRange(int fd, std::uint64_t offset, std::uint64_t length)
        : fd_(fd), offset_(offset), length_(length) {}
    std::optional<std::string> Read() const override {
        std::string bytes;
        if (!ReadAt(fd_, bytes, offset_, length_)) return std::nullopt;
        return bytes;
    }
    std::uint64_t Length() const override { return length_; }

  private:
    int fd_;
    std::uint64_t offset_, length_;
};

}  // namespace

// Fallback for sources without a streaming copy: it reads the whole data into memory, then writes
// it in one piece.
bool DataSource::CopyTo(ByteSink& sink) const {
    std::optional<std::string> bytes = Read();
    return bytes && sink.Write(*bytes);
}

// Records the size and modification time as they are now. A path that stat cannot read, or
// anything other than a regular file, gives nullptr.
std::shared_ptr<DataSource> FileDataSource(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    return std::make_shared<FileRange>(path, static_cast<std::uint64_t>(info.st_size),
                                       info.st_mtim);
}

std::shared_ptr<DataSource> FileDataSource(const std::string& path, std::uint64_t size,
                                           const struct timespec& modified) {
    return std::make_shared<FileRange>(path, size, modified);
}

// Uses the system temporary directory, or /tmp when none is found, and asks for an unnamed file
// first. When both attempts fail, fd_ stays negative and every Store returns nullptr.
SpillFile::SpillFile() {
    std::error_code error;
    const std::string folder = std::filesystem::temp_directory_path(error).string();
    const std::string base = error ? std::string("/tmp") : folder;
    fd_ = open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        // Filesystems without O_TMPFILE: a named file, unlinked at once.
        std::string name = base + "/picadex-spill-XXXXXX";
        fd_ = mkstemp(name.data());
        if (fd_ >= 0) unlink(name.c_str());
    }
}

SpillFile::~SpillFile() {
    if (fd_ >= 0) close(fd_);
}

// Writes at end_, retrying interrupted writes, and moves end_ only after all bytes are in. A
// failed store therefore leaves end_ unchanged, and the next store writes over its partial bytes.
// Example: storing 100 then 50 bytes yields ranges at offsets 0 and 100.
std::shared_ptr<DataSource> SpillFile::Store(std::string_view bytes) {
    if (fd_ < 0) return nullptr;
    std::uint64_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(end_ + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return nullptr;
        done += static_cast<std::uint64_t>(put);
    }
    auto source = std::make_shared<SpillRange>(fd_, end_, bytes.size());
    end_ += bytes.size();
    return source;
}

}  // namespace pdf
