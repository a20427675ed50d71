/*
 * Splits a TIFF into one BMP file per page through imaging::SplitTiffFile and turns its result
 * into a TTiffSplit for the list. A callback names each page file from the source's base name and
 * page number, and FreeFilePath picks that name in the work folder. The written pages and the stop
 * flag are passed on as they are. The error handling then decides whether the file is listed
 * whole, refused, or kept with the pages written so far.
 */
#include "app/joblist/tiff_pages.h"

#include "app/joblist/file_rules.h"
#include "imaging/image_error.h"
#include "imaging/type_codes.h"

#include <QFileInfo>

namespace picadex {

TTiffSplit SplitTiffPages(const QString& path, const QString& workFolder,
                          const imaging::TiffSplitProgress& progress) {
    TTiffSplit result;
    const QString baseName = QFileInfo(path).completeBaseName();
    const imaging::TiffSplitResult split = imaging::SplitTiffFile(
        path,
        [&](int page) {
            return FreeFilePath(workFolder, baseName + QStringLiteral("_%1").arg(page), ".bmp");
        },
        imaging::kTypeBmp, progress);
    result.pages = split.pages;
    result.stopped = split.stopped;
    if (split.error.isEmpty()) {
        return result;
    }
    if (split.pageCount == 0 && split.errorKind != imaging::ImageErrorKind::LimitExceeded) {
        // Unreadable: the file goes into the list whole and the build reports it.
        return result;
    }
    result.refused = split.pageCount == 0;
    // With pages already written, the failing page is the one after them: two pages kept gives
    // "scan.tif, page 3: …". A refused file passes the limit message on unchanged.
    result.error = split.pageCount == 0 ? split.error
                                        : QStringLiteral("%1, page %2: %3")
                                              .arg(QFileInfo(path).fileName())
                                              .arg(split.pages.size() + 1)
                                              .arg(split.error);
    return result;
}

}  // namespace picadex
