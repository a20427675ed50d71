#include "app/ordering/view_drag_mover.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace picadex {

TViewDragMover::TViewDragMover(QAbstractItemView* view, Kind kind, QObject* parent)
    : QObject(parent),
      view_(view),
      viewport_(view->viewport()),
      kind_(kind),
      line_(new QWidget(view->viewport())) {
    line_->setObjectName(QStringLiteral("dropLine"));
    line_->setAttribute(Qt::WA_TransparentForMouseEvents);
    line_->setAutoFillBackground(true);
    // A child of a view's viewport takes the viewport's background role (Base, white in the
    // list): the line fills with its own role, and red in every role.
    line_->setBackgroundRole(QPalette::Window);
    QPalette red = line_->palette();
    red.setColor(QPalette::Window, Qt::red);
    red.setColor(QPalette::Base, Qt::red);
    line_->setPalette(red);
    line_->hide();
    scrollTimer_.setInterval(kScrollIntervalMs);
    connect(&scrollTimer_, &QTimer::timeout, this, &TViewDragMover::scrollStep);
    view_->viewport()->installEventFilter(this);
}

bool TViewDragMover::eventFilter(QObject* watched, QEvent* event) {
    // Compared with the pointer kept at the start: the view may be half destroyed already when
    // its viewport's last events arrive.
    if (watched != viewport_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            return press(static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return move(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return release(static_cast<QMouseEvent*>(event));
        case QEvent::Leave:
            if (armed_ && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) disarm();
            return false;
        default:
            return false;
    }
}

bool TViewDragMover::press(QMouseEvent* event) {
    disarm();
    if (event->button() != Qt::LeftButton) return false;
    const QModelIndex index = view_->indexAt(event->position().toPoint());
    if (!index.isValid()) return false;
    armed_ = true;
    pressPos_ = event->position().toPoint();
    pressedRow_ = index.row();
    // A plain press on an image of a multiple selection keeps the selection, so that all of it
    // can be dragged; a click without a drag selects that image alone on release.
    const bool keepSelection = event->modifiers() == Qt::NoModifier &&
                               view_->selectionModel()->isRowSelected(index.row(), {}) &&
                               view_->selectionModel()->selectedRows().size() > 1;
    viewHasPress_ = !keepSelection;
    return keepSelection;
}

bool TViewDragMover::move(QMouseEvent* event) {
    if (!armed_) return false;
    if (!(event->buttons() & Qt::LeftButton)) {
        disarm();
        return false;
    }
    lastPos_ = event->position().toPoint();
    if (!view_->viewport()->rect().contains(lastPos_)) {
        // Leaving the view ends the drag without a drop.
        disarm();
        return true;
    }
    if (!dragging_ && (lastPos_ - pressPos_).manhattanLength() >= kStartDistance) {
        dragging_ = true;
    }
    if (dragging_) {
        if (scrollDirection() != 0 && !scrollTimer_.isActive()) {
            scrollStep();
            scrollTimer_.start();
        }
        showLine(targetAt(lastPos_));
    }
    // While armed the view does not sweep a selection with the mouse.
    return true;
}

bool TViewDragMover::release(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !armed_) return false;
    const bool wasDragging = dragging_;
    const bool viewHasPress = viewHasPress_;
    const int pressedRow = pressedRow_;
    const QPoint pos = event->position().toPoint();
    disarm();
    if (wasDragging) {
        const int target = targetAt(pos);
        if (target >= 0) emit dropped(target);
    } else if (!viewHasPress) {
        const QModelIndex index = view_->model()->index(pressedRow, 0);
        view_->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    return !viewHasPress;
}

void TViewDragMover::disarm() {
    armed_ = false;
    dragging_ = false;
    pressedRow_ = -1;
    scrollTimer_.stop();
    if (line_) line_->hide();
}

int TViewDragMover::targetAt(QPoint pos) const {
    const QModelIndex index = view_->indexAt(pos);
    if (index.isValid()) return index.row();
    const int count = view_->model()->rowCount();
    if (count == 0) return -1;
    const QRect last = view_->visualRect(view_->model()->index(count - 1, 0));
    const bool pastLast =
        pos.y() > last.bottom() || (pos.y() >= last.top() && pos.x() > last.right());
    if (!pastLast) return -1;
    return kind_ == Kind::Thumbnails ? count : count - 1;
}

void TViewDragMover::showLine(int target) {
    const int count = view_->model()->rowCount();
    if (target < 0 || count == 0) {
        line_->hide();
        return;
    }
    QRect rect;
    bool below = false;
    if (target >= count) {
        rect = view_->visualRect(view_->model()->index(count - 1, 0));
        below = true;
    } else {
        rect = view_->visualRect(view_->model()->index(target, 0));
        // A row moved down in the list lands below the target row.
        const QModelIndexList selected = view_->selectionModel()->selectedRows();
        below = kind_ == Kind::List && !selected.isEmpty() &&
                std::min_element(selected.begin(), selected.end())->row() < target;
    }
    const int width = kind_ == Kind::List ? view_->viewport()->width() : rect.width();
    const int left = kind_ == Kind::List ? 0 : rect.left();
    line_->setGeometry(left, (below ? rect.bottom() : rect.top()) - 1, width, 2);
    line_->show();
    line_->raise();
}

int TViewDragMover::scrollDirection() const {
    if (!dragging_) return 0;
    if (lastPos_.y() < kScrollZone) return -1;
    if (lastPos_.y() > view_->viewport()->height() - kScrollZone) return 1;
    return 0;
}

void TViewDragMover::scrollStep() {
    const int direction = scrollDirection();
    if (direction == 0) {
        scrollTimer_.stop();
        return;
    }
    view_->verticalScrollBar()->triggerAction(direction < 0 ? QAbstractSlider::SliderSingleStepSub
                                                            : QAbstractSlider::SliderSingleStepAdd);
    showLine(targetAt(lastPos_));
}

}  // namespace picadex
