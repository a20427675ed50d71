/*
 * Builds the Transforms settings page and keeps its preview in step with the controls. The
 * constructor connects each rotation, flip and colour control to updatePreview, which builds a
 * fresh TPreviewTransform from the current state and hands it to the preview widget. load copies
 * the TImagetoPdfSettings fields into the controls and save copies them back; showOutputType
 * records the output type in outputType_, which decides which quality panel shows and whether the
 * preview is thresholded. A rotation button's position in kRotationButtons, its button-group id
 * and its TRotationChoice value are the same number, so save, load and updatePreview can use one
 * to index the others.
 */
#include "app/settings_dialog/transforms_tab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

#include "app/settings_dialog/control_factory.h"
#include "app/settings_dialog/transform_preview.h"
#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"
#include "settings/setting_choices.h"

namespace picadex {

namespace {

// One rotation radio button: its object name, its caption with an & mnemonic, and the angle and
// auto flags that save writes straight into the settings.
struct RotationButton {
    const char* name;
    const char* caption;
    int angle;
    bool autoPortrait, autoLandscape;
};

// The order must match TRotationChoice. The last four entries repeat the angles 90 and 270 with
// one auto flag set, which is how RotationChoiceOf tells them apart from the plain angles.
constexpr std::array<RotationButton, 8> kRotationButtons{{
    {"rbNone", "&None", 0, false, false},
    {"rb90", "&90 Degrees", 90, false, false},
    {"rb180", "&180 Degrees", 180, false, false},
    {"rb270", "&270 Degrees", 270, false, false},
    {"rbAutoPortrait90", "Au&to Portrait View (90)", 90, true, false},
    {"rbAutoPortrait270", "Auto P&ortrait View (270)", 270, true, false},
    {"rbAutoLandscape90", "Auto &Landscape View (90)", 90, false, true},
    {"rbAutoLandscape270", "Auto Landscape View (2&70)", 270, false, true},
}};

// The output type index at which the threshold row is shown and the preview gets a black-and-white
// threshold.
constexpr int kSmallSizeMonochrome = 2;
// The value the threshold Reset button restores.
constexpr int kDefaultThreshold = 200;
// The lowest value the DPI spin box accepts; load clamps smaller stored values up to it.
constexpr int kMinDpi = 10;

// Copies a choices list into a QStringList in the same order, converting each name from Latin-1,
// so a combo box index equals the index into that list.
QStringList Names(auto list) {
    QStringList names;
    for (std::string_view name : list) names.append(QString::fromLatin1(name));
    return names;
}

// A stored index outside the list selects the first item; for example, -1 or 7 on a five-item list
// both select index 0.
void SetIndex(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
}

}  // namespace

// buildControls must run before the connects below, because they use the widget pointers it
// creates.
TTransformsTab::TTransformsTab(QWidget* parent) : TSettingsTab(parent) {
    setObjectName(QStringLiteral("tsTransforms"));
    buildControls();

    // idToggled fires for both the button that turns off and the one that turns on, so
    // updatePreview runs once for each; it reads only the current state, so the last call wins.
    connect(rotation_, &QButtonGroup::idToggled, this, &TTransformsTab::updatePreview);
    for (QCheckBox* box : {flipHori_, flipVert_, negative_, grayscale_}) {
        connect(box, &QCheckBox::toggled, this, &TTransformsTab::updatePreview);
    }
    connect(bwValue_, &QSpinBox::valueChanged, this, &TTransformsTab::updatePreview);
    // Grey levels and black and white exclude each other.
    connect(grayscale_, &QCheckBox::toggled, this, [this](bool on) {
        // Clearing convertBW_ here runs its own handler with on false, which does nothing, so the
        // two handlers never call each other in a loop.
        if (on) convertBW_->setChecked(false);
    });
    connect(convertBW_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) grayscale_->setChecked(false);
    });
    connect(smallCompress_, &QCheckBox::toggled, this, &TTransformsTab::updateCompressControls);
    connect(normalCompress_, &QCheckBox::toggled, this, &TTransformsTab::updateCompressControls);

    // A button is checked before any load, so checkedId already names a real choice.
    rotationButtons_[rcNone]->setChecked(true);
    // Shows the normal-output panel until load supplies the real output type.
    showOutputType(0);
    updatePreview();
}

