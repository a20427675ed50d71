/*
 * Splits a comma-separated mask list and walks a folder tree with an explicit stack, collecting
 * the regular files that match the masks. An optional callback sees each collected path and can
 * end the walk early.
 */
#include "app/joblist/directory_scan.h"

#include <QDir>
#include <QSet>

#include "imaging/regular_file.h"

#include <vector>

namespace picadex {

// "a,,b" gives {"a", "b"}; an all-blank string gives an empty list, and ScanDirectory then returns
// nothing.
QStringList SplitMasks(const QString& masks) {
    QStringList result;
    for (const QString& part : masks.split(QLatin1Char(','))) {
        const QString mask = part.trimmed();
        if (!mask.isEmpty()) {
            result.append(mask);
        }
    }
    return result;
}

QStringList ScanDirectory(const TDirectoryChoice& choice,
                          const std::function<bool(const QString&)>& onFile) {
    QStringList collected;
    const QStringList masks = SplitMasks(choice.masks);
    if (choice.folder.isEmpty() || masks.isEmpty()) {
        return collected;
    }
    // An explicit stack instead of recursion: folder trees can be deep.
    std::vector<QString> pending{QDir(choice.folder).absolutePath()};
    while (!pending.empty()) {
        const QDir dir(pending.back());
        pending.pop_back();
        // Reset for each folder: within one folder all first-mask matches come first, then new
        // names from the next mask.
        QSet<QString> seen;
        for (const QString& mask : masks) {
            const QStringList names =
                dir.entryList({mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
            for (const QString& name : names) {
                if (seen.contains(name)) {
                    continue;
                }
                seen.insert(name);
                const QString path = dir.filePath(name);
                if (!imaging::IsRegularFile(path)) {
                    continue;  // a FIFO or device would block whoever opens it
                }
                collected.append(path);
                if (onFile && !onFile(path)) {
                    // Returns the paths gathered so far, including the one the callback refused.
                    return collected;
                }
            }
        }
        if (choice.includeSubfolders) {
            const QStringList subfolders = dir.entryList(
                QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden | QDir::System,
                QDir::Name);
            // Pushed in reverse name order so the stack pops them in name order: with a, b, c,
            // folder a and its whole subtree are scanned before b.
            for (auto it = subfolders.crbegin(); it != subfolders.crend(); ++it) {
                pending.push_back(dir.filePath(*it));
            }
        }
    }
    return collected;
}

}  // namespace picadex
