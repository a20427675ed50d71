/*
 * Edits one image watermark entry through controls that read from and write into the item copy the
 * base dialog holds. fillControls shows the item, and each edit calls the base's changed().
 * readControls first tries to load a newly named picture; otherwise it writes every control back
 * in points and redraws the preview through a picture cache, so slider moves do not decode again.
 * A loaded picture sets the natural size and refills the controls. applyRules enables size and
 * position only for the natural layout, and enables OK only once picture data is stored.
 */
#include "app/watermark_dialogs/image_watermark_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "app/lang/form_localiser.h"
#include "app/lang/language.h"
#include "app/settings_dialog/control_factory.h"
#include "app/watermark_dialogs/image_preview.h"
#include "app/watermark_dialogs/placement_controls.h"
#include "app/watermark_dialogs/sample_page.h"
#include "watermark/image_watermark.h"

namespace picadex {

namespace {

// Lowest upper end of the width and height spinners, in the display unit; ShowSize raises it for
// larger values.
constexpr double kSizeSpinMax = 800;
// Longest side a picture is decoded at when checking that it reads.
constexpr int kProbeSide = 1024;

// The filter lists a "*." pattern for every format the reader supports, plus an all-files choice;
// Cancel gives an empty path.
QString AskPicture(QWidget* parent) {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString filter = QStringLiteral("Pictures (%1);;All files (*)").arg(patterns.join(' '));
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open Picture"), QString(), filter);
}

// Shows a size in points; the spinner reaches at least as far as the value, so that opening
// an entry never cuts its size.
void ShowSize(QDoubleSpinBox* box, int points, TWmUnit unit) {
    const double shown = ShownInUnit(points, unit);
    // A shown value of 1234.4 gets a maximum of 1235, while anything up to 800 keeps 800. The step
    // is 1 in every unit.
    ShowLength(box, shown, unit, std::max(kSizeSpinMax, std::ceil(shown)), 1);
}

}  // namespace

TfrmImage::TfrmImage(QWidget* parent)
    : TWatermarkDialog("frmImage", parent), choosePicture_(AskPicture) {
    buildControls();
    // Runs after buildControls so that every named control already exists.
    LocaliseWindow(this);
}

TfrmImage::~TfrmImage() = default;

const TImageWatermark* TfrmImage::image() const {
    // copy_ is taken to hold a TImageWatermark. This returns null when there is none, where item()
    // would dereference it.
    return static_cast<const TImageWatermark*>(copy_.get());
}

TImageWatermark& TfrmImage::item() {
    return *static_cast<TImageWatermark*>(copy_.get());
}

void TfrmImage::buildControls() {
    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("Label1"));
    QFont headerFont = header_->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.3);
    header_->setFont(headerFont);

    name_->setObjectName(QStringLiteral("edtName"));
    picture_ = NamedLineEdit("edtImage", this);
    auto* browse = NamedButton("btnBrowse", QStringLiteral("Br&owse..."), this);
    width_ = LengthBox("edtWidth", this);
    height_ = LengthBox("edtHeight", this);
    fit_ = NamedCheckBox("cboxFit", QStringLiteral("&Fit to margins"), this);
    stretch_ = NamedCheckBox("cboxStrecth", QStringLiteral("&Stretch to margins"), this);
    opacity_ = NamedSlider("tbOpacity", 0, 255, this);
    opacity_->setAccessibleName(QStringLiteral("Opacity"));
    rotation_ = NamedSpinBox("edtRotation", -359, 359, this);
    background_ = NamedCheckBox("cboxBackground", QStringLiteral("&As background"), this);
    position_ = new TPositionButtons(this);
    margins_ = new TMarginControls(this, "cbPercentage", QStringLiteral("use %"), "cbUnit",
                                   QStringLiteral("Unit"));

    auto* form = new QFormLayout;
    form->addRow(BuddyLabel("lblName", QStringLiteral("&Name:"), name_, this), name_);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(picture_, 1);
    pictureRow->addWidget(browse);
    form->addRow(BuddyLabel("lblImage", QStringLiteral("&Image:"), picture_, this), pictureRow);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(width_);
    sizeRow->addWidget(BuddyLabel("lblHeight", QStringLiteral("&Height:"), height_, this));
    sizeRow->addWidget(height_);
    sizeRow->addStretch();
    form->addRow(BuddyLabel("lblWidth", QStringLiteral("&Width:"), width_, this), sizeRow);
    auto* layoutRow = new QHBoxLayout;
    layoutRow->addWidget(fit_);
    layoutRow->addWidget(stretch_);
    layoutRow->addWidget(background_);
    layoutRow->addStretch();
    form->addRow(QString(), layoutRow);
    auto* opacityRow = new QHBoxLayout;
    opacityRow->addWidget(new QLabel(QStringLiteral("0%"), this));
    opacityRow->addWidget(opacity_, 1);
    opacityRow->addWidget(new QLabel(QStringLiteral("100%"), this));
    form->addRow(QStringLiteral("Opacity:"), opacityRow);
    form->addRow(BuddyLabel("lblRotation", QStringLiteral("Rotation:"), rotation_, this),
                 LeftAligned(rotation_, this));
    assemble(form, position_, margins_, "btnOk", "btnCancel");

    const auto read = [this] { changed(); };
    connect(browse, &QPushButton::clicked, this, &TfrmImage::browse);
    // A typed path is taken when the field is left, not at every key on the way.
    connect(picture_, &QLineEdit::editingFinished, this, read);
    connect(width_, &QDoubleSpinBox::valueChanged, this, read);
    connect(height_, &QDoubleSpinBox::valueChanged, this, read);
    // Fit and stretch exclude each other. Checking one unchecks the other, whose own toggled
    // handler then also calls changed().
    connect(fit_, &QCheckBox::toggled, this, [this](bool on) {
        if (on && stretch_->isChecked()) stretch_->setChecked(false);
        changed();
    });
    connect(stretch_, &QCheckBox::toggled, this, [this](bool on) {
        if (on && fit_->isChecked()) fit_->setChecked(false);
        changed();
    });
    connect(opacity_, &QSlider::valueChanged, this, read);
    connect(rotation_, &QSpinBox::valueChanged, this, read);
    connect(background_, &QCheckBox::toggled, this, read);
    connect(position_, &TPositionButtons::positionChanged, this, read);
    connect(margins_, &TMarginControls::marginsChanged, this, read);
    // Before ready_ a mode change is ignored. Otherwise unit and percentage are written into the
    // item first, so refill shows the values in the new mode.
    connect(margins_, &TMarginControls::modeChanged, this, [this] {
        if (!ready_) return;
        item().Unitofwm = margins_->unit();
        item().percentage = margins_->percentage();
        refill();
    });
}

