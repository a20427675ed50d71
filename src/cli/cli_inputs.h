// The images named on the command line: files as given, folders expanded in name order.
#pragma once

#include <QString>
#include <QStringList>

namespace picadex::cli {

struct TInputList {
    // In the order given: a missing input keeps its place, so the images after it keep their
    // cells and pages; the build reports it as a failed image.
    QStringList images;
    QStringList missing;  // inputs that name nothing
};

// Folders contribute their regular files of an image type the program takes, in natural name
// order (img2 before img10);
// sub-folders are not entered.
TInputList ExpandInputs(const QStringList& inputs);

bool HasImageExtension(const QString& fileName);

struct TPagedImages {
    QStringList images;    // the inputs, each multi-page TIFF replaced by its page files
    QStringList names;     // what each entry is called in the document (for {basename})
    QStringList problems;  // TIFF files whose pages could not be taken, with the reason
    QStringList failed;    // those files
};

// Every page of a multi-page TIFF file (".tif" or ".tiff") becomes an image of its own, as in
// the desktop program's list: page k of scan.tif is written to `workFolder` as a TIFF file
// named scan_k.tif, one page at a time. A file with more pages than the program takes, or
// whose pages cannot all be written, is left out and named in `problems`; an unreadable file
// stays for the build to report.
TPagedImages SplitTiffInputs(const QStringList& images, const QString& workFolder);

}  // namespace picadex::cli
