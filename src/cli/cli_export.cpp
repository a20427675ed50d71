/*
 * Runs the export command lines. It validates the options, then either copies each input unchanged
 * into a folder under names expanded from a pattern, or writes all inputs into one multi-page TIFF
 * with a page counter on stderr. Copy failures are reported one by one and the loop goes on. A
 * TIFF failure ends the run with nothing written. IsExportRun tells whether any export option is
 * present at all; CheckExportOptions then decides whether the combination is valid.
 */
#include "cli/cli_export.h"
#include "cli/cli_text.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "convert/vx_macro.h"
#include "imaging/image_file_copy.h"
#include "imaging/multi_tiff_file.h"

namespace picadex::cli {

namespace {

constexpr int kWritten = 0;
constexpr int kWrittenWithSkips = 1;
constexpr int kNothingWritten = 3;
const QString kDefaultPattern = QStringLiteral("{#:000}_{basename}");

int ExportImages(const TCliOptions& options, const QStringList& images) {
    const QString folder = options.exportImages;
    // The folder as given: names differ by case here.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "picadex-cli: the folder \"%s\" cannot be created\n",
                     Printable(folder).constData());
        return kNothingWritten;
    }
    const QString pattern =
        options.exportPattern.isEmpty() ? kDefaultPattern : options.exportPattern;
    int written = 0;
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QFileInfo source(images[i]);
        // Numbering starts at 1 and follows the input order.
        const QString base = ExpandNamePattern(pattern, source.completeBaseName(), i + 1);
        // The source's last suffix is kept after the expanded base; a source without a suffix gets
        // the bare base. For example, a.b.jpg keeps ".jpg".
        const QString target = QDir(folder).filePath(
            source.suffix().isEmpty() ? base : base + QLatin1Char('.') + source.suffix());
        // One failed copy is reported and counted out; the remaining images are still copied.
        try {
            imaging::CopyFileUnchanged(images[i], target);
            ++written;
            if (!options.quiet) std::printf("%s\n", Printable(target).constData());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "picadex-cli: %s\n", e.what());
        }
    }
    // All copied gives 0, some gives 1, none gives 3.
    if (written == 0) return kNothingWritten;
    return written == images.size() ? kWritten : kWrittenWithSkips;
}

int ExportTiff(const TCliOptions& options, const QStringList& images) {
    const bool quiet = options.quiet;
    const imaging::MultiTiffResult result =
        imaging::WriteMultiPageTiffFile(images, options.exportTiff, [quiet](int i, int count) {
            if (!quiet) {
                std::fprintf(stderr, "\rpage %d/%d", i + 1, count);
                std::fflush(stderr);
            }
            return true;
        });
    if (!quiet) std::fprintf(stderr, "\n");
    if (!result.ok) {
        // The failing input is named when known; otherwise only the error is printed.
        if (!result.failedFile.isEmpty()) {
            std::fprintf(stderr, "picadex-cli: \"%s\": %s\n",
                         Printable(result.failedFile).constData(),
                         Printable(result.error).constData());
        } else {
            std::fprintf(stderr, "picadex-cli: %s\n", Printable(result.error).constData());
        }
        std::fprintf(stderr, "picadex-cli: the TIFF file was not written\n");
        return kNothingWritten;
    }
    if (!quiet) std::printf("%s\n", Printable(options.exportTiff).constData());
    return kWritten;
}

}  // namespace

// Counts `--pattern` alone as an export run, so that CheckExportOptions can reject it with its own
// message.
bool IsExportRun(const TCliOptions& options) {
    return !options.exportImages.isEmpty() || !options.exportTiff.isEmpty() ||
           !options.exportPattern.isEmpty();
}

// The first failing rule is returned. The two export targets are checked first, then the pattern,
// then the PDF options, then the inputs.
QString CheckExportOptions(const TCliOptions& options) {
    if (!options.exportImages.isEmpty() && !options.exportTiff.isEmpty()) {
        return QStringLiteral("--export-images and --export-tiff exclude each other");
    }
    if (options.exportImages.isEmpty() && options.exportTiff.isEmpty()) {
        return QStringLiteral("--pattern goes with --export-images");
    }
    if (!options.exportPattern.isEmpty() && options.exportImages.isEmpty()) {
        return QStringLiteral("--pattern goes with --export-images");
    }
    if (!options.output.isEmpty() || !options.split.isEmpty() || !options.outdir.isEmpty() ||
        !options.insert.isEmpty() || options.batch) {
        return QStringLiteral(
            "an export writes no PDF: leave out -o, --split, --outdir, "
            "--insert and --batch");
    }
    if (options.inputs.isEmpty()) return QStringLiteral("no input images given");
    if (!options.exportPattern.isEmpty()) {
        // Expands the pattern once with a sample base name and number 1. If cleaning the result
        // changes it, the pattern itself brings in characters that are not allowed.
        const QString example = ExpandNamePattern(options.exportPattern, QStringLiteral("name"), 1);
        if (CleanFileNamePart(example) != example) {
            return QStringLiteral(
                       "--pattern \"%1\" would give file names with characters that "
                       "are not allowed (\\ / : * ? \" < > |)")
                .arg(options.exportPattern);
        }
    }
    return {};
}

int RunExport(const TCliOptions& options, const QStringList& images) {
    // A TIFF target takes precedence; otherwise the images are copied into the folder.
    return options.exportTiff.isEmpty() ? ExportImages(options, images)
                                        : ExportTiff(options, images);
}

}  // namespace picadex::cli
