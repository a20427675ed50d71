/*
 * Drives a scan through a TScanDevice. The request is applied, then pages are read one by one, and
 * each is written to its own file as soon as it is read. Guarded turns scanner, image and memory
 * failures into the outcome's error text, keeping the files already listed. It then ends the
 * device's batch with cancel, after a normal return or one of those caught errors.
 */
#include "scan/scan_run.h"

#include <sane/sane.h>

#include "imaging/image_error.h"
#include "scan/scan_device.h"
#include "scan/scan_error.h"
#include "scan/scan_page_file.h"

namespace picadex::scan {

namespace {

// Runs `body`; a scanner or image error becomes the outcome's text, and the device's batch
// ends whatever happened.
template <typename Body>
void Guarded(TScanDevice& device, TScanOutcome& outcome, Body body) {
    try {
        body();
    } catch (const TScanError& error) {
        outcome.error = error.text();
    } catch (const imaging::ImageError& error) {
        outcome.error = QStringLiteral("%1: the page could not be saved: %2")
                            .arg(device.name(), QString::fromUtf8(error.what()));
    } catch (const std::bad_alloc&) {
        outcome.error = QStringLiteral("%1: not enough memory for the page").arg(device.name());
    }
    // Reached after a normal return too, so every batch this code runs ends here.
    device.cancel();
}

// Each page gets its own control; the stop flag is shared by reference.
TReadControl Control(const std::atomic<bool>& stop, const TScanLimits& limits) {
    TReadControl control;
    control.stop = &stop;
    control.limits = limits;
    return control;
}

}  // namespace

TScanOutcome ScanPages(TScanDevice& device, const TScanRequest& request, const QString& folder,
                       const std::atomic<bool>& stop, const TScanReport& report,
                       const TScanLimits& limits) {
    TScanOutcome outcome;
    Guarded(device, outcome, [&] {
        device.apply(request);
        outcome.resolution = device.resolution();
        // A positive maxPages wins. Otherwise untilEmpty gives 0, meaning no limit; with neither,
        // one page is scanned.
        const int limit = request.maxPages > 0 ? request.maxPages : request.untilEmpty ? 0 : 1;
        for (int page = 1; limit == 0 || page <= limit; ++page) {
            TReadControl control = Control(stop, limits);
            if (report.progress) {
                // The lambda holds report by reference; it is only called from within readPage
                // during this call.
                control.progress = [&report, page](int percent) { report.progress(page, percent); };
            }
            TScanFrame frame;
            const TReadResult result = device.readPage(control, frame);
            if (result == TReadResult::Stopped) {
                outcome.stopped = true;
                return;
            }
            if (result == TReadResult::NoDocuments) {
                // An empty feeder before the first page is an error; after at least one page it is
                // the normal end of a batch.
                if (page == 1) {
                    throw TScanError(device.name(), QStringLiteral("nothing was scanned"),
                                     SaneReason(SANE_STATUS_NO_DOCS));
                }
                outcome.feederEmpty = true;
                return;
            }
            // The name is chosen for each page after it is read, so its extension follows the
            // frame's depth.
            const QString path = NextScanFileName(folder, PageExtension(frame));
            if (path.isEmpty()) {
                throw TScanError(device.name(), QStringLiteral("the page could not be saved"),
                                 QStringLiteral("no free file name in %1").arg(folder));
            }
            // Pages are written at the resolution the device reported after apply, not at the
            // requested one.
            WritePageFile(frame, outcome.resolution, request.jpegQuality, path);
            outcome.files << path;
            if (report.pageWritten) report.pageWritten(path, page);
        }
    });
    return outcome;
}

TScanOutcome ScanPreview(TScanDevice& device, const TScanRequest& request, const QString& path,
                         const std::atomic<bool>& stop, const TScanLimits& limits) {
    TScanOutcome outcome;
    Guarded(device, outcome, [&] {
        device.apply(request);
        outcome.resolution = device.resolution();
        TScanFrame frame;
        const TReadResult result = device.readPage(Control(stop, limits), frame);
        if (result == TReadResult::Stopped) {
            outcome.stopped = true;
            return;
        }
        if (result == TReadResult::NoDocuments) {
            throw TScanError(device.name(), QStringLiteral("nothing was scanned"),
                             SaneReason(SANE_STATUS_NO_DOCS));
        }
        // Previews use a fixed JPEG quality of 90 instead of the request's quality.
        WritePageFile(frame, outcome.resolution, 90, path);
        outcome.files << path;
    });
    return outcome;
}

}  // namespace picadex::scan
