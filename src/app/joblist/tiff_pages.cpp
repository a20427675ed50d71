#include "app/joblist/tiff_pages.h"

#include "app/joblist/file_rules.h"
#include "imaging/image_error.h"
#include "imaging/image_loader.h"
#include "imaging/image_writer.h"
#include "imaging/type_codes.h"

#include <QFileInfo>

#include <exception>

namespace picadex {

TTiffSplit SplitTiffPages(const QString& path, const QString& workFolder) {
    TTiffSplit result;
    int pageCount = 0;
    try {
        pageCount = imaging::CountPagesInFile(path);
    } catch (const std::exception&) {
        // Unreadable: the file goes into the list whole and the build reports it.
        return result;
    }
    if (pageCount <= 1) {
        return result;
    }
    const QString baseName = QFileInfo(path).completeBaseName();
    for (int page = 0; page < pageCount; ++page) {
        const QString target =
            FreeFilePath(workFolder, baseName + QStringLiteral("_%1").arg(page), ".bmp");
        try {
            const imaging::Image image = imaging::LoadImageFile(path, page);
            imaging::SaveImageFile(image, target, imaging::kTypeBmp);
        } catch (const std::exception& e) {
            result.error = QStringLiteral("%1, page %2: %3")
                               .arg(QFileInfo(path).fileName())
                               .arg(page + 1)
                               .arg(QString::fromUtf8(e.what()));
            break;
        }
        result.pages.append(target);
    }
    return result;
}

}  // namespace picadex
