#include "app/shell/app_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace picadex {

TAppFolders::TAppFolders(const QString& dataFolder, const QString& tempParent) {
    dataFolder_ = dataFolder.isEmpty()
                      ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                      : dataFolder;
    QDir().mkpath(dataFolder_);
    const QString parent = tempParent.isEmpty() ? QDir::tempPath() : tempParent;
    // QTemporaryDir makes the folder with mkdtemp: mode 0700, a name nobody can guess.
    work_ =
        std::make_unique<QTemporaryDir>(QDir(parent).filePath(QStringLiteral("picadex-XXXXXX")));
    if (!work_->isValid()) {
        work_.reset();
    }
}

QString TAppFolders::workFolder() const {
    return work_ ? work_->path() : QString();
}

QString TAppFolders::recoveryListPath() const {
    return QDir(dataFolder_).filePath(QStringLiteral("tmplist.dat"));
}

void TAppFolders::removeWorkFolder() {
    if (work_) {
        work_->remove();  // recursive; symbolic links are removed, never followed
        work_.reset();
    }
}

}  // namespace picadex
