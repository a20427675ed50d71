/*
 * Turns job-list entries into files in the export folder. ExportBaseName expands the pattern for
 * each entry, ExportNeedsConversion chooses between loading and re-saving the image in the chosen
 * format and copying it unchanged with its own extension, and ExportImages runs ExportOneImage per
 * item, asking the retry callback after each failure until the item succeeds or is given up.
 */
#include "app/export/export_job.h"

#include "convert/vx_macro.h"
#include "imaging/image_error.h"
#include "imaging/image_file_copy.h"
#include "imaging/image_loader.h"
#include "imaging/image_writer.h"

#include <QDir>
#include <QFileInfo>

namespace picadex {

namespace {

// Jpeg and any value outside the enum both fall through to the JPEG type code; ExtensionFor and
// CompressionFor end the same way with their last case.
int TypeCodeFor(TExportFormat format) {
    switch (format) {
        case TExportFormat::Bmp:
            return imaging::kTypeBmp;
        case TExportFormat::Tiff:
            return imaging::kTypeTiff;
        case TExportFormat::Jpeg:
            break;
    }
    return imaging::kTypeJpeg;
}

QString ExtensionFor(TExportFormat format) {
    switch (format) {
        case TExportFormat::Bmp:
            return QStringLiteral(".bmp");
        case TExportFormat::Tiff:
            return QStringLiteral(".tiff");
        case TExportFormat::Jpeg:
            break;
    }
    return QStringLiteral(".jpg");
}

imaging::TiffCompression CompressionFor(TExportTiffCompression compression) {
    switch (compression) {
        case TExportTiffCompression::PackBits:
            return imaging::TiffCompression::PackBits;
        case TExportTiffCompression::Jpeg:
            return imaging::TiffCompression::Jpeg;
        case TExportTiffCompression::None:
            break;
    }
    return imaging::TiffCompression::None;
}

}  // namespace

QString ExportBaseName(const QString& pattern, const QString& filePath, int number) {
    return ExpandNamePattern(pattern, QFileInfo(filePath).completeBaseName(), number);
}

QString ExportExampleName(const QString& pattern, const QString& firstFile) {
    const QString base = firstFile.isEmpty() ? QStringLiteral("samplename")
                                             : QFileInfo(firstFile).completeBaseName();
    return ExpandNamePattern(pattern, base, 1);
}

// The check expands with the sample name, which is already clean, so any change CleanFileNamePart
// makes comes from the pattern itself.
bool ExportPatternIsClean(const QString& pattern) {
    const QString example = ExportExampleName(pattern, {});
    return CleanFileNamePart(example) == example;
}

bool ExportNeedsConversion(const QString& filePath, const QString& workFolder) {
    // An empty work folder means no image counts as a scan, so every image is copied.
    if (workFolder.isEmpty()) return false;
    // Both sides are cleaned, so "/w/" and "/w" give the same "/w/Scan" prefix; the test is a
    // plain case-sensitive string prefix.
    const QString scans = QDir::cleanPath(workFolder) + QStringLiteral("/Scan");
    return QDir::cleanPath(filePath).startsWith(scans);
}

TExportAttempt ExportOneImage(const TExportItem& item, const TExportOptions& options) {
    TExportAttempt attempt;
    const QString base =
        QDir(options.folder).filePath(ExportBaseName(options.pattern, item.filePath, item.number));
    try {
        if (ExportNeedsConversion(item.filePath, options.workFolder)) {
            // The target is set before any work so a failure still reports the path that was
            // tried.
            attempt.target = base + ExtensionFor(options.format);
            imaging::Image image = imaging::LoadImageFile(item.filePath);
            imaging::ImageParams& params = image.params();
            if (options.format == TExportFormat::Jpeg) {
                params.JpegQuality = options.jpegQuality;
            } else if (options.format == TExportFormat::Tiff) {
                params.Compression = CompressionFor(options.tiffCompression);
                params.JpegQuality = options.tiffJpegQuality;
            }
            imaging::SaveImageFile(image, attempt.target, TypeCodeFor(options.format));
        } else {
            const QString suffix = QFileInfo(item.filePath).suffix();
            // A copy keeps the source's extension, not the chosen format's: photo.png with base
            // 001_photo becomes 001_photo.png; a source without an extension gets none.
            attempt.target = suffix.isEmpty() ? base : base + QLatin1Char('.') + suffix;
            imaging::CopyFileUnchanged(item.filePath, attempt.target);
        }
        attempt.ok = true;
    } catch (const std::exception& e) {
        attempt.error = QString::fromStdString(e.what());
    }
    return attempt;
}

TExportResult ExportImages(const std::vector<TExportItem>& items, const TExportOptions& options,
                           const TExportRetry& retry) {
    TExportResult result;
    for (const TExportItem& item : items) {
        // An item leaves this loop only on success or when retry answers false; a callback that
        // keeps answering true keeps retrying the same image.
        for (;;) {
            const TExportAttempt attempt = ExportOneImage(item, options);
            if (attempt.ok) {
                result.written.append(attempt.target);
                // Reset on success so lastGaveUp describes only the final item: an earlier skip
                // followed by a written last image ends false.
                result.lastGaveUp = false;
                break;
            }
            // With no retry function the first failure skips the image.
            if (!retry || !retry(attempt)) {
                ++result.skipped;
                result.lastGaveUp = true;
                break;
            }
        }
    }
    return result;
}

}  // namespace picadex
