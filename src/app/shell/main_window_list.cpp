// The job-list commands of the main window: adding, importing, exporting, removing, renaming.
#include "app/joblist/file_rules.h"
#include "app/joblist/job_list_model.h"
#include "app/joblist/list_files.h"
#include "app/joblist/thumbnail_loader.h"
#include "app/joblist/tiff_pages.h"
#include "app/lang/language.h"
#include "app/shell/app_folders.h"
#include "app/shell/dialog_service.h"
#include "app/shell/image_file_types.h"
#include "app/shell/main_window.h"
#include "app/shell/preview_view.h"
#include "app/shell/progress_window.h"
#include "app/shell/scan_state.h"
#include "imaging/file_names.h"
#include "imaging/regular_file.h"
#include "settings/settings_session.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace picadex {

namespace {

// The one filter the list import and export dialogs use, so a list is read back from the same kind
// of file it was written to.
const QString kTextFilter = QStringLiteral("Text File (*.txt)");

// The caption of this file's message boxes, built from the product title.
QString Title() {
    return QString::fromLatin1(kApplicationTitle);
}

}  // namespace

QItemSelectionModel* TfrmMain::selection() const {
    return selection_;
}

// -1 stands for "no current item", which the callers below check before using the row.
int TfrmMain::currentRow() const {
    const QModelIndex current = selection_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// selectedIndexes() yields one index per selected cell, so a row selected across all columns
// appears once per column; sorting and unique() leave each row once, in ascending order, which
// actInverseSelectExecute's binary_search depends on.
QList<int> TfrmMain::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : selection_->selectedIndexes()) {
        rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Rows outside the list are ignored. ClearAndSelect with Rows selects the whole row alone, while
// NoUpdate moves only the current index and leaves the selection as it is; both views are scrolled
// so the item shows whichever tab is open.
void TfrmMain::setCurrentRow(int row, bool select) {
    if (row < 0 || row >= model_->count()) {
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    selection_->setCurrentIndex(
        index, select ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                      : QItemSelectionModel::NoUpdate);
    thumbView_->scrollTo(index);
    listView_->scrollTo(index);
}

// Each row is selected from its first to its last column so the selection covers whole rows; rows
// out of range are skipped, and an empty list clears the selection.
void TfrmMain::selectRows(const QList<int>& rows) {
    QItemSelection whole;
    for (const int row : rows) {
        if (row >= 0 && row < model_->count()) {
            whole.select(model_->index(row, 0), model_->index(row, TJobListModel::ColumnCount - 1));
        }
    }
    selection_->select(whole, QItemSelectionModel::ClearAndSelect);
}

// Keeps the window consistent after the list changed: an empty list empties the preview, otherwise
// there is a current row (row 0 when there was none) before the preview loads it. With nothing
// selected that row is also selected; with a selection but no current row, row 0 becomes current
// and the selection is kept.
void TfrmMain::ensureCurrent() {
    if (model_->count() == 0) {
        preview_->clearImage();
        zoomLabel_->clear();
        previewFile_.clear();
        return;
    }
    int row = currentRow();
    if (row < 0) {
        row = 0;
    }
    if (selectedRows().isEmpty()) {
        setCurrentRow(row, true);
    } else if (currentRow() < 0) {
        setCurrentRow(row, false);
    }
    loadPreview();
}

// A local event loop runs while the worker splits, so the window keeps repainting and handling
// input; split_ being set for that time makes addFiles refuse new files and lets updateActions see
// that a split is running.
TTiffSplit TfrmMain::splitTiffOffThread(const QString& path) {
    auto state = std::make_shared<TScanState>();
    state->started.start();
    split_ = state;
    const QString work = folders_.workFolder();
    const QString name = QFileInfo(path).fileName();
    QFutureWatcher<TTiffSplit> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcher<TTiffSplit>::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(100);
    // Checked every 100 ms; the window appears only after a second, once a page has been reported
    // and no stop was asked for.
    connect(&tick, &QTimer::timeout, this, [this, state] {
        // Short splits finish without a window flashing up.
        if (state->elapsedMs() >= 1000 && !state->current().isEmpty() && !state->stop) {
            if (!progress_->isVisible()) {
                progress_->start(LanguageString(16));
            }
            progress_->setText(state->current());
        }
    });
    // The connection is kept so that it can be cut when this split ends; otherwise a later "&Stop"
    // would still set this finished split's flag.
    const QMetaObject::Connection stop = connect(progress_, &TfrmAddDirProgressing::stopClicked,
                                                 this, [state] { state->stop = true; });
    // The worker gets its own copies of the path, work folder and name, and shares only the state.
    // Its callback reports, for example, "scan.tif: 3 / 10" for page index 2 of 10, and returns
    // false once stop is set, which ends the split after that page.
    watcher.setFuture(QtConcurrent::run([state, path, work, name] {
        return SplitTiffPages(path, work, [&state, &name](int index, int count) {
            state->setCurrent(QStringLiteral("%1: %2 / %3").arg(name).arg(index + 1).arg(count));
            return !state->stop.load();
        });
    }));
    tick.start();
    updateActions();
    // The loop is entered only while the split is still running, so a split that already ended
    // returns at once.
    if (!watcher.isFinished()) {
        loop.exec();
    }
    // split_ is cleared before updateActions so the commands see that no split is running any
    // more.
    tick.stop();
    disconnect(stop);
    split_.reset();
    progress_->hide();
    updateActions();
    return watcher.result();
}

// During a split any new files are dropped at once. A stop in a TIFF split or a close that came
// during one ends the loop, but the items gathered until then are still inserted.
void TfrmMain::addFiles(const QStringList& paths, int row) {
    if (split_) {
        return;  // one add at a time: a drop during a split waits for no one
    }
    std::vector<TJobItem> items;
    QStringList problems;
    bool stopped = false;
    for (const QString& path : paths) {
        if (stopped || closeAfterSplit_) {
            break;
        }
        const QFileInfo info(path);
        if (path.trimmed().isEmpty() || !imaging::IsRegularFile(path)) {
            continue;  // vanished between choosing and adding, or no regular file
        }
        if (IsVideoFile(path)) {
            dialogs_.showMessage(this, LanguageString(19), LanguageText(58, {path}),
                                 TMessageIcon::Warning);
            continue;
        }
        // A refused TIFF adds nothing; one with pages, or one stopped part way, adds the pages it
        // got; one that yields no pages and was neither stopped nor refused falls through and is
        // added as a single item.
        if (IsTiffFile(path)) {
            const TTiffSplit split = splitTiffOffThread(path);
            if (!split.error.isEmpty()) {
                problems.append(split.error);
            }
            stopped = split.stopped;
            if (split.refused) {
                continue;
            }
            if (!split.pages.isEmpty() || split.stopped) {
                for (const QString& page : split.pages) {
                    items.push_back(TJobItem::fromPath(page));
                }
                continue;
            }
        }
        items.push_back(TJobItem::fromPath(info.absoluteFilePath()));
    }
    // -1 or a row past the end appends: with 5 items, row 9 becomes 5.
    if (row < 0 || row > model_->count()) {
        row = model_->count();
    }
    model_->insertItems(row, items);
    ensureCurrent();
    showAddedCount();
    if (!problems.isEmpty()) {
        dialogs_.showMessage(this, Title(),
                             QStringLiteral("Some pages could not be taken from their file:\n") +
                                 problems.join(QLatin1Char('\n')),
                             TMessageIcon::Warning);
    }
}

// Non-image files are only reported, never added: one file gets its own message, several are named
// together in one.
QStringList TfrmMain::takeImageFiles(const QStringList& paths) {
    // Video files pass on to addFiles, which refuses them with their own message.
    QStringList images;
    QStringList others;
    for (const QString& path : paths) {
        if (IsAddableImageFile(path) || IsVideoFile(path)) {
            images.append(path);
        } else {
            others.append(QDir::toNativeSeparators(path));
        }
    }
    if (others.size() == 1) {
        dialogs_.showMessage(this, Title(), NotAnImageMessage(others.constFirst()),
                             TMessageIcon::Warning);
    } else if (!others.isEmpty()) {
        dialogs_.showMessage(this, Title(),
                             QStringLiteral("These files are not images this program can add:\n") +
                                 others.join(QLatin1Char('\n')),
                             TMessageIcon::Warning);
    }
    return images;
}

// Adds only lines naming files that still exist as regular files, appended without the TIFF
// splitting and messages of addFiles.
void TfrmMain::appendExisting(const QStringList& lines) {
    std::vector<TJobItem> items;
    for (const QString& line : lines) {
        if (imaging::IsRegularFile(line)) {
            items.push_back(TJobItem::fromPath(line));
        }
    }
    model_->appendItems(items);
    ensureCurrent();
}

// The dialog opens in the folder last used for adding images, or in the documents folder when none
// is stored; the first chosen file's folder is stored for next time.
void TfrmMain::actAddImageExecute() {
    const QString start = settings_.application().hloadpdfpath.trimmed().isEmpty()
                              ? documentsFolder()
                              : settings_.application().hloadpdfpath;
    const QStringList files =
        dialogs_.chooseOpenFiles(this, QStringLiteral("Open"), start, OpenImageFilter());
    if (files.isEmpty()) {
        return;
    }
    settings_.application().hloadpdfpath = QFileInfo(files.constFirst()).absolutePath();
    addFiles(takeImageFiles(files));
}

void TfrmMain::actInsertImageExecute() {
    const QString start = settings_.application().hloadpdfpath.trimmed().isEmpty()
                              ? documentsFolder()
                              : settings_.application().hloadpdfpath;
    const QStringList files =
        dialogs_.chooseOpenFiles(this, QStringLiteral("Open"), start, OpenImageFilter());
    if (files.isEmpty()) {
        return;
    }
    // Stores the folder of the last chosen file for the next dialog.
    settings_.application().hloadpdfpath = QFileInfo(files.constLast()).absolutePath();
    // With no current image the files go to the end, as every other command puts them.
    int row = currentRow() >= 0 ? currentRow() : model_->count();
    for (const QString& file : takeImageFiles(files)) {
        const int before = model_->count();
        addFiles({file}, row);
        row += model_->count() - before;  // the dialog's order is kept
    }
}

// Paths that no longer exist are left out silently before the image check.
void TfrmMain::dropFiles(const QStringList& paths) {
    QStringList existing;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path)) {
            existing.append(path);
        }
    }
    const QStringList accepted = takeImageFiles(existing);
    if (!accepted.isEmpty()) {
        addFiles(accepted);
    }
}