void TTransformsTab::buildControls() {
    auto* rotationGroup = new QGroupBox(QStringLiteral("Rotation"), this);
    rotationGroup->setObjectName(QStringLiteral("gbRotation"));
    rotation_ = new QButtonGroup(this);
    auto* rotationGrid = new QGridLayout(rotationGroup);
    // Button id i is also the index into kRotationButtons and rotationButtons_. The grid puts i %
    // 4 in the row and i / 4 in the column, so the four fixed angles fill column 0 and the auto
    // choices column 1; i = 5 lands in row 1, column 1.
    for (int i = 0; i < static_cast<int>(kRotationButtons.size()); ++i) {
        const RotationButton& b = kRotationButtons[static_cast<std::size_t>(i)];
        QRadioButton* button = NamedRadio(b.name, QString::fromLatin1(b.caption), rotationGroup);
        rotationButtons_[static_cast<std::size_t>(i)] = button;
        rotation_->addButton(button, i);
        rotationGrid->addWidget(button, i % 4, i / 4);
    }

    auto* imageGroup = new QGroupBox(QStringLiteral("Image"), this);
    imageGroup->setObjectName(QStringLiteral("gbImage"));
    flipHori_ = NamedCheckBox("chkFlipHori", QStringLiteral("Flip &Horizontally"), imageGroup);
    flipVert_ = NamedCheckBox("chkFlipVert", QStringLiteral("Flip V&ertically"), imageGroup);
    negative_ = NamedCheckBox("chkNegative", QStringLiteral("Neg&ative"), imageGroup);
    grayscale_ = NamedCheckBox("chkGrayscale", QStringLiteral("Grayscale"), imageGroup);
    convertBW_ = NamedCheckBox("chkConvertBW", QStringLiteral("Convert to BW"), imageGroup);
    exifRotate_ =
        NamedCheckBox("chkExifRotate", QStringLiteral("Turn photos &upright"), imageGroup);
    exifRotate_->setToolTip(
        QStringLiteral("Place each photo as its camera's orientation (EXIF) says; clear to keep "
                       "the pixels as stored."));
    // These two stay hidden but are still loaded, saved and kept mutually exclusive by the
    // constructor's handlers.
    grayscale_->hide();
    convertBW_->hide();
    // Holds the threshold label, slider pair and Reset button; showOutputType alone decides
    // whether it is visible.
    bwRow_ = new QWidget(imageGroup);
    bwRow_->setObjectName(QStringLiteral("pnlBWValue"));
    const TSliderPair bw = NamedSliderPair("tbBWValue", "seBWValue", 0, 255, bwRow_);
    bwValue_ = bw.spin;
    QPushButton* bwReset = NamedButton("btnBWReset", QStringLiteral("Reset"), bwRow_);
    connect(bwReset, &QPushButton::clicked, this,
            [this] { bwValue_->setValue(kDefaultThreshold); });
    auto* bwLayout = new QHBoxLayout(bwRow_);
    bwLayout->setContentsMargins(0, 0, 0, 0);
    bwLayout->addWidget(
        BuddyLabel("lblBWValue", QStringLiteral("B/W T&hreshold:"), bwValue_, bwRow_));
    bwLayout->addWidget(bw.row, 1);
    bwLayout->addWidget(bwReset);
    auto* imageLayout = new QVBoxLayout(imageGroup);
    imageLayout->addWidget(flipHori_);
    imageLayout->addWidget(flipVert_);
    imageLayout->addWidget(negative_);
    imageLayout->addWidget(grayscale_);
    imageLayout->addWidget(convertBW_);
    imageLayout->addWidget(exifRotate_);
    imageLayout->addWidget(bwRow_);
    imageLayout->addStretch();

    auto* previewGroup = new QGroupBox(QStringLiteral("Preview"), this);
    previewGroup->setObjectName(QStringLiteral("gbPreview"));
    preview_ = new TTransformPreview(previewGroup);
    auto* previewLayout = new QVBoxLayout(previewGroup);
    previewLayout->addWidget(preview_);

    // The group's title comes from showOutputType, not from here.
    quality_ = new QGroupBox(this);
    quality_->setObjectName(QStringLiteral("gbQuality"));

    smallPanel_ = new QWidget(quality_);
    smallPanel_->setObjectName(QStringLiteral("pnlSmallSize"));
    smallCompress_ =
        NamedCheckBox("chkSmallCompress", QStringLiteral("&Image Compress"), smallPanel_);
    const TSliderPair smallQ = NamedSliderPair("tbSmallJpegQ", "seSmallJpegQ", 1, 100, smallPanel_);
    smallJpegQ_ = smallQ.spin;
    smallQualityRow_ = smallQ.row;
    // No upper limit beyond INT_MAX.
    maxDpi_ = NamedSpinBox("seMaxDpi", kMinDpi, INT_MAX, smallPanel_);
    resampleFilter_ = NamedComboBox("cbResampleFilter", smallPanel_);
    // Items follow choices::kResampleFilters, so the current index is what save stores as
    // hResampleFilter.
    resampleFilter_->addItems(Names(choices::kResampleFilters));
    auto* smallForm = new QFormLayout(smallPanel_);
    smallForm->setContentsMargins(0, 0, 0, 0);
    smallForm->addRow(smallCompress_);
    smallForm->addRow(
        BuddyLabel("lblSmallJpegQ", QStringLiteral("&JPEG Quality:"), smallJpegQ_, smallPanel_),
        smallQualityRow_);
    smallForm->addRow(
        BuddyLabel("lblMaxDpi", QStringLiteral("&DPI More than"), maxDpi_, smallPanel_),
        LeftAligned(maxDpi_, smallPanel_));
    smallForm->addRow(BuddyLabel("lblResampleFilter", QStringLiteral("Resample&Filter"),
                                 resampleFilter_, smallPanel_),
                      resampleFilter_);

    normalPanel_ = new QWidget(quality_);
    normalPanel_->setObjectName(QStringLiteral("pnlNormal"));
    normalCompress_ =
        NamedCheckBox("chkNormalCompress", QStringLiteral("&Image Compress"), normalPanel_);
    const TSliderPair normalQ =
        NamedSliderPair("tbNormalJpegQ", "seNormalJpegQ", 1, 100, normalPanel_);
    normalJpegQ_ = normalQ.spin;
    normalQualityRow_ = normalQ.row;
    auto* normalForm = new QFormLayout(normalPanel_);
    normalForm->setContentsMargins(0, 0, 0, 0);
    normalForm->addRow(normalCompress_);
    normalForm->addRow(
        BuddyLabel("lblNormalJpegQ", QStringLiteral("&JPEG Quality:"), normalJpegQ_, normalPanel_),
        normalQualityRow_);
    // Kept and written back, but not offered: the build does not use them.
    const std::array<const char*, 4> hiddenNames{"cbNormalBMP", "cbNormalPCX", "cbNormalTIF",
                                                 "cbNormalTGA"};
    // Entry 2 (TIF) gets the TIFF compression names and the other three the RLE names; the order
    // BMP, PCX, TIF, TGA is the one load and save index by.
    for (std::size_t i = 0; i < hiddenNames.size(); ++i) {
        QComboBox* list = NamedComboBox(hiddenNames[i], normalPanel_);
        list->addItems(i == 2 ? Names(choices::kTiffCompressions)
                              : Names(choices::kRleCompressions));
        list->hide();
        hiddenCompressions_[i] = list;
    }

    resamplePanel_ = new QWidget(quality_);
    resamplePanel_->setObjectName(QStringLiteral("pnlResample"));
    resampleWidth_ = NamedSpinBox("seResampleWidth", 1, 2000, resamplePanel_);
    resampleHeight_ = NamedSpinBox("seResampleHeight", 1, 2000, resamplePanel_);
    auto* resampleLayout = new QHBoxLayout(resamplePanel_);
    resampleLayout->addWidget(resampleWidth_);
    resampleLayout->addWidget(resampleHeight_);
    // Never shown, yet its two values are still loaded and saved.
    resamplePanel_->hide();

    auto* qualityLayout = new QVBoxLayout(quality_);
    qualityLayout->addWidget(smallPanel_);
    qualityLayout->addWidget(normalPanel_);
    qualityLayout->addWidget(resamplePanel_);

    // Rotation and image options sit on the left with the stretch, the preview on their right, and
    // the quality group below both.
    auto* left = new QVBoxLayout;
    left->addWidget(rotationGroup);
    left->addWidget(imageGroup);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(previewGroup);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(quality_);
    layout->addStretch();
}

