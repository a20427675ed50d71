/*
 * Builds the batch de-skew dialog. One "Deskew" tab holds a slider for the angle range in degrees
 * and a label that mirrors it. Batch Process accepts the dialog and Cancel rejects it. The caller
 * reads angleRange() after the dialog closes.
 */
#include "app/image_edit/deskew_dialog.h"

#include "app/lang/form_localiser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace picadex {

TfrmBatchProcess::TfrmBatchProcess(int angleRange, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBatchProcess"));
    setWindowTitle(QStringLiteral("Batch Process"));
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsDeskew"));
    auto* row = new QHBoxLayout(page);
    auto* caption = new QLabel(QStringLiteral("&Angle:"), page);
    caption->setObjectName(QStringLiteral("lblAngle"));
    angle_ = new QSlider(Qt::Horizontal, page);
    angle_->setObjectName(QStringLiteral("tbAngle"));
    angle_->setRange(1, 90);
    angle_->setSingleStep(5);
    angle_->setPageStep(5);
    // The stored choice is clamped to the slider's 1..90 range first, so a stored 0 opens at 1 and
    // a stored 120 opens at 90.
    angle_->setValue(std::clamp(angleRange, 1, 90));
    angle_->setMinimumWidth(220);
    caption->setBuddy(angle_);
    shown_ = new QLabel(page);
    shown_->setObjectName(QStringLiteral("lblAngleValue"));
    shown_->setMinimumWidth(30);
    // The label is filled once here because valueChanged only fires on later moves. From then on,
    // the connection below keeps it in step.
    shown_->setNum(angle_->value());
    // qOverload selects QLabel::setNum(int), since setNum is also overloaded for double.
    connect(angle_, &QSlider::valueChanged, shown_, qOverload<int>(&QLabel::setNum));
    row->addWidget(caption);
    row->addWidget(angle_, 1);
    row->addWidget(shown_);
    tabs->addTab(page, QStringLiteral("&Deskew"));

    auto* run = new QPushButton(QStringLiteral("&Batch Process"), this);
    run->setObjectName(QStringLiteral("btnBatch"));
    run->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(run, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(run);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // Called last, once every child widget and its object name is in place.
    LocaliseWindow(this);
}

// Read after the dialog closes. The value is always within 1..90, because the range is fixed in
// the constructor.
int TfrmBatchProcess::angleRange() const {
    return angle_->value();
}

}  // namespace picadex
