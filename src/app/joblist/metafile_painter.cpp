/*
 * Draws WMF and EMF bytes into a QImage. PaintMetafile detects the format, opens the picture and
 * sizes a white RGB32 image to the picture's pixel size, or smaller to fit the box. It then
 * replays the records through a QPainter-backed canvas, whose callbacks turn paths, colours, pens,
 * text and embedded pictures into Qt calls. Each callback sets the painter's transform itself,
 * because Text leaves its own transform on the painter. LoadMetafileThumbnail copies the result
 * into a thumbnail record.
 */
#include "app/joblist/metafile_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/joblist/thumbnail_loader.h"
#include "pdf/metafile/metafile_picture.h"

namespace picadex {
namespace {

// Fonts are laid out at this size and scaled down to one em, so hinting never rounds them.
constexpr double kFontPixels = 100;

QColor ToQColor(pdf::MfColor c) {
    return QColor(c.r, c.g, c.b);
}

QTransform ToQTransform(const pdf::MfAffine& m) {
    return QTransform(m.a, m.b, m.c, m.d, m.e, m.f);
}

// Segments are replayed in order; a Curve uses p[0] and p[1] as control points and p[2] as its end
// point.
QPainterPath ToQPath(const pdf::MfPath& path, bool evenOdd) {
    QPainterPath out;
    out.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    for (const pdf::MfSegment& s : path.segments) {
        switch (s.kind) {
            case pdf::MfSegmentKind::Move:
                out.moveTo(s.p[0].x, s.p[0].y);
                break;
            case pdf::MfSegmentKind::Line:
                out.lineTo(s.p[0].x, s.p[0].y);
                break;
            case pdf::MfSegmentKind::Curve:
                out.cubicTo(s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y, s.p[2].x, s.p[2].y);
                break;
            case pdf::MfSegmentKind::Close:
                out.closeSubpath();
                break;
        }
    }
    return out;
}

// A decoded picture as a QImage: 1-bit grey with its Decode array, 8-bit grey, 8-bit RGB.
QImage ToQImage(const pdf::ImageXObjectData& image) {
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    if (w <= 0 || h <= 0) return {};
    if (image.colorSpace == pdf::ImageColorSpace::DeviceGray && image.bitsPerComponent == 1) {
        // A 1-bit row packs 8 pixels per byte, rounded up: width 10 gives 2 bytes per row, so a
        // 10x4 picture needs at least 8 bytes.
        const qsizetype stride = (w + 7) / 8;
        if (image.data.size() < static_cast<size_t>(stride * h)) return {};
        QImage out(image.data.data(), w, h, stride, QImage::Format_Mono);
        // A Decode array starting with 1 swaps the two colours, so bit 0 is painted white instead
        // of black.
        const bool zeroIsWhite = image.decode.size() == 2 && image.decode[0] == 1;
        out.setColorTable({zeroIsWhite ? qRgb(255, 255, 255) : qRgb(0, 0, 0),
                           zeroIsWhite ? qRgb(0, 0, 0) : qRgb(255, 255, 255)});
        // The QImage only wraps image.data, so copy() gives it pixels of its own.
        return out.copy();
    }
    // Any other depth or colour space gives a null image, which Image() then skips.
    if (image.bitsPerComponent != 8) return {};
    if (image.colorSpace == pdf::ImageColorSpace::DeviceGray &&
        image.data.size() >= static_cast<size_t>(w) * h) {
        return QImage(image.data.data(), w, h, w, QImage::Format_Grayscale8).copy();
    }
    if (image.colorSpace == pdf::ImageColorSpace::DeviceRGB &&
        image.data.size() >= static_cast<size_t>(w) * h * 3) {
        return QImage(image.data.data(), w, h, static_cast<qsizetype>(w) * 3, QImage::Format_RGB888)
            .copy();
    }
    return {};
}

// The canvas: picture units (y up) mapped onto the image's pixels (y down).
class QPainterMetafileCanvas : public pdf::MetafileCanvas {
  public:
    QPainterMetafileCanvas(QPainter& painter, QTransform pictureToImage)
        : painter_(painter), toImage_(pictureToImage) {
        painter_.setTransform(toImage_);
    }

    void Paint(const pdf::MfPath& path, const pdf::MfFill* fill,
               const pdf::MfStroke* stroke) override {
        const QPainterPath q = ToQPath(path, fill && fill->evenOdd);
        painter_.setTransform(toImage_);
        if (fill) painter_.fillPath(q, ToQColor(fill->color));
        if (stroke) painter_.strokePath(q, Pen(*stroke));
    }

    void Text(const pdf::MfText& text) override {
        QFont font(QString::fromStdString(text.font.face));
        font.setPixelSize(static_cast<int>(kFontPixels));
        font.setBold(text.font.bold);
        font.setItalic(text.font.italic);
        font.setUnderline(text.font.underline);
        font.setStrikeOut(text.font.strikeOut);
        QString string;
        for (char32_t c : text.text) string += QString::fromUcs4(&c, 1);
        const QFontMetricsF metrics(font);
        // natural is the string's width in ems. k stretches it across to the advance the record
        // asks for, kept between 0.25 and 4: natural 2.0 with advance 3.0 gives k 1.5.
        const double natural = metrics.horizontalAdvance(string) / kFontPixels;
        double k = 1;
        if (text.advance > 0 && natural > 0) k = std::clamp(text.advance / natural, 0.25, 4.0);
        double x = 0, y = 0;  // the baseline origin in ems, y down
        if (text.align == pdf::MfTextAlign::Right) x = -natural;
        if (text.align == pdf::MfTextAlign::Center) x = -natural / 2;
        if (text.baseline == pdf::MfTextBaseline::Top) y = metrics.ascent() / kFontPixels;
        if (text.baseline == pdf::MfTextBaseline::Bottom) y = -metrics.descent() / kFontPixels;
        // Text space has y up; Qt draws with y down.
        const QTransform em(k / kFontPixels, 0, 0, 1 / kFontPixels, 0, 0);
        const QTransform flip(1, 0, 0, -1, 0, 0);
        painter_.setTransform(em * flip * ToQTransform(text.matrix) * toImage_);
        painter_.setFont(font);
        painter_.setPen(ToQColor(text.color));
        // The em offsets are multiplied back by kFontPixels because the point is given in font
        // pixels, before em scales it down.
        painter_.drawText(QPointF(x * kFontPixels, y * kFontPixels), string);
    }

