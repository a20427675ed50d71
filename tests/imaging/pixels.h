// Test helpers reading pixels back through the public QImage conversion.
#pragma once

#include <QColor>
#include <QImage>

#include <set>

#include "imaging/image.h"
#include "imaging/qimage_conversion.h"

namespace picadex::imaging::test {

inline QColor PixelAt(const Image& image, int x, int y) {
    return ToQImage(image).pixelColor(x, y);
}

inline std::set<QRgb> DistinctColours(const Image& image) {
    const QImage q = ToQImage(image);
    std::set<QRgb> colours;
    for (int y = 0; y < q.height(); ++y) {
        for (int x = 0; x < q.width(); ++x) colours.insert(q.pixel(x, y));
    }
    return colours;
}

}  // namespace picadex::imaging::test
