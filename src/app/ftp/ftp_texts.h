// The FTP windows' texts: sizes in kilobytes and the account from the application settings.
#pragma once

#include <QString>

#include "ftp/ftp_account.h"

namespace picadex {

class TSecuritySet;

// Kilobytes, rounded up, grouped the way the user's locale groups numbers ("1,024 KB").
QString SizeText(qint64 bytes);

// The connection parameters of the FTP settings (the password as loaded from the keyring).
ftp::TFtpAccount AccountFromSettings(const TSecuritySet& settings);

}  // namespace picadex
