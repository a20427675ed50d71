/*
 * Implements the sinks that take a written document. StringSink appends to memory. FileSink writes
 * through stdio, counts bytes itself and keeps the first errno. Copying part of another open file
 * goes through the kernel where it can, then falls back to reading in chunks.
 */
#include "pdf/byte_sink.h"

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
    if (written == bytes.size()) return true;
    // A short fwrite need not set errno, so EIO keeps error() nonzero once any write has failed.
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    return false;
}

bool ByteSink::WriteFromFile(int fd, std::uint64_t offset, std::uint64_t length) {
    constexpr std::uint64_t kChunk = 1 << 20;
    std::string chunk;
    for (std::uint64_t done = 0; done < length;) {
        chunk.resize(static_cast<std::size_t>(std::min(kChunk, length - done)));
        const ssize_t got =
            pread(fd, chunk.data(), chunk.size(), static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        // A result of 0 means the source ended before `length` bytes were read, so the copy fails
        // instead of looping forever.
        if (got <= 0) return false;
        chunk.resize(static_cast<std::size_t>(got));
        if (!Write(chunk)) return false;
        done += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool FileSink::WriteFromFile(int fd, std::uint64_t offset, std::uint64_t length) {
    // Bytes still sitting in the stdio buffer must reach the descriptor first, or the kernel's
    // copy would land ahead of them.
    if (std::fflush(file_) != 0) {
        if (error_ == 0) error_ = errno;
        return false;
    }
    const int out = fileno(file_);
    loff_t in = static_cast<loff_t>(offset);
    std::uint64_t done = 0;
    while (done < length) {
        const ssize_t copied = copy_file_range(fd, &in, out, nullptr, length - done, 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied <= 0) break;  // not supported here, or a short source: finish by hand
        done += static_cast<std::uint64_t>(copied);
    }
    // Only the kernel-copied bytes are counted here. The fallback's Write calls add their own
    // bytes to position_.
    position_ += done;
    if (done == length) return true;
    return ByteSink::WriteFromFile(fd, offset + done, length - done);
}

}  // namespace pdf
