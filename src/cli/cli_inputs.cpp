/*
 * Turns command-line inputs into a list of image files and splits multi-page TIFF inputs into one
 * file per page. Folders give their readable regular image files in natural name order. Missing
 * inputs keep their place and are also listed as missing. SplitTiffInputs keeps images and names
 * as parallel lists, one entry per image.
 */
#include "cli/cli_inputs.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "cli/cli_natural_order.h"
#include "imaging/file_names.h"
#include "imaging/image_types.h"
#include "imaging/regular_file.h"
#include "imaging/tiff_page_reader.h"
#include "imaging/type_codes.h"

namespace picadex::cli {

bool HasImageExtension(const QString& fileName) {
    return imaging::IsImageFileName(fileName);
}

TInputList ExpandInputs(const QStringList& inputs) {
    TInputList list;
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        if (info.isDir()) {
            // Listed unsorted, because the natural sort below fixes the order.
            QStringList names = QDir(input).entryList(QDir::Files | QDir::Readable, QDir::NoSort);
            names.erase(std::remove_if(names.begin(), names.end(),
                                       [](const QString& n) { return !HasImageExtension(n); }),
                        names.end());
            std::sort(names.begin(), names.end(), NaturalLess);
            for (const QString& name : names) {
                const QString path = QDir(input).filePath(name);
                if (imaging::IsRegularFile(path)) list.images << path;  // never a FIFO or device
            }
        } else if (info.exists() || imaging::NameExists(input)) {
            list.images << input;
        } else {
            list.images << input;
            list.missing << input;
        }
    }
    return list;
}

TPagedImages SplitTiffInputs(const QStringList& images, const QString& workFolder) {
    TPagedImages paged;
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QString& path = images[i];
        const QString suffix = QFileInfo(path).suffix().toLower();
        // Files that are not TIFF by suffix, and TIFF names that are not regular files, pass
        // through unchanged.
        if ((suffix != "tif" && suffix != "tiff") || !imaging::IsRegularFile(path)) {
            paged.images << path;
            paged.names << path;
            continue;
        }
        // A folder per input: two scan.tif files from different folders never share a name.
        const QString folder = QDir(workFolder).filePath(QString::number(i));
        const QFileInfo source(path);
        const QString base = source.completeBaseName();
        QDir().mkpath(folder);
        const imaging::TiffSplitResult split = imaging::SplitTiffFile(
            path,
            [&](int page) {
                return QDir(folder).filePath(QStringLiteral("%1_%2.tif").arg(base).arg(page));
            },
            imaging::kTypeTiff);
        // No pages, and not over the page limit: the file is treated as unreadable.
        if (split.pageCount == 0 && split.errorKind != imaging::ImageErrorKind::LimitExceeded) {
            paged.images << path;  // unreadable: the build reports it as a failed image
            paged.names << path;
            continue;
        }
        // Any split error, including the page limit, leaves the whole file out.
        if (!split.error.isEmpty()) {
            paged.problems << split.error;
            paged.failed << path;
            continue;
        }
        if (split.pages.isEmpty()) {  // a single page: the file itself
            paged.images << path;
            paged.names << path;
            continue;
        }
        for (const QString& page : split.pages) {
            paged.images << page;
            // The name points at the source's folder with the page file's name, so {basename}
            // gives scan_2 for page 2 of scan.tif.
            paged.names << source.dir().filePath(QFileInfo(page).fileName());
        }
    }
    return paged;
}

}  // namespace picadex::cli
