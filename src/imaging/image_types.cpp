/*
 * Keeps one fixed list of lower-case image extensions and matches file names against it without
 * regard to case.
 */
#include "imaging/image_types.h"

#include <QFileInfo>

namespace picadex::imaging {

const QStringList& ImageFileExtensions() {
    static const QStringList kExtensions = {
        "tif", "tiff", "gif", "jpg", "jpeg", "jpe", "jif", "jfif", "pcx", "dcx",
        "bmp", "dib",  "ico", "cur", "png",  "wmf", "emf", "tga",  "psd", "pnm",
        "pbm", "pgm",  "ppm", "pxm", "wbmp", "jp2", "j2k", "dcm",  "webp"};
    return kExtensions;
}

// "Photo.JPG" matches through toLower, while a name with no extension is rejected before the list
// is searched.
bool IsImageFileName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return !suffix.isEmpty() && ImageFileExtensions().contains(suffix);
}

}  // namespace picadex::imaging
