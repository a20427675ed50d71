// Writing job-list images into a folder under generated names: scans made by the program are
// converted to the chosen format, every other image is copied unchanged.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace picadex {

enum class TExportFormat : int { Bmp = 0, Tiff = 1, Jpeg = 2 };
enum class TExportTiffCompression : int { None = 0, PackBits = 1, Jpeg = 2 };

struct TExportOptions {
    QString folder;  // used as typed: file names are case-sensitive here
    QString pattern = QStringLiteral("{#:000}_{basename}");
    TExportFormat format = TExportFormat::Jpeg;
    TExportTiffCompression tiffCompression = TExportTiffCompression::PackBits;
    int jpegQuality = 90;
    int tiffJpegQuality = 90;
    // Images below this folder's "Scan" files are the program's own scans and are converted.
    QString workFolder;
};

struct TExportItem {
    QString filePath;
    int number = 0;  // the 1-based list position, also when only some images are exported
};

// The name an image gets, without the extension: the pattern with the number and the file's name
// without folder and extension.
QString ExportBaseName(const QString& pattern, const QString& filePath, int number);

// The "Example:" text: number 1 and the first file's base name, "samplename" without one.
QString ExportExampleName(const QString& pattern, const QString& firstFile);

// False when the pattern itself holds characters a file name cannot (":", "/", "*", "?", "<",
// ">", "|", "\", the double quote, control characters).
bool ExportPatternIsClean(const QString& pattern);

// True for an image that is converted rather than copied.
bool ExportNeedsConversion(const QString& filePath, const QString& workFolder);

struct TExportAttempt {
    bool ok = false;
    QString target;  // the full path written or tried, with its extension
    QString error;
};

// Writes one image. Success is the writer's own result; a stale file of the same name from an
// earlier run does not count.
TExportAttempt ExportOneImage(const TExportItem& item, const TExportOptions& options);

// Asked after a failed image: true tries it again, false goes on with the next image.
using TExportRetry = std::function<bool(const TExportAttempt& failed)>;

struct TExportResult {
    QStringList written;
    int skipped = 0;          // images given up after a failure
    bool lastGaveUp = false;  // the last image ended with "give up"
};

TExportResult ExportImages(const std::vector<TExportItem>& items, const TExportOptions& options,
                           const TExportRetry& retry);

}  // namespace picadex
