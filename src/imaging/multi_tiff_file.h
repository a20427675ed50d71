// A multi-page TIFF file made from image files, one page loaded and written at a time.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "imaging/image_params.h"

namespace picadex::imaging {

// Called before page `index` (0-based) of `count` is loaded; false stops the file being made.
using TiffProgress = std::function<bool(int index, int count)>;

struct MultiTiffResult {
    bool ok = false;
    bool stopped = false;  // the progress callback said stop
    QString failedFile;    // the file that could not be read, when one could not
    QString error;         // why, in words
};

// How pages that came from files without a TIFF compression of their own (JPEG, PNG, BMP...)
// are stored: one-bit pages always as Group 4, the others as chosen here.
struct MultiTiffOptions {
    TiffCompression otherPages = TiffCompression::None;
    int jpegQuality = 0;  // for otherPages JPEG; 0 the writer's default
};

// Writes every file's first image, in order, as one page of `output`, each with the
// parameters it was loaded with, pages without a compression of their own compressed by
// `options`. Any failure leaves no file at `output` (an existing one stays as it was).
MultiTiffResult WriteMultiPageTiffFile(const QStringList& files, const QString& output,
                                       const TiffProgress& progress = {},
                                       const MultiTiffOptions& options = {});

}  // namespace picadex::imaging
