// Small pictures and entries the watermark dialog tests and screenshots share.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>

#include "watermark/image_watermark.h"
#include "watermark/text_watermark.h"
#include "watermark/watermark_list.h"

namespace picadex::test {

// A w by h PNG: a red disc on a transparent ground with a blue bar, written to `path`.
inline bool WriteAlphaPicture(const QString& path, int w, int h) {
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(220, 30, 30));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(w * 0.1, h * 0.1, w * 0.8, h * 0.8));
    painter.fillRect(QRectF(0, h * 0.4, w, h * 0.2), QColor(30, 60, 200, 160));
    painter.end();
    return picture.save(path, "PNG");
}

inline std::unique_ptr<TWaterMark> TextEntry(const QString& name) {
    return std::make_unique<TWaterMark>(name, TWatermarkKind::Text);
}

inline TextWatermark& TextOf(TWaterMark& entry) {
    return static_cast<TextWatermark&>(*entry.item);
}

inline TImageWatermark& ImageOf(TWaterMark& entry) {
    return static_cast<TImageWatermark&>(*entry.item);
}

}  // namespace picadex::test
