// Starts the real program twice: the second start hands its files to the first and ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Each test runs the real program in a home folder of its own. HOME and the XDG data, config and
// runtime folders all point into one temporary directory, so the socket and list paths the tests
// read are inside it and nothing of the user's is touched.
class SecondStart : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        for (const char* folder : {"data", "config", "runtime", "images"}) {
            ASSERT_TRUE(QDir(home_.path()).mkpath(QString::fromLatin1(folder)));
        }
        // QStandardPaths expects XDG_RUNTIME_DIR to be readable, writable and searchable by its
        // owner only, and warns otherwise; the folder is set to owner-only before any start uses
        // it.
        QFile::setPermissions(path("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("HOME"), home_.path());
        env_.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        // The offscreen platform lets the window program start without a display.
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No keyring in this test's session.
        env_.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    }

    // A first start that is still running is killed before the temporary home is removed. Each
    // test also leaves no listener behind for the next one.
    void TearDown() override {
        if (first_.state() != QProcess::NotRunning) {
            first_.kill();
            first_.waitForFinished(5000);
        }
    }

    // Resolves `relative` under the temporary home; for example "runtime" gives <home>/runtime.
    QString path(const QString& relative) const { return QDir(home_.path()).filePath(relative); }
    QString socketPath() const { return path(QStringLiteral("runtime/picadex.socket")); }
    QString listPath() const { return path(QStringLiteral("data/Zentrova/Picadex/tmplist.dat")); }

    // Writes an 8x8 image, in the format that the suffix of `name` picks, into images/ and returns
    // its absolute path. A failed save is recorded as a failure but the test goes on.
    QString makeImage(const QString& name) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString file = path(QStringLiteral("images/") + name);
        EXPECT_TRUE(image.save(file));
        return file;
    }

    // The first start's output goes to the test's own terminal. It counts as ready only once its
    // socket accepts a connection, not when the process has started. Each probe takes up to 200 ms
    // plus the 50 ms pause in waitFor, for at most 60 s.
    void startFirst(const QStringList& arguments = {}) {
        first_.setProcessEnvironment(env_);
        first_.setProcessChannelMode(QProcess::ForwardedChannels);
        first_.start(QStringLiteral(PICADEX_PROGRAM), arguments);
        ASSERT_TRUE(first_.waitForStarted(10000));
        ASSERT_TRUE(waitFor(
            [this] {
                QLocalSocket probe;
                probe.connectToServer(socketPath());
                return probe.waitForConnected(200);
            },
            60000))
            << "the first start never listened";
    }

    // Runs a second start to its end; its exit code, or -1 when it did not end.
    int runSecond(const QStringList& arguments, QByteArray* errors = nullptr) {
        QProcess second;
        second.setProcessEnvironment(env_);
        second.start(QStringLiteral(PICADEX_PROGRAM), arguments);
        // A second start that runs past 60 s is killed and reported as -1.
        if (!second.waitForFinished(60000)) {
            second.kill();
            return -1;
        }
        if (errors) {
            *errors = second.readAllStandardError();
        }
        // A crash also gives -1, so 0 means only a normal exit with code 0.
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

    template <typename Condition>
    static bool waitFor(Condition condition, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > timeoutMs) {
                return false;
            }
            QThread::msleep(50);
        }
        return true;
    }

    // A list file that is absent or can't be opened reads as an empty list, which waitFor sees as
    // size 0. Empty parts are skipped, so "a\r\nb\r\n" gives two entries, not three.
    QStringList listedFiles() const {
        QFile list(listPath());
        if (!list.open(QIODevice::ReadOnly)) {
            return {};
        }
        // The list file ends its lines with CR LF.
        return QString::fromUtf8(list.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // Members are destroyed in reverse order: first_ goes before home_, so the process ends before
    // its folder is removed.
    QTemporaryDir home_;
    QProcessEnvironment env_;
    QProcess first_;
};

TEST_F(SecondStart, HandsItsFilesToTheRunningWindow) {
    const QString first = makeImage(QStringLiteral("first.png"));
    startFirst({first});
    // The test waits for first.png to be listed before the second start, so the list order checked
    // below is fixed.
    ASSERT_TRUE(waitFor([&] { return listedFiles().size() == 1; }, 60000));

    const QString a = makeImage(QStringLiteral("a.png"));
    const QString b = makeImage(QStringLiteral("b.png"));
    EXPECT_EQ(runSecond({a, b}), 0);
    ASSERT_TRUE(waitFor([&] { return listedFiles().size() == 3; }, 30000))
        << listedFiles().join(',').toStdString();
    const QStringList files = listedFiles();
    EXPECT_TRUE(files.at(0).endsWith(QStringLiteral("first.png")));
    EXPECT_TRUE(files.at(1).endsWith(QStringLiteral("a.png")));
    EXPECT_TRUE(files.at(2).endsWith(QStringLiteral("b.png")));
    // The first start still runs, so the second handed its files over instead of taking the
    // window's place.
    EXPECT_EQ(first_.state(), QProcess::Running);
}

TEST_F(SecondStart, AStaleSocketDoesNotBlockTheNextStart) {
    // A crashed instance leaves its socket file and no listener behind.
    {
        // On this platform, closing the server removes its socket file. The QFile below then puts
        // a plain file at the same path, leaving a file with no listener behind it.
        QLocalServer dead;
        ASSERT_TRUE(dead.listen(socketPath()));
        dead.close();
        QFile leftover(socketPath());
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }
    // startFirst only passes if the program gets past the leftover file and listens at that path.
    startFirst();
    const QString a = makeImage(QStringLiteral("a.png"));
    // The first start was given no files, so exactly one entry can only come from the second
    // start.
    EXPECT_EQ(runSecond({a}), 0);
    ASSERT_TRUE(waitFor([&] { return listedFiles().size() == 1; }, 30000));
}

TEST_F(SecondStart, AnUnusableDataFolderIsReportedNotSilent) {
    // The data folder's parent is a file: neither the folder nor the lock can be made. The
    // program says so on the terminal (and in a message box, which nobody closes here).
    QFile blocker(path(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // XDG_DATA_HOME is a regular file, so no folder can be made beneath it.
    env_.insert(QStringLiteral("XDG_DATA_HOME"), blocker.fileName());
    QProcess start;
    start.setProcessEnvironment(env_);
    start.start(QStringLiteral(PICADEX_PROGRAM), {});
    QByteArray errors;
    // Standard error is collected in reads of up to 100 ms. The loop stops as soon as the message
    // shows, because the message box may keep the process alive after it has written the message.
    ASSERT_TRUE(waitFor(
        [&] {
            start.waitForReadyRead(100);
            errors += start.readAllStandardError();
            return errors.contains("cannot be made") || start.state() == QProcess::NotRunning;
        },
        30000));
    EXPECT_TRUE(errors.contains("cannot be made")) << errors.toStdString();
    // An exit must have code 1. A process still waiting on its message box is killed instead.
    if (start.state() == QProcess::NotRunning) {
        EXPECT_EQ(start.exitCode(), 1);
    } else {
        start.kill();
        start.waitForFinished(5000);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // One QCoreApplication exists for the whole run. It is made before gtest reads its own flags
    // from the same arguments.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
