// The program's folders: the per-user data folder and this run's private work folder, and the
// work folders a crashed run left behind.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace picadex {

class TAppFolders {
  public:
    // `dataFolder` empty: the per-user application data folder. `tempParent` empty: the system
    // temporary folder. The data folder is created with its parents; the work folder is a new
    // private folder (mode 0700) below `tempParent`. One run at a time uses a data folder.
    explicit TAppFolders(const QString& dataFolder = {}, const QString& tempParent = {});

    const QString& dataFolder() const { return dataFolder_; }
    // Empty when it could not be made.
    QString workFolder() const;
    // The job list of the running session, for recovery after a crash.
    QString recoveryListPath() const;
    // Deletes the work folder and everything in it (and nothing outside it).
    void removeWorkFolder();

    // Work folders of earlier runs of this data folder that ended without removing theirs.
    const QStringList& leftoverWorkFolders() const { return leftovers_; }
    // A path inside a leftover work folder is copied into this run's work folder and the copy's
    // path returned; any other path comes back as it is. Empty when the copy fails.
    QString adoptLeftoverFile(const QString& path);
    // Deletes the leftover work folders (after the files still needed were adopted).
    void removeLeftoverWorkFolders();

  private:
    QString recordPath() const;
    void writeRecord() const;

    QString dataFolder_;
    std::unique_ptr<QTemporaryDir> work_;
    QStringList leftovers_;
};

}  // namespace picadex
