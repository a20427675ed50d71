// The rotate dialog: a reduced copy of the preview turned as the angle changes, under a guide
// cross, and the angle and antialiasing to apply.
#pragma once

#include <QDialog>
#include <QImage>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSlider;
class QSpinBox;
class QToolButton;

namespace picadex {

// Paints an image at a zoom (or fitted) with a red guide cross over the middle half.
class TRotateView : public QWidget {
    Q_OBJECT

  public:
    explicit TRotateView(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    // Percent; 0 fits the image into the view.
    void setZoom(double percent);
    double shownZoom() const;

  signals:
    void zoomChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QImage image_;
    double zoom_ = 0;
};

class TfRotate : public QDialog {
    Q_OBJECT

  public:
    // `preview` is the main window's preview image; the dialog works on a copy as wide as
    // its view.
    explicit TfRotate(const QImage& preview, QWidget* parent = nullptr);

    // True when OK was pressed with an angle that turns something.
    bool apply() const;
    // The typed angle in degrees, counter-clockwise positive; 0 when it is no number.
    double angle() const;
    bool antialias() const;
    QLineEdit* angleEdit() const { return edit_; }
    QSpinBox* angleSpin() const { return spin_; }
    QSlider* angleSlider() const { return slider_; }
    TRotateView* view() const { return view_; }

  private:
    void turnPreview();
    void showZoomCaption();

    QImage undo_;
    TRotateView* view_;
    QLineEdit* edit_;
    QSpinBox* spin_;
    QSlider* slider_;
    QCheckBox* antialias_;
    QGroupBox* zoomGroup_;
    QToolButton* fit_;
    QToolButton* actual_;
    double zoom_ = 100;
};

}  // namespace picadex
