// The one progress window of every long command: what is being done, and a "&Stop" button.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace picadex {

class TfrmAddDirProgressing : public QWidget {
    Q_OBJECT

  public:
    explicit TfrmAddDirProgressing(QWidget* parent = nullptr);

    // Shows the window (clearing the stop flag) unless it is shown already.
    void start(const QString& caption);
    void setText(const QString& text);
    QString text() const;
    bool stopRequested() const { return stop_; }
    // What "&Stop" does: sets the flag and hides the window.
    void requestStop();

  signals:
    void stopClicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QLabel* fileName_;
    QPushButton* stopButton_;
    bool stop_ = false;
};

}  // namespace picadex
