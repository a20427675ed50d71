/*
 * TFtpThread owns a QThread and a TFtpWorker moved onto it; requests are posted as functors and
 * run in order on that thread, each reporting back through signals. The worker keeps one
 * TFtpClient, reused while the account is unchanged, and wires its log, throttled progress and the
 * shared stop flag into it. upload enters the folders, then sends the files one by one, checking
 * the stop flag between them; each of its paths ends with exactly one uploadFinished.
 */
#include "app/ftp/ftp_worker.h"

#include <QDateTime>
#include <QFileInfo>

namespace picadex {

namespace {

// Every connection field is compared, password and CA file included, so any changed setting makes
// client build a new connection.
bool SameAccount(const ftp::TFtpAccount& a, const ftp::TFtpAccount& b) {
    return a.host == b.host && a.port == b.port && a.user == b.user && a.password == b.password &&
           a.secure == b.secure && a.caFile == b.caFile;
}

}  // namespace

TFtpWorker::TFtpWorker(std::shared_ptr<const std::atomic<bool>> stop) : stop_(std::move(stop)) {}

TFtpWorker::~TFtpWorker() = default;

ftp::TFtpClient& TFtpWorker::client(const ftp::TFtpAccount& account) {
    // One connection serves the requests of one account in turn.
    if (!client_ || !SameAccount(account, account_)) {
        account_ = account;
        client_ = std::make_unique<ftp::TFtpClient>(account);
        client_->setStopFlag(stop_.get());
        client_->setLog([this](const QString& line) { emit logLine(line); });
        client_->setProgress([this](qint64 done, qint64 total) {
            // A few updates a second are enough for the window.
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // Updates closer than 100 ms apart are dropped, but the final one (done reaching
            // total) always passes so the window can show the whole file sent.
            if (done < total && now - lastProgressMs_ < 100) return;
            lastProgressMs_ = now;
            emit progress(done, total);
        });
    }
    return *client_;
}

void TFtpWorker::upload(const ftp::TFtpAccount& account, const QStringList& folders,
                        const QStringList& files) {
    ftp::TFtpClient& ftp = client(account);
    const ftp::TFtpResult entered = ftp.enterFolders(folders, true);
    if (!entered.ok) {
        // true marks a failure before any file was sent, while logging in or entering folders.
        emit uploadFinished(entered, true);
        return;
    }
    emit connected();
    for (int i = 0; i < files.size(); ++i) {
        // The flag is checked between files; a stop during a transfer is left to the client, which
        // holds the same flag.
        if (stop_->load()) {
            ftp::TFtpResult stopped;
            stopped.stopped = true;
            emit uploadFinished(stopped, false);
            return;
        }
        const QFileInfo info(files[i]);
        emit fileStarted(i + 1, info.fileName());
        const ftp::TFtpResult sent = ftp.upload(files[i], folders, info.fileName());
        if (!sent.ok) {
            emit uploadFinished(sent, false);
            return;
        }
        // Reports the local file's size, which the window adds to its sent total.
        emit fileSent(i + 1, info.size());
    }
    ftp::TFtpResult done;
    done.ok = true;
    emit uploadFinished(done, false);
}

void TFtpWorker::checkLogin(const ftp::TFtpAccount& account) {
    emit loginChecked(client(account).checkLogin());
}

void TFtpWorker::list(const ftp::TFtpAccount& account, const QStringList& folders, int request) {
    ftp::TListing listing;
    const ftp::TFtpResult result = client(account).list(folders, listing);
    // `request` is passed back unchanged so the caller can match the reply to the request that
    // asked for it.
    emit listed(request, result, folders, listing);
}

TFtpThread::TFtpThread() : stop_(std::make_shared<std::atomic<bool>>(false)) {
    worker_ = new TFtpWorker(stop_);
    worker_->moveToThread(&thread_);
    // deleteLater on finished deletes the worker on its own thread once the event loop has ended.
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("ftp"));
    thread_.start();
}

TFtpThread::~TFtpThread() {
    stopAndWait();
}

void TFtpThread::stopAndWait() {
    // Returns at once if the thread has already ended, so the destructor after an earlier
    // stopAndWait does nothing.
    if (!thread_.isRunning()) return;
    // The flag is set before quit because quit only ends the event loop after the running request
    // returns; without it, wait would last the whole transfer.
    stop_->store(true);
    thread_.quit();
    thread_.wait();
}

}  // namespace picadex
