/*
 * Runs the test FTP servers as Python child processes. start turns the options into command-line
 * flags for ftp_server.py. startFake writes the wanted LIST bytes to listing.bin in the temporary
 * root and passes that path to fake_listing_server.py. Both go through run, which learns the port
 * from the first line the server prints. process_ holds the current child, a later run replaces
 * it, and kill, also called by the destructor, ends it. MakeCertificate has openssl make a
 * self-signed certificate and key and joins them into one PEM file.
 */
#include "local_ftp_server.h"

#include <QDir>
#include <QFile>

namespace picadex::test {

namespace {

// Debian's interpreter, which has the server library, whatever else is first on PATH.
const QString kPython = QStringLiteral("/usr/bin/python3");

}  // namespace

TLocalFtpServer::~TLocalFtpServer() {
    kill();
}

void TLocalFtpServer::kill() {
    // process_ is null until run has been called, and the child may already have exited.
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        // Waits up to 5 s so the child is gone and its connections are closed before the caller
        // goes on.
        process_->waitForFinished(5000);
    }
}

bool TLocalFtpServer::run(const QString& script, const QStringList& arguments, QString* error) {
    process_ = std::make_unique<QProcess>();
    // Kept separate so stdout carries only the PORT line and stderr can be quoted when start-up
    // fails.
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->start(kPython,
                    QStringList{QStringLiteral(PICADEX_FTP_TEST_DIR "/") + script} + arguments);
    if (!process_->waitForStarted(10000)) {
        *error = process_->errorString();
        return false;
    }
    // The first line names the port.
    while (!process_->canReadLine()) {
        // Each wait allows 15 s for more output; if none comes, the server's stderr goes into the
        // error text.
        if (!process_->waitForReadyRead(15000)) {
            *error = QStringLiteral("the server did not start: ") +
                     QString::fromUtf8(process_->readAllStandardError());
            return false;
        }
    }
    const QByteArray line = process_->readLine().trimmed();
    // The line is expected as, for example, "PORT 2121", which gives port_ 2121.
    if (!line.startsWith("PORT ")) {
        *error = QStringLiteral("unexpected server output: ") + QString::fromUtf8(line);
        return false;
    }
    port_ = line.mid(5).toInt();
    // toInt yields 0 for text that is not a number, so such a reply makes run fail.
    return port_ > 0;
}

bool TLocalFtpServer::start(const TServerOptions& options, QString* error) {
    // The QTemporaryDir may have failed to create the folder, and every server is rooted there.
    if (!root_.isValid()) {
        *error = root_.errorString();
        return false;
    }
    QStringList arguments{"--root",     root_.path(),     "--user", options.user,
                          "--password", options.password, "--perm", options.perm};
    // The read limit, the certificate and the TLS flag are passed only when set, so by default the
    // server runs without them.
    if (options.readLimit > 0) arguments << "--read-limit" << QString::number(options.readLimit);
    if (!options.certificate.isEmpty()) arguments << "--cert" << options.certificate;
    if (options.tlsRequired) arguments << "--tls-required";
    return run(QStringLiteral("ftp_server.py"), arguments, error);
}

bool TLocalFtpServer::startFake(const QByteArray& listing, QString* error) {
    const QString file = QDir(root_.path()).filePath(QStringLiteral("listing.bin"));
    QFile out(file);
    // A short write counts as a failure too, so the fake never serves a truncated listing.
    if (!out.open(QIODevice::WriteOnly) || out.write(listing) != listing.size()) {
        *error = out.errorString();
        return false;
    }
    out.close();
    return run(QStringLiteral("fake_listing_server.py"), {"--listing", file}, error);
}

QString MakeCertificate(const QString& folder, QString* error) {
    const QString key = QDir(folder).filePath(QStringLiteral("key.pem"));
    const QString cert = QDir(folder).filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(
        QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    // The wait is capped at 60 s; a timeout and a non-zero exit are both reported with openssl's
    // stderr.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl: ") + QString::fromUtf8(openssl.readAllStandardError());
        return {};
    }
    QFile keyFile(key);
    QFile certFile(cert);
    const QString both = QDir(folder).filePath(QStringLiteral("server.pem"));
    QFile out(both);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly) ||
        !out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot join the certificate and key");
        return {};
    }
    // server.pem holds the certificate first, then the key.
    out.write(certFile.readAll());
    out.write(keyFile.readAll());
    return both;
}

}  // namespace picadex::test
