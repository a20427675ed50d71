// Small image files made for a test: JPEGs drawn by Qt, multi-page TIFFs made by ImageMagick.
#pragma once

#include <QColor>
#include <QString>

namespace picadex::test {

// A w x h JPEG of one colour at `path`; false when it cannot be written.
bool MakeJpeg(const QString& path, int width = 40, int height = 30, QColor colour = Qt::blue);
// A TIFF of `pages` pages at `path`, made by the independent ImageMagick "convert"; false (and
// a message in `error`) when convert is missing or fails.
bool MakeMultiPageTiff(const QString& path, int pages, QString* error = nullptr);

}  // namespace picadex::test
