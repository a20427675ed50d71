#include "cli/cli_inputs.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "imaging/file_names.h"

namespace picadex::cli {

bool HasImageExtension(const QString& fileName) {
    static const QStringList kExtensions = {"jpg", "jpeg", "jpe",  "jfif", "png", "bmp", "dib",
                                            "gif", "tif",  "tiff", "pcx",  "dcx", "ico", "cur",
                                            "tga", "wmf",  "emf",  "psd",  "pnm", "pbm", "pgm",
                                            "ppm", "wbmp", "jp2",  "j2k",  "webp"};
    return kExtensions.contains(QFileInfo(fileName).suffix().toLower());
}

TInputList ExpandInputs(const QStringList& inputs) {
    TInputList list;
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        if (info.isDir()) {
            QStringList names = QDir(input).entryList(QDir::Files | QDir::Readable, QDir::NoSort);
            names.erase(std::remove_if(names.begin(), names.end(),
                                       [](const QString& n) { return !HasImageExtension(n); }),
                        names.end());
            QCollator collator;
            collator.setNumericMode(true);
            std::sort(names.begin(), names.end(), collator);
            for (const QString& name : names) list.images << QDir(input).filePath(name);
        } else if (info.exists() || imaging::NameExists(input)) {
            list.images << input;
        } else {
            list.missing << input;
        }
    }
    return list;
}

}  // namespace picadex::cli
