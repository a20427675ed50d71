/*
 * Paints one image inside a scroll area at a percentage zoom, which is either set directly or
 * worked out from the viewport size by the fit mode. setImage, setFit and resizeEvent recompute
 * the zoom through applyFit, then updateScrollBars sizes the scroll ranges from the scaled image,
 * and paintEvent either centres the image or offsets it by the scroll values. Any direct zoom,
 * including zoomIn and zoomOut, switches the fit mode to None, so later resizes keep that zoom.
 * Ctrl+wheel steps the zoom, and mouse moves and presses are reported through signals.
 */
#include "app/shell/preview_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace picadex {

namespace {

// The preset zoom levels for zoomIn and zoomOut; they must stay in ascending order because both
// search them with binary search.
constexpr std::array<double, 13> kZoomSteps{8.33, 12.5, 25,  50,   100,  125, 150,
                                            200,  400,  800, 1600, 2400, 3200};
// Every zoom set in this file is clamped to this range, including fitted ones.
constexpr double kMinZoom = 1;
constexpr double kMaxZoom = 3200;

}  // namespace

// Mouse tracking makes mouseMoveEvent arrive with no button held, which mouseTravelled depends on.
TPreviewView::TPreviewView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("IEVview"));
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
}

void TPreviewView::setImage(const QImage& image) {
    image_ = image;
    applyFit();
    updateScrollBars();
    viewport()->update();
}

// zoomChanged fires only when the clamped value differs from the current one. For example,
// setZoom(5000) at 3200 emits nothing but still refreshes the scroll bars and repaints.
void TPreviewView::setZoom(double percent) {
    fit_ = Fit::None;
    const double clamped = std::clamp(percent, kMinZoom, kMaxZoom);
    if (clamped != zoom_) {
        zoom_ = clamped;
        emit zoomChanged(zoom_);
    }
    updateScrollBars();
    viewport()->update();
}

void TPreviewView::setFit(Fit fit) {
    fit_ = fit;
    applyFit();
    updateScrollBars();
    viewport()->update();
}

void TPreviewView::zoomIn() {
    // Takes the first step above zoom_ + 0.01. From 100 this gives 125, from a fitted 130 it gives
    // 150, and from 3200 there is none, so the zoom stays at kMaxZoom.
    const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), zoom_ + 0.01);
    setZoom(next == kZoomSteps.end() ? kMaxZoom : *next);
}

void TPreviewView::zoomOut() {
    // lower_bound finds the first step at or above zoom_ - 0.01, and the step before it is the
    // next lower one. From 100 this gives 50; from 8.33 or anything smaller there is no earlier
    // step, so the zoom drops to kMinZoom.
    const auto next = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), zoom_ - 0.01);
    setZoom(next == kZoomSteps.begin() ? kMinZoom : *(next - 1));
}

void TPreviewView::applyFit() {
    if (fit_ == Fit::None || image_.isNull()) {
        return;
    }
    const QSize area = viewport()->size();
    // A zero-sized viewport, as before the widget is laid out, would give a zoom of 0 that clamps
    // to 1, so the current zoom is kept.
    if (area.isEmpty()) {
        return;
    }
    const double byWidth = 100.0 * area.width() / image_.width();
    const double byHeight = 100.0 * area.height() / image_.height();
    // Page takes the smaller ratio so the whole image fits, and Width uses the width alone. A
    // 1600x900 image in an 800x600 viewport gives 50 by width and 66.7 by height, so Page yields
    // 50.
    const double fitted =
        std::clamp(fit_ == Fit::Page ? std::min(byWidth, byHeight) : byWidth, kMinZoom, kMaxZoom);
    if (fitted != zoom_) {
        zoom_ = fitted;
        emit zoomChanged(zoom_);
    }
}

QSizeF TPreviewView::shownSize() const {
    // For example, 1600x900 at zoom 50 gives 800x450.
    return QSizeF(image_.size()) * (zoom_ / 100.0);
}

void TPreviewView::updateScrollBars() {
    const QSizeF shown = shownSize();
    const QSize area = viewport()->size();
    // Range is the scaled size, rounded up, minus the viewport, never below zero. A width of 800.4
    // in a 600-wide viewport gives 801 - 600 = 201.
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(shown.width())) - area.width()));
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(shown.height())) - area.height()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
}

void TPreviewView::paintEvent(QPaintEvent*) {
    if (image_.isNull()) {
        return;
    }
    QPainter painter(viewport());
    const QSizeF shown = shownSize();
    const QSize area = viewport()->size();
    // On each axis, a smaller image is centred and a larger one is shifted by the scroll value. A
    // 500-wide image in an 800-wide viewport gets x = 150.
    const double x = shown.width() < area.width() ? (area.width() - shown.width()) / 2
                                                  : -horizontalScrollBar()->value();
    const double y = shown.height() < area.height() ? (area.height() - shown.height()) / 2
                                                    : -verticalScrollBar()->value();
    // Smoothing is used only when shrinking, so enlarged pixels stay sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 100);
    painter.translate(x, y);
    painter.scale(zoom_ / 100.0, zoom_ / 100.0);
    // Only the part on screen is drawn, so a large zoom costs no more than a small one.
    const QRectF visible =
        QRectF(-x, -y, area.width(), area.height()).intersected(QRectF(QPointF(), shown));
    // The viewport rectangle, already clipped to the scaled image, is divided by the scale to get
    // image pixels.
    const QRectF source(visible.topLeft() / (zoom_ / 100.0), visible.size() / (zoom_ / 100.0));
    // Rounded out to whole pixels and clipped to the image. It is drawn at the same rectangle
    // because the painter's transform already places and scales it.
    const QRectF aligned = source.toAlignedRect().intersected(image_.rect());
    painter.drawImage(aligned, image_, aligned);
}

void TPreviewView::resizeEvent(QResizeEvent* event) {
    // Refitting here makes Page and Width follow the window size.
    QAbstractScrollArea::resizeEvent(event);
    applyFit();
    updateScrollBars();
}

void TPreviewView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    // lastNoted_ starts at (0,0), so the first signal comes once the pointer is more than 50 away
    // from the top-left corner.
    if ((position - lastNoted_).manhattanLength() > 50) {
        lastNoted_ = position;
        emit mouseTravelled();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TPreviewView::mousePressEvent(QMouseEvent* event) {
    emit pressed();
    QAbstractScrollArea::mousePressEvent(event);
}

void TPreviewView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        // Each Ctrl+wheel event moves exactly one preset step, whatever the delta size. The event
        // is accepted so it does not also scroll.
        event->angleDelta().y() > 0 ? zoomIn() : zoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

}  // namespace picadex
