// The crop dialog: the preview image with a rectangle drawn by the mouse.
#pragma once

#include "imaging/image_operations.h"

#include <QDialog>
#include <QImage>
#include <QRect>

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;

namespace picadex {

class IDialogService;

// Shows an image at a zoom; the left button draws a selection in image pixels.
class TCropView : public QWidget {
    Q_OBJECT

  public:
    explicit TCropView(const QImage& image, QWidget* parent = nullptr);

    // Percent, at least 1.
    void setZoom(double percent);
    double zoom() const { return zoom_; }
    // In image pixels, held within the image; empty for none.
    QRect selection() const { return selection_; }
    void setSelection(const QRect& rect);
    const QImage& image() const { return image_; }

  signals:
    void selectionChanged();
    // The pointer in image pixels, and where the button went down (null while it is up).
    void pointerMoved(QPoint at, QPoint pressedAt, bool pressed);
    void doubleClickedInside();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QPoint toImage(QPointF widgetPoint) const;

    QImage image_;
    double zoom_ = 100;
    QRect selection_;
    QPoint anchor_;
    bool dragging_ = false;
};

class Tfrmcrop : public QDialog {
    Q_OBJECT

  public:
    Tfrmcrop(const QImage& preview, IDialogService& dialogs, QWidget* parent = nullptr);

    // The selection's corners in image pixels (x2, y2 just past the last pixel).
    imaging::CropRect corners() const { return corners_; }
    TCropView* view() const { return view_; }
    // What "&Crop" does: without a selection a message, else the corners and OK.
    void cropClicked();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void fit();
    void showZoom();

    IDialogService& dialogs_;
    TCropView* view_;
    QScrollArea* scroll_;
    QPushButton* crop_;
    QSlider* zoomBar_;
    QGroupBox* zoomGroup_;
    QLabel* pointer_;
    QLabel* pressed_;
    imaging::CropRect corners_;
    bool fitted_ = false;  // fitted once shown, when the view has its size
};

}  // namespace picadex
