// --upload: the written PDF goes to the FTP folder of the application settings.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "ftp/ftp_account.h"

namespace picadex {
class TSecuritySet;
}

namespace picadex::cli {

struct TUploadPlan {
    ftp::TFtpAccount account;
    QStringList folders;  // below the login folder; missing ones are made
    QString remoteName;   // the output's own file name
};

// Checks the server, the remote path and the output name before anything is built; nullopt with
// a usage error in `error` when one of them is refused. The password is set by the caller.
std::optional<TUploadPlan> PlanUpload(const TSecuritySet& settings, const QString& output,
                                      QString& error);

// Sends `file`; empty when it arrived, else why not (the server's reason when it gave one).
QString Upload(const TUploadPlan& plan, const QString& file, bool quiet);

}  // namespace picadex::cli
