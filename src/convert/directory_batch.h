// The directory batch without windows: one PDF per folder, its output path by mode, the checks
// made before converting, and the run over every folder.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace picadex {

class TBuildPdfbyImages;
class TBuildProgress;

enum class TBatchMode { SameFolder, SubFolder, Custom };
enum class TBatchState { Waiting = 0, Converted = 1, Failed = 2 };

// The mode the three stored flags give; none set counts as the same folder.
TBatchMode BatchModeFromFlags(bool same, bool sub, bool custom);

// A file the batch takes from a folder: its extension (in lower case) is one of the job list's.
bool IsBatchImageFile(const QString& fileName);
// The image files directly in `folder` (hidden files included, sub-folders not entered), sorted
// by full path without regard to case.
QStringList BatchImageFiles(const QString& folder);
// The folders below `folder` whose names do not start with "."; `recursive` goes to any depth
// (parents before their children). Symbolic links to folders are not followed.
QStringList BatchSubFolders(const QString& folder, bool recursive);
// Where the PDF of `folder` goes: beside it, inside it, or in `customFolder`; named after it.
QString BatchOutputPath(const QString& folder, TBatchMode mode, const QString& customFolder);
// True when `output` can be written: an existing file can; otherwise a test file is made and
// removed in its folder, and any folder made for the test is removed again.
bool IsOutputWritable(const QString& output);

struct TBatchFolder {
    QString folder;  // absolute, without a trailing separator
    QStringList images;
    QString output;
    TBatchState state = TBatchState::Waiting;
    QString reason;  // why the build refused to start, when it did
};

// What stops a batch before it converts anything.
struct TBatchProblem {
    enum Kind { None, CustomFolder, SameOutput, NotWritable } kind = None;
    QString path;     // the custom folder, the shared output, or the output that cannot be made
    QList<int> rows;  // the rows concerned
};

class TDirectoryBatch {
  public:
    enum class TAddResult { Added, Exists, NoImages };

    std::vector<TBatchFolder> folders;
    TBatchMode mode = TBatchMode::SameFolder;
    QString customFolder;

    // Adds `folder` as a row unless a row has it already or it holds no images.
    TAddResult AddFolder(const QString& folder);
    // The row holding `folder` (trailing separators and "." parts ignored), or -1.
    int FindFolder(const QString& folder) const;
    void RemoveRows(QList<int> rows);
    // Collects every row's images again and recomputes its output path (after a mode change).
    void Refresh();

    // The checks made before converting: the custom folder exists (made when missing), no two
    // rows write the same file, every output can be written.
    TBatchProblem Check();

    // Hooks of a run. `configure` fills each folder's job from the settings; `progress` receives
    // its build's reports; `stopRequested` ends the batch before the next folder.
    struct TRun {
        std::function<void(TBuildPdfbyImages& job)> configure;
        TBuildProgress* progress = nullptr;
        std::function<bool()> stopRequested;
        std::function<void(int row)> folderStarted;
        std::function<void(int row)> folderFinished;
    };
    // Converts the rows in order, each into its output in single mode; returns the number of
    // rows converted. A failed or abandoned folder is marked and the batch goes on; a stop ends
    // it (the folder being built is not saved).
    int Run(const TRun& run);
};

}  // namespace picadex
