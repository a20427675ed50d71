/*
 * Draws the status icons with QPainter into transparent square pixmaps. Drawn turns on
 * antialiasing and scales a 16-unit square to the requested size, then runs the given drawing. The
 * tick and the cross share a 14-unit coloured disc and a round-capped white stroke; the warning
 * icon draws its own triangle.
 */
#include "app/settings_dialog/status_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace picadex {

namespace {

// Drawn on a 16-unit square and scaled, so every size looks alike.
template <typename Draw>
QPixmap Drawn(int size, Draw draw) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Example: size 32 scales by 2, so the disc at (1,1,14,14) covers pixels 2 to 30.
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    return pixmap;
}

void Disc(QPainter& painter, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, 14, 14));
}

QPen WhiteStroke(double width) {
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}  // namespace

QPixmap YesIcon(int size) {
    return Drawn(size, [](QPainter& p) {
        Disc(p, QColor(0x2e, 0x9d, 0x3a));
        p.setPen(WhiteStroke(2));
        // No brush, so the tick path is only stroked and not filled.
        p.setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(4.5, 8.3);
        tick.lineTo(7, 10.8);
        tick.lineTo(11.5, 5.5);
        p.drawPath(tick);
    });
}

QPixmap NoIcon(int size) {
    return Drawn(size, [](QPainter& p) {
        Disc(p, QColor(0xc6, 0x28, 0x28));
        p.setPen(WhiteStroke(2));
        p.drawLine(QPointF(5.2, 5.2), QPointF(10.8, 10.8));
        p.drawLine(QPointF(10.8, 5.2), QPointF(5.2, 10.8));
    });
}

QPixmap WarningIcon(int size) {
    return Drawn(size, [](QPainter& p) {
        QPainterPath triangle;
        triangle.moveTo(8, 1.2);
        triangle.lineTo(15.2, 14.5);
        triangle.lineTo(0.8, 14.5);
        triangle.closeSubpath();
        p.setPen(QPen(QColor(0x9a, 0x64, 0x00), 0.8));
        p.setBrush(QColor(0xf5, 0xb0, 0x00));
        p.drawPath(triangle);
        p.setPen(QPen(Qt::black, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 9.8));
        // The round cap makes this single point a dot about 1.8 units wide under the stroke.
        p.drawPoint(QPointF(8, 12.3));
    });
}

}  // namespace picadex
