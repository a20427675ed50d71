#include "app/shell/instance_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace picadex {

namespace {

// QLockFile does not say why it failed: a file made and written the same way does.
QString WhyNotWritable(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".picadex-probe-XXXXXX")));
    if (!probe.open()) return probe.errorString();
    if (probe.write("0123456789\n") < 0 || !probe.flush()) return probe.errorString();
    return QStringLiteral("the lock file could not be written");
}

}  // namespace

TInstanceLock AcquireInstanceLock(const QString& dataFolder) {
    TInstanceLock result;
    const QString path = QDir(dataFolder).filePath(QStringLiteral("picadex.lock"));
    if (!QDir().mkpath(dataFolder)) {
        // mkpath says nothing either; the nearest existing ancestor tells why.
        QString existing = dataFolder;
        while (!QFileInfo(existing).exists() && QFileInfo(existing).path() != existing) {
            existing = QFileInfo(existing).path();
        }
        const QString why = QFileInfo(existing).isDir() ? WhyNotWritable(existing)
                                                        : QStringLiteral("Not a directory");
        result.problem =
            QStringLiteral("The folder \"%1\" cannot be made: %2").arg(dataFolder, why);
        return result;
    }
    result.lock = std::make_unique<QLockFile>(path);
    result.lock->setStaleLockTime(0);  // a crashed instance's lock is found stale by its process id
    if (result.lock->tryLock(0)) {
        result.state = TInstanceLockState::Acquired;
        return result;
    }
    if (result.lock->error() == QLockFile::LockFailedError) {
        result.state = TInstanceLockState::HeldByAnother;
        return result;
    }
    result.problem = QStringLiteral("The lock file \"%1\" cannot be made: %2")
                         .arg(path, WhyNotWritable(dataFolder));
    return result;
}

}  // namespace picadex
