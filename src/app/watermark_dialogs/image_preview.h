// The image watermark drawn onto the sample page picture, placed as a build places it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace picadex {

class TImageWatermark;

// The item's picture for the preview: at most `limit` pixels on a side (the size it was stored
// at comes back in `fullSize`), with the colour key applied when the picture has no alpha
// channel of its own. A null image when there is none or it cannot be decoded.
QImage PreviewPicture(const TImageWatermark& item, QSize* fullSize = nullptr, int limit = 2400);

// The decoded picture of the last item asked for, so that moving a slider does not decode the
// picture again.
class TPreviewPictureCache {
  public:
    const QImage& picture(const TImageWatermark& item, QSize* fullSize);

  private:
    QByteArray key_;
    QImage picture_;
    QSize fullSize_;
};

// Draws `item` onto `page` (a pixel a point, origin top-left); with `frame`, a dotted blue frame
// around the margin area. False, the page unchanged, when there is no picture to draw.
bool DrawImagePreview(QImage& page, const TImageWatermark& item, bool frame);
bool DrawImagePreview(QImage& page, const TImageWatermark& item, bool frame,
                      TPreviewPictureCache& cache);

}  // namespace picadex
