// picadex-cli's export runs: --export-images DIR [--pattern P] copies the inputs into a folder
// under generated names; --export-tiff FILE writes them as one multi-page TIFF.
#pragma once

#include <QString>
#include <QStringList>

#include "cli/cli_options.h"

namespace picadex::cli {

bool IsExportRun(const TCliOptions& options);
// The usage error of an export command line, empty when it is sound.
QString CheckExportOptions(const TCliOptions& options);

// Runs the export over `images` (in order); the exit status as the PDF runs give it: 0 all
// written, 1 written with images skipped, 3 nothing written.
int RunExport(const TCliOptions& options, const QStringList& images);

}  // namespace picadex::cli
