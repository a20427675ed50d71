/*
 * Draws an image watermark onto the sample page picture for a dialog's preview. PreviewPicture
 * decodes the item's stored picture bytes, shrinking large pictures and making key-coloured pixels
 * transparent. TPreviewPictureCache keeps the last decoded picture, keyed on the stored text, so
 * repeated draws skip decoding. DrawImagePreview takes the page's margin area and has Placed work
 * out where the picture's bottom-left corner goes, its size and its turn, for natural, stretched
 * or fitted layout. It then paints page and picture onto a fresh white image in the order the
 * background setting asks for, with an optional frame around the area.
 */
#include "app/watermark_dialogs/image_preview.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "watermark/image_watermark.h"
#include "watermark/placement.h"

namespace picadex {

namespace {

// A rectangle with the picture's bottom-left corner at (x, y), turned by `angle` about it.
struct TPlacedPicture {
    // x and y are page pixels with y growing downwards. width and height are the unturned picture
    // size drawn there, and angle is in degrees, turned counterclockwise on screen by
    // DrawImagePreview.
    double x = 0, y = 0, width = 0, height = 0;
    int angle = 0;
};

// The fitting rule of the layouts: the w by h box scaled into `area`, centred.
TPlacedPicture Fitted(const TIntRect& area, double w, double h, int angle) {
    const TRotatedBox box = RotatedBox(w, h, angle);
    // d and e fall back to 1 when the turned box has no extent, so the divisions below never
    // divide by zero.
    const double d = box.width == 0 ? 1 : box.width, e = box.height == 0 ? 1 : box.height;
    const double b = area.width(), c = area.height();
    double left = area.left, top = area.top, f = 1;
    // Compares aspect ratios without dividing. When the area is relatively wider than the box,
    // height limits the scale and the box is centred across; otherwise width limits it and the box
    // is centred down. For a 600 by 400 area and a 300 by 100 box, 120000 is not below 60000, so
    // fittedHeight is 200, top moves down 100 and f is 2.
    if (c * d < b * e) {
        const double fittedWidth = d * c / e;
        left += RoundEven((b - fittedWidth) / 2);
        f = fittedWidth / d;
    } else {
        const double fittedHeight = e * b / d;
        top += RoundEven((c - fittedHeight) / 2);
        f = fittedHeight / e;
    }
    // The box's drawing offset is scaled by the same factor and shifted into the area, and so is
    // the unturned size, so the turned picture exactly fills the fitted box.
    return {RoundEven(box.drawX * f) + left, RoundEven(box.drawY * f) + top, w * f, h * f, angle};
}

// Natural layout uses the item's own width and height and anchors the turned box at the chosen
// position. Stretch at a quarter turn covers the area exactly. Every other case, fit included,
// goes through Fitted with the stored pixel size, whose aspect ratio is all that matters there.
TPlacedPicture Placed(const TImageWatermark& item, const TIntRect& area, QSize pictureSize) {
    const int angle = NormalizedAngle(item.Rotation);
    if (item.Layout == TWatermarkItem::wm_origin) {
        const TRotatedBox box = RotatedBox(item.imagewidth, item.imageheight, angle);
        const TIntPoint at =
            AnchorBox(area, RoundEven(box.width), RoundEven(box.height), item.position);
        return {static_cast<double>(at.x + box.drawX), static_cast<double>(at.y + box.drawY),
                static_cast<double>(item.imagewidth), static_cast<double>(item.imageheight), angle};
    }
    const double w = pictureSize.width(), h = pictureSize.height();
    if (item.Layout == TWatermarkItem::wm_strech) {
        // Folds the angle by steps of 180 and then 90, so 270 becomes 90 and 135 becomes 45; only
        // 0 and 90 are left for quarter turns.
        int reduced = angle;
        while (reduced >= 180) reduced -= 180;
        while (reduced > 90) reduced -= 90;
        // Only quarter turns can cover the area exactly; other angles fit.
        if (reduced == 0 || reduced == 90) {
            const bool across = reduced == 90;
            const double width = across ? area.height() : area.width();
            const double height = across ? area.width() : area.height();
            // quarter picks the area corner for the picture's bottom-left corner: 0 bottom-left, 1
            // bottom-right, 2 top-right, 3 top-left. Turning from there sweeps over the area; at
            // 270 the picture starts at the top-left and runs area.height long downwards.
            const int quarter = angle / 90;
            const double x = quarter == 0 || quarter == 3 ? area.left : area.right;
            const double y = quarter <= 1 ? area.bottom : area.top;
            return {x, y, width, height, angle};
        }
    }
    return Fitted(area, w, h, angle);
}

}  // namespace

// The header size is read before decoding, so a large picture decodes straight to the smaller
// size: 4800 by 3200 with the default limit comes out 2400 by 1600. The file's orientation tag is
// applied.
QImage PreviewPicture(const TImageWatermark& item, QSize* fullSize, int limit) {
    QByteArray bytes = item.PictureBytes();
    if (bytes.isEmpty()) return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > limit || size.height() > limit))
        reader.setScaledSize(size.scaled(limit, limit, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull()) return {};
    // The header size is used when the reader knows it, else the decoded size.
    if (fullSize) *fullSize = size.isValid() ? size : picture.size();
    if (item.TransEnable && !picture.hasAlphaChannel()) {
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        // TransColor holds red in its low byte, green in the next and blue in the third.
        const QRgb key = qRgb(item.TransColor & 0xFF, (item.TransColor >> 8) & 0xFF,
                              (item.TransColor >> 16) & 0xFF);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                // Alpha is ignored in the comparison, and a match becomes fully transparent.
                if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
            }
        }
    }
    return picture;
}

