// picadex-cli's scanner commands: listing devices, and scanning pages as the build's inputs.
#pragma once

#include <QString>
#include <QStringList>

namespace picadex {
class TSettingsSession;
}

namespace picadex::cli {

struct TCliOptions;

// The checks between --scan and the other options; empty when they fit.
QString CheckScanOptions(const TCliOptions& options);

// Prints one device a line ("NAME<TAB>description"); the exit status.
int ListScanDevices();

struct TScannedInputs {
    QStringList files;        // the pages, in order
    int exitCode = 0;         // non-zero: nothing to build, end with this status
    bool incomplete = false;  // the scan failed after some pages; those are built
};

// Scans with the stored scanner values into `folder`: --device or the stored device or the
// first one found; --source; --scan-pages.
TScannedInputs ScanInputs(const TCliOptions& options, TSettingsSession& session,
                          const QString& folder);

}  // namespace picadex::cli
