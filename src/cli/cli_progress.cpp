/*
 * Reports a command-line build's progress on stderr by default. A bar is drawn only when the
 * output is a terminal and --quiet is off. Each message first erases a bar that is showing, so the
 * text starts on a clean line; the next ImagePlaced call then redraws the bar. With --skip-bad,
 * failed images are counted for skipped().
 */
#include "cli/cli_progress.h"
#include "cli/cli_text.h"

#include <unistd.h>

namespace picadex::cli {

// Whether a bar is used is decided once, here. Output redirected to a file or pipe gets only the
// messages.
TCliProgress::TCliProgress(int total, bool skipBad, bool quiet, std::FILE* out)
    : total_(total), skipBad_(skipBad), bar_(!quiet && isatty(fileno(out))), out_(out) {}

void TCliProgress::ClearBar() {
    if (!barShown_) return;
    // Carriage return and the ANSI erase-line sequence wipe the bar. The barShown_ flag avoids
    // writing this when nothing is on screen.
    std::fputs("\r\033[K", out_);
    barShown_ = false;
}

bool TCliProgress::ImagePlaced(int index) {
    if (!bar_ || total_ <= 0) return true;
    const int done = index + 1;
    const int width = 40;
    // Image index 4 of 10 gives done 5 and filled 5 * 40 / 10 = 20. The %.* precisions cut 20 '#'
    // and 20 spaces from the two 40-character strings.
    const int filled = done * width / total_;
    std::fprintf(out_, "\r[%.*s%.*s] %d/%d", filled, "########################################",
                 width - filled, "                                        ", done, total_);
    std::fflush(out_);
    barShown_ = true;
    return true;
}

bool TCliProgress::ImageFailed(int, const QString& path, const QString& reason) {
    ClearBar();
    std::fprintf(out_, "%s: %s%s\n", Printable(path).constData(), Printable(reason).constData(),
                 skipBad_ ? " (skipped)" : "");
    // Failures are counted only when they are skipped; otherwise the result reports the failure.
    if (skipBad_) ++skipped_;
    return !skipBad_;
}

void TCliProgress::ImageEmbedded(int, const QString& path, const QString& how) {
    if (!verbose_) return;
    ClearBar();
    std::fprintf(out_, "%s: %s\n", Printable(path).constData(), qUtf8Printable(how));
}

void TCliProgress::TextNotRecognised(int, const QString& path, const QString& reason) {
    ClearBar();
    std::fprintf(out_, "%s: no text layer: %s\n", Printable(path).constData(),
                 qUtf8Printable(reason));
}

void TCliProgress::Finished() {
    ClearBar();
}

void TCliProgress::Warning(const QString& text) {
    ClearBar();
    std::fprintf(out_, "warning: %s\n", Printable(text).constData());
}

bool TCliProgress::RetrySave(const QString&, const QString& reason) {
    ClearBar();
    std::fprintf(out_, "%s\n", Printable(reason).constData());
    return false;  // nobody to ask; the failure is reported by the exit status
}

}  // namespace picadex::cli