const QImage& TPreviewPictureCache::picture(const TImageWatermark& item, QSize* fullSize) {
    // The text's length, its ends and the colour key tell pictures apart without reading all of
    // a large one.
    const QString& text = item.ImageSteam;
    constexpr qsizetype kEnd = 4096;
    // The key also holds the colour key, or -1 when keying is off, so switching keying or changing
    // its colour decodes again.
    QByteArray key = QByteArray::number(text.size()) + ':' +
                     QByteArray::number(item.TransEnable ? item.TransColor : -1) + ':';
    key += text.left(kEnd).toLatin1();
    key += text.right(kEnd).toLatin1();
    if (key != key_) {
        key_ = key;
        // Reset before decoding, because PreviewPicture writes the size only on success and a
        // failed decode must leave no stale size.
        fullSize_ = QSize();
        picture_ = PreviewPicture(item, &fullSize_);
    }
    if (fullSize) *fullSize = fullSize_;
    return picture_;
}

bool DrawImagePreview(QImage& page, const TImageWatermark& item, bool frame) {
    // This cache lives for one call, so the picture is decoded every time.
    TPreviewPictureCache cache;
    return DrawImagePreview(page, item, frame, cache);
}

bool DrawImagePreview(QImage& page, const TImageWatermark& item, bool frame,
                      TPreviewPictureCache& cache) {
    if (page.isNull()) return false;
    QSize fullSize;
    const QImage& picture = cache.picture(item, &fullSize);
    if (picture.isNull()) return false;

    const TIntRect sheet{0, 0, page.width(), page.height()};
    const TIntRect area =
        MarginArea(sheet, {item.marTop, item.marLeft, item.marRight, item.marBottom});
    // fullSize, not the smaller decoded size, goes to Placed; drawImage below scales the decoded
    // picture into the placed rectangle either way.
    const TPlacedPicture placed = Placed(item, area, fullSize);

    // Copies the page's resolution, which replacing page with result below would otherwise drop.
    QImage result(page.size(), QImage::Format_ARGB32_Premultiplied);
    result.setDotsPerMeterX(page.dotsPerMeterX());
    result.setDotsPerMeterY(page.dotsPerMeterY());
    result.fill(Qt::white);
    QPainter painter(&result);
    const auto drawPicture = [&] {
        painter.save();
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setOpacity(std::clamp(item.Opacity, 0, 255) / 255.0);
        // Drawing from -height upwards puts the picture's bottom-left corner at the turning point.
        // rotate(-angle) turns counterclockwise on screen, where y grows downwards.
        painter.translate(placed.x, placed.y);
        painter.rotate(-placed.angle);
        painter.drawImage(QRectF(0, -placed.height, placed.width, placed.height), picture);
        painter.restore();
    };
    if (item.IsBackground) {
        // Behind the page: it shows where the page is white.
        drawPicture();
        // Only pixels exactly white in red, green and blue are cleared, so the picture shows
        // through those while the page's marks stay on top. Near-white pixels still hide it.
        QImage above = page.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < above.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(above.scanLine(y));
            for (int x = 0; x < above.width(); ++x) {
                if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
            }
        }
        painter.drawImage(QPoint(0, 0), above);
    } else {
        painter.drawImage(QPoint(0, 0), page);
        drawPicture();
    }
    if (frame) {
        painter.setPen(QPen(Qt::blue, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset and one pixel less each way put the 1-pixel line on pixel centres
        // just inside the area.
        painter.drawRect(
            QRectF(area.left + 0.5, area.top + 0.5, area.width() - 1, area.height() - 1));
    }
    painter.end();
    page = result;
    return true;
}

}  // namespace picadex
