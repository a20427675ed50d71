/*
 * Decides whether paths name one file by comparing the (device, inode) pair from stat. An empty or
 * missing path has no pair, so it matches nothing.
 */
#include "convert/same_file.h"

#include <QFile>

#include <sys/stat.h>

#include <optional>
#include <utility>

namespace picadex {
namespace {

std::optional<std::pair<dev_t, ino_t>> FileId(const QString& path) {
    // stat follows symbolic links, so a link and its target give the same pair.
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

}  // namespace

bool IsSameFile(const QString& a, const QString& b) {
    const auto first = FileId(a);
    // The first pair is tested so that two missing paths, both empty optionals, do not count as
    // equal.
    return first && first == FileId(b);
}

QString InputAtOutput(const QStringList& inputs, const QString& output) {
    const auto target = FileId(output);
    // An output that does not exist yet matches no input. Each missing input compares as empty and
    // is passed over.
    if (!target) return {};
    for (const QString& input : inputs) {
        if (FileId(input) == target) return input;
    }
    return {};
}

}  // namespace picadex
