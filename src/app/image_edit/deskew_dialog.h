// The de-skew dialog: how far from level the batch de-skew looks.
#pragma once

#include <QDialog>

class QLabel;
class QSlider;

namespace picadex {

class TfrmBatchProcess : public QDialog {
    Q_OBJECT

  public:
    // `angleRange` is the stored choice, 1..90 degrees.
    explicit TfrmBatchProcess(int angleRange, QWidget* parent = nullptr);

    int angleRange() const;
    QSlider* slider() const { return angle_; }

  private:
    QSlider* angle_;
    QLabel* shown_;
};

}  // namespace picadex