TTransformsTab::TRotationChoice TTransformsTab::RotationChoiceOf(double angle, bool autoPortrait,
                                                                 bool autoLandscape) {
    // fmod keeps the sign of its input, so negative angles are shifted up: -90 gives -90, then
    // 270; 450 gives 90. The comparisons allow a 1e-9 tolerance.
    double turned = std::fmod(angle, 360.0);
    if (turned < 0) turned += 360.0;
    const bool is270 = std::abs(turned - 270.0) < 1e-9;
    // Auto flags win over the angle, portrait before landscape, and any angle other than 270 picks
    // the 90 variant; for example, autoPortrait with angle 0 gives rcAutoPortrait90. A plain angle
    // such as 45 falls through to rcNone.
    if (autoPortrait) return is270 ? rcAutoPortrait270 : rcAutoPortrait90;
    if (autoLandscape) return is270 ? rcAutoLandscape270 : rcAutoLandscape90;
    if (std::abs(turned - 90.0) < 1e-9) return rc90;
    if (std::abs(turned - 180.0) < 1e-9) return rc180;
    if (is270) return rc270;
    return rcNone;
}

// The order matters: showOutputType must set outputType_ before updatePreview reads it.
// updateCompressControls and updatePreview are called here directly because setChecked and
// setValue emit no signal when the value does not change.
void TTransformsTab::load(const TEditedSettings& settings) {
    const TImagetoPdfSettings& c = settings.conversion;
    // The choice is used as an index into rotationButtons_; checking that button unchecks the
    // others in the exclusive group.
    rotationButtons_[RotationChoiceOf(c.RotationAngle, c.AutoPortrait, c.AutoLandscape)]
        ->setChecked(true);
    flipHori_->setChecked(c.FlipHori);
    flipVert_->setChecked(c.FlipVert);
    negative_->setChecked(c.Negative);
    grayscale_->setChecked(c.Grayscale);
    // If both flags are stored true, checking convertBW_ after grayscale_ makes its handler clear
    // grayscale_, so black and white wins.
    convertBW_->setChecked(c.ConvertBW);
    exifRotate_->setChecked(c.hExifRotate);
    // The spin box clamps the stored value into 0 to 255.
    bwValue_->setValue(c.ConvertBWValue);
    smallCompress_->setChecked(c.hSmallCompress);
    smallJpegQ_->setValue(c.hJpegQ);
    maxDpi_->setValue(c.hMaxDpi);
    SetIndex(resampleFilter_, c.hResampleFilter);
    resampleWidth_->setValue(c.hResampleWidth);
    resampleHeight_->setValue(c.hResampleHeight);
    normalCompress_->setChecked(c.hNormalCompress);
    normalJpegQ_->setValue(c.hNormalJpegQ);
    SetIndex(hiddenCompressions_[0], c.hNormalBMPQ);
    SetIndex(hiddenCompressions_[1], c.hNormalPCXQ);
    SetIndex(hiddenCompressions_[2], c.hNormalTIFQ);
    SetIndex(hiddenCompressions_[3], c.hNormalTGAQ);
    showOutputType(settings.application.hOutputtype);
    updateCompressControls();
    updatePreview();
}

