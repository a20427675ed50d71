/*
 * Supplies a toolbar icon for each TToolIcon kind. It prefers the desktop icon theme's entry under
 * a standard theme name and otherwise paints one with QPainter. ThemeName maps kinds to names, and
 * kinds it does not map get an empty name, so they are always painted. Draw paints each kind on a
 * 24-unit square, using helpers for motifs shared by several kinds: magnifier, round arrow,
 * picture, curved arrow and sun. DrawnToolIcon renders the drawing at ratios 1 and 2, so the same
 * coordinates stay sharp on high-density screens.
 */
#include "app/shell/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace picadex {

namespace {

// Shared palette: kInk for outlines and text, kAccent for highlights, kGreen and kRed for positive
// and removing actions.
const QColor kInk(64, 64, 64);
const QColor kAccent(40, 110, 200);
const QColor kGreen(40, 150, 80);
const QColor kRed(200, 50, 50);

// Rotate, Deskew, the contrast and brightness kinds, Sharpen and Effects reach the default case
// and are therefore always painted.
const char* ThemeName(TToolIcon kind) {
    switch (kind) {
        case TToolIcon::AddImage:
            return "list-add";
        case TToolIcon::AddDirectory:
            return "folder-open";
        case TToolIcon::Remove:
            return "list-remove";
        case TToolIcon::Clear:
            return "edit-clear";
        case TToolIcon::Setting:
            return "configure";
        case TToolIcon::Help:
            return "help-contents";
        case TToolIcon::Prior:
            return "go-previous";
        case TToolIcon::Next:
            return "go-next";
        case TToolIcon::ZoomIn:
            return "zoom-in";
        case TToolIcon::ZoomOut:
            return "zoom-out";
        case TToolIcon::ActualSize:
            return "zoom-original";
        case TToolIcon::BestFit:
            return "zoom-fit-best";
        case TToolIcon::FlipHorizontal:
            return "object-flip-horizontal";
        case TToolIcon::FlipVertical:
            return "object-flip-vertical";
        case TToolIcon::RotateClockwise:
            return "object-rotate-right";
        case TToolIcon::RotateCounterClockwise:
            return "object-rotate-left";
        case TToolIcon::Crop:
            return "transform-crop";
        case TToolIcon::Reload:
            return "view-refresh";
        case TToolIcon::Scan:
            return "scanner";
        default:
            return "";
    }
}

// The lens is centred at (9.5, 9.5) with the handle leaving its lower right. The accent bar across
// the lens is the minus sign, and a vertical bar is added only when the first character of sign is
// '+'.
void Magnifier(QPainter& p, const char* sign) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(230, 240, 255));
    p.drawEllipse(QRectF(3, 3, 13, 13));
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
    p.setPen(QPen(kAccent, 2));
    p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
    if (sign[0] == '+') {
        p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
    }
}

void Arrow(QPainter& p, bool right) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // s mirrors the shape about x = 12. Pointing right, the shaft runs from 7 to 17 with the head
    // tip at (17, 12); pointing left, the tip is at (7, 12).
    const qreal s = right ? 1 : -1;
    p.drawLine(QPointF(12 - 5 * s, 12), QPointF(12 + 5 * s, 12));
    p.drawPolyline(QPolygonF({{12, 7}, {12 + 5 * s, 12}, {12, 17}}));
}

void Picture(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(200, 225, 250));
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    // The hill points are fractions of r, so the landscape scales with any frame. For the AddImage
    // frame (2.5, 5.5, 15, 12), the first peak lands at (8.5, 10.9).
    p.drawPolygon(QPolygonF({{r.left(), r.bottom()},
                             {r.left() + r.width() * 0.4, r.top() + r.height() * 0.45},
                             {r.left() + r.width() * 0.65, r.top() + r.height() * 0.7},
                             {r.right(), r.top() + r.height() * 0.35},
                             {r.right(), r.bottom()}}));
}

