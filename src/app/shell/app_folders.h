// The program's folders: the per-user data folder and this run's private work folder.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace picadex {

class TAppFolders {
  public:
    // `dataFolder` empty: the per-user application data folder. `tempParent` empty: the system
    // temporary folder. The data folder is created with its parents; the work folder is a new
    // private folder (mode 0700) below `tempParent`.
    explicit TAppFolders(const QString& dataFolder = {}, const QString& tempParent = {});

    const QString& dataFolder() const { return dataFolder_; }
    // Empty when it could not be made.
    QString workFolder() const;
    // The job list of the running session, for recovery after a crash.
    QString recoveryListPath() const;
    // Deletes the work folder and everything in it (and nothing outside it).
    void removeWorkFolder();

  private:
    QString dataFolder_;
    std::unique_ptr<QTemporaryDir> work_;
};

}  // namespace picadex