void TTransformsTab::save(TEditedSettings& settings) const {
    TImagetoPdfSettings& c = settings.conversion;
    // checkedId is -1 when no button is checked; clamping it to 0 stores the None button's values.
    const int checked = std::max(0, rotation_->checkedId());
    const RotationButton& b = kRotationButtons[static_cast<std::size_t>(checked)];
    c.RotationAngle = b.angle;
    c.AutoPortrait = b.autoPortrait;
    c.AutoLandscape = b.autoLandscape;
    c.FlipHori = flipHori_->isChecked();
    c.FlipVert = flipVert_->isChecked();
    c.Negative = negative_->isChecked();
    c.Grayscale = grayscale_->isChecked();
    c.ConvertBW = convertBW_->isChecked();
    c.hExifRotate = exifRotate_->isChecked();
    c.ConvertBWValue = bwValue_->value();
    c.hSmallCompress = smallCompress_->isChecked();
    c.hJpegQ = smallJpegQ_->value();
    c.hMaxDpi = maxDpi_->value();
    c.hResampleFilter = resampleFilter_->currentIndex();
    c.hResampleWidth = resampleWidth_->value();
    c.hResampleHeight = resampleHeight_->value();
    c.hNormalCompress = normalCompress_->isChecked();
    c.hNormalJpegQ = normalJpegQ_->value();
    c.hNormalBMPQ = hiddenCompressions_[0]->currentIndex();
    c.hNormalPCXQ = hiddenCompressions_[1]->currentIndex();
    c.hNormalTIFQ = hiddenCompressions_[2]->currentIndex();
    c.hNormalTGAQ = hiddenCompressions_[3]->currentIndex();
}

