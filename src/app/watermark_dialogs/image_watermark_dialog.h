// TfrmImage: edits the image watermark of one list entry, with a preview of the page.
#pragma once

#include <functional>

#include "app/watermark_dialogs/image_preview.h"
#include "app/watermark_dialogs/watermark_dialog.h"

class QCheckBox;
class QDoubleSpinBox;
class QSlider;
class QSpinBox;

namespace picadex {

class TImageWatermark;
class TMarginControls;
class TPositionButtons;

class TfrmImage : public TWatermarkDialog {
    Q_OBJECT

  public:
    explicit TfrmImage(QWidget* parent = nullptr);
    ~TfrmImage() override;

    // What "Br&owse..." asks with; an open-picture dialog unless replaced (empty is Cancel).
    using TPictureChooser = std::function<QString(QWidget* parent)>;
    void setPictureChooser(TPictureChooser chooser) { choosePicture_ = std::move(chooser); }

    const TImageWatermark* image() const;
    QLineEdit* pictureField() const { return picture_; }

  protected:
    QLabel* headerLabel() const override { return header_; }
    int addingCaption() const override { return 47; }
    int addingName() const override { return 46; }
    int editingCaption() const override { return 43; }
    void fillControls() override;
    void readControls() override;
    QString missingContent() const override;
    void applyRules() override;

  private:
    void buildControls();
    void browse();
    // Loads the picture the field names, when it names a file; true when one was loaded.
    bool loadNamedPicture();
    TImageWatermark& item();

    QLabel* header_;
    QLineEdit* picture_;
    QDoubleSpinBox* width_;
    QDoubleSpinBox* height_;
    QCheckBox* fit_;
    QCheckBox* stretch_;
    QSlider* opacity_;
    QSpinBox* rotation_;
    QCheckBox* background_;
    TPositionButtons* position_;
    TMarginControls* margins_;
    TPictureChooser choosePicture_;
    TPreviewPictureCache pictures_;
};

}  // namespace picadex
