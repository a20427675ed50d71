#include "app/image_edit/edited_copy_name.h"

#include "imaging/file_names.h"

#include <QDir>
#include <QFileInfo>

namespace picadex {

namespace {

// Far beyond any real run; a folder full of such names must not keep the loop going.
constexpr int kMaxNumber = 100000;

}  // namespace

QString EditedCopyName(const QString& workFolder, const QString& currentPath) {
    if (workFolder.isEmpty()) return {};
    const QString base = QFileInfo(currentPath).completeBaseName();
    const QDir folder(workFolder);
    QString name = folder.filePath(base + QStringLiteral(".bmp"));
    for (int k = 1; imaging::NameExists(name); ++k) {
        if (k > kMaxNumber) return {};
        name = folder.filePath(base + QString::number(k) + QStringLiteral(".bmp"));
    }
    return name;
}

}  // namespace picadex