void CurvedArrow(QPainter& p, bool clockwise) {
    p.setPen(QPen(kAccent, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF circle(4, 4, 16, 16);
    // Qt arc angles are in sixteenths of a degree, counted counter-clockwise from three o'clock,
    // and a negative span sweeps clockwise. Both directions cover 270 degrees, leaving a gap near
    // the top where the arrowhead sits.
    p.drawArc(circle, clockwise ? 100 * 16 : 80 * 16, clockwise ? -270 * 16 : 270 * 16);
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    if (clockwise) {
        // The head points right for clockwise and left for counter-clockwise, mirrored about x =
        // 12.
        p.drawPolygon(QPolygonF({{9, 1}, {15, 4.5}, {9, 8}}));
    } else {
        p.drawPolygon(QPolygonF({{15, 1}, {9, 4.5}, {15, 8}}));
    }
}

void Sun(QPainter& p, bool strong) {
    p.setPen(QPen(QColor(220, 150, 0), 1.8, Qt::SolidLine, Qt::RoundCap));
    // Each ray is drawn straight down from the centre after rotating by 45 degrees times i. save
    // and restore make each rotation start from the untransformed painter.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(12, 12);
        p.rotate(45.0 * i);
        // The strong sun has longer rays and a deeper yellow body than the weak one.
        p.drawLine(QPointF(0, strong ? 7 : 6), QPointF(0, strong ? 10.5 : 8.5));
        p.restore();
    }
    p.setBrush(strong ? QColor(255, 200, 0) : QColor(255, 230, 150));
    // The body keeps the ray pen as its outline.
    p.drawEllipse(QRectF(7.5, 7.5, 9, 9));
}

// All coordinates assume a 24 by 24 logical canvas; DrawnToolIcon's device pixel ratio doubles
// them for the large pixmap.
void Draw(QPainter& p, TToolIcon kind) {
    switch (kind) {
        case TToolIcon::AddImage:
            Picture(p, QRectF(2.5, 5.5, 15, 12));
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen.darker(110));
            p.drawEllipse(QRectF(12, 11, 11, 11));
            p.setPen(QPen(Qt::white, 2));
            p.drawLine(QPointF(17.5, 13.5), QPointF(17.5, 19.5));
            p.drawLine(QPointF(14.5, 16.5), QPointF(20.5, 16.5));
            break;
        case TToolIcon::AddDirectory:
            p.setPen(QPen(QColor(150, 110, 20), 1.2));
            p.setBrush(QColor(250, 205, 90));
            // A folder outline with a tab along the top left, which steps down from y 6 to y 8 at
            // x 11.
            p.drawPath([] {
                QPainterPath path;
                path.moveTo(2, 6);
                path.lineTo(9, 6);
                path.lineTo(11, 8);
                path.lineTo(22, 8);
                path.lineTo(22, 20);
                path.lineTo(2, 20);
                path.closeSubpath();
                return path;
            }());
            break;
        case TToolIcon::Scan:
            // A flatbed with its lid raised and the light bar across the glass.
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(225, 225, 225));
            p.drawRect(QRectF(2.5, 12.5, 19, 7));
            p.setBrush(QColor(190, 190, 190));
            p.drawPolygon(
                QPolygonF({QPointF(3, 12), QPointF(7, 4), QPointF(23, 4), QPointF(21, 12)}));
            p.setPen(QPen(kAccent, 2));
            p.drawLine(QPointF(5, 15.5), QPointF(19, 15.5));
            break;
        case TToolIcon::Remove:
        // Remove and Clear share the same red cross.
        case TToolIcon::Clear:
            p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case TToolIcon::Setting:
            p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
            for (int i = 0; i < 4; ++i) {
                p.save();
                p.translate(12, 12);
                p.rotate(45.0 * i);
                p.drawLine(QPointF(0, -9), QPointF(0, 9));
                p.restore();
            }
            p.setBrush(Qt::white);
            p.setPen(QPen(kInk, 2));
            p.drawEllipse(QRectF(7, 7, 10, 10));
            break;
        case TToolIcon::Help: {
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            p.drawEllipse(QRectF(2, 2, 20, 20));
            QFont font;
            // A pixel size rather than a point size keeps the glyph fitted to the 20-unit circle
            // whatever the application font.
            font.setPixelSize(15);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        case TToolIcon::Prior:
        case TToolIcon::Next:
            // Only Next points right.
            Arrow(p, kind == TToolIcon::Next);
            break;
        case TToolIcon::ZoomIn:
            Magnifier(p, "+");
            break;
        case TToolIcon::ZoomOut:
            Magnifier(p, "-");
            break;
        case TToolIcon::ActualSize: {
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2.5, 4.5, 19, 15));
            QFont font;
            font.setPixelSize(10);
            font.setBold(true);
            p.setFont(font);
            p.setPen(kAccent);
            // The label reads "1:1" for actual size.
            p.drawText(QRectF(2.5, 4.5, 19, 15), Qt::AlignCenter, QStringLiteral("1:1"));
            break;
        }
        case TToolIcon::BestFit:
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(2.5, 2.5, 19, 19));
            p.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            // Four corner brackets matching the diagonal ends suggest stretching to the frame.
            p.drawPolyline(QPolygonF({{6, 10}, {6, 6}, {10, 6}}));
            p.drawPolyline(QPolygonF({{14, 18}, {18, 18}, {18, 14}}));
            p.drawPolyline(QPolygonF({{14, 6}, {18, 6}, {18, 10}}));
            p.drawPolyline(QPolygonF({{6, 14}, {6, 18}, {10, 18}}));
            break;
        case TToolIcon::FlipHorizontal:
        case TToolIcon::FlipVertical: {
            if (kind == TToolIcon::FlipVertical) {
                // Translating, rotating and translating back turns the horizontal drawing by 90
                // degrees about the icon's centre. It is not restored, because the painter is
                // ended right after Draw returns.
                p.translate(12, 12);
                p.rotate(90);
                p.translate(-12, -12);
            }
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(kAccent);
            p.drawPolygon(QPolygonF({{10, 4}, {10, 20}, {2, 20}}));
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({{14, 4}, {14, 20}, {22, 20}}));
            p.setPen(QPen(kInk, 1, Qt::DashLine));
            p.drawLine(QPointF(12, 1), QPointF(12, 23));
            break;
        }
        case TToolIcon::RotateClockwise:
        case TToolIcon::RotateCounterClockwise:
            CurvedArrow(p, kind == TToolIcon::RotateClockwise);
            p.setFont([] {
                QFont f;
                f.setPixelSize(8);
                f.setBold(true);
                return f;
            }());
            p.setPen(kInk);
            // The rotation amount in degrees, centred inside the curved arrow.
            p.drawText(QRectF(4, 7, 16, 10), Qt::AlignCenter, QStringLiteral("90"));
            break;
        case TToolIcon::Rotate:
            // The generic rotation reuses the counter-clockwise arrow and adds two lines from the
            // centre forming an angle.
            CurvedArrow(p, false);
            p.setPen(QPen(kInk, 1.5));
            p.drawLine(QPointF(12, 12), QPointF(17, 8));
            p.drawLine(QPointF(12, 12), QPointF(18, 12));
            break;
        case TToolIcon::Crop:
            p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::SquareCap));
            // Two interlocking L shapes, each starting beyond the other's edge.
            p.drawPolyline(QPolygonF({{6, 1}, {6, 18}, {23, 18}}));
            p.drawPolyline(QPolygonF({{1, 6}, {18, 6}, {18, 23}}));
            break;
        case TToolIcon::Deskew:
            p.save();
            p.translate(12, 12);
            // Tilted by 12 degrees about the centre, and restored so the upright page below is
            // drawn without the tilt.
            p.rotate(-12);
            p.translate(-12, -12);
            p.setPen(QPen(kInk.lighter(160), 1.2, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(4.5, 3.5, 15, 17));
            p.restore();
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(5.5, 4.5, 13, 15));
            p.setPen(QPen(kAccent, 1.5));
            // Three text lines at y 8, 12 and 16.
            for (int y = 8; y <= 16; y += 4) {
                p.drawLine(QPointF(8, y), QPointF(16, y));
            }
            break;
        case TToolIcon::ContrastUp:
        case TToolIcon::ContrastDown: {
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(3, 3, 15, 15));
            QPainterPath half;
            half.moveTo(10.5, 3);
            // The path starts at the top of the circle (x 10.5) and sweeps 180 degrees
            // counter-clockwise to the bottom, so it fills the left half.
            half.arcTo(QRectF(3, 3, 15, 15), 90, 180);
            half.closeSubpath();
            // ContrastUp fills the half darker; both variants get a minus bar, and only Up adds
            // the vertical stroke that makes it a plus.
            p.setBrush(kind == TToolIcon::ContrastUp ? kInk : kInk.lighter(220));
            p.drawPath(half);
            p.setPen(QPen(kAccent, 2));
            p.drawLine(QPointF(15, 20), QPointF(22, 20));
            if (kind == TToolIcon::ContrastUp) {
                p.drawLine(QPointF(18.5, 16.5), QPointF(18.5, 23.5));
            }
            break;
        }
        case TToolIcon::BrightnessUp:
        case TToolIcon::BrightnessDown:
            Sun(p, kind == TToolIcon::BrightnessUp);
            break;
        case TToolIcon::Sharpen:
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            p.drawPolygon(QPolygonF({{12, 2}, {21, 21}, {3, 21}}));
            p.setBrush(Qt::white);
            // A white inner triangle hollows the accent triangle.
            p.drawPolygon(QPolygonF({{12, 9}, {16.5, 18.5}, {7.5, 18.5}}));
            break;
        case TToolIcon::Effects:
            p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(4, 20), QPointF(15, 9));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(240, 180, 0));
            // An eight-point star at the tip of the wand stroke.
            p.drawPolygon(QPolygonF({{18, 2},
                                     {19.5, 5},
                                     {23, 6},
                                     {19.5, 7.5},
                                     {18, 11},
                                     {16.5, 7.5},
                                     {13, 6},
                                     {16.5, 5}}));
            break;
        case TToolIcon::Reload:
            p.setPen(QPen(kGreen, 2.5, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            // The arc starts at 60 degrees and sweeps 290, leaving the gap at the upper right that
            // the arrowhead fills.
            p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 290 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawPolygon(QPolygonF({{21, 2}, {21, 10}, {13, 8}}));
            break;
    }
}

}  // namespace

QIcon DrawnToolIcon(TToolIcon kind) {
    QIcon icon;
    for (const int scale : {1, 2}) {
        // The logical size is 24 in both pixmaps, so 48 device pixels at ratio 2. Filling with
        // transparent is needed because a new QPixmap's contents are undefined.
        QPixmap pixmap(24 * scale, 24 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        Draw(painter, kind);
        // Painting must be finished before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon ToolIcon(TToolIcon kind) {
    const QString name = QString::fromLatin1(ThemeName(kind));
    // Empty names skip the theme lookup; a name the theme lacks falls through to the painted icon.
    if (!name.isEmpty() && QIcon::hasThemeIcon(name)) {
        return QIcon::fromTheme(name);
    }
    return DrawnToolIcon(kind);
}

}  // namespace picadex
