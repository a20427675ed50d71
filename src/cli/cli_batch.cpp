/*
 * Runs a `--batch` command line through a directory batch. It rejects missing input folders, adds
 * each folder (and, with `--recursive`, the ones below it), and stops on any problem the batch
 * check finds. It then converts every folder with settings taken once from the session.
 * TBatchProgress forwards the build's progress calls to a fresh command-line progress per folder
 * and adds up the skipped images. The run's callbacks print one line per folder, and the converted
 * count and the skipped total decide the exit code.
 */
#include "cli/cli_batch.h"
#include "cli/cli_text.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

#include "cli/cli_options.h"
#include "cli/cli_progress.h"
#include "convert/build_pdf_by_images.h"
#include "convert/build_setup.h"
#include "convert/directory_batch.h"
#include "convert/vx_finishing.h"
#include "convert/vx_security.h"
#include "settings/settings_session.h"

namespace picadex::cli {
namespace {

// These values match the exit statuses documented for RunBatch.
enum ExitCode { kAllConverted = 0, kSomeFailed = 1, kUsage = 2, kNothingConverted = 3 };

// The command line's progress, made again for each folder.
class TBatchProgress : public TBuildProgress {
  public:
    // Every override dereferences current_, so StartFolder must be called before any other call.
    // The run's folderStarted callback does that.
    TBatchProgress(bool skipBad, bool quiet, std::FILE* err)
        : skipBad_(skipBad), quiet_(quiet), err_(err) {}
    void StartFolder(int images) {
        // The finished folder's skipped count is added in before its progress object is replaced,
        // so no skips are lost.
        if (current_) skipped_ += current_->skipped();
        current_ = std::make_unique<TCliProgress>(images, skipBad_, quiet_, err_);
    }
    // The running total. For example, 2 skipped in an earlier folder and 1 so far in the current
    // one gives 3.
    int skipped() const { return skipped_ + (current_ ? current_->skipped() : 0); }

    bool ImagePlaced(int index) override { return current_->ImagePlaced(index); }
    bool ImageFailed(int number, const QString& path, const QString& reason) override {
        return current_->ImageFailed(number, path, reason);
    }
    void TextNotRecognised(int index, const QString& path, const QString& reason) override {
        current_->TextNotRecognised(index, path, reason);
    }
    void Finished() override { current_->Finished(); }
    bool RetrySave(const QString& target, const QString& reason) override {
        return current_->RetrySave(target, reason);
    }
    void Warning(const QString& text) override { current_->Warning(text); }

