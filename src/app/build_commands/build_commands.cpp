/*
 * Runs the main window's build commands: each takes its images and output path from the job list,
 * a save dialog or its own dialog, hands a Request to Run, then delivers the result by offering to
 * open it, mailing it or uploading it. Run is the single path into TBuildPdfbyImages. It refuses a
 * second build while running_ is set, lets TCommandFinishing ask for missing passwords, connects
 * the window's progress, and restores the progress window and status bar whatever the outcome.
 * running_ and upload_ are the state requestStop reads, and buildStarted and buildFinished bracket
 * every build and every upload. E-mail attachments go to a private folder and are listed in
 * mailed_, so the destructor can delete them.
 */
#include "app/build_commands/build_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QStandardPaths>
#include <QUrl>

#include "app/build_commands/append_pdf_dialog.h"
#include "app/build_commands/command_finishing.h"
#include "app/build_commands/mail_delivery.h"
#include "app/build_commands/multi_pdf_dialog.h"
#include "app/build_commands/output_names.h"
#include "app/build_commands/window_progress.h"
#include "app/ftp/ftp_texts.h"
#include "app/ftp/ftp_transport.h"
#include "app/joblist/job_list_model.h"
#include "app/lang/language.h"
#include "app/settings_dialog/settings_dialog.h"
#include "app/shell/app_folders.h"
#include "app/shell/dialog_service.h"
#include "app/shell/main_window.h"
#include "app/shell/progress_window.h"
#include "convert/build_pdf_by_images.h"
#include "convert/build_setup.h"
#include "imaging/file_names.h"
#include "settings/settings_session.h"