// Any drag carrying URLs is accepted; those that are not local files are dropped in dropEvent.
void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

// Only local files are taken; other URLs are ignored without a message.
void TfrmMain::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            paths.append(imaging::LocalFileOfUrl(url));
        }
    }
    event->acceptProposedAction();
    dropFiles(paths);
}

// One scan at a time: scan_ is set while a scan runs and cleared in directoryScanFinished. The
// watcher is made once and reused, so its finished signal is connected only once.
void TfrmMain::actAddDirExecute() {
    if (directoryScanRunning()) {
        return;
    }
    const std::optional<TDirectoryChoice> choice = dialogs_.chooseDirectory(this, lastDirectory_);
    if (!choice || choice->folder.isEmpty()) {
        return;
    }
    lastDirectory_ = *choice;
    scan_ = std::make_shared<TScanState>();
    scan_->started.start();
    auto state = scan_;
    const TDirectoryChoice options = *choice;
    if (!scanWatcher_) {
        scanWatcher_ = new QFutureWatcher<QStringList>(this);
        connect(scanWatcher_, &QFutureWatcher<QStringList>::finished, this,
                &TfrmMain::directoryScanFinished);
    }
    // The worker gets a copy of the choice; its callback reports each path it reaches and returns
    // false once stop is set, which ends the scan.
    scanWatcher_->setFuture(QtConcurrent::run([state, options] {
        return ScanDirectory(options, [&state](const QString& path) {
            state->setCurrent(path);
            return !state->stop.load();
        });
    }));
    scanProgressTimer_.start();
    updateActions();
}

