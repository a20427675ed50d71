// Conversion between images and QImage, for previews and thumbnails.
#pragma once

#include <QImage>
#include <QSize>

#include "imaging/image.h"

namespace picadex::imaging {

// RGBA8888 (RGBX8888 without alpha) with the image's resolution. A valid maxSize shrinks the
// copy to fit inside it, keeping the aspect ratio; smaller images are not enlarged.
QImage ToQImage(const Image& image, QSize maxSize = {});

// The picture turned and mirrored upright as an Exif orientation (1 to 8) says; others as is.
QImage Oriented(const QImage& image, int orientation);

// An image of 8-bit samples (3, or 4 with alpha) and the QImage's resolution; type kTypeNone.
Image FromQImage(const QImage& image);

}  // namespace picadex::imaging
