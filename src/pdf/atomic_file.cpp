#include "pdf/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pdf/random_bytes.h"

namespace pdf {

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

// What stands at the target name now, and the mode the new file gets.
int ExamineTarget(const std::string& path, bool& exists, mode_t& mode) {
    struct stat old {};
    exists = false;
    mode = NewFileMode();
    if (lstat(path.c_str(), &old) != 0) return errno == ENOENT ? 0 : errno;
    exists = true;
    if (S_ISDIR(old.st_mode)) return EISDIR;
    if (S_ISLNK(old.st_mode)) return 0;  // the link itself is replaced
    if (!S_ISREG(old.st_mode)) return kSaveTargetNotRegular;
    // Someone else's file (in a folder we may write to) lends us nothing, least of all write
    // permission for others; set-id bits never carry over.
    if (old.st_uid == geteuid()) mode = old.st_mode & 0777;
    return 0;
}

std::string HiddenName(const std::string& folder) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = folder + "/.picadex-";
    for (const unsigned char byte : RandomBytes(8)) {
        name += kHex[byte >> 4];
        name += kHex[byte & 15];
    }
    return name;
}

// Gives the unnamed file behind `fd` the name `to`; fails with EEXIST when the name is taken.
int LinkUnnamed(int fd, const std::string& to) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
        // No /proc here: the direct way, which needs a privilege most users lack.
        if (linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) return 0;
        if (errno != EPERM && errno != ENOENT) error = errno;
    }
    return error;
}

// Puts the finished unnamed file at `path`. With nothing there it is linked straight to the
// name; otherwise it is linked to a hidden name and renamed over the target, the only instant
// in which an interruption would leave a file behind.
int PlaceUnnamed(int fd, const std::string& path, const std::string& folder, bool exists) {
    if (!exists) {
        const int error = LinkUnnamed(fd, path);
        if (error != EEXIST) return error;
        // Something took the name meanwhile: it is replaced like any other, if it may be.
        bool nowExists = false;
        mode_t ignored = 0;
        if (const int refused = ExamineTarget(path, nowExists, ignored); refused != 0) {
            return refused;
        }
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string hidden = HiddenName(folder);
        const int error = LinkUnnamed(fd, hidden);
        if (error == EEXIST) continue;
        if (error != 0) return error;
        if (rename(hidden.c_str(), path.c_str()) != 0) {
            const int renameError = errno;
            unlink(hidden.c_str());
            return renameError;
        }
        return 0;
    }
    return EEXIST;
}

// Flushes, syncs and sets the mode; the first failure's errno, or 0.
int Finish(std::FILE* file, int fd, mode_t mode) {
    if (std::fflush(file) != 0) return errno;
    if (fsync(fd) != 0) return errno;
    if (fchmod(fd, mode) != 0) return errno;
    return 0;
}

// Writes into the open file and finishes it, leaving it open; false with the reason in `error`
// (0 when the writer itself gave up).
bool WriteInto(int fd, const std::function<bool(ByteSink&)>& write, mode_t mode, int& error) {
    error = 0;
    const int own = dup(fd);
    if (own < 0) return (error = errno), false;
    std::FILE* file = fdopen(own, "wb");
    if (!file) {
        error = errno;
        close(own);
        return false;
    }
    FileSink sink(file);
    bool ok = write(sink) && sink.error() == 0;
    error = sink.error();
    if (ok) {
        error = Finish(file, fd, mode);
        ok = error == 0;
    }
    if (std::fclose(file) != 0 && ok) {
        error = errno;
        ok = false;
    }
    return ok;
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // best effort: the file itself is already safe
    close(fd);
}

}  // namespace

std::string SaveErrorText(int error) {
    if (error == kSaveTargetNotRegular) return "the name belongs to something that is not a file";
    if (error == 0) return "the document could not be written";
    return std::strerror(error);
}

namespace internal {

bool WriteFileAtomically(const std::string& path, const std::function<bool(ByteSink&)>& write,
                         int* error, bool allowUnnamed) {
    int ignored = 0;
    int& why = error ? *error : ignored;
    why = 0;
    if (path.empty()) return (why = ENOENT), false;
    if (path.back() == '/') return (why = EISDIR), false;
    bool exists = false;
    mode_t mode = 0;
    if ((why = ExamineTarget(path, exists, mode)) != 0) return false;
    const std::string folder = FolderOf(path);

    int fd = -1;
    // Without /proc the unnamed file could not be given a name in the end.
    if (allowUnnamed && access("/proc/self/fd", X_OK) == 0) {
        fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            why = errno;
            return false;
        }
    }
    if (fd >= 0) {
        // A write that fails, or this process ending, drops the unnamed file with its fd.
        bool ok = WriteInto(fd, write, mode, why);
        if (ok) ok = (why = PlaceUnnamed(fd, path, folder, exists)) == 0;
        close(fd);
        if (!ok) return false;
    } else {
        // File systems without unnamed files: a hidden named one, removed on failure.
        std::string temp = folder + "/.picadex-XXXXXX";
        fd = mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return (why = errno), false;
        bool ok = WriteInto(fd, write, mode, why);
        if (close(fd) != 0 && ok) ok = (why = errno) == 0;
        if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = (why = errno) == 0;
        if (!ok) {
            unlink(temp.c_str());
            return false;
        }
    }
    SyncFolder(folder);
    return true;
}

}  // namespace internal

bool WriteFileAtomically(const std::string& path, const std::function<bool(ByteSink&)>& write,
                         int* error) {
    return internal::WriteFileAtomically(path, write, error, true);
}

}  // namespace pdf
