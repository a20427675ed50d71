// Where and as whom the FTP client logs in, and how the connection is protected.
#pragma once

#include <QString>

namespace picadex::ftp {

// The values of the `FTPSecure` setting.
enum class TFtpSecure {
    Plain = 0,           // no TLS, as plain FTP always was
    TlsWhenOffered = 1,  // AUTH TLS when the server offers it; its certificate must be good
    TlsRequired = 2,     // no log-in without TLS
};
// A stored number outside 0..2 counts as plain.
TFtpSecure SecureFromSetting(int value);

struct TFtpAccount {
    QString host;
    int port = 21;
    QString user;
    QString password;  // sent only to the server, never logged or put into a URL
    TFtpSecure secure = TFtpSecure::Plain;
    // Certificates to trust instead of the system's store (tests with their own server).
    QString caFile;
    int connectTimeoutSeconds = 20;
    // A server that sends or takes nothing for this long counts as gone.
    int idleTimeoutSeconds = 60;
};

// Why `host` cannot name a server (empty, or characters no host name has); empty when it can.
QString HostProblem(const QString& host);

}  // namespace picadex::ftp
