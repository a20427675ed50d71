// picadex-cli --batch: one PDF per folder, with the desktop program's directory-batch rules.
#pragma once

#include <QString>
#include <cstdio>
#include <memory>

namespace picadex {
class TSettingsSession;
class TWatermarkList;
}  // namespace picadex

namespace picadex::cli {

struct TCliOptions;

// The usage error of a --batch command line, empty when it is sound: no -o, --split or
// --insert; --mode same, sub or custom; custom needs --outdir (which alone means custom).
QString CheckBatchOptions(const TCliOptions& options);

// Converts every folder of `options.inputs` (and, with --recursive, every folder below them)
// into one PDF each and prints a line per folder. Exit status: 0 all converted, 1 a folder
// failed or had images skipped, 2 usage error, 3 nothing to convert or a check failed.
// `watermarks`, when given, replaces the stored ticked list.
int RunBatch(const TCliOptions& options, TSettingsSession& session, std::FILE* out = stdout,
             std::FILE* err = stderr, std::shared_ptr<const TWatermarkList> watermarks = nullptr);

}  // namespace picadex::cli
