// The pages of a TIFF file read one after the other in a single pass: page k costs the same
// whether it comes first or a thousandth, and only the page at hand is in memory.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

#include "imaging/image.h"
#include "imaging/image_error.h"

namespace picadex::imaging {

// The pages (image directories) of a TIFF file, counted by following the chain of directories
// without decoding any. A file with more than `limit` pages is refused (LimitExceeded, with
// the limit named) as soon as the chain passes it. Throws ImageError (Io, Corrupt too).
int CountTiffPages(const QString& path, uint64_t limit);
// The same with the page limit in force (ImagingLimits::MaxPages).
int CountTiffPages(const QString& path);

class TiffPageReader {
  public:
    // Opens a regular file only, without waiting, and counts its pages within the page limit.
    // Throws ImageError.
    explicit TiffPageReader(const QString& path);
    ~TiffPageReader();
    TiffPageReader(const TiffPageReader&) = delete;
    TiffPageReader& operator=(const TiffPageReader&) = delete;

    int pageCount() const;
    // The 0-based number of the page next() reads.
    int nextPage() const;
    // Decodes the next page with its parameters. Throws ImageError; after a failure, or after
    // the last page, it throws InvalidArgument.
    Image next();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Called before page `index` (0-based) of `count` is read; false stops the split.
using TiffSplitProgress = std::function<bool(int index, int count)>;

struct TiffSplitResult {
    int pageCount = 0;  // 0 when the pages could not be counted
    QStringList pages;  // the files written, in page order
    bool stopped = false;
    QString error;  // why the split ended early (the pages written so far stay)
    ImageErrorKind errorKind = ImageErrorKind::Io;
};

// Writes page k of the TIFF file at `path` to pageFile(k) as `typeCode`, one page at a time in
// one pass. A file of one page is not split (pages stays empty).
TiffSplitResult SplitTiffFile(const QString& path, const std::function<QString(int)>& pageFile,
                              int typeCode, const TiffSplitProgress& progress = {});

}  // namespace picadex::imaging
