/*
 * Turns byte counts into rounded-up kilobyte text for the FTP windows and copies the FTP settings
 * into an account for the client.
 */
#include "app/ftp/ftp_texts.h"

#include <QLocale>

#include "settings/security_set.h"

namespace picadex {

QString SizeText(qint64 bytes) {
    // Rounds up to whole kilobytes: 1 byte gives 1 KB, 1024 gives 1 KB, 1025 gives 2 KB; zero or
    // negative counts give 0 KB.
    const qint64 kilobytes = bytes <= 0 ? 0 : (bytes + 1023) / 1024;
    return QLocale().toString(kilobytes) + QStringLiteral(" KB");
}

ftp::TFtpAccount AccountFromSettings(const TSecuritySet& settings) {
    ftp::TFtpAccount account;
    // Only the host is trimmed; the user name and password are passed on exactly as stored.
    account.host = settings.FTPServer.trimmed();
    account.port = settings.FTPPort;
    account.user = settings.FTPUserName;
    account.password = settings.FTPPassword;
    account.secure = ftp::SecureFromSetting(settings.FTPSecure);
    return account;
}

}  // namespace picadex