// Does nothing once the window is closing or when no scan is recorded. scan_ is cleared before
// addFiles, so the scan already counts as over while the found files are added.
void TfrmMain::directoryScanFinished() {
    scanProgressTimer_.stop();
    if (!scan_ || closing_) {
        return;
    }
    const QStringList files = scanWatcher_->result();
    progress_->setText(LanguageString(17));
    scan_.reset();
    addFiles(files);
    progress_->hide();
    updateActions();
}

bool TfrmMain::directoryScanRunning() const {
    return scan_ != nullptr;
}

// waitForFinished blocks until the worker ends; processEvents then runs in 50 ms slices until the
// queued finished signal has run directoryScanFinished, which clears scan_ after adding the files.
void TfrmMain::waitForDirectoryScan() {
    if (scanWatcher_) {
        scanWatcher_->waitForFinished();
    }
    // The finished signal is queued; let it arrive.
    while (scan_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// When the file cannot be read its error is shown and the list stays as it was; only a successful
// read clears the list before adding.
void TfrmMain::actImportListExecute() {
    const QString file =
        dialogs_.chooseOpenFile(this, QStringLiteral("Open"), documentsFolder(), kTextFilter);
    if (file.isEmpty()) {
        return;
    }
    QString error;
    const std::optional<QStringList> lines = ReadListFile(file, &error);
    if (!lines) {
        dialogs_.showMessage(this, Title(), error, TMessageIcon::Warning);
        return;
    }
    model_->clear();
    // Status panel 1 shows the import's message while the lines are added and is cleared
    // afterwards.
    statusPanels_[1]->setText(QStringLiteral(" ") + LanguageString(59));
    // The same road as every other way in: multi-page TIFF files become a page an item.
    addFiles(*lines);
    statusPanels_[1]->clear();
    updateStatusPanels();
}

// The list's paths are taken before the dialog opens.
void TfrmMain::actExportListExecute() {
    QStringList paths = model_->filePaths();
    const QString file = dialogs_.chooseSaveFile(this, QStringLiteral("Save As"), documentsFolder(),
                                                 kTextFilter, QStringLiteral("txt"));
    if (file.isEmpty()) {
        return;
    }
    // Images that live only in the work folder (edited copies, TIFF pages) travel with the list,
    // into a folder named after the list file.
    const QFileInfo listInfo(file);
    // For a list saved as "D:/jobs/a.txt" the copies go to "D:/jobs/a".
    const QString copyFolder = listInfo.dir().filePath(listInfo.completeBaseName());
    const QString work = QDir(folders_.workFolder()).absolutePath();
    QStringList failures;
    for (QString& path : paths) {
        if (work.isEmpty() || QFileInfo(path).absolutePath() != work) {
            continue;
        }
        // mkpath also succeeds when the folder exists, so it is called for each work-folder file;
        // when it fails, the original path stays in the list.
        if (!QDir().mkpath(copyFolder)) {
            failures.append(path);
            continue;
        }
        const QString copy = QDir(copyFolder).filePath(QFileInfo(path).fileName());
        // QFile::copy does not overwrite, so an older copy of the same name is removed first.
        if (QFileInfo::exists(copy)) {
            QFile::remove(copy);
        }
        // The list then records the copy; a failed copy keeps the work-folder path and is reported
        // after the list has been written.
        if (QFile::copy(path, copy)) {
            path = copy;
        } else {
            failures.append(path);
        }
    }
    QString error;
    if (!WriteListFile(file, paths, &error)) {
        dialogs_.showMessage(this, Title(), error, TMessageIcon::Warning);
        return;
    }
    if (!failures.isEmpty()) {
        dialogs_.showMessage(this, Title(),
                             QStringLiteral("These images could not be copied beside the list:\n") +
                                 failures.join(QLatin1Char('\n')),
                             TMessageIcon::Warning);
    }
}

// Removes the selected rows, or the current row when none is selected, after confirmation. When no
// selection is left, the row where the first removed one stood is selected, limited to the last
// row: removing rows 3 and 4 from 5 items selects row 2.
void TfrmMain::actRemoveExecute() {
    if (model_->count() == 0) {
        dialogs_.showMessage(this, LanguageString(10), LanguageString(9),
                             TMessageIcon::Information);
        return;
    }
    if (!dialogs_.askYesNo(this, Title(), LanguageString(75), TMessageIcon::Warning, false)) {
        return;
    }
    QList<int> rows = selectedRows();
    if (rows.isEmpty() && currentRow() >= 0) {
        rows.append(currentRow());
    }
    const int first = rows.isEmpty() ? 0 : rows.constFirst();
    model_->removeRowList(rows);
    if (model_->count() > 0 && selectedRows().isEmpty()) {
        setCurrentRow(qMin(first, model_->count() - 1), true);
    }
    ensureCurrent();
}

// The recovery list file is deleted too, so the emptied list is not offered again at the next
// start.
void TfrmMain::actClearExecute() {
    if (model_->count() == 0) {
        dialogs_.showMessage(this, LanguageString(10), LanguageString(9),
                             TMessageIcon::Information);
        return;
    }
    if (!dialogs_.askYesNo(this, LanguageString(12), LanguageString(11), TMessageIcon::Warning,
                           true)) {
        return;
    }
    model_->clear();
    preview_->clearImage();
    zoomLabel_->clear();
    previewFile_.clear();
    QFile::remove(folders_.recoveryListPath());
    updateStatusPanels();
}

void TfrmMain::actSelectAllExecute() {
    QList<int> rows;
    for (int row = 0; row < model_->count(); ++row) {
        rows.append(row);
    }
    selectRows(rows);
}

// The binary search relies on selectedRows returning its rows sorted.
void TfrmMain::actInverseSelectExecute() {
    const QList<int> selected = selectedRows();
    QList<int> rows;
    for (int row = 0; row < model_->count(); ++row) {
        if (!std::binary_search(selected.begin(), selected.end(), row)) {
            rows.append(row);
        }
    }
    selectRows(rows);
}

// Only the base name is asked for; the old extension is kept. A name that sanitising empties, or
// one that gives the same path, changes nothing.
void TfrmMain::actRenameExecute() {
    const int row = currentRow();
    if (row < 0 || row >= model_->count()) {
        return;
    }
    const QString oldPath = model_->item(row).filePath;
    const QFileInfo oldInfo(oldPath);
    const std::optional<QString> answer = dialogs_.askText(
        this, Title(), QStringLiteral("Input new name:"), oldInfo.completeBaseName());
    if (!answer) {
        return;
    }
    const QString name = SanitiseFileName(*answer);
    if (name.isEmpty()) {
        return;
    }
    const QString newPath = oldInfo.dir().filePath(name + FileExtension(oldPath));
    if (newPath == oldPath) {
        return;
    }
    // The name is refused when it is already taken on disk or by another item in the list.
    bool taken = QFileInfo::exists(newPath);  // never replace a file on disk
    for (int other = 0; other < model_->count() && !taken; ++other) {
        taken = other != row && model_->item(other).filePath == newPath;
    }
    if (taken) {
        dialogs_.showMessage(this, Title(), QStringLiteral("File exists %1.").arg(newPath),
                             TMessageIcon::Information);
        return;
    }
    QFile file(oldPath);
    if (!file.rename(newPath)) {
        dialogs_.showMessage(
            this, Title(),
            QStringLiteral("\"%1\" could not be renamed: %2").arg(oldPath, file.errorString()),
            TMessageIcon::Warning);
        return;
    }
    // The thumbnail stored for the old path is dropped, and the preview keeps following the file
    // under its new name.
    loader_->forget(oldPath);
    model_->setItem(row, TJobItem::fromPath(newPath));
    if (previewFile_ == oldPath) {
        previewFile_ = newPath;
    }
    updateStatusPanels();
}

// Opens each selected file, or the current one when none is selected, in the program the system
// assigns to it; each failure is shown in the status bar for 5 seconds.
void TfrmMain::actOpenFileExecute() {
    QList<int> rows = selectedRows();
    if (rows.isEmpty() && currentRow() >= 0) {
        rows.append(currentRow());
    }
    for (const int row : rows) {
        const QString path = model_->item(row).filePath;
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
            statusBar()->showMessage(QStringLiteral("No program opens \"%1\".").arg(path), 5000);
        }
    }
}

// With no current row this goes to the last item; at row 0 it stays there.
void TfrmMain::actPriorExecute() {
    if (model_->count() == 0) {
        return;
    }
    const int row = currentRow();
    setCurrentRow(row < 0 ? model_->count() - 1 : qMax(0, row - 1), true);
}

// With no current row this goes to the first item; at the last row it stays there.
void TfrmMain::actNextExecute() {
    if (model_->count() == 0) {
        return;
    }
    const int row = currentRow();
    setCurrentRow(row < 0 ? 0 : qMin(model_->count() - 1, row + 1), true);
}

}  // namespace picadex