namespace picadex {
namespace {

// Qt file-dialog filter with two entries separated by ";;": PDF files first, then all files.
const QString kPdfFilter = QStringLiteral("PDF File (*.pdf);;All Files (*)");

// The caption of most messages shown here. The mail messages use LanguageString(10) instead.
QString Title() {
    return QString::fromLatin1(kApplicationTitle);
}

}  // namespace

// Everything Run needs for one build. The defaults describe a plain single-PDF build with the
// product text as creator and no existing PDF to insert into.
struct TBuildCommands::Request {
    QStringList files;
    QStringList names;  // split mode: the source paths for {basename}
    QString output;
    bool split = false;
    // RunAppend clears this, so the insert build passes an empty creator.
    QString creator = ProductText();
    // existingPdf, password, insertPage and insertPosition are set only by RunAppend. Every other
    // command keeps these defaults.
    QString existingPdf;
    QString password;
    int insertPage = 1;
    int insertPosition = 0;
};

TBuildCommands::TBuildCommands(TfrmMain& window, TSettingsSession& settings, TAppFolders& folders,
                               IDialogService& dialogs)
    : QObject(&window), window_(window), settings_(settings), folders_(folders), dialogs_(dialogs) {
    // Only this program writes there, and only one instance runs: what is left is a crash's.
    QDir mail(mailFolder());
    // Hidden and system entries are listed too, so no leftover attachment is missed. Subfolders
    // are not touched, because only files are listed.
    for (const QString& name : mail.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        mail.remove(name);
    }
}

TBuildCommands::~TBuildCommands() {
    // Every attachment recorded in mailed_ is removed, whether or not it was sent. std::as_const
    // keeps the loop from detaching the list.
    for (const QString& attachment : std::as_const(mailed_)) QFile::remove(attachment);
}

void TBuildCommands::requestStop() {
    // An upload stops when its window closes: it aborts the transfer and waits for it.
    if (upload_) {
        upload_->close();
    } else if (running_) {
        // With no upload open but a build running, the stop goes to the progress window that the
        // build shares. With neither, the call does nothing.
        window_.progressWindow().requestStop();
    }
}

QString TBuildCommands::mailFolder() const {
    return QDir(folders_.dataFolder()).filePath(QStringLiteral("Mail"));
}

QString TBuildCommands::documentsFolder() const {
    return DefaultDocumentsFolder();
}

// Returns the job's result. It returns Cancelled when nothing ran, when Prepare refused, or when
// Build threw.
TBuildResult TBuildCommands::Run(const Request& request) {
    // An empty list makes no job and writes nothing.
    if (request.files.isEmpty() || running_) return TBuildResult::Cancelled;
    // Set before anything else, so a command triggered again from the event loop during the build
    // is refused by the check above.
    running_ = true;
    emit buildStarted();
    TfrmAddDirProgressing& progressWindow = window_.progressWindow();
    // The window's other commands wait for the build.
    progressWindow.hide();
    progressWindow.setWindowModality(Qt::WindowModal);

    // Stays Cancelled when Prepare refuses, because then no job is ever made.
    TBuildResult result = TBuildResult::Cancelled;
    // Must live until Build returns. Fill installs its properties, layout and security, including
    // any password typed in Prepare, into the job.
    TCommandFinishing finishing(settings_, request.creator);
    if (finishing.Prepare(dialogs_, &window_)) {
        TBuildPdfbyImages job(request.files);
        finishing.Fill(job);
        // The names are used only in split mode. Otherwise nameList keeps whatever the job was
        // constructed with.
        if (request.split) job.nameList = request.names;
        job.existingPdf = request.existingPdf;
        job.existingPdfPassword = request.password;
        job.insertPage = request.insertPage;
        job.insertPosition = request.insertPosition;
        // The job keeps a pointer to this local object, so the job must not be used once the block
        // ends.
        TWindowBuildProgress progress(&window_, dialogs_, progressWindow,
                                      window_.statusProgressBar(), request.files);
        job.progress = &progress;
        // An exception is reported as an error message and counted as Cancelled, so no caller
        // offers to open or send a half-made output.
        try {
            result = job.Build(request.output, request.split);
        } catch (const std::exception& error) {
            dialogs_.showMessage(&window_, Title(), QString::fromUtf8(error.what()),
                                 TMessageIcon::Error);
            result = TBuildResult::Cancelled;
        }
        // lastError is shown even when Build returned normally. With NotFinished it is wrapped: an
        // error X becomes "The PDF was not written: X.".
        if (!job.lastError.isEmpty()) {
            const QString text =
                result == TBuildResult::NotFinished
                    ? QStringLiteral("The PDF was not written: %1.").arg(job.lastError)
                    : job.lastError;
            dialogs_.showMessage(&window_, Title(), text, TMessageIcon::Error);
        }
    }
    // Reached on every path, including a refused Prepare, so the progress window always ends
    // hidden and non-modal.
    progressWindow.hide();
    progressWindow.setWindowModality(Qt::NonModal);
    // statusProgressBar may be null, so the bar is reset only when there is one.
    if (QProgressBar* bar = window_.statusProgressBar()) {
        bar->setValue(0);
        bar->hide();
    }
    // Cleared before buildFinished, so the signal's handlers see the command as idle and may start
    // another.
    running_ = false;
    emit buildFinished();
    return result;
}

void TBuildCommands::OfferToOpen(const QString& output) {
    // Good news is no warning: the question comes under the program's title.
    if (dialogs_.askYesNo(&window_, Title(), LanguageText(18, {output}), TMessageIcon::Information,
                          true)) {
        // The file is opened through the desktop's handler for its local URL.
        dialogs_.openUrl(QUrl::fromLocalFile(output));
    }
}

// The save dialog starts in the folder remembered in hSaveallpdfpath, or in the documents folder
// when that setting is blank.
void TBuildCommands::BuildOnePdf() {
    TSecuritySet& application = settings_.application();
    const QString start = application.hSaveallpdfpath.trimmed().isEmpty()
                              ? documentsFolder()
                              : application.hSaveallpdfpath;
    const QString output = dialogs_.chooseSaveFile(&window_, QStringLiteral("Build to One PDF"),
                                                   start, kPdfFilter, QStringLiteral("pdf"));
    // A cancelled save dialog returns an empty path and ends the command before anything is
    // stored.
    if (output.isEmpty()) return;
    // The folder is remembered as soon as it is chosen, even if the build later fails or is
    // cancelled.
    application.hSaveallpdfpath = QFileInfo(output).absolutePath();
    Request request;
    request.files = window_.jobList().filePaths();
    request.output = output;
    // Only a Completed build updates lastOutput_ and offers to open the file.
    if (Run(request) != TBuildResult::Completed) return;
    lastOutput_ = output;
    OfferToOpen(output);
}

void TBuildCommands::BuildSelectedPdf() {
    // The selection of the view on show, in list order.
    QStringList files;
    for (const int row : window_.selectedRows()) files << window_.jobList().item(row).filePath;
    // With no selection, no dialog is shown.
    if (files.isEmpty()) return;
    // Unlike the one-PDF build, this starts with no folder and does not remember the chosen one.
    const QString output = dialogs_.chooseSaveFile(
        &window_, QStringLiteral("Build Selected to PDF"), QString(), kPdfFilter, "pdf");
    if (output.isEmpty()) return;
    Request request;
    request.files = files;
    request.output = output;
    if (Run(request) != TBuildResult::Completed) return;
    lastOutput_ = output;
    OfferToOpen(output);
}

// Builds the whole list into one attachment inside the mail folder and hands it to the mail
// program.
void TBuildCommands::BuildAndEmail() {
    const QString folder = mailFolder();
    constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // The folder gets owner read, write and search only (0700). If it cannot be made or
    // restricted, the command stops before building and shows the general mail failure text.
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, kOwnerOnly | QFile::ExeOwner)) {
        dialogs_.showMessage(&window_, LanguageString(10), MailResultText(mail_failure),
                             TMessageIcon::Error);
        return;
    }
    // The name is derived from the conversion base name, so each build reuses the previous
    // attachment's path.
    const QString output =
        QDir(folder).filePath(AttachmentFileName(settings_.conversion().htmpbasename));
    QFile old(output);
    // If an old attachment cannot be removed, the command stops, so a stale file is never built
    // over or mailed.
    if (old.exists() && !old.remove()) {
        dialogs_.showMessage(&window_, Title(),
                             QStringLiteral("cannot save file \"%1\": %2")
                                 .arg(imaging::DisplayFileName(output), old.errorString()),
                             TMessageIcon::Error);
        return;
    }
    Request request;
    request.files = window_.jobList().filePaths();
    request.output = output;
    const TBuildResult built = Run(request);
    // Recorded before the result is checked, because a cancelled or failed build may still leave a
    // file that the destructor must delete. The contains check keeps repeated builds to one entry.
    if (QFileInfo::exists(output) && !mailed_.contains(output)) mailed_ << output;
    if (built != TBuildResult::Completed) return;
    // The attachment is narrowed to 0600 only after a completed build. If that fails, nothing is
    // mailed.
    if (!QFile::setPermissions(output, kOwnerOnly)) {
        dialogs_.showMessage(&window_, LanguageString(10), MailResultText(mail_failure),
                             TMessageIcon::Error);
        return;
    }
    lastOutput_ = output;
    SendByMail(output);
}

