/*
 * Shows how the chosen image transforms change a picture. SamplePicture paints a fixed 160x120
 * scene, and ApplyPreviewTransform runs the transforms on a copy. TTransformPreview keeps the
 * untouched sample, recomputes the shown picture on each setTransform and paints it scaled to fit.
 * Each transform starts from the sample, not from the previous result, so effects do not pile up.
 */
#include "app/settings_dialog/transform_preview.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace picadex {

QImage SamplePicture() {
    QImage image(160, 120, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 80);
    sky.setColorAt(0, QColor(0x4a, 0x90, 0xd9));
    sky.setColorAt(1, QColor(0xbf, 0xe0, 0xf7));
    p.fillRect(image.rect(), sky);
    // Sun top left, house on the right: the picture is neither symmetric nor upright-neutral.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd2, 0x3f));
    p.drawEllipse(QPointF(30, 26), 14, 14);
    QPainterPath hill;
    hill.moveTo(0, 120);
    hill.lineTo(0, 86);
    hill.cubicTo(50, 64, 100, 96, 160, 78);
    hill.lineTo(160, 120);
    hill.closeSubpath();
    p.setBrush(QColor(0x3c, 0x9a, 0x3e));
    p.drawPath(hill);
    p.setBrush(QColor(0xf4, 0xe9, 0xd8));
    p.drawRect(QRectF(100, 56, 36, 30));
    QPainterPath roof;
    roof.moveTo(95, 58);
    roof.lineTo(118, 38);
    roof.lineTo(141, 58);
    roof.closeSubpath();
    p.setBrush(QColor(0xb7, 0x3a, 0x2b));
    p.drawPath(roof);
    p.setBrush(QColor(0x5b, 0x3a, 0x1e));
    p.drawRect(QRectF(112, 68, 10, 18));
    p.setPen(QPen(Qt::white, 1));
    p.setFont(QFont(QStringLiteral("Sans Serif"), 9, QFont::Bold));
    p.drawText(QRectF(6, 100, 80, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ABC"));
    return image;
}

QImage ApplyPreviewTransform(const QImage& source, const TPreviewTransform& transform) {
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    // Any multiple of 360, including 0 and -360, skips rotation; 90 turns the 160x120 image into
    // 120x160.
    if (transform.rotation % 360 != 0) {
        image = image.transformed(QTransform().rotate(transform.rotation));
    }
    // Mirroring comes after rotation, so the flips act on the already rotated picture.
    if (transform.flipHorizontal || transform.flipVertical) {
        image = image.mirrored(transform.flipHorizontal, transform.flipVertical);
    }
    // Goes through Grayscale8 and back, so the later steps again work on RGB32 pixels.
    if (transform.grayscale) {
        image =
            image.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    }
    // The negative comes before the threshold, so the threshold is applied to the inverted grey.
    if (transform.negative) image.invertPixels();
    // A grey below the threshold becomes black and the rest white: with 128, grey 127 is black and
    // 128 is white; a threshold of 0 makes everything white.
    if (transform.bwThreshold) {
        const int threshold = *transform.bwThreshold;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                line[x] = qGray(line[x]) < threshold ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            }
        }
    }
    return image;
}

TTransformPreview::TTransformPreview(QWidget* parent)
    : QWidget(parent), sample_(SamplePicture()), picture_(sample_) {
    setObjectName(QStringLiteral("imgPreview"));
    setMinimumSize(140, 140);
}

void TTransformPreview::setTransform(const TPreviewTransform& transform) {
    transform_ = transform;
    picture_ = ApplyPreviewTransform(sample_, transform);
    update();
}

QSize TTransformPreview::sizeHint() const {
    return {180, 180};
}

void TTransformPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Leaves a 4-pixel margin on every side.
    const QRect area = rect().adjusted(4, 4, -4, -4);
    QSize size = picture_.size();
    // Example: a 160x120 picture in a 172x172 area scales to 172x129 and is centred vertically.
    size.scale(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
    p.drawImage(target, picture_);
    p.setPen(palette().color(QPalette::Mid));
    // Shrunk by one pixel so the frame lies inside the drawn picture.
    p.drawRect(target.adjusted(0, 0, -1, -1));
}

}  // namespace picadex
