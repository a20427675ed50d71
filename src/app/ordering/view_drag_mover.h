// Moving images by dragging them inside the thumbnail view or the "List" view: a press arms,
// 10 pixels of travel start the drag, a red line marks the drop place, and near the top or
// bottom edge the view scrolls a line every 200 ms.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QAbstractItemView;
class QMouseEvent;
class QWidget;

namespace picadex {

class TViewDragMover : public QObject {
    Q_OBJECT

  public:
    enum class Kind {
        Thumbnails,  // the line on the top edge of the target; the selection goes before it
        List,        // one row moves to the target row; the line where it will land
    };

    static constexpr int kStartDistance = 10;
    static constexpr int kScrollZone = 40;
    static constexpr int kScrollIntervalMs = 200;

    // Watches `view`'s viewport; both stay the caller's.
    TViewDragMover(QAbstractItemView* view, Kind kind, QObject* parent = nullptr);

    bool dragging() const { return dragging_; }
    // The drop line, for tests: visible while dragging over an item.
    const QWidget* dropLine() const { return line_; }

  signals:
    // The drag ended over the view: `target` is the row under the mouse (thumbnails: the row
    // count when below the last item).
    void dropped(int target);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool press(QMouseEvent* event);
    bool move(QMouseEvent* event);
    bool release(QMouseEvent* event);
    void disarm();
    int targetAt(QPoint pos) const;
    void showLine(int target);
    void scrollStep();
    int scrollDirection() const;

    QAbstractItemView* view_;
    QWidget* viewport_;
    Kind kind_;
    QPointer<QWidget> line_;
    QTimer scrollTimer_;
    QPoint pressPos_;
    QPoint lastPos_;
    int pressedRow_ = -1;
    bool armed_ = false;
    bool dragging_ = false;
    bool viewHasPress_ = false;  // the view saw the press and must see the release
};

}  // namespace picadex
