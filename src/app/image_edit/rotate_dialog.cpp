/*
 * Builds the rotate dialog, made of a view and the controls around it. The view paints an image at
 * a set zoom or fitted to itself, centred, under a red cross. The dialog keeps a reduced copy of
 * the preview in undo_. Each change of the line edit, spin box, slider or antialiasing box turns
 * that copy afresh and passes the result to the view, so turns never pile up on an already turned
 * image. The three angle controls mirror one another behind signal blockers, but only the line
 * edit's text is read by angle() and apply(). The zoom buttons set the view's zoom, and the group
 * box title follows the zoom the view shows.
 */
#include "app/image_edit/rotate_dialog.h"

#include "app/lang/form_localiser.h"

#include "app/lang/language.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace picadex {

namespace {

constexpr int kViewWidth = 420;
constexpr int kViewHeight = 320;
// Percentage points each zoom button adds or takes away; zooming out stops at one step, so the
// smallest zoom is 30%.
constexpr double kZoomStep = 30;

}  // namespace

// With auto fill on and a mid grey Window colour, the margins around a fitted or small image paint
// grey.
TRotateView::TRotateView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(kViewWidth, kViewHeight);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(grey);
}

// zoomChanged is emitted here too, because a fitted zoom depends on the image's size.
void TRotateView::setImage(const QImage& image) {
    image_ = image;
    update();
    emit zoomChanged();
}

void TRotateView::setZoom(double percent) {
    zoom_ = percent;
    update();
    emit zoomChanged();
}

// A set zoom is returned as is. Zoom 0 with no image reports 100. Otherwise it returns the largest
// percent that shows the whole image in both directions, in a 420x320 view: 840x320 gives min(0.5,
// 1)*100 = 50, and 210x160 gives min(2, 2)*100 = 200, so fitting also enlarges small images.
double TRotateView::shownZoom() const {
    if (zoom_ > 0 || image_.isNull()) return zoom_ > 0 ? zoom_ : 100;
    return 100 * std::min(double(width()) / image_.width(), double(height()) / image_.height());
}

// The fitted zoom changes with the view's size, so the caption must be told.
void TRotateView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit zoomChanged();
}

void TRotateView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!image_.isNull()) {
        const double scale = shownZoom() / 100;
        const QSizeF size(image_.width() * scale, image_.height() * scale);
        // Centred: when the scaled image is bigger than the view the offsets go negative and equal
        // parts are cut from both sides.
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2),
                            size);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, image_);
    }
    // The guide cross: a red line over the middle half of each axis.
    p.setPen(QPen(Qt::red, 1));
    // Integer division: a 420x320 view gets a horizontal line from x 105 to 315 at y 160.
    p.drawLine(width() / 4, height() / 2, width() * 3 / 4, height() / 2);
    p.drawLine(width() / 2, height() / 4, width() / 2, height() * 3 / 4);
}