void TfrmImage::browse() {
    // No chooser, or a cancelled one, leaves everything as it is.
    if (!choosePicture_) return;
    const QString path = choosePicture_(this);
    if (path.isEmpty()) return;
    picture_->setText(path);
    // setText does not emit editingFinished, so changed() is called here.
    changed();
}

bool TfrmImage::loadNamedPicture() {
    const QString path = picture_->text();
    // An empty field or a path that is not a file is no error; the item keeps its picture.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    // Only a picture that decodes whole is taken: the build could not draw anything else. Large
    // pictures decode to a smaller size, which still reads every byte of the file.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // A 4000 by 3000 picture, for example, is decoded at 1024 by 768.
    if (size.isValid() && (size.width() > kProbeSide || size.height() > kProbeSide))
        reader.setScaledSize(size.scaled(kProbeSide, kProbeSide, Qt::KeepAspectRatio));
    if (!size.isValid() || size.isEmpty() || reader.read().isNull()) {
        // Clearing the field keeps the same path from being tried again at the next change.
        picture_->clear();
        warn(QStringLiteral("\"%1\" is not a picture that can be read: %2")
                 .arg(path, reader.errorString()));
        return false;
    }
    QString error;
    // LoadPictureFile stores the picture in the item, and its error text reaches the user
    // unchanged.
    if (!item().LoadPictureFile(path, error)) {
        picture_->clear();
        warn(error);
        return false;
    }
    QSize shown = size;
    // A quarter-turn orientation tag swaps width and height, so the size matches the picture as
    // shown. Each side, taken one pixel a point, is capped at kMaxDrawSize.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) shown.transpose();
    item().imagewidth = std::min(shown.width(), TImageWatermark::kMaxDrawSize);
    item().imageheight = std::min(shown.height(), TImageWatermark::kMaxDrawSize);
    return true;
}

