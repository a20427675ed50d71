/*
 * Small rules on file names: extension tests, the default mask list, name cleaning, collision-free
 * paths and kilobyte text. All of them look only at the path string, except FreeFilePath, which
 * checks the disk.
 */
#include "app/joblist/file_rules.h"

#include "imaging/image_types.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace picadex {

QString FileExtension(const QString& path) {
    // Only the file name is searched, so dots in folder names are ignored: "a.tar.gz" gives ".gz",
    // ".profile" gives ".profile", "name." gives ".".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString DefaultDirectoryMasks() {
    QStringList masks;
    for (const QString& extension : imaging::ImageFileExtensions()) {
        masks.append(QStringLiteral("*.") + extension);
    }
    masks << QStringLiteral("*.avi") << QStringLiteral("*.mpg") << QStringLiteral("*.wmv");
    return masks.join(QLatin1Char(','));
}

bool IsAcceptedDropFile(const QString& path) {
    return imaging::IsImageFileName(path);
}

bool IsJpgFile(const QString& path) {
    return FileExtension(path).compare(QStringLiteral(".jpg"), Qt::CaseInsensitive) == 0;
}

bool IsTiffFile(const QString& path) {
    const QString extension = FileExtension(path);
    return extension.compare(QStringLiteral(".tif"), Qt::CaseInsensitive) == 0 ||
           extension.compare(QStringLiteral(".tiff"), Qt::CaseInsensitive) == 0;
}

bool IsVideoFile(const QString& path) {
    const QString extension = FileExtension(path).toUpper();
    return extension == QStringLiteral(".AVI") || extension == QStringLiteral(".MPG") ||
           extension == QStringLiteral(".WMV");
}

QString SanitiseFileName(const QString& name) {
    QString result = name;
    for (QChar& c : result) {
        // Each UTF-16 unit is judged alone, so "my photo.jpg" becomes "my_photo_jpg" and a
        // character outside the basic plane becomes two underscores.
        const char16_t u = c.unicode();
        const bool keep = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') ||
                          (u >= u'A' && u <= u'Z') || u == u'_';
        if (!keep) {
            c = QLatin1Char('_');
        }
    }
    return result;
}

QString FreeFilePath(const QString& folder, const QString& baseName, const QString& extension) {
    const QDir dir(folder);
    QString candidate = dir.filePath(baseName + extension);
    // Counts up from 1 until a name is free: with a.jpg and a_1.jpg present, a_2.jpg is returned.
    for (int n = 1; QFileInfo::exists(candidate); ++n) {
        candidate = dir.filePath(baseName + QStringLiteral("_%1").arg(n) + extension);
    }
    return candidate;
}

QString KilobyteText(qint64 bytes) {
    // Adding 512 before the integer division rounds to nearest: 1535 bytes give 1 KB, 1536 give 2
    // KB, and negative sizes count as 0.
    const qint64 kilobytes = (qMax<qint64>(bytes, 0) + 512) / 1024;
    return QLocale().toString(kilobytes) + QStringLiteral(" KB");
}

}  // namespace picadex
