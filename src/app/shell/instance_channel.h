// Hands the files of a second start to the running program over a per-user local socket.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace picadex {

// The running program listens; a second start sends its files and ends. The socket lives in the
// user's runtime folder, so only the same user reaches it.
class TInstanceChannel : public QObject {
    Q_OBJECT
  public:
    explicit TInstanceChannel(QString socketPath, QObject* parent = nullptr);

    // Starts listening; a socket left by a crashed instance is removed first (the caller holds
    // the instance lock, so no live program owns it). False with errorString() on failure.
    bool listen();
    QString errorString() const { return error_; }

    // Sends `files` to the running program and waits for its acknowledgement. False when nobody
    // answers within `timeoutMs`.
    static bool sendFiles(const QString& socketPath, const QStringList& files, int timeoutMs,
                          QString* error = nullptr);

    // The socket's path for this user: the runtime folder, else the given data folder.
    static QString defaultSocketPath(const QString& fallbackFolder);

  signals:
    // Another start asked to open these files (absolute paths); possibly an empty list.
    void filesReceived(const QStringList& files);

  private:
    void acceptConnection();

    QString path_;
    QLocalServer* server_ = nullptr;
    QString error_;
};

}  // namespace picadex
