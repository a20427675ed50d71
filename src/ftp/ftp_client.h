// One FTP connection: log-in check, entering (and making) folders, listings and uploads.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

#include "ftp/ftp_account.h"
#include "ftp/listing_parser.h"

namespace picadex::ftp {

struct TFtpResult {
    bool ok = false;
    bool stopped = false;  // the stop flag ended it
    // Why it failed, with the server's own reply when it gave one.
    QString message;
    // Upload: a temporary file the failure left on the server ("" when none is known).
    QString leftOnServer;
};

class TFtpClient {
  public:
    explicit TFtpClient(TFtpAccount account);
    ~TFtpClient();
    TFtpClient(const TFtpClient&) = delete;
    TFtpClient& operator=(const TFtpClient&) = delete;

    // Read between files and during transfers: once set, the client stops what it does.
    void setStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }
    // Each line of the conversation ("> USER x", "< 230 ..."); the password is never in it.
    void setLog(std::function<void(const QString&)> log) { log_ = std::move(log); }
    // Bytes done and expected of the current transfer (expected 0 when not known).
    void setProgress(std::function<void(qint64, qint64)> progress) {
        progress_ = std::move(progress);
    }

    // Logs in and out again, sending nothing.
    TFtpResult checkLogin();
    // Enters each folder below the login folder in turn; with `create`, a folder that cannot
    // be entered is made first.
    TFtpResult enterFolders(const QStringList& folders, bool create);
    // The entries of a folder below the login folder.
    TFtpResult list(const QStringList& folders, TListing& listing);
    // Sends `localFile` into `folders` (made when missing) as `remoteName`. It goes up under a
    // temporary name and takes its own name only after the server confirmed the transfer, so the
    // final name never holds a partial file.
    TFtpResult upload(const QString& localFile, const QStringList& folders,
                      const QString& remoteName);

    // The temporary name an upload of `remoteName` goes up under.
    static QString TemporaryName(const QString& remoteName);

    struct Impl;

  private:
    TFtpAccount account_;
    const std::atomic<bool>* stop_ = nullptr;
    std::function<void(const QString&)> log_;
    std::function<void(qint64, qint64)> progress_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace picadex::ftp