void TfrmImage::fillControls() {
    const TImageWatermark& t = item();
    // The picture now lives in the item; a path left in the field would be loaded again by the
    // next readControls.
    picture_->clear();
    ShowSize(width_, t.imagewidth, t.Unitofwm);
    ShowSize(height_, t.imageheight, t.Unitofwm);
    fit_->setChecked(t.Layout == TWatermarkItem::wm_fit);
    stretch_->setChecked(t.Layout == TWatermarkItem::wm_strech);
    // Clamped to the ranges the slider and spinner accept.
    opacity_->setValue(std::clamp(t.Opacity, 0, 255));
    rotation_->setValue(std::clamp(t.Rotation, -359, 359));
    background_->setChecked(t.IsBackground);
    position_->setPosition(t.position);
    margins_->fill({t.marTop, t.marLeft, t.marRight, t.marBottom}, t.percentage, t.Unitofwm);
}

void TfrmImage::readControls() {
    // A new picture returns early, because reading the width and height spinners now would
    // overwrite its size with the old values.
    if (loadNamedPicture()) {
        // The new size is shown through the unit change, which reads the controls again.
        refill();
        return;
    }
    TImageWatermark& t = item();
    // Spinner values are in the display unit and are stored in points, capped like a loaded size.
    t.imagewidth =
        std::min(UnitToPoints(width_->value(), margins_->unit()), TImageWatermark::kMaxDrawSize);
    t.imageheight =
        std::min(UnitToPoints(height_->value(), margins_->unit()), TImageWatermark::kMaxDrawSize);
    // Fit is tested first; with neither box checked the picture keeps its natural size.
    t.Layout = fit_->isChecked()       ? TWatermarkItem::wm_fit
               : stretch_->isChecked() ? TWatermarkItem::wm_strech
                                       : TWatermarkItem::wm_origin;
    t.Opacity = opacity_->value();
    t.Rotation = rotation_->value();
    t.IsBackground = background_->isChecked();
    t.position = position_->position();
    const TMargins m = margins_->read();
    t.marTop = m.top;
    t.marLeft = m.left;
    t.marRight = m.right;
    t.marBottom = m.bottom;
    t.percentage = margins_->percentage();
    t.Unitofwm = margins_->unit();

    QImage page = SamplePage(kImagePreviewPage);
    DrawImagePreview(page, t, true, pictures_);
    preview_->setPicture(ResampledPreview(page));
    // OK needs stored picture data, whatever the other controls say.
    ok_->setEnabled(!t.ImageSteam.isEmpty());
}

QString TfrmImage::missingContent() const {
    // LanguageString(44) names what is missing. The result is empty when a picture is stored or
    // there is no item.
    return image() && image()->ImageSteam.isEmpty() ? LanguageString(44) : QString();
}

void TfrmImage::applyRules() {
    // Size and anchor count only at natural size; fit and stretch take their size from the margin
    // area and ignore the anchor.
    const bool natural = !fit_->isChecked() && !stretch_->isChecked();
    width_->setEnabled(natural);
    height_->setEnabled(natural);
    position_->setEnabled(natural);
    ok_->setEnabled(image() && !image()->ImageSteam.isEmpty());
}

}  // namespace picadex