    void Image(const pdf::ImageXObjectData& image, const pdf::MfAffine& placement,
               const pdf::MfPath& clip) override {
        const QImage picture = ToQImage(image);
        if (picture.isNull()) return;
        painter_.save();
        painter_.setTransform(toImage_);
        // This clip is added inside save()/restore(), so it ends with this call.
        if (!clip.empty()) painter_.setClipPath(ToQPath(clip, false), Qt::IntersectClip);
        // Pixels (y down) to the unit square (row 0 at the top), then placed.
        const QTransform unit(1.0 / picture.width(), 0, 0, -1.0 / picture.height(), 0, 1);
        painter_.setTransform(unit * ToQTransform(placement) * toImage_);
        painter_.drawImage(QPointF(0, 0), picture);
        painter_.restore();
    }

    void SetClip(const std::vector<std::shared_ptr<const pdf::MfPath>>& clips) override {
        painter_.setTransform(toImage_);
        // Each call starts from no clip. The first non-empty path replaces it and the rest
        // intersect, so an empty list or only empty paths leaves drawing unclipped.
        painter_.setClipping(false);
        bool first = true;
        for (const auto& clip : clips) {
            if (!clip || clip->empty()) continue;
            painter_.setClipPath(ToQPath(*clip, false),
                                 first ? Qt::ReplaceClip : Qt::IntersectClip);
            first = false;
        }
    }

  private:
    QPen Pen(const pdf::MfStroke& s) const {
        QPen pen(ToQColor(s.color));
        pen.setWidthF(s.width);
        // A width of zero or less gives a cosmetic pen, one device pixel wide whatever the
        // transform.
        pen.setCosmetic(s.width <= 0);
        pen.setCapStyle(s.cap == pdf::MfLineCap::Butt    ? Qt::FlatCap
                        : s.cap == pdf::MfLineCap::Round ? Qt::RoundCap
                                                         : Qt::SquareCap);
        pen.setJoinStyle(s.join == pdf::MfLineJoin::Miter   ? Qt::MiterJoin
                         : s.join == pdf::MfLineJoin::Round ? Qt::RoundJoin
                                                            : Qt::BevelJoin);
        pen.setMiterLimit(s.miterLimit);
        if (!s.dash.empty()) {
            // Qt counts dashes in pen widths.
            const double unit = s.width > 0 ? s.width : 1;
            QList<qreal> pattern;
            for (double d : s.dash) pattern.push_back(std::max(d / unit, 0.01));
            if (pattern.size() % 2) pattern.push_back(pattern.back());
            pen.setDashPattern(pattern);
        }
        return pen;
    }

    QPainter& painter_;
    QTransform toImage_;
};

}  // namespace

TMetafileImage PaintMetafile(std::span<const uint8_t> bytes, QSize box) {
    TMetafileImage out;
    if (pdf::DetectMetafile(bytes) == pdf::MetafileKind::None) return out;
    out.metafile = true;
    try {
        const pdf::MetafilePicture picture = pdf::OpenMetafile(bytes);
        if (picture.kind == pdf::MetafileKind::None) {
            out.error = QString::fromStdString(picture.error);
            return out;
        }
        out.pixelSize = QSize(picture.pixelWidth, picture.pixelHeight);
        QSize size = out.pixelSize;
        // Only a larger drawing shrinks; a smaller one keeps its size. An 800x600 drawing in a
        // 200x200 box becomes 200x150.
        if (box.isValid() && (size.width() > box.width() || size.height() > box.height())) {
            size.scale(box, Qt::KeepAspectRatio);
        }
        // At least 1x1, so a drawing of zero size still yields an image the painter can open.
        out.image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        out.image.fill(Qt::white);
        QPainter painter(&out.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // The transform scales by sx and -sy and shifts by the image height, so picture y 0 lands
        // on the bottom edge and y grows upward.
        const double sx = out.image.width() / picture.width;
        const double sy = out.image.height() / picture.height;
        QPainterMetafileCanvas canvas(painter, QTransform(sx, 0, 0, -sy, 0, out.image.height()));
        pdf::PlayMetafile(bytes, picture, canvas);
    } catch (const std::exception& e) {
        out.image = QImage();
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

bool LoadMetafileThumbnail(std::span<const uint8_t> bytes, QSize box, TThumbnail& thumbnail) {
    TMetafileImage drawn = PaintMetafile(bytes, box);
    if (!drawn.metafile) return false;
    // True even when drawing failed, so the error reaches the thumbnail: 24 bits for a drawn
    // image, 0 for none.
    thumbnail.bitsPerPixel = drawn.image.isNull() ? 0 : 24;
    thumbnail.image = std::move(drawn.image);
    thumbnail.pixelSize = drawn.pixelSize;
    thumbnail.error = drawn.error;
    return true;
}

}  // namespace picadex
