/*
 * Finds the image folders of a directory batch, names each folder's PDF and converts them. Rows
 * live in TDirectoryBatch::folders. AddFolder and Refresh fill each row's images and output from
 * mode and customFolder. Check must run before Run: it makes the custom folder, rejects shared
 * outputs and probes writability, and it resets every row it reaches to Waiting. Run then builds
 * one TBuildPdfbyImages job per row through the caller's hooks.
 */
#include "convert/directory_batch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

#include "convert/build_pdf_by_images.h"

namespace picadex {
namespace {

// The job list's accepted extensions, looked up as "/*" + extension + "/".
constexpr auto kBatchExtensions =
    "/*.tif/*.tiff/*.gif/*.jpg/*.pcx/*.bmp/*.ico/*.cur/*.png/*.dcm/*.wmf/*.emf/*.tga/*.pxm/"
    "*.wbmp/*.jp2/*.j2k/*.dcx/*.crw/*.psd/*.iev/*.lyr/";

// Trims, makes absolute and removes "." parts and trailing separators, so "/a/b/" and "/a/./b"
// both compare as "/a/b".
QString NormalFolder(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder.trimmed()).absoluteFilePath());
}

// Ties that differ only in case fall back to the case-sensitive order, so "A.jpg" and "a.jpg"
// still get a fixed order for std::sort.
bool LessIgnoringCase(const QString& a, const QString& b) {
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

}  // namespace

TBatchMode BatchModeFromFlags(bool same, bool sub, bool custom) {
    if (same) return TBatchMode::SameFolder;
    if (sub) return TBatchMode::SubFolder;
    if (custom) return TBatchMode::Custom;
    return TBatchMode::SameFolder;
}

bool IsBatchImageFile(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix.isEmpty() || suffix.contains('/')) return false;
    return QString::fromLatin1(kBatchExtensions).contains("/*." + suffix + "/");
}

QStringList BatchImageFiles(const QString& folder) {
    QStringList files;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (IsBatchImageFile(name)) files << dir.filePath(name);
    }
    std::sort(files.begin(), files.end(), LessIgnoringCase);
    return files;
}

QStringList BatchSubFolders(const QString& folder, bool recursive) {
    QStringList found;
    const QDir dir(folder);
    QStringList names =
        dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    for (const QString& name : names) {
        // Dot-named folders are skipped even though QDir::Hidden lists them; sorting first makes
        // the result ordered parent by parent.
        if (name.startsWith('.')) continue;
        const QString path = NormalFolder(dir.filePath(name));
        found << path;
        if (recursive) found << BatchSubFolders(path, true);
    }
    return found;
}

QString BatchOutputPath(const QString& folder, TBatchMode mode, const QString& customFolder) {
    const QFileInfo info(NormalFolder(folder));
    // The root folder has no name of its own.
    const QString name = info.fileName().isEmpty() ? QStringLiteral("root") : info.fileName();
    switch (mode) {
        case TBatchMode::SubFolder:
            return QDir(info.absoluteFilePath()).filePath(name + ".pdf");
        case TBatchMode::Custom:
            return QDir(NormalFolder(customFolder)).filePath(name + ".pdf");
        case TBatchMode::SameFolder:
            break;
    }
    return QDir(info.absolutePath()).filePath(name + ".pdf");
}

bool IsOutputWritable(const QString& output) {
    const QFileInfo info(output);
    if (info.isFile()) return true;
    if (info.exists()) return false;  // a folder (or something else) of that name
    // The first missing folder on the way, removed again after the test.
    QString created;
    QString parent = info.absolutePath();
    // Walks up until a folder exists. created ends as the topmost missing one: for /a/b/c/out.pdf
    // with only /a present, it is /a/b.
    while (!QFileInfo::exists(parent)) {
        created = parent;
        const QString up = QFileInfo(parent).absolutePath();
        if (up == parent) break;
        parent = up;
    }
    if (!created.isEmpty() && !QDir().mkpath(info.absolutePath())) return false;
    QFile probe(output);
    // NewOnly refuses an existing file, so the probe never opens or removes something that was
    // already there.
    const bool writable = probe.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (writable) {
        probe.close();
        probe.remove();
    }
    // Removing the topmost created folder takes every folder mkpath made below it as well.
    if (!created.isEmpty()) QDir(created).removeRecursively();
    return writable;
}

