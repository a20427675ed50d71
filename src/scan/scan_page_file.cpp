/*
 * Turns a scanned page into a file. The page is wrapped as a portable anymap, loaded through the
 * imaging layer and saved as PNG for 1-bit pages or JPEG otherwise. It goes under the first
 * ScanNNNN number not yet used in the folder.
 */
#include "scan/scan_page_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <string>

#include "imaging/image_loader.h"
#include "imaging/image_writer.h"

namespace picadex::scan {

namespace {

constexpr int kMaxScanNumber = 99999;

}  // namespace

std::vector<uint8_t> ToPortableAnymap(const TScanFrame& page) {
    const char* magic = page.depth == 1 ? "P4" : page.channels == 3 ? "P6" : "P5";
    std::string header = std::string(magic) + "\n" + std::to_string(page.width) + " " +
                         std::to_string(page.height) + "\n";
    // Rows are already packed as these formats store them, so the pixels follow the header
    // unchanged; the P4 bitmap header has no maximum-value line.
    if (page.depth != 1) header += "255\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), page.pixels.begin(), page.pixels.end());
    return bytes;
}

QString PageExtension(const TScanFrame& page) {
    return page.depth == 1 ? QStringLiteral(".png") : QStringLiteral(".jpg");
}

QString NextScanFileName(const QString& folder, const QString& extension) {
    const QDir dir(folder);
    for (int number = 1; number <= kMaxScanNumber; ++number) {
        // Four digits with leading zeros, growing wider past 9999: 7 becomes Scan0007.
        const QString base = QStringLiteral("Scan%1").arg(number, 4, 10, QLatin1Char('0'));
        // One number a page, whatever its format, so base names stay distinct.
        if (QFileInfo::exists(dir.filePath(base + QStringLiteral(".jpg"))) ||
            QFileInfo::exists(dir.filePath(base + QStringLiteral(".png")))) {
            continue;
        }
        return dir.filePath(base + extension);
    }
    return {};
}

void WritePageFile(const TScanFrame& page, int dpi, int jpegQuality, const QString& path) {
    const std::vector<uint8_t> anymap = ToPortableAnymap(page);
    imaging::LoadOptions options;
    options.ExtensionHint = page.depth == 1 ? "pbm" : page.channels == 3 ? "ppm" : "pgm";
    imaging::Image image = imaging::LoadImage(anymap, options);
    imaging::ImageParams& params = image.params();
    params.BitsPerSample = page.depth;
    params.SamplesPerPixel = page.channels;
    // Quality is held to 1..100: 0 becomes 1, and 150 becomes 100.
    params.JpegQuality = std::clamp(jpegQuality, 1, 100);
    // A dpi of 0 or less leaves the image's resolution as loaded.
    if (dpi > 0) image.setDpi(dpi);
    imaging::SaveImageFile(image, path, page.depth == 1 ? imaging::kTypePng : imaging::kTypeJpeg);
}

}  // namespace picadex::scan