void TBuildCommands::SendByMail(const QString& pdf) {
    // The message takes recipients, subject and body from the conversion settings, with the new
    // PDF as its only attachment.
    const TImagetoPdfSettings& conversion = settings_.conversion();
    TMailMessage message;
    message.recipients = conversion.hRecipients;
    message.subject = conversion.hSubject;
    message.body = conversion.hEmaiBody;
    message.attachments = {pdf};
    QStringList refused;
    // Only the refused list matters here. SendMail splits the addresses again when it builds the
    // arguments.
    MailAddresses(message.recipients, &refused);
    if (!refused.isEmpty()) {
        // Nothing goes out while one of the addresses is wrong: the others are not dropped
        // silently, and nothing else can ride in on it.
        for (QString& address : refused) address = imaging::DisplayFileName(address);
        dialogs_.showMessage(&window_, LanguageString(10),
                             MailResultText(mail_unknown_recipient) + u'\n' + refused.join(u'\n'),
                             TMessageIcon::Error);
        return;
    }
    // mailProgram is the public field, which holds xdg-email unless it has been changed.
    const TMailResult result = SendMail(message, mailProgram);
    const QString text = MailResultText(result);
    // Success and user abort have an empty text, so only the other results show an error.
    if (!text.isEmpty()) {
        dialogs_.showMessage(&window_, LanguageString(10), text, TMessageIcon::Error);
    }
}

void TBuildCommands::BuildAndUpload() {
    QString name;
    // Asks until a typed name passes unchanged through CleanTypedFileName. The loop ends only on
    // an accepted name or a cancel.
    for (;;) {
        const std::optional<QString> typed =
            dialogs_.askText(&window_, LanguageString(85), LanguageString(86), QString());
        // A cancelled or empty entry ends the command with nothing built.
        if (!typed || typed->isEmpty()) return;
        if (CleanTypedFileName(*typed) == *typed) {
            name = *typed;
            break;
        }
        dialogs_.showMessage(&window_, Title(), LanguageString(87), TMessageIcon::Information);
    }
    const QString work = folders_.workFolder();
    // Without a work folder, nothing is built.
    if (work.isEmpty()) return;
    const QString output = QDir(work).filePath(UploadFileName(name));
    Request request;
    request.files = window_.jobList().filePaths();
    request.output = output;
    if (Run(request) != TBuildResult::Completed) return;
    Upload(output);
}

