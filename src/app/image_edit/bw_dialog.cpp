/*
 * The black-and-white dialog keeps a small copy of the preview image and, on every control change,
 * refresh converts that copy afresh and shows the result. The threshold text field is what
 * threshold() reads; the spin box writes its value into the field, and typing writes the spin box
 * with its signals blocked, so the two stay in step without feeding each other. Choosing ordered
 * dithering disables the threshold group, and Auto disables the field and spin box.
 */
#include "app/image_edit/bw_dialog.h"

#include "app/lang/form_localiser.h"

#include "imaging/image_error.h"
#include "imaging/image_operations.h"
#include "imaging/qimage_conversion.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace picadex {

namespace {

constexpr int kPreviewSide = 260;

}  // namespace

TfConvBW::TfConvBW(const QImage& preview, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fConvBW"));
    setWindowTitle(QStringLiteral("Convert to Black/White"));
    if (!preview.isNull()) {
        // Only larger images are scaled down, keeping their shape: 1000x500 becomes 260x130, while
        // a 200x100 image is used as it is.
        source_ = preview.width() > kPreviewSide || preview.height() > kPreviewSide
                      ? preview.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation)
                      : preview;
    }
    auto* dithering = new QGroupBox(QStringLiteral("Dithering "), this);
    dithering->setObjectName(QStringLiteral("rgDithering"));
    byThreshold_ = new QRadioButton(QStringLiteral("&Threshold"), dithering);
    byThreshold_->setObjectName(QStringLiteral("rbThreshold"));
    byThreshold_->setChecked(true);
    byOrder_ = new QRadioButton(QStringLiteral("Or&dered"), dithering);
    byOrder_->setObjectName(QStringLiteral("rbOrdered"));
    auto* ditherLayout = new QVBoxLayout(dithering);
    ditherLayout->addWidget(byThreshold_);
    ditherLayout->addWidget(byOrder_);

    parameters_ = new QGroupBox(QStringLiteral("Threshold parameters "), this);
    parameters_->setObjectName(QStringLiteral("gbThreshold"));
    auto* label = new QLabel(QStringLiteral("Threshold:"), parameters_);
    label->setObjectName(QStringLiteral("lblThreshold"));
    // The field and the spin box both start at 200 so they agree before any edit.
    edit_ = new QLineEdit(QStringLiteral("200"), parameters_);
    edit_->setObjectName(QStringLiteral("edtThreshold"));
    edit_->setMaxLength(3);
    // Up to three characters of digits with an optional leading minus, so "", "-" and "-12" can be
    // typed; threshold() deals with these.
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), edit_));
    label->setBuddy(edit_);
    spin_ = new QSpinBox(parameters_);
    spin_->setObjectName(QStringLiteral("udThreshold"));
    spin_->setRange(1, 255);
    spin_->setSingleStep(10);
    spin_->setValue(200);
    auto_ = new QToolButton(parameters_);
    auto_->setObjectName(QStringLiteral("btnAuto"));
    auto_->setText(QStringLiteral("Auto"));
    auto_->setCheckable(true);
    auto* parameterLayout = new QHBoxLayout(parameters_);
    parameterLayout->addWidget(label);
    parameterLayout->addWidget(edit_);
    parameterLayout->addWidget(spin_);
    parameterLayout->addWidget(auto_);

    view_ = new QLabel(this);
    view_->setObjectName(QStringLiteral("IEVPview"));
    view_->setMinimumSize(kPreviewSide, kPreviewSide);
    view_->setAlignment(Qt::AlignCenter);
    view_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(dithering);
    left->addWidget(parameters_);
    left->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(view_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(byThreshold_, &QRadioButton::toggled, this, &TfConvBW::refresh);
    connect(edit_, &QLineEdit::textEdited, this, &TfConvBW::thresholdTyped);
    // setText does not emit textEdited, so writing the field here does not re-enter
    // thresholdTyped.
    connect(spin_, &QSpinBox::valueChanged, this, [this](int value) {
        edit_->setText(QString::number(value));
        refresh();
    });
    connect(auto_, &QToolButton::toggled, this, &TfConvBW::refresh);
    LocaliseWindow(this);
    refresh();
}

void TfConvBW::thresholdTyped(const QString& text) {
    bool number = false;
    const int value = text.toInt(&number);
    // A number above 255 is replaced in the field, e.g. "300" becomes "255"; the spin box then
    // gets 255 as well.
    if (number && value > 255) edit_->setText(QStringLiteral("255"));
    // Values below 1 ("0", "-5") and text that is no number ("", "-") leave the spin box as it
    // was; threshold() then reports 1.
    if (number && value >= 1) {
        // The blocker keeps the spin box's valueChanged from rewriting the text the user is typing
        // and from running refresh a second time.
        const QSignalBlocker quiet(spin_);
        spin_->setValue(std::min(value, 255));
    }
    refresh();
}

bool TfConvBW::ordered() const {
    return byOrder_->isChecked();
}

bool TfConvBW::automatic() const {
    return auto_->isChecked();
}

int TfConvBW::threshold() const {
    bool number = false;
    const int value = edit_->text().toInt(&number);
    // Out-of-range text is held to 1..255, e.g. "0" gives 1; text that is no number also gives 1.
    return number ? std::clamp(value, 1, 255) : 1;
}

void TfConvBW::refresh() {
    // Control states are updated before the null check so they still follow the choices when there
    // is nothing to preview.
    parameters_->setEnabled(!ordered());
    edit_->setEnabled(!automatic());
    spin_->setEnabled(!automatic());
    if (source_.isNull()) return;
    try {
        // Each refresh starts again from source_, so switching methods or thresholds never
        // converts an already converted image.
        imaging::Image image = imaging::FromQImage(source_);
        if (ordered()) {
            imaging::ConvertToBWOrdered(image);
        } else {
            // With Auto on, -1 goes to the conversion in place of the typed threshold.
            imaging::ConvertToBWThreshold(image, automatic() ? -1 : threshold());
        }
        shown_ = imaging::ToQImage(image);
    } catch (const imaging::ImageError&) {
        shown_ = QImage();
    }
    view_->setPixmap(QPixmap::fromImage(shown_));
}

}  // namespace picadex
