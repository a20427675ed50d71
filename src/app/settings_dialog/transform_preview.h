// The transform preview: a sample picture with the chosen rotation, flips and colour changes.
#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace picadex {

struct TPreviewTransform {
    int rotation = 0;  // 0, 90, 180 or 270 degrees clockwise
    bool flipHorizontal = false;
    bool flipVertical = false;
    bool grayscale = false;
    bool negative = false;
    std::optional<int> bwThreshold;  // levels below it black, the others white

    bool operator==(const TPreviewTransform&) const = default;
};

// The picture the preview starts from: a small landscape whose every side looks different, so
// rotations and flips can be told apart.
QImage SamplePicture();

// `source` with `transform` applied.
QImage ApplyPreviewTransform(const QImage& source, const TPreviewTransform& transform);

class TTransformPreview : public QWidget {
    Q_OBJECT

  public:
    explicit TTransformPreview(QWidget* parent = nullptr);

    void setTransform(const TPreviewTransform& transform);
    const TPreviewTransform& transform() const { return transform_; }
    const QImage& picture() const { return picture_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage sample_;
    QImage picture_;
    TPreviewTransform transform_;
};

}  // namespace picadex
