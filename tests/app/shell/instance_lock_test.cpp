// The one-instance lock: taken, held by another, and a lock that cannot be made says why.
#include "app/shell/instance_lock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace picadex {
namespace {

// Both acquisitions run in one process on one path. The first must also create the missing nested
// data folder, and the second must report the lock as held with no problem text.
TEST(InstanceLock, TheSecondStartFindsTheLockHeld) {
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("new/data"));
    const TInstanceLock first = AcquireInstanceLock(data);
    ASSERT_EQ(first.state, TInstanceLockState::Acquired) << first.problem.toStdString();
    EXPECT_TRUE(QDir(data).exists());
    const TInstanceLock second = AcquireInstanceLock(data);
    EXPECT_EQ(second.state, TInstanceLockState::HeldByAnother);
    EXPECT_TRUE(second.problem.isEmpty());
}

// A plain file named home stands where a folder is needed, so creating home/data fails with
// ENOTDIR; the problem must name the path and the system text for that error.
TEST(InstanceLock, AFolderThatCannotBeMadeIsSaid) {
    QTemporaryDir root;
    QFile plain(root.filePath(QStringLiteral("home")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const TInstanceLock lock = AcquireInstanceLock(root.filePath(QStringLiteral("home/data")));
    EXPECT_EQ(lock.state, TInstanceLockState::Failed);
    EXPECT_TRUE(lock.problem.contains(QStringLiteral("home/data"))) << lock.problem.toStdString();
    EXPECT_TRUE(lock.problem.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))))
        << lock.problem.toStdString();
}

TEST(InstanceLock, ALockFileThatCannotBeWrittenIsSaid) {
    QTemporaryDir root;
    const QString data = root.path();
    // A file size limit of nothing fails the write the way a full disk does.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The limit is set only in a forked child, so the test process keeps its own file size limit;
    // the child sends back "state problem" through the pipe.
    const pid_t child = fork();
    if (child == 0) {
        // Without ignoring SIGXFSZ, going over the size limit would kill the child instead of
        // making the write fail with EFBIG.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        const TInstanceLock lock = AcquireInstanceLock(data);
        const QByteArray report =
            QByteArray::number(static_cast<int>(lock.state)) + ' ' + lock.problem.toUtf8();
        const ssize_t written = write(pipeEnds[1], report.constData(), report.size());
        // _exit ends the child without running the atexit handlers and static destructors it
        // shares with the parent; exit status 1 means the report was cut short.
        _exit(written == report.size() ? 0 : 1);
    }
    // The parent closes its write end so that read returns 0 once the child has exited, which ends
    // the loop.
    close(pipeEnds[1]);
    QByteArray report;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(report.startsWith(QByteArray::number(static_cast<int>(TInstanceLockState::Failed))))
        << report.toStdString();
    EXPECT_TRUE(report.contains(std::strerror(EFBIG))) << report.toStdString();
}

TEST(InstanceLock, AReadOnlyHomeIsSaid) {
    // The superuser can create the lock in a folder without write permission, so the expected
    // EACCES would never come.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    QTemporaryDir root;
    ASSERT_TRUE(QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::ExeOwner));
    const TInstanceLock lock = AcquireInstanceLock(root.path());
    // Write permission is given back before the checks so QTemporaryDir can still remove the
    // folder when an expectation fails.
    QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(lock.state, TInstanceLockState::Failed);
    EXPECT_TRUE(lock.problem.contains(QString::fromLocal8Bit(std::strerror(EACCES))))
        << lock.problem.toStdString();
}

}  // namespace
}  // namespace picadex
