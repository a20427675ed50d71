#include "app/watermark_dialogs/sample_page.h"

#include <QPainter>

namespace picadex {

QImage SamplePage(QSize size, const QString& resource) {
    QImage page(size, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    // A point a pixel: text sizes in points are the same number of pixels.
    page.setDotsPerMeterX(qRound(72 / 0.0254));
    page.setDotsPerMeterY(qRound(72 / 0.0254));
    // Read once: every change in a dialog draws the preview afresh.
    static QString cachedResource;
    static QImage cachedPicture;
    if (resource != cachedResource) {
        cachedResource = resource;
        cachedPicture = QImage(resource);
    }
    const QImage& picture = cachedPicture;
    if (!picture.isNull()) {
        QPainter painter(&page);
        painter.drawImage(QPoint(0, 0), picture);
    }
    return page;
}

QImage ResampledPreview(const QImage& picture, QSize control) {
    if (picture.isNull() || control.isEmpty()) return {};
    return picture.scaled(control, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace picadex
