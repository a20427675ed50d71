// TfrmTextSet: edits the text watermark of one list entry, with a preview of the page.
#pragma once

#include <QColor>

#include <functional>

#include "app/watermark_dialogs/text_preview.h"
#include "app/watermark_dialogs/watermark_dialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QSlider;
class QSpinBox;
class QTimer;
class QToolButton;

namespace picadex {

class TMarginControls;
class TPositionButtons;
class TextWatermark;

class TfrmTextSet : public TWatermarkDialog {
    Q_OBJECT

  public:
    // `fontListPath`: the "FontList.txt" to read, or to write when it does not exist.
    explicit TfrmTextSet(const QString& fontListPath, QWidget* parent = nullptr);
    ~TfrmTextSet() override;

    // What "&Color:" asks with; a colour dialog unless replaced (an invalid colour is Cancel).
    using TColourChooser = std::function<QColor(QWidget* parent, const QColor& initial)>;
    void setColourChooser(TColourChooser chooser) { chooseColour_ = std::move(chooser); }

    const TextWatermark* text() const;

  protected:
    QLabel* headerLabel() const override { return header_; }
    int addingCaption() const override { return 49; }
    int addingName() const override { return 48; }
    int editingCaption() const override { return 42; }
    void fillControls() override;
    void readControls() override;
    void applyRules() override;

  private:
    void buildControls(const QStringList& fonts);
    void chooseColour();
    void showColour(int colour);
    TextWatermark& item();

    QLabel* header_;
    QLineEdit* text_;
    QComboBox* macro_;
    QComboBox* font_;
    QCheckBox* embed_;
    QLabel* sizeLabel_;
    QSpinBox* size_;
    QFrame* colourSwatch_;
    QToolButton* colourButton_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QCheckBox* underline_;
    QComboBox* layout_;
    QCheckBox* background_;
    QCheckBox* tile_;
    QLabel* tileXLabel_;
    QLabel* tileYLabel_;
    QDoubleSpinBox* tileX_;
    QDoubleSpinBox* tileY_;
    QSlider* opacity_;
    QSpinBox* rotation_;
    TPositionButtons* position_;
    TMarginControls* margins_;
    QTimer* previewTimer_;
    int colour_ = 0;
    TColourChooser chooseColour_;
    TTextMeasurer measurer_;
};

}  // namespace picadex
