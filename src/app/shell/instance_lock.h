// One instance per user: the lock file in the data folder, and why it could not be made.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace picadex {

enum class TInstanceLockState { Acquired, HeldByAnother, Failed };

struct TInstanceLock {
    TInstanceLockState state = TInstanceLockState::Failed;
    std::unique_ptr<QLockFile> lock;  // held while the program runs
    QString problem;                  // for Failed: what and why, in the system's words
};

// Makes the data folder and takes its lock. Another running instance gives HeldByAnother (a
// second start then ends quietly); a folder or lock file that cannot be made (a read-only home,
// a full disk) gives Failed with the reason.
TInstanceLock AcquireInstanceLock(const QString& dataFolder);

}  // namespace picadex