TfRotate::TfRotate(const QImage& preview, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fRotate"));
    setWindowTitle(QStringLiteral("Rotate preview"));
    // Reduced to the view's width once, so every turn is answered at once.
    if (!preview.isNull()) {
        // A preview no wider than 420 pixels is kept as is; a wider one keeps its aspect, so
        // 1680x1260 becomes 420x315. A null preview leaves undo_ null, so the view stays empty and
        // turnPreview does nothing.
        undo_ = preview.width() > kViewWidth
                    ? preview.scaledToWidth(kViewWidth, Qt::FastTransformation)
                    : preview;
    }
    view_ = new TRotateView(this);
    view_->setObjectName(QStringLiteral("ImageEnView1"));
    view_->setImage(undo_);

    auto* angleLabel = new QLabel(QStringLiteral("&Angle:"), this);
    edit_ = new QLineEdit(QStringLiteral("0"), this);
    edit_->setObjectName(QStringLiteral("edtrota"));
    // Only digits, minus signs and dots pass, in any order, so "-" or "1.2.3" can be typed;
    // angle() reads such text as 0.
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), edit_));
    angleLabel->setBuddy(edit_);
    spin_ = new QSpinBox(this);
    spin_->setObjectName(QStringLiteral("udrota"));
    // The spin box carries signed angles, the slider 0..360; a spin value of -90 shows on the
    // slider as 270.
    spin_->setRange(-359, 359);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("tbrota"));
    slider_->setRange(0, 360);
    antialias_ = new QCheckBox(QStringLiteral("A&ntialiasing"), this);
    antialias_->setObjectName(QStringLiteral("chkAntialias"));
    antialias_->setChecked(true);

    zoomGroup_ = new QGroupBox(this);
    zoomGroup_->setObjectName(QStringLiteral("gbZoom"));
    auto* zoomIn = new QToolButton(zoomGroup_);
    zoomIn->setObjectName(QStringLiteral("btnZoomIn"));
    zoomIn->setText(QStringLiteral("Zoom in"));
    auto* zoomOut = new QToolButton(zoomGroup_);
    zoomOut->setObjectName(QStringLiteral("btnZoomOut"));
    zoomOut->setText(QStringLiteral("Zoom out"));
    actual_ = new QToolButton(zoomGroup_);
    actual_->setObjectName(QStringLiteral("btnActualSize"));
    actual_->setText(QStringLiteral("100%"));
    actual_->setCheckable(true);
    fit_ = new QToolButton(zoomGroup_);
    fit_->setObjectName(QStringLiteral("btnFit"));
    fit_->setText(QStringLiteral("Fit"));
    fit_->setCheckable(true);
    fit_->setChecked(true);
    auto* zoomLayout = new QHBoxLayout(zoomGroup_);
    for (QToolButton* b : {zoomIn, zoomOut, actual_, fit_}) zoomLayout->addWidget(b);

    auto* reset = new QPushButton(QStringLiteral("&Reset"), this);
    reset->setObjectName(QStringLiteral("btnReset"));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));

    auto* angleRow = new QHBoxLayout;
    angleRow->addWidget(angleLabel);
    angleRow->addWidget(edit_);
    angleRow->addWidget(spin_);
    angleRow->addWidget(slider_, 1);
    angleRow->addWidget(antialias_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(zoomGroup_);
    buttons->addStretch(1);
    buttons->addWidget(reset);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(angleRow);
    layout->addLayout(buttons);

    // The spin box and the track bar move each other; both write the angle.
    connect(spin_, &QSpinBox::valueChanged, this, [this](int value) {
        // The slider is blocked so its own valueChanged does not write back into the spin box. The
        // edit gets the whole-degree value, so moving the spin box drops any fraction typed
        // before.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(value < 0 ? value + 360 : value);
        edit_->setText(QString::number(value));
        turnPreview();
    });
    connect(slider_, &QSlider::valueChanged, this,
            [this](int value) { spin_->setValue(value >= 360 ? 0 : value); });
    // textEdited fires only for typing, not for setText, so the spin handler's setText does not
    // come back here.
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        const QSignalBlocker quiet(spin_);
        const QSignalBlocker quietToo(slider_);
        // fmod keeps the sign and lround rounds halves away from zero: -370.5 gives -10.5 and then
        // -11, which puts the slider at 349. The preview still turns by the exact typed angle.
        const int whole = static_cast<int>(std::lround(std::fmod(angle(), 360.0)));
        spin_->setValue(whole);
        slider_->setValue(whole < 0 ? whole + 360 : whole);
        turnPreview();
    });
    connect(antialias_, &QCheckBox::toggled, this, &TfRotate::turnPreview);
    connect(zoomIn, &QToolButton::clicked, this, [this] {
        // Zoom in starts from the zoom shown, so leaving a fit of 50% gives 80%.
        zoom_ = view_->shownZoom() + kZoomStep;
        fit_->setChecked(false);
        actual_->setChecked(false);
        view_->setZoom(zoom_);
    });
    connect(zoomOut, &QToolButton::clicked, this, [this] {
        // Never below one step: 40% goes to 30%, not 10%.
        zoom_ = std::max(kZoomStep, view_->shownZoom() - kZoomStep);
        fit_->setChecked(false);
        actual_->setChecked(false);
        view_->setZoom(zoom_);
    });
    connect(actual_, &QToolButton::clicked, this, [this] {
        fit_->setChecked(false);
        actual_->setChecked(true);
        view_->setZoom(100);
    });
    connect(fit_, &QToolButton::clicked, this, [this] {
        fit_->setChecked(true);
        actual_->setChecked(false);
        // Zoom 0 brings back fitting, and the fitted percent is recomputed whenever the view
        // resizes.
        view_->setZoom(0);
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        // Both controls are blocked, so no turn is computed; the view gets the unturned copy
        // directly.
        const QSignalBlocker quiet(spin_);
        const QSignalBlocker quietToo(slider_);
        spin_->setValue(0);
        slider_->setValue(0);
        edit_->setText(QStringLiteral("0"));
        view_->setImage(undo_);
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(view_, &TRotateView::zoomChanged, this, &TfRotate::showZoomCaption);
    view_->setZoom(0);
    showZoomCaption();
    LocaliseWindow(this);
    // Set again after LocaliseWindow, so the group box title ends up as the zoom caption.
    showZoomCaption();
    edit_->setFocus();
}

// The text and the number are both checked. "0.0" or "-" give angle 0 and return false, while
// "360" returns true.
bool TfRotate::apply() const {
    const double a = angle();
    return result() == QDialog::Accepted && edit_->text().trimmed() != QStringLiteral("0") &&
           a != 0;
}

double TfRotate::angle() const {
    bool number = false;
    // "12.5" gives 12.5; text that does not parse, or a value that is not finite, gives 0.
    const double value = edit_->text().trimmed().toDouble(&number);
    return number && std::isfinite(value) ? value : 0;
}

bool TfRotate::antialias() const {
    return antialias_->isChecked();
}

void TfRotate::turnPreview() {
    if (undo_.isNull()) return;
    // Screen-quality turns of the reduced copy; the images themselves are turned by the run.
    QTransform turn;
    // QTransform::rotate turns clockwise on screen because y points down, so the angle is negated
    // to make positive angles counter-clockwise.
    turn.rotate(-angle());
    // ARGB32 leaves the corners outside the turned image transparent; the result is the turned
    // bounding box, so 420x315 at 90 degrees comes out about 315x420.
    QImage turned =
        undo_.convertToFormat(QImage::Format_ARGB32)
            .transformed(turn, antialias() ? Qt::SmoothTransformation : Qt::FastTransformation);
    // Drawn over white so the transparent corners show white instead of the view's grey.
    QImage paper(turned.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, turned);
    view_->setImage(paper);
}

void TfRotate::showZoomCaption() {
    // lround of the shown zoom, so a fit of 66.7% reads "(67%)" after the localised word.
    zoomGroup_->setTitle(
        QStringLiteral("%1(%2%)").arg(LanguageString(28)).arg(std::lround(view_->shownZoom())));
}

}  // namespace picadex
