// Local FTP servers for the tests (pyftpdlib, or a fake that lists given bytes), started on
// 127.0.0.1 with a free port and stopped with the object.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace picadex::test {

struct TServerOptions {
    QString user = QStringLiteral("tester");
    QString password = QStringLiteral("s3cret-Pw-for-tests");
    QString perm = QStringLiteral("elradfmwMT");  // pyftpdlib's rights; no "m": no MKD
    int readLimit = 0;                            // bytes a second the server takes, 0 any
    QString certificate;                          // PEM with key: AUTH TLS offered
    bool tlsRequired = false;
};

class TLocalFtpServer {
  public:
    TLocalFtpServer() = default;
    ~TLocalFtpServer();

    // A pyftpdlib server whose login folder is an empty temporary folder.
    bool start(const TServerOptions& options, QString* error);
    // The fake server whose LIST answers `listing`.
    bool startFake(const QByteArray& listing, QString* error);
    // Ends the server at once (as a crash would), closing its connections.
    void kill();

    int port() const { return port_; }
    QString root() const { return root_.path(); }

  private:
    bool run(const QString& script, const QStringList& arguments, QString* error);

    QTemporaryDir root_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

// A self-signed certificate and key for 127.0.0.1 in one PEM file under `folder` (openssl).
QString MakeCertificate(const QString& folder, QString* error);

}  // namespace picadex::test
