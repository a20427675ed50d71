// The build commands of the main window: what each asks, builds and delivers (opening the
// result, e-mail, the upload).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace picadex {

class IDialogService;
class TAppFolders;
class TSettingsSession;
class TfrmFTPTransport;
class TfrmMain;
struct TAppendRequest;
enum class TBuildResult;

class TBuildCommands : public QObject {
    Q_OBJECT

  public:
    TBuildCommands(TfrmMain& window, TSettingsSession& settings, TAppFolders& folders,
                   IDialogService& dialogs);
    // Deletes the e-mail attachments written in this run.
    ~TBuildCommands() override;

    void BuildOnePdf();
    void BuildAndEmail();
    void BuildMultiPdf();
    void BuildInsertPdf();
    void BuildSelectedPdf();
    void BuildAndUpload();

    bool running() const { return running_; }
    // Asks the running build to stop at its next image (what "&Stop" does); an upload stops
    // and its window closes.
    void requestStop();
    // The last PDF written by the one-PDF, e-mail or selected build.
    QString lastOutput() const { return lastOutput_; }
    // Where the e-mail attachment is written: a private per-user folder (mode 0700). The
    // attachment (mode 0600) is deleted when the program closes; one left by a crash goes at
    // the next start.
    QString mailFolder() const;

    // The program that hands a message to the mail program.
    QString mailProgram = QStringLiteral("xdg-email");

  signals:
    void buildStarted();
    void buildFinished();

  private:
    struct Request;
    TBuildResult Run(const Request& request);
    bool RunAppend(const TAppendRequest& request);
    void OfferToOpen(const QString& output);
    void SendByMail(const QString& pdf);
    // Opens the upload window for `pdf` and returns when it is closed.
    void Upload(const QString& pdf);
    QString documentsFolder() const;

    TfrmMain& window_;
    TSettingsSession& settings_;
    TAppFolders& folders_;
    IDialogService& dialogs_;
    bool running_ = false;
    QString lastOutput_;
    QStringList mailed_;                  // attachments to delete at the end
    TfrmFTPTransport* upload_ = nullptr;  // the upload window while it is open
};

}  // namespace picadex
