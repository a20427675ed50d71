// The upload window: sends finished files to the FTP server with progress, stop and retry.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "ftp/ftp_account.h"
#include "ftp/ftp_client.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace picadex {

class TFtpThread;

class TfrmFTPTransport : public QDialog {
    Q_OBJECT

  public:
    enum class TButtonState { Done = 0, Running = 1, Stopped = 2 };

    // `settingsAction` is what "Settings..." does; it may call setConnection.
    TfrmFTPTransport(const ftp::TFtpAccount& account, const QString& remotePath,
                     const QStringList& files, const QString& title,
                     std::function<void(TfrmFTPTransport&)> settingsAction,
                     QWidget* parent = nullptr);
    ~TfrmFTPTransport() override;

    // New connection parameters for the next retry.
    void setConnection(const ftp::TFtpAccount& account, const QString& remotePath);

    TButtonState buttonState() const { return state_; }
    // True while the worker is sending or stopping.
    bool busy() const { return busy_; }
    QString taskText() const;
    QString errorText() const;
    QString messageText() const;
    // What a test may press.
    QPushButton* stopButton() const { return stop_; }
    QPushButton* settingsButton() const { return settings_; }
    QTabWidget* pages() const { return pages_; }
    // The delay before the first connection (400 ms as the window shows).
    void setStartDelay(int ms) { startTimer_.setInterval(ms); }

  signals:
    // The worker has reported the end of a run: sent, failed or stopped.
    void runFinished();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void start();
    void stopClicked();
    void setState(TButtonState state);
    void setBusy(bool busy);
    void addTask(const QString& line);
    void addError(const QString& line);
    void finished(const ftp::TFtpResult& result, bool connecting);

    ftp::TFtpAccount account_;
    QString remotePath_;
    QStringList files_;
    std::function<void(TfrmFTPTransport&)> settingsAction_;
    std::unique_ptr<TFtpThread> thread_;
    TButtonState state_ = TButtonState::Running;
    bool busy_ = false;
    bool started_ = false;
    int fileNumber_ = 1;
    qint64 fileSize_ = 0;
    qint64 total_ = 0;    // bytes of the files sent completely
    qint64 current_ = 0;  // bytes of the current file so far
    QTimer startTimer_;

    QLabel* tip_;
    QProgressBar* bar_;
    QTabWidget* pages_;
    QPlainTextEdit* task_;
    QPlainTextEdit* error_;
    QPushButton* settings_;
    QPushButton* stop_;
};

}  // namespace picadex
