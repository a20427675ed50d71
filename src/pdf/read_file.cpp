/*
 * Opens the path without blocking and refuses anything that is not a regular file. It also refuses
 * a file larger than maxBytes. Otherwise it reads exactly the size fstat reported into the reused
 * buffer, and sets ok only after every byte has arrived.
 */
#include "pdf/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace pdf {

ReadFileResult ReadWholeFile(const std::string& path, std::uint64_t maxBytes, std::string buffer) {
    ReadFileResult result;
    result.bytes = std::move(buffer);
    // O_NONBLOCK so opening a FIFO never waits for a writer; regular files ignore it.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.error = std::strerror(errno);
        return result;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        result.error = "not a regular file";
        return result;
    }
    // The size is checked before the resize, so an oversized file never allocates its full size.
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        close(fd);
        result.error = "the file is too large";
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(info.st_size));  // clears only what is new
    std::size_t done = 0;
    while (done < result.bytes.size()) {
        const ssize_t got = read(fd, result.bytes.data() + done, result.bytes.size() - done);
        // Interrupted reads are retried. A zero or failed read ends the loop, and the length check
        // below catches it, for example when the file shrank after fstat.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    close(fd);
    if (done != result.bytes.size()) {
        result.bytes.clear();
        result.error = "the file could not be read whole";
        return result;
    }
    // The time comes from fstat on the same descriptor that was read.
    result.modified = info.st_mtim;
    result.ok = true;
    return result;
}

}  // namespace pdf
