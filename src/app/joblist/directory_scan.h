// Collects the files of a folder (and its sub-folders) that match a list of masks.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace picadex {

struct TDirectoryChoice {
    QString folder;
    QString masks;  // comma-separated, e.g. "*.jpg,*.tif"
    bool includeSubfolders = false;
};

// "*.jpg, *.tif" -> {"*.jpg", "*.tif"}; blanks trimmed, empty entries dropped.
QStringList SplitMasks(const QString& masks);

// Lists, folder by folder (depth first, sub-folders in name order), the files matching each
// mask in turn (hidden files included; masks compared without regard to case; a file matching
// two masks is listed once). Symbolic links to folders are not followed, so a link loop cannot
// trap the scan. `onFile` sees every collected path and may return false to stop after it.
QStringList ScanDirectory(const TDirectoryChoice& choice,
                          const std::function<bool(const QString&)>& onFile = {});

}  // namespace picadex
