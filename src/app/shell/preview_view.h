// The preview of the current image: zoom, fit to the page or width, scrolling.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>

namespace picadex {

class TPreviewView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    enum class Fit { None, Page, Width };

    explicit TPreviewView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void clearImage() { setImage({}); }
    const QImage& image() const { return image_; }

    // Percent; 100 shows one image pixel on one screen pixel.
    double zoom() const { return zoom_; }
    void setZoom(double percent);
    Fit fit() const { return fit_; }
    void setFit(Fit fit);
    void zoomIn();
    void zoomOut();

  signals:
    void zoomChanged(double percent);
    // The mouse moved more than 50 pixels (|dx| + |dy|) from where it was last noted.
    void mouseTravelled();
    void pressed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void applyFit();
    void updateScrollBars();
    QSizeF shownSize() const;

    QImage image_;
    double zoom_ = 100;
    Fit fit_ = Fit::Page;
    QPoint lastNoted_;
};

}  // namespace picadex
