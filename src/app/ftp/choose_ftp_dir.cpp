/*
 * Runs the FTP folder chooser: a tree of visited folders, a list of the current folder's files and
 * a log, all filled from listings fetched on a worker thread. go posts a list request tagged with
 * an increasing number and marks the dialog busy; listed accepts only the reply with the latest
 * number, then updates current_, the path field and both views, and emits settled whether the
 * listing worked or not. The first showing loads the start path once the event loop turns, falling
 * back to the login folder when that fails. Closing, rejecting or destroying the dialog stops the
 * worker thread and waits for it.
 */
#include "app/ftp/choose_ftp_dir.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ftp/ftp_texts.h"
#include "app/ftp/ftp_worker.h"
#include "app/lang/form_localiser.h"
#include "ftp/remote_path.h"

namespace picadex {

namespace {

// Each tree item stores its full folder list under this role, so a click can go there without
// walking up its parents.
constexpr int kFoldersRole = Qt::UserRole + 1;
// A folder with more entries than this shows the first ones and says so.
constexpr size_t kMaxRows = 20000;

QPushButton* Button(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Enter in the path field goes to the typed folder and presses no button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TfrmChooseDir::TfrmChooseDir(const ftp::TFtpAccount& account, const QString& remotePath,
                             QWidget* parent)
    : QDialog(parent),
      account_(account),
      startPath_(remotePath),
      thread_(std::make_unique<TFtpThread>()) {
    setObjectName(QStringLiteral("frmChooseDir"));
    setWindowTitle(QStringLiteral("Choose FTP Path"));
    resize(640, 460);

    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("EdtFtpPath"));
    auto* pathLabel = new QLabel(QStringLiteral("Current &Dir:"), this);
    pathLabel->setObjectName(QStringLiteral("lblCurrentDir"));
    pathLabel->setBuddy(path_);
    root_ = Button("btnRoot", QStringLiteral("&Root"), this);
    up_ = Button("btnUp", QStringLiteral("&Up"), this);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TvFtp"));
    tree_->setHeaderHidden(true);
    files_ = new QTreeWidget(this);
    files_->setObjectName(QStringLiteral("lvFTP"));
    files_->setRootIsDecorated(false);
    files_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"),
                             QStringLiteral("Date Modified"), QStringLiteral("Kind")});
    files_->header()->setStretchLastSection(false);
    files_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("MemoLog"));
    log_->setReadOnly(true);
    log_->setMaximumBlockCount(2000);
    select_ = Button("btnSelete", QStringLiteral("&Select"), this);
    close_ = Button("btnClose", QStringLiteral("&Close"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(pathLabel);
    top->addWidget(path_, 1);
    top->addWidget(root_);
    top->addWidget(up_);
    auto* views = new QSplitter(Qt::Horizontal, this);
    views->addWidget(tree_);
    views->addWidget(files_);
    views->setStretchFactor(1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(select_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(views, 3);
    layout->addWidget(log_, 1);
    layout->addLayout(buttons);

    connect(root_, &QPushButton::clicked, this, [this] { go({}); });
    connect(up_, &QPushButton::clicked, this, [this] {
        // Drops the last folder, e.g. {"pub", "img"} goes to {"pub"}; at the root there is nothing
        // to go up to.
        if (!current_.isEmpty()) go(current_.mid(0, current_.size() - 1));
    });
    connect(path_, &QLineEdit::returnPressed, this, [this] { goTyped(path_->text()); });
    connect(tree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { go(item->data(0, kFoldersRole).toStringList()); });
    connect(select_, &QPushButton::clicked, this, &QDialog::accept);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(thread_->worker(), &TFtpWorker::listed, this, &TfrmChooseDir::listed);
    // Commands and replies show in the log (the client never puts the password there); the
    // library's own notes stay out.
    connect(thread_->worker(), &TFtpWorker::logLine, this, [this](const QString& line) {
        if (!line.startsWith(u'*')) log(line);
    });
    // Disabled until a listing puts the dialog below the root; setBusy keeps it that way at the
    // root.
    up_->setEnabled(false);
    path_->setText(ftp::ChooserPath({}));
    LocaliseWindow(this);
}

TfrmChooseDir::~TfrmChooseDir() {
    // Stops the worker before the thread object and the widgets are destroyed.
    thread_->stopAndWait();
}

QString TfrmChooseDir::chosenPath() const {
    return ftp::ChooserPath(current_);
}

QString TfrmChooseDir::logText() const {
    return log_->toPlainText();
}

void TfrmChooseDir::log(const QString& line) {
    log_->appendPlainText(line);
}

void TfrmChooseDir::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later showings keep the views as they are; only the first one loads.
    if (shown_) return;
    shown_ = true;
    // Deferred to the event loop so the dialog appears first and the listing starts after.
    QTimer::singleShot(0, this, [this] { goTyped(startPath_); });
}

void TfrmChooseDir::setBusy(bool busy) {
    busy_ = busy;
    // Close is left enabled while busy, so a slow listing can still be abandoned.
    for (QWidget* control : {static_cast<QWidget*>(root_), static_cast<QWidget*>(tree_),
                             static_cast<QWidget*>(path_), static_cast<QWidget*>(select_)}) {
        control->setEnabled(!busy);
    }
    // Up also needs a folder below the root, matching the empty check in its click handler.
    up_->setEnabled(!busy && !current_.isEmpty());
    setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
}

void TfrmChooseDir::go(const QStringList& folders) {
    // Clicks while a listing runs are dropped, not queued.
    if (busy_) return;
    setBusy(true);
    // Each request gets a new number; listed drops any reply whose number is not the latest.
    const int request = ++request_;
    // The account and folders are copied into the lambda, which runs on the worker thread.
    const ftp::TFtpAccount account = account_;
    TFtpWorker* worker = thread_->worker();
    thread_->post([worker, account, folders, request] { worker->list(account, folders, request); });
}

void TfrmChooseDir::goTyped(const QString& text) {
    const ftp::TRemotePath path = ftp::ParseRemotePath(text);
    if (!path.ok()) {
        log(QStringLiteral("Except Error: %1").arg(path.error));
        // The field goes back to the folder actually shown.
        path_->setText(ftp::ChooserPath(current_));
        // The views stay as they are; the first showing falls back to the login folder.
        if (tree_->topLevelItemCount() == 0) {
            go({});
        } else {
            emit settled();
        }
        return;
    }
    go(path.folders);
}

void TfrmChooseDir::listed(int request, const ftp::TFtpResult& result, const QStringList& folders,
                           const ftp::TListing& listing) {
    // A reply to an older request is ignored, e.g. with request_ at 4 a reply numbered 3 is
    // dropped.
    if (request != request_) return;
    if (!result.ok) {
        log(QStringLiteral("Except Error: %1").arg(result.message));
        // Cleared before the fallback because go returns at once while busy.
        setBusy(false);
        // A folder given at the start that cannot be entered leaves the login folder.
        if (tree_->topLevelItemCount() == 0 && !folders.isEmpty()) {
            go({});
            return;
        }
        emit settled();
        return;
    }
    // current_ changes only on success, so a failed step leaves the previous folder current.
    current_ = folders;
    log(QStringLiteral("Change dir to: %1").arg(ftp::ChooserPath(current_)));
    // Entries the listing refused are only named in the log, never shown in the views.
    for (const QString& refused : listing.refused) log(QStringLiteral("Left out: %1").arg(refused));
    path_->setText(ftp::ChooserPath(current_));
    fillViews(listing);
    setBusy(false);
    emit settled();
}

QTreeWidgetItem* TfrmChooseDir::node(const QStringList& folders) {
    // The ROOT item is made on first use and stands for the empty folder list.
    if (tree_->topLevelItemCount() == 0) {
        auto* root = new QTreeWidgetItem(tree_, {QStringLiteral("ROOT")});
        root->setData(0, kFoldersRole, QStringList());
    }
    QTreeWidgetItem* item = tree_->topLevelItem(0);
    QStringList path;
    for (const QString& name : folders) {
        path << name;
        QTreeWidgetItem* child = nullptr;
        // Children are matched by exact text; a missing one is created with the folder list up to
        // this name, so visiting a deep path builds all its ancestors.
        for (int i = 0; i < item->childCount() && !child; ++i) {
            if (item->child(i)->text(0) == name) child = item->child(i);
        }
        if (!child) {
            child = new QTreeWidgetItem(item, {name});
            child->setData(0, kFoldersRole, path);
        }
        item = child;
    }
    return item;
}

void TfrmChooseDir::fillViews(const ftp::TListing& listing) {
    files_->clear();
    QTreeWidgetItem* here = node(current_);
    // The folder's children are the listing's folders now; ones that went away go.
    QStringList present;
    size_t shown = 0;
    for (const ftp::TListingEntry& entry : listing.entries) {
        // Folders count toward the limit too, so past kMaxRows entries some folders may be missing
        // from the tree.
        if (++shown > kMaxRows) {
            log(QStringLiteral("Only the first %1 entries are shown.").arg(kMaxRows));
            break;
        }
        if (entry.kind == ftp::TEntryKind::Folder) {
            // Creates the child node if missing; folders never appear in the file list.
            node(current_ + QStringList{entry.name});
            present << entry.name;
            continue;
        }
        auto* row = new QTreeWidgetItem(files_);
        row->setText(0, entry.name);
        row->setText(1, SizeText(entry.size));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setText(2, entry.modified.isValid()
                            ? QLocale().toString(entry.modified, QLocale::ShortFormat)
                            : QString());
        row->setText(3, entry.kind == ftp::TEntryKind::Link ? QStringLiteral("Link")
                                                            : QStringLiteral("File"));
    }
    // Walks backwards so takeChild does not shift the indexes still to be visited; each removed
    // node is deleted along with its subtree.
    for (int i = here->childCount() - 1; i >= 0; --i) {
        if (!present.contains(here->child(i)->text(0))) delete here->takeChild(i);
    }
    here->sortChildren(0, Qt::AscendingOrder);
    tree_->expandAll();
    // Selects the current folder's node; this emits no itemClicked, so it starts no new listing.
    tree_->setCurrentItem(here);
    // Column 0 stretches, so only the other columns are fitted to their text.
    for (int column = 1; column < files_->columnCount(); ++column)
        files_->resizeColumnToContents(column);
}

void TfrmChooseDir::closeEvent(QCloseEvent* event) {
    // The window's own close lands here, while the Close button and Escape go through reject; both
    // stop the worker first.
    thread_->stopAndWait();
    QDialog::closeEvent(event);
}

void TfrmChooseDir::reject() {
    thread_->stopAndWait();
    QDialog::reject();
}

}  // namespace picadex
