/*
 * Turns the imaging library's accepted extensions into the dotted, lower-case list that the job
 * list takes, tests paths against that list, and builds the open dialog's filter string from it.
 * OpenImageFilter sorts the accepted extensions into the fixed family table. Any accepted
 * extension that no family names goes to an "Other images" entry. A family extension the list
 * refuses is left out, so the dialog offers only files the list will take.
 */
#include "app/shell/image_file_types.h"

#include "app/joblist/file_rules.h"
#include "imaging/image_types.h"

#include <QDir>

#include <array>

namespace picadex {

namespace {

// One filter entry: a caption and up to three dotted extensions. A family with fewer extensions
// pads its array with nullptr, and OpenImageFilter skips those slots.
struct Family {
    const char* name;
    std::array<const char*, 3> extensions;  // nullptr ends
};

// The order here is the order of the family entries in the open dialog.
constexpr std::array<Family, 8> kFamilies{{
    {"JPEG images", {".jpg", ".jpeg", nullptr}},
    {"TIFF images", {".tif", ".tiff", nullptr}},
    {"PNG images", {".png", nullptr, nullptr}},
    {"GIF images", {".gif", nullptr, nullptr}},
    {"Bitmaps", {".bmp", ".pcx", ".dcx"}},
    {"Icons and cursors", {".ico", ".cur", nullptr}},
    {"Windows metafiles", {".wmf", ".emf", nullptr}},
    {"JPEG 2000 images", {".jp2", ".j2k", nullptr}},
}};

// Prefixes each extension with a star and joins them with spaces. For example, {".jpg", ".jpeg"}
// gives "*.jpg *.jpeg".
QString Masks(const QStringList& extensions) {
    QStringList masks;
    for (const QString& extension : extensions) masks << QLatin1Char('*') + extension;
    return masks.join(QLatin1Char(' '));
}

}  // namespace

QStringList AddableImageExtensions() {
    QStringList extensions;
    for (const QString& extension : imaging::ImageFileExtensions()) {
        extensions << QLatin1Char('.') + extension;  // "tif" -> ".tif"
    }
    // ".jpeg" is placed right after ".jpg" so the two appear side by side. If ".jpg" were absent,
    // indexOf gives -1, and -1 + 1 puts ".jpeg" at the front.
    if (!extensions.contains(QStringLiteral(".jpeg"))) {
        extensions.insert(extensions.indexOf(QStringLiteral(".jpg")) + 1, QStringLiteral(".jpeg"));
    }
    return extensions;
}

bool IsAddableImageFile(const QString& path) {
    // Lower-casing lets "A.JPG" match ".jpg". A path with no extension is refused before the list
    // is built, and the list is rebuilt on every call.
    const QString extension = FileExtension(path).toLower();
    return !extension.isEmpty() && AddableImageExtensions().contains(extension);
}

QString OpenImageFilter() {
    const QStringList all = AddableImageExtensions();
    QStringList filters{QStringLiteral("All supported images (%1)").arg(Masks(all))};
    // rest starts with every accepted extension and loses each one a family claims. Whatever is
    // left becomes the "Other images" entry.
    QStringList rest = all;
    for (const Family& family : kFamilies) {
        QStringList members;
        for (const char* extension : family.extensions) {
            if (extension && all.contains(QLatin1String(extension))) {
                members << QString::fromLatin1(extension);
                rest.removeAll(QString::fromLatin1(extension));
            }
        }
        if (!members.isEmpty()) {
            filters << QStringLiteral("%1 (%2)").arg(QLatin1String(family.name), Masks(members));
        }
    }
    if (!rest.isEmpty()) filters << QStringLiteral("Other images (%1)").arg(Masks(rest));
    filters << QStringLiteral("All Files (*)");
    return filters.join(QStringLiteral(";;"));
}

QString NotAnImageMessage(const QString& path) {
    return QStringLiteral("\"%1\" is not an image file this program can add.")
        .arg(QDir::toNativeSeparators(path));
}

}  // namespace picadex
