// The black-and-white dialog: threshold (typed or automatic) or ordered dithering, previewed.
#pragma once

#include <QDialog>
#include <QImage>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace picadex {

class TfConvBW : public QDialog {
    Q_OBJECT

  public:
    // `preview` is the main window's preview image (may be null: then nothing is previewed).
    explicit TfConvBW(const QImage& preview, QWidget* parent = nullptr);

    bool ordered() const;
    bool automatic() const;
    // The typed threshold held within 1..255; 1 when the text is no number.
    int threshold() const;
    QLineEdit* thresholdEdit() const { return edit_; }
    // What the preview shows now.
    QImage previewImage() const { return shown_; }

  private:
    void thresholdTyped(const QString& text);
    void refresh();

    QImage source_;
    QImage shown_;
    QRadioButton* byThreshold_;
    QRadioButton* byOrder_;
    QGroupBox* parameters_;
    QLineEdit* edit_;
    QSpinBox* spin_;
    QToolButton* auto_;
    QLabel* view_;
};

}  // namespace picadex
