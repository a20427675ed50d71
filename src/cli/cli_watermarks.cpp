/*
 * Loads the watermark file named on the command line into a new list and decides which load
 * outcomes refuse the command. A missing file, a damaged line or any skipped entry becomes an
 * error text and a null result. Only when none of these happened are the remaining warnings
 * printed to `err`, and the list is returned.
 */
#include "cli/cli_watermarks.h"

#include "cli/cli_text.h"
#include "watermark/watermark_list.h"

namespace picadex::cli {

std::shared_ptr<const TWatermarkList> ReadWatermarkOption(const QString& path, QString& error,
                                                          std::FILE* err) {
    auto list = std::make_shared<TWatermarkList>();
    const TWatermarkLoad load = list->LoadFromFile(path);
    if (load.fileMissing) {
        error = QStringLiteral("--watermarks %1: no such file").arg(path);
        return nullptr;
    }
    if (!load.error.isEmpty()) {
        error =
            QStringLiteral("--watermarks %1:%2: %3").arg(path).arg(load.errorLine).arg(load.error);
        return nullptr;
    }
    // An entry asked for by name on the command line is not dropped quietly.
    if (load.skippedEntries > 0) {
        error = QStringLiteral("--watermarks %1: %2")
                    .arg(path, load.warnings.join(QStringLiteral("; ")));
        return nullptr;
    }
    // These are warnings about entries that were kept, since any skipped entry returned above.
    for (const QString& warning : load.warnings)
        std::fprintf(err, "warning: %s: %s\n", Printable(path).constData(),
                     Printable(warning).constData());
    return list;
}

}  // namespace picadex::cli