void TTransformsTab::showOutputType(int outputType) {
    outputType_ = outputType;
    // Every output type other than 0 shows the small-size panel, and 0 shows the normal panel.
    const bool small = outputType != 0;
    const auto index = static_cast<std::size_t>(outputType);
    // A negative type wraps to a huge unsigned index and, like any out-of-range index, gives an
    // empty title.
    quality_->setTitle(index < choices::kOutputTypes.size()
                           ? QString::fromLatin1(choices::kOutputTypes[index]).trimmed()
                           : QString());
    smallPanel_->setVisible(small);
    smallPanel_->setEnabled(small);
    normalPanel_->setVisible(!small);
    // Only the monochrome output type shows the threshold row; updatePreview uses the same test.
    bwRow_->setVisible(outputType == kSmallSizeMonochrome);
}

// Only the quality rows follow their boxes; the compress boxes themselves stay enabled.
void TTransformsTab::updateCompressControls() {
    smallQualityRow_->setEnabled(smallCompress_->isChecked());
    normalQualityRow_->setEnabled(normalCompress_->isChecked());
}

void TTransformsTab::updatePreview() {
    TPreviewTransform t;
    // An auto choice (ids 4 to 7) or -1 leaves the rotation at its default of 0.
    const int checked = rotation_->checkedId();
    // The auto buttons depend on each image's shape, so the sample stays upright.
    if (checked >= rcNone && checked <= rc270)
        t.rotation = kRotationButtons[static_cast<std::size_t>(checked)].angle;
    t.flipHorizontal = flipHori_->isChecked();
    t.flipVertical = flipVert_->isChecked();
    t.grayscale = grayscale_->isChecked();
    t.negative = negative_->isChecked();
    // For other output types bwThreshold stays empty, so the preview is not thresholded.
    if (outputType_ == kSmallSizeMonochrome) t.bwThreshold = bwValue_->value();
    preview_->setTransform(t);
}

}  // namespace picadex
