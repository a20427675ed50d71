// A reduced copy of a TIFF file's first page, decoded a strip (or a row of tiles) at a time and
// shrunk as it goes, so that a large page never stands in memory whole.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace picadex::imaging {

struct ReducedTiff {
    QImage image;               // fits the box, never enlarged; upright when asked
    int width = 0, height = 0;  // the page's pixel size, upright when asked
    int bitsPerPixel = 0;
    int orientation = 1;  // the page's Orientation tag (1 to 8)
};

// Reads the first page of the TIFF file at `path` (a regular file only) into a picture that
// fits `box`. With `upright`, the page's orientation tag is applied. Throws ImageError: Io,
// LimitExceeded, Corrupt, and Unsupported for a layout this reader does not take (the page can
// still be decoded whole another way).
ReducedTiff LoadReducedTiff(const QString& path, QSize box, bool upright);

}  // namespace picadex::imaging