  private:
    bool skipBad_, quiet_;
    std::FILE* err_;
    std::unique_ptr<TCliProgress> current_;
    int skipped_ = 0;
};

// "sub" gives SubFolder. "custom", or no mode with an `--outdir`, gives Custom. Anything else
// gives SameFolder, including "same" and no mode without `--outdir`.
TBatchMode ModeOf(const TCliOptions& options) {
    if (options.batchMode == "sub") return TBatchMode::SubFolder;
    if (options.batchMode == "custom" || (options.batchMode.isEmpty() && !options.outdir.isEmpty()))
        return TBatchMode::Custom;
    return TBatchMode::SameFolder;
}

}  // namespace

// The checks run in order and the first failing one is returned, so `-o` with an unknown mode
// reports only the `-o` error.
QString CheckBatchOptions(const TCliOptions& options) {
    if (!options.output.isEmpty() || !options.split.isEmpty() || !options.insert.isEmpty())
        return QStringLiteral("--batch goes without -o, --split and --insert");
    if (options.inputs.isEmpty()) return QStringLiteral("--batch needs at least one folder");
    const QString& mode = options.batchMode;
    if (!mode.isEmpty() && mode != "same" && mode != "sub" && mode != "custom")
        return QStringLiteral("--mode %1: expected same, sub or custom").arg(mode);
    if (mode == "custom" && options.outdir.isEmpty())
        return QStringLiteral("--mode custom needs --outdir DIR");
    if ((mode == "same" || mode == "sub") && !options.outdir.isEmpty())
        return QStringLiteral("--outdir goes with --mode custom");
    return {};
}

int RunBatch(const TCliOptions& options, TSettingsSession& session, std::FILE* out, std::FILE* err,
             std::shared_ptr<const TWatermarkList> watermarks) {
    TDirectoryBatch batch;
    batch.mode = ModeOf(options);
    batch.customFolder = options.outdir;
    // Every input is checked before any folder is added, so one bad name ends the run with the
    // usage status before anything is converted.
    for (const QString& input : options.inputs) {
        if (!QFileInfo(input).isDir()) {
            std::fprintf(err, "picadex-cli: %s: no such folder\n", Printable(input).constData());
            return kUsage;
        }
    }
    for (const QString& input : options.inputs) {
        QStringList folders{input};
        if (options.recursive) folders << BatchSubFolders(input, true);
        for (const QString& folder : folders) {
            // Only an input folder named on the command line is reported as having no images.
            // Sub-folders found by `--recursive` that have none are left out silently, and
            // `--quiet` silences the report too.
            if (batch.AddFolder(folder) == TDirectoryBatch::TAddResult::NoImages &&
                folder == input && !options.quiet) {
                std::fprintf(err, "%s: no images, left out\n", Printable(input).constData());
            }
        }
    }
    if (batch.folders.empty()) {
        std::fprintf(err, "picadex-cli: the folders hold no images\n");
        return kNothingConverted;
    }

    // Each problem the check finds stops the run before any folder is converted.
    const TBatchProblem problem = batch.Check();
    switch (problem.kind) {
        case TBatchProblem::None:
            break;
        case TBatchProblem::CustomFolder:
            std::fprintf(err, "picadex-cli: the output folder %s cannot be made\n",
                         Printable(problem.path).constData());
            return kNothingConverted;
        case TBatchProblem::NotWritable:
            std::fprintf(err, "picadex-cli: %s cannot be written\n",
                         Printable(problem.path).constData());
            return kNothingConverted;
        case TBatchProblem::SameOutput:
            std::fprintf(err, "picadex-cli: these folders would all be written to %s:\n",
                         Printable(problem.path).constData());
            // The check returns the clashing folders as indices into batch.folders.
            for (const int row : problem.rows) {
                std::fprintf(
                    err, "  %s\n",
                    Printable(batch.folders.at(static_cast<size_t>(row)).folder).constData());
            }
            return kNothingConverted;
    }

    // Properties, layout and security are derived once. Every folder's job shares them through the
    // configure callback, which captures them by reference.
    const TImagetoPdfSettings& conversion = session.conversion();
    const TVXProperties properties = PropertiesFromSettings(conversion, ProductText());
    const TmVXLayout layout = LayoutFromSettings(conversion);
    const TVXSecurity security = SecurityFromSettings(conversion);
    TBatchProgress progress(options.skipBad, options.quiet, err);
    TDirectoryBatch::TRun run;
    run.configure = [&](TBuildPdfbyImages& job) {
        FillBuildJob(job, conversion, session.application(), properties, layout, security,
                     watermarks);
    };
    run.progress = &progress;
    // This callback creates the per-folder progress that TBatchProgress forwards to, sized to the
    // folder's image count.
    run.folderStarted = [&](int row) {
        progress.StartFolder(
            static_cast<int>(batch.folders.at(static_cast<size_t>(row)).images.size()));
    };
    run.folderFinished = [&](int row) {
        const TBatchFolder& folder = batch.folders.at(static_cast<size_t>(row));
        if (folder.state == TBatchState::Converted) {
            if (!options.quiet)
                std::fprintf(out, "converted %s -> %s\n", Printable(folder.folder).constData(),
                             Printable(folder.output).constData());
        } else {
            // The reason is appended only when the folder has one, giving "failed DIR" or "failed
            // DIR: reason".
            std::fprintf(err, "failed %s%s\n", Printable(folder.folder).constData(),
                         folder.error.isEmpty() ? "" : Printable(": " + folder.error).constData());
        }
    };
    const int converted = batch.Run(run);
    // Skipped images also count as failure. For example, 3 of 3 folders converted with 1 image
    // skipped returns kSomeFailed.
    if (converted < static_cast<int>(batch.folders.size()) || progress.skipped() > 0)
        return kSomeFailed;
    return kAllConverted;
}

}  // namespace picadex::cli
