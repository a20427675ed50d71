/*
 * Opens libtiff handles on an existing file, a new file, or bytes in memory, all with the same
 * options. Errors are kept in a caller's string, warnings are dropped, and any single allocation
 * is capped at 1 GiB. The memory variant serves libtiff through client callbacks over a heap
 * MemoryFile, which the handle owns once opened. CountTiffDirectories walks the directory chain up
 * to a limit, then rewinds.
 */
#include "imaging/internal/tiff_open.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "imaging/image_error.h"

namespace picadex::imaging::internal {

namespace {

// Formats into 512 bytes, truncating longer text, and overwrites the string, so only the latest
// error remains. Returning 1 marks the message as handled.
int KeepError(TIFF*, void* user, const char* module, const char* fmt, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, args);
    auto* message = static_cast<std::string*>(user);
    *message = module ? std::string(module) + ": " + text : std::string(text);
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// The options every handle opens with: messages kept, warnings dropped, and no single
// allocation a hostile directory could make huge.
struct Options {
    // The handle keeps passing &lastError to KeepError, so the caller's string must outlive the
    // handle.
    explicit Options(std::string& lastError) : options(TIFFOpenOptionsAlloc()) {
        TIFFOpenOptionsSetErrorHandlerExtR(options, KeepError, &lastError);
        TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t{1} << 30);
    }
    ~Options() { TIFFOpenOptionsFree(options); }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    TIFFOpenOptions* options;
};

struct MemoryFile {
    std::span<const uint8_t> bytes;
    uint64_t position = 0;
};

MemoryFile& Memory(thandle_t handle) {
    return *static_cast<MemoryFile*>(handle);
}

// Copies what remains, up to size. For a 100-byte span at position 90, a request for 20 returns 10
// and leaves position at 100; at or past the end it returns 0.
tmsize_t ReadMemory(thandle_t handle, void* out, tmsize_t size) {
    MemoryFile& file = Memory(handle);
    if (size <= 0 || file.position >= file.bytes.size()) return 0;
    const uint64_t n =
        std::min<uint64_t>(static_cast<uint64_t>(size), file.bytes.size() - file.position);
    std::memcpy(out, file.bytes.data() + file.position, n);
    file.position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteNothing(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t SeekMemory(thandle_t handle, toff_t offset, int whence) {
    MemoryFile& file = Memory(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR) base = file.position;
    if (whence == SEEK_END) base = file.bytes.size();
    // Seeking past the end is allowed; only an offset that would wrap 64 bits fails.
    if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
    file.position = base + offset;
    return file.position;
}

// libtiff calls this when the handle closes, which frees the MemoryFile.
int CloseMemory(thandle_t handle) {
    delete &Memory(handle);
    return 0;
}

toff_t MemorySize(thandle_t handle) {
    return Memory(handle).bytes.size();
}

// The bytes are already in memory: libtiff reads them in place instead of copying.
int MapMemory(thandle_t handle, void** base, toff_t* size) {
    MemoryFile& file = Memory(handle);
    *base = const_cast<uint8_t*>(file.bytes.data());
    *size = file.bytes.size();
    return 1;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

std::string Quoted(const QString& path) {
    return "\"" + path.toStdString() + "\"";
}

}  // namespace

TiffHandle OpenTiffFile(const QString& path, std::string& lastError, const char* mode) {
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer, and fstat then refuses anything
    // that is not a regular file.
    const int fd = open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const std::string why = fd < 0 ? std::strerror(errno) : "not a regular file";
        if (fd >= 0) close(fd);
        throw ImageError(ImageErrorKind::Io, "cannot open " + Quoted(path) + ": " + why);
    }
    Options options(lastError);
    // Once opened, the handle closes fd itself; on failure fd is closed here, and lastError gives
    // the reason when libtiff set one.
    TiffHandle tiff(TIFFFdOpenExt(fd, name.constData(), mode, options.options));
    if (!tiff) {
        close(fd);
        throw ImageError(ImageErrorKind::Corrupt,
                         "cannot read " + Quoted(path) + ": " +
                             (lastError.empty() ? std::string("no TIFF file") : lastError));
    }
    return tiff;
}

// Returns an empty handle instead of throwing when the file cannot be created; lastError may then
// hold the reason.
TiffHandle CreateTiffFile(const QString& path, std::string& lastError) {
    Options options(lastError);
    return TiffHandle(TIFFOpenExt(QFile::encodeName(path).constData(), "w", options.options));
}

// The bytes are read and mapped in place, so they must stay alive as long as the handle.
TiffHandle OpenTiffBytes(std::span<const uint8_t> bytes, std::string& lastError) {
    Options options(lastError);
    auto file = std::make_unique<MemoryFile>(MemoryFile{bytes});
    TiffHandle tiff(TIFFClientOpenExt("memory", "r", file.get(), ReadMemory, WriteNothing,
                                      SeekMemory, CloseMemory, MemorySize, MapMemory, UnmapNothing,
                                      options.options));
    // Once open, the handle closes (and so frees) its client data; a failed open does not.
    if (tiff) (void)file.release();
    return tiff;
}

uint64_t CountTiffDirectories(TIFF* tiff, uint64_t limit) {
    // Counts from the current directory and stops once count passes limit. With limit 3 and ten
    // pages it returns 4, so any result above limit means more pages than allowed.
    uint64_t count = 1;
    while (count <= limit && !TIFFLastDirectory(tiff) && TIFFReadDirectory(tiff)) ++count;
    // Always rewinds, leaving the handle on the first directory.
    TIFFSetDirectory(tiff, 0);
    return count;
}

}  // namespace picadex::imaging::internal
