/*
 * Turns the application's FTP settings and the output path into an upload plan, then sends the
 * finished file according to that plan. PlanUpload checks the host, the remote folder path and the
 * file name before any work starts, and fills the account without a password. Upload builds an FTP
 * client from the account, optionally draws progress on stderr, and returns an empty string when
 * the file arrived or a reason when it did not.
 */
#include "cli/cli_upload.h"

#include <QFileInfo>

#include <cstdio>

#include "cli/cli_text.h"
#include "ftp/ftp_client.h"
#include "ftp/remote_path.h"
#include "settings/security_set.h"

namespace picadex::cli {

std::optional<TUploadPlan> PlanUpload(const TSecuritySet& settings, const QString& output,
                                      QString& error) {
    TUploadPlan plan;
    // Trimmed, so spaces around the setting reach neither the host check nor the connection.
    plan.account.host = settings.FTPServer.trimmed();
    plan.account.port = settings.FTPPort;
    plan.account.user = settings.FTPUserName;
    plan.account.secure = ftp::SecureFromSetting(settings.FTPSecure);
    if (const QString problem = ftp::HostProblem(plan.account.host); !problem.isEmpty()) {
        error = QStringLiteral("--upload: %1 (setting FTPServer)").arg(problem);
        return std::nullopt;
    }
    const ftp::TRemotePath path = ftp::ParseRemotePath(settings.FTPPath);
    if (!path.ok()) {
        error = QStringLiteral("--upload: %1 (setting FTPPath)").arg(path.error);
        return std::nullopt;
    }
    plan.folders = path.folders;
    // Only the last part of the output path is used: "/tmp/a/scan.pdf" is sent as "scan.pdf".
    plan.remoteName = QFileInfo(output).fileName();
    if (const QString problem = ftp::NameProblem(plan.remoteName); !problem.isEmpty()) {
        error = QStringLiteral("--upload: the output's name is refused: %1").arg(problem);
        return std::nullopt;
    }
    return plan;
}

QString Upload(const TUploadPlan& plan, const QString& file, bool quiet) {
    ftp::TFtpClient client(plan.account);
    if (!quiet) {
        // Rewrites one stderr line using "\r" and rounds up to whole KB, so 1500 bytes shows as 2.
        // When the total is unknown (0 or less), nothing is printed.
        client.setProgress([](qint64 done, qint64 total) {
            if (total > 0)
                std::fprintf(stderr, "\rsending: %lld of %lld KB", (done + 1023) / 1024,
                             (total + 1023) / 1024);
        });
    }
    const ftp::TFtpResult result = client.upload(file, plan.folders, plan.remoteName);
    // Ends the progress line so the next message starts on a line of its own.
    if (!quiet) std::fputs("\n", stderr);
    if (result.ok) return {};
    QString reason = result.message;
    // Names the partial remote file so the user knows it is there.
    if (!result.leftOnServer.isEmpty())
        reason += QStringLiteral("; the incomplete file \"%1\" is left on the server")
                      .arg(result.leftOnServer);
    return reason;
}

}  // namespace picadex::cli
