// Splits a multi-page TIFF file into one BMP file per page, so each page is its own list item.
#pragma once

#include <QString>
#include <QStringList>

#include "imaging/tiff_page_reader.h"

namespace picadex {

struct TTiffSplit {
    // The page files written, in page order; empty when the file has a single page (or its pages
    // cannot be counted), in which case the file itself goes into the list.
    QStringList pages;
    // Why a page could not be written; the pages before it are kept.
    QString error;
    // The file has more pages than the program takes: it is left out, and `error` says so.
    bool refused = false;
    // The progress callback asked to stop; the pages written so far are kept.
    bool stopped = false;
};

// Page k of "scan.tif" becomes "scan_k.bmp" in `workFolder`; a name already taken gets a number
// ("scan_0_1.bmp"), so pages of two files of the same name never overwrite each other. The
// pages are read in one pass, one at a time; `progress` is asked before each page.
TTiffSplit SplitTiffPages(const QString& path, const QString& workFolder,
                          const imaging::TiffSplitProgress& progress = {});

}  // namespace picadex
