// The "Transforms" page: rotation, flips, colour changes, output quality and their preview.
#pragma once

#include <array>

#include "app/settings_dialog/settings_tab.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;

namespace picadex {

class TTransformPreview;

class TTransformsTab : public TSettingsTab {
    Q_OBJECT

  public:
    // The rotation buttons, in the order shown.
    enum TRotationChoice {
        rcNone,
        rc90,
        rc180,
        rc270,
        rcAutoPortrait90,
        rcAutoPortrait270,
        rcAutoLandscape90,
        rcAutoLandscape270,
    };

    explicit TTransformsTab(QWidget* parent = nullptr);

    void load(const TEditedSettings& settings) override;
    void save(TEditedSettings& settings) const override;

    // The button that shows an angle and the two auto flags.
    static TRotationChoice RotationChoiceOf(double angle, bool autoPortrait, bool autoLandscape);

  private:
    void buildControls();
    void showOutputType(int outputType);
    void updatePreview();
    void updateCompressControls();

    QButtonGroup* rotation_;
    std::array<QRadioButton*, 8> rotationButtons_{};
    QCheckBox* flipHori_;
    QCheckBox* exifRotate_;
    QCheckBox* flipVert_;
    QCheckBox* negative_;
    QCheckBox* grayscale_;
    QCheckBox* convertBW_;
    QWidget* bwRow_;
    QSpinBox* bwValue_;
    TTransformPreview* preview_;
    QGroupBox* quality_;
    QWidget* smallPanel_;
    QCheckBox* smallCompress_;
    QWidget* smallQualityRow_;
    QSpinBox* smallJpegQ_;
    QSpinBox* maxDpi_;
    QComboBox* resampleFilter_;
    QWidget* normalPanel_;
    QCheckBox* normalCompress_;
    QWidget* normalQualityRow_;
    QSpinBox* normalJpegQ_;
    std::array<QComboBox*, 4> hiddenCompressions_{};  // BMP, PCX, TIF, TGA
    QWidget* resamplePanel_;
    QSpinBox* resampleWidth_;
    QSpinBox* resampleHeight_;
    int outputType_ = 0;
};

}  // namespace picadex
