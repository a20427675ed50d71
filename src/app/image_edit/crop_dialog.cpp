/*
 * TCropView draws an image at a zoom percentage and turns left-button drags into a selection
 * rectangle in image pixels, clipped to the image, reporting changes and pointer positions by
 * signal. Tfrmcrop places it in a scroll area with zoom buttons, a slider and a status bar,
 * enables Crop only while the selection is not empty, and fits the image to the view once it is
 * shown. Crop or a double-click inside the selection stores the corners with exclusive right and
 * bottom edges and accepts the dialog.
 */
#include "app/image_edit/crop_dialog.h"

#include "app/lang/form_localiser.h"

#include "app/lang/language.h"
#include "app/shell/dialog_service.h"
#include "app/shell/main_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace picadex {

namespace {

// The zoom buttons add or subtract 30 percentage points, not a factor: 100% goes to 130% or 70%.
constexpr double kZoomStep = 30;

}  // namespace

TCropView::TCropView(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    setMouseTracking(true);
    setZoom(100);
}

void TCropView::setZoom(double percent) {
    // Held to 1..800 percent; the slider's 0 is therefore shown as 1%.
    zoom_ = std::clamp(percent, 1.0, 800.0);
    // The widget takes the zoomed image size, e.g. 400x300 at 50% gives 200x150; a null image, or
    // one zoomed below a pixel, gets at least 1x1.
    const QSize size = image_.isNull() ? QSize(1, 1) : image_.size() * (zoom_ / 100);
    setFixedSize(size.expandedTo(QSize(1, 1)));
    update();
}

void TCropView::setSelection(const QRect& rect) {
    // Normalised and clipped to the image, so the dialog's starting 99x99 selection on a 50x50
    // image becomes (1,1) to (49,49).
    selection_ = rect.normalized().intersected(image_.rect());
    update();
    emit selectionChanged();
}

QPoint TCropView::toImage(QPointF p) const {
    const double scale = zoom_ / 100;
    // Widget points map back by dividing by the scale and rounding down, e.g. x 101 at 200% gives
    // pixel 50; the clamp allows the image width itself so a drag can reach the far edge.
    return QPoint(std::clamp(static_cast<int>(std::floor(p.x() / scale)), 0, image_.width()),
                  std::clamp(static_cast<int>(std::floor(p.y() / scale)), 0, image_.height()));
}

void TCropView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (image_.isNull()) return;
    const double scale = zoom_ / 100;
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(image_.size()) * scale), image_);
    if (selection_.isEmpty()) return;
    const QRectF shown(selection_.x() * scale, selection_.y() * scale, selection_.width() * scale,
                       selection_.height() * scale);
    // Outside the selection dimmed, the selection outlined in two colours so it shows on any
    // picture.
    QPainterPath outside;
    // With the default odd-even fill, the inner rectangle inside the outer one becomes a hole, so
    // only the area around the selection is darkened.
    outside.addRect(rect());
    outside.addRect(shown);
    p.fillPath(outside, QColor(0, 0, 0, 90));
    p.setPen(QPen(Qt::white, 1));
    // Shrinking by one pixel keeps the outline inside the selected area.
    p.drawRect(shown.adjusted(0, 0, -1, -1));
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawRect(shown.adjusted(0, 0, -1, -1));
}

void TCropView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A press starts a new drag from this image point and clears the previous selection.
    anchor_ = toImage(event->position());
    dragging_ = true;
    setSelection({});
    emit pointerMoved(anchor_, anchor_, true);
}

void TCropView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = toImage(event->position());
    if (dragging_) {
        // The anchor and the pointer are treated as edges between pixels: dragging from x 10 to x
        // 20 selects pixels 10 to 19, a width of 10.
        selection_ =
            QRect(QPoint(std::min(anchor_.x(), at.x()), std::min(anchor_.y(), at.y())),
                  QPoint(std::max(anchor_.x(), at.x()) - 1, std::max(anchor_.y(), at.y()) - 1));
        // A drag with no extent in either direction gives an empty selection, which disables Crop.
        if (selection_.width() <= 0 || selection_.height() <= 0) selection_ = QRect();
        update();
        emit selectionChanged();
    }
    // Over the selection, and only when not dragging, the cursor changes to the four-way arrow.
    setCursor(!dragging_ && selection_.contains(at) ? Qt::SizeAllCursor : Qt::CrossCursor);
    emit pointerMoved(at, anchor_, dragging_);
}

void TCropView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

void TCropView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click inside the selection acts like the Crop button.
    if (selection_.contains(toImage(event->position()))) emit doubleClickedInside();
}

