// Scanning pages one after another into a folder, until done, empty, stopped or failed.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

#include "scan/scan_limits.h"
#include "scan/scan_types.h"

namespace picadex::scan {

class TScanDevice;

struct TScanReport {
    // A page's file as soon as it is written; 1-based page numbers.
    std::function<void(const QString& path, int page)> pageWritten;
    std::function<void(int page, int percent)> progress;
};

struct TScanOutcome {
    QStringList files;         // every page written, in order; kept after an error
    bool stopped = false;      // the stop flag ended the scan
    bool feederEmpty = false;  // the device said it has no more documents
    QString error;             // names the device and SANE's reason; empty when none
    int resolution = 0;        // dpi the pages were scanned at
};

// Scans into `folder` under the names the export expects of scanned pages. Never throws.
TScanOutcome ScanPages(TScanDevice& device, const TScanRequest& request, const QString& folder,
                       const std::atomic<bool>& stop, const TScanReport& report = {},
                       const TScanLimits& limits = {});

// One page at the request's settings written to `path` (a preview picture). Never throws.
TScanOutcome ScanPreview(TScanDevice& device, const TScanRequest& request, const QString& path,
                         const std::atomic<bool>& stop, const TScanLimits& limits = {});

}  // namespace picadex::scan