TDirectoryBatch::TAddResult TDirectoryBatch::AddFolder(const QString& folder) {
    // The lookup normalises folder, so a path that differs only by a trailing separator counts as
    // the same row.
    if (FindFolder(folder) >= 0) return TAddResult::Exists;
    TBatchFolder row;
    row.folder = NormalFolder(folder);
    row.images = BatchImageFiles(row.folder);
    if (row.images.isEmpty()) return TAddResult::NoImages;
    row.output = BatchOutputPath(row.folder, mode, customFolder);
    folders.push_back(std::move(row));
    return TAddResult::Added;
}

int TDirectoryBatch::FindFolder(const QString& folder) const {
    const QString wanted = NormalFolder(folder);
    for (size_t i = 0; i < folders.size(); ++i) {
        if (folders[i].folder == wanted) return static_cast<int>(i);
    }
    return -1;
}

void TDirectoryBatch::RemoveRows(QList<int> rows) {
    // Erasing from the highest index down keeps lower indices valid; duplicates are dropped so a
    // row is not erased twice. {1,3,1} becomes {3,1}.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        if (row >= 0 && row < static_cast<int>(folders.size()))
            folders.erase(folders.begin() + row);
    }
}

void TDirectoryBatch::Refresh() {
    for (TBatchFolder& row : folders) {
        row.images = BatchImageFiles(row.folder);
        row.output = BatchOutputPath(row.folder, mode, customFolder);
    }
}

TBatchProblem TDirectoryBatch::Check() {
    TBatchProblem problem;
    // In custom mode the folder is made when missing. Outputs are then recomputed so they point
    // into it, even if customFolder changed after the rows were added.
    if (mode == TBatchMode::Custom) {
        const QString folder = customFolder.trimmed();
        if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
            problem.kind = TBatchProblem::CustomFolder;
            problem.path = folder;
            return problem;
        }
        Refresh();
    }
    // Two folders called "trip" in custom mode would write one file: found before anything runs.
    QHash<QString, QList<int>> byOutput;
    for (size_t i = 0; i < folders.size(); ++i) {
        // Groups row indices by output. /x/trip and /y/trip in custom folder /out both map to
        // /out/trip.pdf, giving a list of two.
        byOutput[QDir::cleanPath(folders[i].output)] << static_cast<int>(i);
    }
    for (size_t i = 0; i < folders.size(); ++i) {
        const QList<int>& rows = byOutput.value(QDir::cleanPath(folders[i].output));
        if (rows.size() > 1) {
            problem.kind = TBatchProblem::SameOutput;
            problem.path = folders[i].output;
            problem.rows = rows;
            return problem;
        }
    }
    for (size_t i = 0; i < folders.size(); ++i) {
        // Rows before the first unwritable one are reset to Waiting; on a problem, later rows keep
        // their old state.
        folders[i].state = TBatchState::Waiting;
        if (!IsOutputWritable(folders[i].output)) {
            problem.kind = TBatchProblem::NotWritable;
            problem.path = folders[i].output;
            problem.rows = {static_cast<int>(i)};
            return problem;
        }
    }
    return problem;
}

int TDirectoryBatch::Run(const TRun& run) {
    int converted = 0;
    for (size_t i = 0; i < folders.size(); ++i) {
        const int row = static_cast<int>(i);
        // Checked before each folder, so a stop between folders leaves the remaining rows
        // untouched.
        if (run.stopRequested && run.stopRequested()) break;
        if (run.folderStarted) run.folderStarted(row);
        TBatchFolder& folder = folders[i];
        // Sorted again because images is a public list the caller may have changed; the sort fixes
        // the page order.
        std::sort(folder.images.begin(), folder.images.end(), LessIgnoringCase);
        // An empty image list never builds and stays Cancelled, so the row is marked Failed.
        TBuildResult result = TBuildResult::Cancelled;
        if (!folder.images.isEmpty()) {
            TBuildPdfbyImages job(folder.images);
            if (run.configure) run.configure(job);
            // Set after configure, so run.progress replaces any progress the configure hook
            // installed.
            job.progress = run.progress;
            result = job.Build(folder.output, false);
            folder.reason = job.lastError;
        }
        folder.state =
            result == TBuildResult::Completed ? TBatchState::Converted : TBatchState::Failed;
        if (folder.state == TBatchState::Converted) ++converted;
        if (run.folderFinished) run.folderFinished(row);
        // A stop during this folder's build ends the batch.
        if (result == TBuildResult::Cancelled && run.stopRequested && run.stopRequested()) break;
    }
    return converted;
}

}  // namespace picadex
