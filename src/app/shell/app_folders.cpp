#include "app/shell/app_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <unistd.h>

namespace picadex {
namespace {

const QString kWorkPrefix = QStringLiteral("picadex-");

QString WorkTemplate(const QString& parent) {
    return QDir(parent).filePath(kWorkPrefix + QStringLiteral("XXXXXX"));
}

// Only a folder this program made is ever deleted: its own name form, a real folder (not a
// link), owned by the user, so a damaged record cannot point the removal anywhere else.
bool IsWorkFolder(const QString& path) {
    static const QRegularExpression name(QStringLiteral("^picadex-[A-Za-z0-9]{6}$"));
    const QFileInfo info(path);
    return info.isAbsolute() && name.match(info.fileName()).hasMatch() && info.isDir() &&
           !info.isSymLink() && info.ownerId() == ::getuid();
}

}  // namespace

TAppFolders::TAppFolders(const QString& dataFolder, const QString& tempParent) {
    dataFolder_ = dataFolder.isEmpty()
                      ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                      : dataFolder;
    QDir().mkpath(dataFolder_);
    const QString parent = tempParent.isEmpty() ? QDir::tempPath() : tempParent;
    // QTemporaryDir makes the folder with mkdtemp: mode 0700, a name nobody can guess.
    work_ = std::make_unique<QTemporaryDir>(WorkTemplate(parent));
    if (!work_->isValid()) {
        work_.reset();
    }
    // The record names the work folders of the runs of this data folder; those of earlier runs
    // that are still there were left by a crash.
    QFile record(recordPath());
    if (record.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString own = workFolder();
        for (const QString& line : QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'))) {
            const QString path = line.trimmed();
            if (path != own && !leftovers_.contains(path) && IsWorkFolder(path)) {
                leftovers_.append(path);
            }
        }
    }
    writeRecord();
}

QString TAppFolders::workFolder() const {
    return work_ ? work_->path() : QString();
}

QString TAppFolders::recoveryListPath() const {
    return QDir(dataFolder_).filePath(QStringLiteral("tmplist.dat"));
}

QString TAppFolders::recordPath() const {
    return QDir(dataFolder_).filePath(QStringLiteral("workfolders.dat"));
}

void TAppFolders::writeRecord() const {
    QStringList folders = leftovers_;
    if (work_) folders.append(work_->path());
    if (folders.isEmpty()) {
        QFile::remove(recordPath());
        return;
    }
    // A record that cannot be written only means a crash could leave a folder behind.
    QSaveFile file(recordPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        file.write(folders.join(QLatin1Char('\n')).toUtf8() + '\n');
        file.commit();
    }
}

void TAppFolders::removeWorkFolder() {
    if (work_) {
        work_->remove();  // recursive; symbolic links are removed, never followed
        work_.reset();
        writeRecord();
    }
}

QString TAppFolders::adoptLeftoverFile(const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!leftovers_.contains(folder)) return path;
    const QString work = workFolder();
    if (work.isEmpty() || !info.isFile()) return {};
    QString target = QDir(work).filePath(info.fileName());
    for (int i = 1; QFileInfo::exists(target); ++i) {
        const QString suffix =
            info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        target =
            QDir(work).filePath(info.completeBaseName() + QStringLiteral("(%1)").arg(i) + suffix);
    }
    return QFile::copy(path, target) ? target : QString();
}

void TAppFolders::removeLeftoverWorkFolders() {
    QStringList kept;
    for (const QString& folder : leftovers_) {
        // removeRecursively deletes links inside, never what they point to.
        if (IsWorkFolder(folder) && !QDir(folder).removeRecursively()) kept.append(folder);
    }
    leftovers_ = kept;
    writeRecord();
}

}  // namespace picadex
