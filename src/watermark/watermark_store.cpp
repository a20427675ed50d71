/*
 * Finds and prepares where the watermark list and its ticks are kept. The per-user data folder is
 * made on demand, and the list file there is seeded once by copying a shipped default. Ticks are
 * stored one per line in a file beside the list. StoredTickedWatermarks joins these steps: it
 * seeds, loads the list, and reads one tick for every entry the file holds. It then drops the
 * ticks of skipped entries so the rest line up with the loaded entries, and returns clones of the
 * ticked ones.
 */
#include "watermark/watermark_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#include "watermark/watermark_list.h"

namespace picadex {

QString WatermarkDataFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The folder is made only when the location is known; an empty location is returned as it is.
    if (!folder.isEmpty()) QDir().mkpath(folder);
    return folder;
}

QStringList ShippedWatermarkFolders() {
    QStringList folders;
    // applicationDirPath needs an application object, so without one only the generic data
    // locations are searched.
    if (QCoreApplication::instance()) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        // The search order is the program folder, then ../share/picadex next to it, then each
        // generic data location.
        folders << programFolder
                << QDir(programFolder).filePath(QStringLiteral("../share/picadex"));
    }
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(data).filePath(QStringLiteral("picadex"));
    folders.removeDuplicates();
    return folders;
}

QString SeededWatermarkFile(const QString& dataFolder, const QStringList& shippedFolders) {
    const QString target = QDir(dataFolder).filePath(QLatin1String(kWatermarkFileName));
    // An existing file, even an empty or damaged one, is never replaced by the shipped copy.
    if (QFileInfo::exists(target)) return target;
    for (const QString& folder : shippedFolders) {
        const QString shipped = QDir(folder).filePath(QLatin1String(kWatermarkFileName));
        if (QFileInfo(shipped).isFile()) {
            QDir().mkpath(dataFolder);
            // When the copy fails the target stays missing, so the later load reports fileMissing
            // and no warning is given.
            QFile::copy(shipped, target);
            // The copy keeps the installed file's read-only mode; the list is the user's to edit.
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
            break;
        }
    }
    return target;
}

void ReadCheckStatus(const QString& path, int count, std::vector<bool>& ticks) {
    // ticks is sized to count first, with new slots false; slots that were already there keep
    // their values, which lines other than "1" and "0" leave untouched. A negative count gives an
    // empty vector.
    ticks.resize(static_cast<std::size_t>(std::max(count, 0)), false);
    QFile file(path);
    // A list of n entries has at most a few bytes a line; anything far larger is not ours.
    if (!file.open(QIODevice::ReadOnly) || file.size() > qint64(count + 1) * 64) return;
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A trailing newline leaves an empty last piece, which is dropped so that "1\n0\n" counts as 2
    // lines.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    // Any other line count leaves every tick as it was, because the lines can no longer be matched
    // to entries.
    if (lines.size() != count) return;
    for (int i = 0; i < count; ++i) {
        const QString line = lines[i].trimmed();
        if (line == QLatin1String("1")) ticks[static_cast<std::size_t>(i)] = true;
        if (line == QLatin1String("0")) ticks[static_cast<std::size_t>(i)] = false;
    }
}

bool WriteCheckStatus(const QString& path, const std::vector<bool>& ticks, QString* error) {
    QByteArray bytes;
    // Ticks {true, false} give "1\n0\n", which ReadCheckStatus reads back as two lines.
    for (bool tick : ticks) bytes += tick ? "1\n" : "0\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

std::unique_ptr<TWatermarkList> StoredTickedWatermarks(const QString& dataFolder,
                                                       const QStringList& shippedFolders,
                                                       QStringList& warnings) {
    const QString path = SeededWatermarkFile(dataFolder, shippedFolders);
    TWatermarkList stored;
    const TWatermarkLoad load = stored.LoadFromFile(path);
    // A missing list file is not reported; any other failure is reported as path, error line and
    // reason.
    if (!load.error.isEmpty() && !load.fileMissing) {
        warnings << QStringLiteral("%1:%2: %3").arg(path).arg(load.errorLine).arg(load.error);
    }
    for (const QString& warning : load.warnings) warnings << path + QStringLiteral(": ") + warning;
    // The ticks follow the file's entries, the skipped ones included.
    std::vector<bool> fileTicks;
    ReadCheckStatus(QDir(dataFolder).filePath(QLatin1String(kCheckStatusFileName)),
                    stored.Count() + load.skippedEntries, fileTicks);
    std::vector<bool> ticks;
    // The tick at each skipped position is dropped: skippedPositions {1} with ticks 1,0,1,1 gives
    // 1,1,1 for the three loaded entries.
    for (std::size_t i = 0; i < fileTicks.size(); ++i) {
        if (std::find(load.skippedPositions.begin(), load.skippedPositions.end(),
                      static_cast<int>(i)) == load.skippedPositions.end())
            ticks.push_back(fileTicks[i]);
    }
    return TickedEntries(stored, ticks);
}

}  // namespace picadex
