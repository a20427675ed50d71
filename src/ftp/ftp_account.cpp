#include "ftp/ftp_account.h"

namespace picadex::ftp {

TFtpSecure SecureFromSetting(int value) {
    switch (value) {
        case 1:
            return TFtpSecure::TlsWhenOffered;
        case 2:
            return TFtpSecure::TlsRequired;
        default:
            return TFtpSecure::Plain;
    }
}

QString HostProblem(const QString& host) {
    if (host.isEmpty()) return QStringLiteral("no FTP server is set");
    // Names and IPv4 addresses, or IPv6 addresses: nothing that could change the URL around it.
    const bool ipv6 = host.contains(u':');
    for (const QChar c : host) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'_';
        if (!plain && !(ipv6 && c == u':'))
            return QStringLiteral("\"%1\" is not a server name").arg(host);
    }
    return {};
}

}  // namespace picadex::ftp
