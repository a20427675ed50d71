// WMF and EMF files painted with QPainter from the engine's own record readers, for thumbnails
// and the preview.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <span>

namespace picadex {

struct TThumbnail;

struct TMetafileImage {
    bool metafile = false;  // false: the bytes are no metafile, nothing was tried
    QImage image;           // on white; null when the file cannot be drawn
    QSize pixelSize;        // the drawing's size at 96 dpi
    QString error;
};

// The drawing at its size, reduced to fit `box` when larger.
TMetafileImage PaintMetafile(std::span<const uint8_t> bytes, QSize box);

// Fills `thumbnail` when the bytes are a metafile and returns true; false for anything else.
bool LoadMetafileThumbnail(std::span<const uint8_t> bytes, QSize box, TThumbnail& thumbnail);

}  // namespace picadex