Tfrmcrop::Tfrmcrop(const QImage& preview, IDialogService& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmcrop"));
    setWindowTitle(QStringLiteral("Image Crop"));
    resize(720, 560);
    // The view is created without a parent; setWidget hands it to the scroll area, which then owns
    // it.
    view_ = new TCropView(preview);
    view_->setObjectName(QStringLiteral("IEVview"));
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* zoomIn = new QToolButton(this);
    zoomIn->setObjectName(QStringLiteral("btnZoomIn"));
    zoomIn->setText(QStringLiteral("Zoom in"));
    auto* zoomOut = new QToolButton(this);
    zoomOut->setObjectName(QStringLiteral("btnZoomOut"));
    zoomOut->setText(QStringLiteral("Zoom out"));
    auto* actual = new QToolButton(this);
    actual->setObjectName(QStringLiteral("btnActualSize"));
    actual->setText(QStringLiteral("100%"));
    auto* fitButton = new QToolButton(this);
    fitButton->setObjectName(QStringLiteral("btnFit"));
    fitButton->setText(QStringLiteral("Fit"));
    zoomBar_ = new QSlider(Qt::Horizontal, this);
    zoomBar_->setObjectName(QStringLiteral("tbZoom"));
    zoomBar_->setRange(0, 800);
    crop_ = new QPushButton(QStringLiteral("&Crop"), this);
    crop_->setObjectName(QStringLiteral("btnCrop"));
    crop_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    pointer_ = new QLabel(status);
    pointer_->setObjectName(QStringLiteral("StatusPanel1"));
    pointer_->setMinimumWidth(90);
    pressed_ = new QLabel(status);
    pressed_->setObjectName(QStringLiteral("StatusPanel2"));
    pressed_->setMinimumWidth(90);
    status->addWidget(pointer_);
    status->addWidget(pressed_);

    zoomGroup_ = new QGroupBox(this);
    zoomGroup_->setObjectName(QStringLiteral("gbZoom"));
    auto* zoomLayout = new QHBoxLayout(zoomGroup_);
    for (QToolButton* b : {zoomIn, zoomOut, actual, fitButton}) zoomLayout->addWidget(b);
    zoomLayout->addWidget(zoomBar_, 1);
    auto* tools = new QHBoxLayout;
    tools->addWidget(zoomGroup_, 1);
    tools->addSpacing(12);
    tools->addWidget(crop_);
    tools->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll_, 1);
    layout->addLayout(tools);
    layout->addWidget(status);

    connect(view_, &TCropView::selectionChanged, this,
            [this] { crop_->setEnabled(!view_->selection().isEmpty()); });
    connect(view_, &TCropView::pointerMoved, this, [this](QPoint at, QPoint down, bool held) {
        const auto text = [](QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); };
        // While the button is held, the first panel shows where it went down and the second where
        // the pointer is; otherwise the first shows the pointer and the second is empty.
        pointer_->setText(text(held ? down : at));
        pressed_->setText(held ? text(at) : QString());
    });
    connect(view_, &TCropView::doubleClickedInside, this, &Tfrmcrop::cropClicked);
    connect(crop_, &QPushButton::clicked, this, &Tfrmcrop::cropClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(zoomIn, &QToolButton::clicked, this, [this] {
        view_->setZoom(view_->zoom() + kZoomStep);
        showZoom();
    });
    connect(zoomOut, &QToolButton::clicked, this, [this] {
        view_->setZoom(view_->zoom() - kZoomStep);
        showZoom();
    });
    connect(actual, &QToolButton::clicked, this, [this] {
        view_->setZoom(100);
        showZoom();
    });
    connect(fitButton, &QToolButton::clicked, this, &Tfrmcrop::fit);
    // showZoom blocks the slider's signals, so setting it there does not come back here and zoom
    // again.
    connect(zoomBar_, &QSlider::valueChanged, this, [this](int value) {
        view_->setZoom(value);
        showZoom();
    });

    // A starting selection of 99x99 pixels from (1,1), clipped to the image by setSelection.
    view_->setSelection(QRect(QPoint(1, 1), QPoint(99, 99)));
    crop_->setEnabled(!view_->selection().isEmpty());
    LocaliseWindow(this);
    // This fit runs before the window is laid out; showEvent fits again once it is shown.
    fit();
}

void Tfrmcrop::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!fitted_) {
        fitted_ = true;
        // The zero-length timer waits for the event loop, after the viewport has its real size;
        // fitted_ allows this only once.
        QTimer::singleShot(0, this, &Tfrmcrop::fit);
    }
}

void Tfrmcrop::fit() {
    const QImage& image = view_->image();
    if (image.isNull()) return;
    // A 4-pixel margin keeps scroll bars from appearing: a 604x404 viewport and a 1200x800 image
    // give min(0.5, 0.5), that is 50%; small images can be enlarged up to the 800% limit.
    const QSize room = scroll_->viewport()->size() - QSize(4, 4);
    view_->setZoom(100 * std::min(double(room.width()) / image.width(),
                                  double(room.height()) / image.height()));
    showZoom();
}

void Tfrmcrop::showZoom() {
    const QSignalBlocker quiet(zoomBar_);
    // The slider and title show the zoom rounded to whole percent, e.g. 133.4 shows as 133.
    zoomBar_->setValue(static_cast<int>(std::lround(view_->zoom())));
    zoomGroup_->setTitle(
        QStringLiteral("%1(%2%)").arg(LanguageString(28)).arg(std::lround(view_->zoom())));
}

void Tfrmcrop::cropClicked() {
    const QRect s = view_->selection();
    // With nothing selected, a message is shown and the dialog stays open.
    if (s.isEmpty()) {
        dialogs_.showMessage(this, QString::fromLatin1(kApplicationTitle), LanguageString(27),
                             TMessageIcon::Information);
        return;
    }
    // Right and bottom become exclusive edges: a selection from x 10 to x 19 gives 10 and 20.
    corners_ = {s.left(), s.top(), s.right() + 1, s.bottom() + 1};
    accept();
}

}  // namespace picadex