void TBuildCommands::Upload(const QString& pdf) {
    const TSecuritySet& application = settings_.application();
    // The upload window is a local modal dialog. Its callback opens the settings on one tab and,
    // if they are accepted, reconnects the window with the changed account and FTP path.
    TfrmFTPTransport upload(
        AccountFromSettings(application), application.FTPPath, {pdf},
        QStringLiteral("upLoad ") + QFileInfo(pdf).fileName(),
        [this](TfrmFTPTransport& window) {
            TfrmSetting dialog(settings_, &window);
            dialog.showTab(TfrmSetting::tabNameOfTag(9));
            // A rejected settings dialog leaves the window's connection as it was.
            if (dialogs_.execDialog(dialog) != QDialog::Accepted) return;
            const TSecuritySet& changed = settings_.application();
            window.setConnection(AccountFromSettings(changed), changed.FTPPath);
        },
        &window_);
    // The window's other commands and the settings wait for the upload.
    running_ = true;
    // upload_ points at this stack object, so it is cleared as soon as execDialog returns.
    // requestStop uses it only while the window is open.
    upload_ = &upload;
    emit buildStarted();
    dialogs_.execDialog(upload);
    upload_ = nullptr;
    running_ = false;
    emit buildFinished();
}

void TBuildCommands::BuildMultiPdf() {
    window_.setListTab(false);
    TJobListModel& list = window_.jobList();
    // The first item's base name feeds the dialog's example. An empty list gives an empty name.
    const QString firstBase =
        list.count() > 0 ? QFileInfo(list.item(0).filePath).completeBaseName() : QString();
    TfrmBuildmuti dialog(settings_.application(), dialogs_, firstBase, documentsFolder(), &window_);
    if (dialogs_.execDialog(dialog) != QDialog::Accepted) return;
    Request request;
    request.files = list.filePaths();
    // Each row's sourcePath, in the same order as files, is given to the job for {basename}.
    for (int row = 0; row < list.count(); ++row) request.names << list.item(row).sourcePath;
    // The job's output is derived from the dialog's folder and pattern by MultiOutputPattern.
    request.output = MultiOutputPattern(dialog.folder(), dialog.pattern());
    request.split = true;
    // A split build does not update lastOutput_.
    if (Run(request) != TBuildResult::Completed) return;
    if (dialogs_.askOkCancel(&window_, LanguageString(10), LanguageString(29),
                             TMessageIcon::Question)) {
        // The folder is trimmed here, just as the dialog trimmed it when checking that it exists.
        dialogs_.openUrl(QUrl::fromLocalFile(dialog.folder().trimmed()));
    }
}

// Called by the insert dialog while it is open. It builds the whole list into append.output,
// inserting into existingPdf with the given password and position.
bool TBuildCommands::RunAppend(const TAppendRequest& append) {
    Request request;
    request.files = window_.jobList().filePaths();
    request.output = append.output;
    request.creator.clear();
    request.existingPdf = append.existingPdf;
    request.password = append.password;
    request.insertPage = append.insertPage;
    request.insertPosition = append.insertPosition;
    return Run(request) == TBuildResult::Completed;
}

void TBuildCommands::BuildInsertPdf() {
    // With an empty job list, no dialog is shown.
    if (window_.jobList().count() == 0) return;
    TfrmAppendPdf dialog(
        settings_.conversion(), dialogs_,
        [this](const TAppendRequest& request) { return RunAppend(request); }, documentsFolder(),
        &window_);
    if (dialogs_.execDialog(dialog) != QDialog::Accepted) return;
    // Offered only after the dialog was accepted. It opens the path the dialog reports as its
    // output.
    if (dialogs_.askYesNo(&window_, Title(), LanguageString(69), TMessageIcon::Information, true)) {
        dialogs_.openUrl(QUrl::fromLocalFile(dialog.output()));
    }
}

}  // namespace picadex
