/*
 * Handles the scanner side of picadex-cli. CheckCombination calls CheckScanOptions to keep the
 * scan options consistent, and --list-devices runs ListScanDevices. ScanInputs starts from the
 * stored scanner request, applies --device and --source, fits the resolution and page count to the
 * device, then scans into the given folder through ScanPages. Errors are printed with the
 * "picadex-cli:" prefix on stderr. A TScanError from any step becomes exit status 3.
 */
#include "cli/cli_scan.h"

#include <cstdio>

#include "cli/cli_options.h"
#include "cli/cli_text.h"
#include "scan/sane_library.h"
#include "scan/scan_device.h"
#include "scan/scan_error.h"
#include "scan/scan_run.h"
#include "scan/scan_settings.h"
#include "settings/settings_session.h"

namespace picadex::cli {

namespace {

// These are the same numbers as status 2 (usage error) and status 3 (nothing written) in the help
// text's exit status list.
constexpr int kUsage = 2;
constexpr int kNothingWritten = 3;

void Error(const QString& text) {
    std::fprintf(stderr, "picadex-cli: %s\n", Printable(text).constData());
}

// A source by the device's own name, or by its kind: flatbed, feeder, duplex.
QString FindSource(const scan::TScanCapabilities& caps, const QString& wanted) {
    for (const scan::TScanSource& source : caps.sources) {
        if (source.name.compare(wanted, Qt::CaseInsensitive) == 0) return source.name;
    }
    for (const scan::TScanSource& source : caps.sources) {
        if (wanted.compare(QLatin1String(scan::SourceKindName(source.kind)), Qt::CaseInsensitive) ==
            0) {
            return source.name;
        }
    }
    return {};
}

}  // namespace

QString CheckScanOptions(const TCliOptions& options) {
    // Without --scan, any scanner option is an error. A scanPages above 0 means it was given,
    // because the parser rejects values below 1.
    if (!options.scan) {
        if (!options.device.isEmpty() || options.scanPages > 0 || !options.scanSource.isEmpty())
            return QStringLiteral("--device, --source and --scan-pages go with --scan");
        return {};
    }
    // The scanned pages are the inputs, so files cannot also be given.
    if (!options.inputs.isEmpty()) return QStringLiteral("--scan takes no input images");
    if (options.batch || !options.exportImages.isEmpty() || !options.exportTiff.isEmpty())
        return QStringLiteral("--scan builds a PDF: give -o FILE or --split PATTERN");
    return {};
}

int ListScanDevices() {
    try {
        const auto devices = scan::TSaneLibrary::Acquire()->listDevices();
        if (devices.empty()) {
            Error(QStringLiteral("no scanners found"));
            return kNothingWritten;
        }
        for (const scan::TScanDeviceInfo& device : devices) {
            // simplified() removes the gaps that empty fields leave. With an empty vendor, model
            // "M" and type "T", " M T" becomes "M T".
            const QString about = QStringLiteral("%1 %2 %3")
                                      .arg(device.vendor, device.model, device.type)
                                      .simplified();
            // The device list goes to stdout, one tab-separated line per device, so it can be
            // piped. Errors go to stderr.
            std::printf("%s\t%s\n", Printable(device.name).constData(),
                        Printable(about).constData());
        }
        return 0;
    } catch (const scan::TScanError& error) {
        Error(error.text());
        return kNothingWritten;
    }
}

TScannedInputs ScanInputs(const TCliOptions& options, TSettingsSession& session,
                          const QString& folder) {
    TScannedInputs scanned;
    // Starts from the stored settings. --device, when given, replaces the stored device.
    scan::TScanRequest request =
        scan::RequestFromSettings(session.conversion(), session.application());
    if (!options.device.isEmpty()) request.device = options.device;
    try {
        std::shared_ptr<scan::TSaneLibrary> library = scan::TSaneLibrary::Acquire();
        // With no device given and none stored, the first device that listDevices reports is used.
        if (request.device.isEmpty()) {
            const auto devices = library->listDevices();
            if (devices.empty()) {
                Error(QStringLiteral("no scanners found"));
                scanned.exitCode = kNothingWritten;
                return scanned;
            }
            request.device = devices.front().name;
        }
        scan::TScanDevice device(library, request.device);
        const scan::TScanCapabilities caps = device.capabilities();
        if (!options.scanSource.isEmpty()) {
            request.source = FindSource(caps, options.scanSource);
            // A --source the device does not offer is a usage error (2), and the message lists the
            // sources the device does offer.
            if (request.source.isEmpty()) {
                QStringList names;
                for (const auto& source : caps.sources) names << source.name;
                Error(QStringLiteral("--source %1: %2 offers %3")
                          .arg(options.scanSource, request.device,
                               names.isEmpty() ? QStringLiteral("no choice of source")
                                               : names.join(QStringLiteral(", "))));
                scanned.exitCode = kUsage;
                return scanned;
            }
        }
        request.resolution = scan::ChooseResolution(caps, request.resolution);
        // Without --source, the device's current source decides the kind, and so whether the scan
        // runs until the feeder is empty.
        const QString source = request.source.isEmpty() ? caps.currentSource : request.source;
        const scan::TSourceKind kind = scan::SourceKindOf(source);
        // A feeder runs until it is empty unless a page count is given; a flatbed takes one.
        request.untilEmpty = kind == scan::TSourceKind::Feeder || kind == scan::TSourceKind::Duplex;
        // --scan-pages 3 gives 3. Without it, a feeder or duplex source gives 0, which the header
        // describes as running until empty, and any other source gives 1.
        request.maxPages = options.scanPages > 0 ? options.scanPages : request.untilEmpty ? 0 : 1;
        // Nothing in this function ever sets this flag; it is only passed because ScanPages takes
        // one.
        std::atomic<bool> stop{false};
        scan::TScanReport report;
        if (!options.quiet) {
            report.pageWritten = [](const QString&, int page) {
                std::fprintf(stderr, "scanned page %d\n", page);
            };
        }
        const scan::TScanOutcome outcome = scan::ScanPages(device, request, folder, stop, report);
        scanned.files = outcome.files;
        // Pages scanned before an error are kept, and incomplete is set. The exit code stays 0
        // while at least one page exists, so the build still runs on those pages.
        if (!outcome.error.isEmpty()) {
            Error(outcome.error);
            scanned.incomplete = true;
            if (outcome.files.isEmpty()) scanned.exitCode = kNothingWritten;
        }
    } catch (const scan::TScanError& error) {
        Error(error.text());
        scanned.exitCode = kNothingWritten;
    }
    return scanned;
}

}  // namespace picadex::cli
