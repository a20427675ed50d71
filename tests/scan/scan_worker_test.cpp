// The scanner's thread: results arrive as queued signals; the stop flag ends a feeder scan.
#include <QDir>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "sane_test_config.h"
#include "scan/scan_worker.h"

namespace picadex::scan {
namespace {

using testing::TSaneTestConfig;

// Runs the worker on its own thread for one test.
struct TWorkerThread {
    QThread thread;
    // The worker has no parent because moveToThread refuses objects that have one; deleteLater on
    // the thread's finished signal frees it instead.
    TScanWorker* worker = new TScanWorker;
    TWorkerThread() {
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        thread.start();
    }
    // The stop flag is raised before quit so that a scan still running on the worker's thread ends
    // and the thread's event loop can exit; otherwise wait could block until the scan ran out.
    ~TWorkerThread() {
        worker->stopFlag() = true;
        thread.quit();
        thread.wait();
    }
    template <typename F>
    void run(F call) {
        // Queued, so the call runs on the worker's thread once its event loop picks it up, not on
        // the caller's.
        QMetaObject::invokeMethod(worker, call, Qt::QueuedConnection);
    }
};

// Waits in an event loop until `done` is set, at most 60 s.
void WaitFor(const bool& done) {
    // The flag is a plain bool with no signal, so a 10 ms timer polls it. The 60 s single shot
    // bounds the wait, and callers check the flag afterwards where it matters.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done) loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(ScanWorker, ListsOpensAndScansOnItsThreadAndStopsOnTheFlag) {
    TSaneTestConfig config;
    TWorkerThread t;
    QStringList names;
    bool listed = false;
    // DirectConnection runs this lambda on the worker's thread at the moment of emission.
    QObject::connect(
        t.worker, &TScanWorker::devicesListed, t.worker,
        [&](const QList<TScanDeviceInfo>& devices, const QString& error) {
            EXPECT_TRUE(error.isEmpty());
            for (const auto& d : devices) names << d.name;
            listed = true;
        },
        Qt::DirectConnection);
    t.run([w = t.worker] { w->listDevices(); });
    WaitFor(listed);
    // The test backend offers exactly these two devices.
    EXPECT_EQ(names, (QStringList{"test:0", "test:1"}));

    TScanRequest request;
    request.device = QStringLiteral("test:0");
    request.source = QStringLiteral("Automatic Document Feeder");
    request.mode = TColourMode::Grey;
    request.resolution = 50;
    // With no page limit and untilEmpty set on the feeder, only the stop flag raised on page 3
    // ends this scan. Pages already begun may add a few files, hence the bound under 10.
    request.maxPages = 0;
    request.untilEmpty = true;
    QStringList pages;
    bool finished = false;
    TScanOutcome outcome;
    // Pages arrive in the receiver's (this) thread, one by one; the third one stops the scan.
    QObject context;
    QObject::connect(t.worker, &TScanWorker::pageWritten, &context,
                     [&](const QString& path, int page) {
                         EXPECT_EQ(QThread::currentThread(), context.thread());
                         pages << path;
                         if (page == 3) t.worker->stopFlag() = true;
                     });
    QObject::connect(t.worker, &TScanWorker::scanFinished, &context,
                     [&](const TScanOutcome& result) {
                         outcome = result;
                         finished = true;
                     });
    // Cleared so that no earlier raise stops the scan at once.
    t.worker->stopFlag() = false;
    const QString folder = config.pages();
    t.run([w = t.worker, request, folder] { w->scan(request, folder); });
    WaitFor(finished);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    EXPECT_GE(outcome.files.size(), 3);
    EXPECT_LT(outcome.files.size(), 10);
    EXPECT_TRUE(outcome.stopped);
    // The pages are signalled in the same order in which the outcome lists the files.
    EXPECT_EQ(pages.mid(0, 3), outcome.files.mid(0, 3));
}

// A device the backend does not offer yields an error that names it, and no file is left in the
// pages folder.
TEST(ScanWorker, AScanOfAMissingDeviceFinishesWithItsError) {
    TSaneTestConfig config;
    TWorkerThread t;
    bool finished = false;
    TScanOutcome outcome;
    QObject context;
    QObject::connect(t.worker, &TScanWorker::scanFinished, &context,
                     [&](const TScanOutcome& result) {
                         outcome = result;
                         finished = true;
                     });
    TScanRequest request;
    request.device = QStringLiteral("test:7");
    const QString folder = config.pages();
    t.run([w = t.worker, request, folder] { w->scan(request, folder); });
    WaitFor(finished);
    EXPECT_EQ(outcome.error, "test:7: the scanner could not be opened: Invalid argument");
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace picadex::scan
