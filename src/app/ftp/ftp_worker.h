// FTP work off the window's thread: each request runs on a worker thread and reports back
// through queued signals; a shared stop flag ends it between files and inside transfers.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

#include "ftp/ftp_account.h"
#include "ftp/ftp_client.h"
#include "ftp/listing_parser.h"

namespace picadex {

class TFtpWorker : public QObject {
    Q_OBJECT

  public:
    explicit TFtpWorker(std::shared_ptr<const std::atomic<bool>> stop);
    ~TFtpWorker() override;

    // These run on the worker's thread (see TFtpThread::post).
    void upload(const ftp::TFtpAccount& account, const QStringList& folders,
                const QStringList& files);
    void checkLogin(const ftp::TFtpAccount& account);
    void list(const ftp::TFtpAccount& account, const QStringList& folders, int request);

  signals:
    void logLine(const QString& line);
    // Upload: the log-in and the folders are done.
    void connected();
    void fileStarted(int number, const QString& name);
    void progress(qint64 done, qint64 total);
    void fileSent(int number, qint64 size);
    // `connecting` when it failed before any file was sent.
    void uploadFinished(const picadex::ftp::TFtpResult& result, bool connecting);
    void loginChecked(const picadex::ftp::TFtpResult& result);
    void listed(int request, const picadex::ftp::TFtpResult& result, const QStringList& folders,
                const picadex::ftp::TListing& listing);

  private:
    ftp::TFtpClient& client(const ftp::TFtpAccount& account);

    std::shared_ptr<const std::atomic<bool>> stop_;
    std::unique_ptr<ftp::TFtpClient> client_;
    ftp::TFtpAccount account_;
    qint64 lastProgressMs_ = 0;
};

// The worker and its thread. Destroying it stops the work and waits for the thread.
class TFtpThread {
  public:
    TFtpThread();
    ~TFtpThread();
    TFtpThread(const TFtpThread&) = delete;
    TFtpThread& operator=(const TFtpThread&) = delete;

    TFtpWorker* worker() const { return worker_; }
    // Runs `work` on the worker's thread after the requests before it.
    template <typename Work>
    void post(Work work) {
        stop_->store(false);
        QMetaObject::invokeMethod(worker_, std::move(work), Qt::QueuedConnection);
    }
    // Asks the running request to stop; it reports back as stopped.
    void requestStop() { stop_->store(true); }
    // Stops and waits until the worker is idle (at most about a second for a transfer).
    void stopAndWait();

  private:
    std::shared_ptr<std::atomic<bool>> stop_;
    QThread thread_;
    TFtpWorker* worker_;
};

}  // namespace picadex
