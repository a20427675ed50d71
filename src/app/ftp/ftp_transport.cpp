/*
 * The upload dialog builds its widgets, then on its first show waits on a single-shot timer before
 * start posts one upload to the worker thread. The worker's queued signals (fileStarted, progress,
 * fileSent, uploadFinished) drive the task log, the progress bar and the tip text. The Stop button
 * acts by state_: while Running it stops, when Stopped it retries, when Done it closes with
 * accept. busy_ is set when a run is posted and cleared in finished, and it blocks settings
 * changes and retries; closing and rejecting stop and wait for the worker first.
 */
#include "app/ftp/ftp_transport.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/ftp/ftp_texts.h"
#include "app/ftp/ftp_worker.h"
#include "app/lang/form_localiser.h"
#include "app/lang/language.h"
#include "ftp/remote_path.h"

namespace picadex {

namespace {

// Both log panes are read-only, so only the window appends lines to them.
QPlainTextEdit* Memo(const char* name, QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    return memo;
}

}  // namespace

TfrmFTPTransport::TfrmFTPTransport(const ftp::TFtpAccount& account, const QString& remotePath,
                                   const QStringList& files, const QString& title,
                                   std::function<void(TfrmFTPTransport&)> settingsAction,
                                   QWidget* parent)
    : QDialog(parent),
      account_(account),
      remotePath_(remotePath),
      files_(files),
      settingsAction_(std::move(settingsAction)),
      thread_(std::make_unique<TFtpThread>()) {
    setObjectName(QStringLiteral("frmFTPTransport"));
    setWindowTitle(QStringLiteral("FTP Transport"));
    resize(520, 360);

    tip_ = new QLabel(title, this);
    tip_->setObjectName(QStringLiteral("Lbtip"));
    tip_->setWordWrap(true);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    task_ = Memo("MemoTask", this);
    error_ = Memo("MemoError", this);
    pages_->addTab(task_, QStringLiteral("Task"));
    pages_->addTab(error_, QStringLiteral("Error"));
    settings_ = new QPushButton(QStringLiteral("&Settings..."), this);
    settings_->setObjectName(QStringLiteral("btnSettings"));
    stop_ = new QPushButton(this);
    stop_->setObjectName(QStringLiteral("btnStop"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(settings_);
    buttons->addStretch();
    buttons->addWidget(stop_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tip_);
    layout->addWidget(bar_);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    // The worker lives on its own thread, so these connections with this window as context are
    // queued and each lambda runs on the window's thread.
    TFtpWorker* worker = thread_->worker();
    connect(worker, &TFtpWorker::fileStarted, this, [this](int number, const QString& name) {
        fileNumber_ = number;
        // The worker numbers files from 1, hence the minus one; value() returns an empty path for
        // an out-of-range number, which gives a size of 0 and leaves the bar still in the progress
        // handler.
        fileSize_ = QFileInfo(files_.value(number - 1)).size();
        current_ = 0;
        bar_->setValue(0);
        // The task line shows the full target, e.g. "/up" and "a.jpg" give "/up/a.jpg"; a path
        // already ending in a slash is not doubled.
        QString target = remotePath_;
        if (!target.endsWith(u'/')) target += u'/';
        addTask(LanguageText(301, {name, target + name}));
    });
    connect(worker, &TFtpWorker::progress, this, [this](qint64 done, qint64) {
        current_ = done;
        QString text = LanguageText(304, {SizeText(done), SizeText(fileSize_)});
        // Everything is on its way; the file counts as sent only once the server confirms it.
        if (fileSize_ > 0 && done >= fileSize_) text += QStringLiteral(" (waiting for the server)");
        tip_->setText(text);
        // The size check avoids dividing by zero; 512000 of 1024000 bytes shows 50, and qMin holds
        // the bar at 100 if the count overshoots.
        if (fileSize_ > 0)
            bar_->setValue(static_cast<int>(qMin<qint64>(100, done * 100 / fileSize_)));
    });
    connect(worker, &TFtpWorker::fileSent, this, [this](int, qint64 size) {
        // total_ sums the local sizes the worker reports per completed file; it feeds the summary
        // in finished.
        total_ += size;
        current_ = 0;
        bar_->setValue(100);
        addTask(LanguageText(303, {SizeText(size)}));
    });
    connect(worker, &TFtpWorker::uploadFinished, this, &TfrmFTPTransport::finished);
    connect(stop_, &QPushButton::clicked, this, &TfrmFTPTransport::stopClicked);
    connect(settings_, &QPushButton::clicked, this, [this] {
        // Ignored while a run is busy; a setConnection made here only takes effect at the next
        // start, which copies account_ afresh.
        if (!busy_ && settingsAction_) settingsAction_(*this);
    });
    // The first connection starts 400 ms after the window is shown, unless setStartDelay changed
    // the interval.
    startTimer_.setSingleShot(true);
    startTimer_.setInterval(400);
    connect(&startTimer_, &QTimer::timeout, this, &TfrmFTPTransport::start);
    // Running from the outset so the button offers stopping while the start timer is still
    // pending.
    setState(TButtonState::Running);
    LocaliseWindow(this);
}

TfrmFTPTransport::~TfrmFTPTransport() {
    // The worker reports to this window: it ends before the window does.
    thread_->stopAndWait();
}

void TfrmFTPTransport::setConnection(const ftp::TFtpAccount& account, const QString& remotePath) {
    account_ = account;
    remotePath_ = remotePath;
}

QString TfrmFTPTransport::taskText() const {
    return task_->toPlainText();
}

QString TfrmFTPTransport::errorText() const {
    return error_->toPlainText();
}

QString TfrmFTPTransport::messageText() const {
    return tip_->text();
}

void TfrmFTPTransport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // started_ limits the delayed start to the first show; hiding and showing the window again
    // does not start another run.
    if (!started_) {
        started_ = true;
        startTimer_.start();
    }
}

void TfrmFTPTransport::addTask(const QString& line) {
    task_->appendPlainText(line);
}

void TfrmFTPTransport::addError(const QString& line) {
    error_->appendPlainText(line);
}

void TfrmFTPTransport::setState(TButtonState state) {
    state_ = state;
    // The label comes from the enum value: Done gives text 307, Running 308, Stopped 309.
    stop_->setText(LanguageString(307 + static_cast<int>(state)));
}

void TfrmFTPTransport::setBusy(bool busy) {
    busy_ = busy;
    // The connection does not change under a running transfer.
    settings_->setEnabled(!busy);
    setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
}

void TfrmFTPTransport::start() {
    setState(TButtonState::Running);
    pages_->setCurrentWidget(task_);
    addTask(LanguageText(300, {account_.host, account_.user}));
    // A path that cannot be parsed is reported without touching the worker; busy_ stays false and
    // runFinished still ends the run.
    const ftp::TRemotePath path = ftp::ParseRemotePath(remotePath_);
    if (!path.ok()) {
        pages_->setCurrentWidget(error_);
        addError(LanguageText(310, {path.error}));
        setState(TButtonState::Stopped);
        emit runFinished();
        return;
    }
    fileNumber_ = 1;
    setBusy(true);
    // The lambda runs on the worker's thread, so it captures copies rather than members that
    // setConnection or a retry may change meanwhile.
    const ftp::TFtpAccount account = account_;
    const QStringList files = files_;
    TFtpWorker* worker = thread_->worker();
    // post clears the stop flag before queueing, so a stop requested for an earlier run does not
    // cancel this one.
    thread_->post([worker, account, folders = path.folders, files] {
        worker->upload(account, folders, files);
    });
}

void TfrmFTPTransport::finished(const ftp::TFtpResult& result, bool connecting) {
    setBusy(false);
    if (result.ok) {
        tip_->setText(LanguageText(302, {SizeText(total_)}));
        setState(TButtonState::Done);
    } else {
        // A stop the user asked for gets no error line; `connecting` picks text 310 for a failure
        // before any file was sent and 311 for one during the transfer.
        if (!result.stopped) {
            pages_->setCurrentWidget(error_);
            addError(LanguageText(connecting ? 310 : 311, {result.message}));
        }
        // A partial file is reported whether the run failed or was stopped.
        if (!result.leftOnServer.isEmpty()) {
            addError(QStringLiteral("The incomplete file \"%1\" was left on the server.")
                         .arg(result.leftOnServer));
        }
        setState(TButtonState::Stopped);
    }
    // Emitted on every outcome, which also re-enables a Stop button disabled by a pending stop.
    emit runFinished();
}

void TfrmFTPTransport::stopClicked() {
    switch (state_) {
        case TButtonState::Done:
            accept();
            break;
        case TButtonState::Running:
            // Cancels a start still pending on the timer; with no run posted yet, only the state
            // changes to Stopped.
            startTimer_.stop();
            if (busy_) {
                thread_->requestStop();
                addTask(LanguageString(306));
                // The worker reports the stop; until then nothing else can start.
                stop_->setEnabled(false);
                // SingleShotConnection drops itself after the first runFinished, so each requested
                // stop re-enables the button exactly once.
                connect(
                    this, &TfrmFTPTransport::runFinished, stop_,
                    [this] { stop_->setEnabled(true); }, Qt::SingleShotConnection);
            }
            setState(TButtonState::Stopped);
            break;
        case TButtonState::Stopped:
            if (!busy_) {
                // A retry resends every file, so the sent total starts again from zero.
                total_ = 0;
                start();
            }
            break;
    }
}

void TfrmFTPTransport::closeEvent(QCloseEvent* event) {
    // Closing during a transfer stops it and waits for the worker, which still reports here.
    startTimer_.stop();
    if (busy_) thread_->stopAndWait();
    QDialog::closeEvent(event);
}

void TfrmFTPTransport::reject() {
    // Escape and the Cancel path reach reject without a closeEvent, so the same stop-and-wait
    // happens here too.
    startTimer_.stop();
    if (busy_) thread_->stopAndWait();
    QDialog::reject();
}

}  // namespace picadex
