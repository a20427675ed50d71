// The layout sample: a page with its margins and image cells, numbered in the order they fill.
#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

namespace picadex {

struct TLayoutSampleState {
    QSizeF page{8.27, 11.69};  // inches, already turned for the orientation
    double marginTop = 0, marginLeft = 0, marginRight = 0, marginBottom = 0;  // inches
    int imagesPerPage = 1;  // 1, 2, 3, 4, 6, 9, 16, or 99 for the custom grid
    int gridColumns = 1, gridRows = 1;
    int ordering = 1;  // 1 row after row, 0 column after column

    bool operator==(const TLayoutSampleState&) const = default;
};

// The cells of a page of `page` units (the state's page scaled), in filling order.
QList<QRectF> LayoutSampleCells(const TLayoutSampleState& state, const QRectF& page);

class TLayoutSample : public QWidget {
    Q_OBJECT

  public:
    explicit TLayoutSample(QWidget* parent = nullptr);

    void setState(const TLayoutSampleState& state);
    const TLayoutSampleState& state() const { return state_; }
    // Where the page is drawn inside the widget.
    QRectF pageRect() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TLayoutSampleState state_;
};

}  // namespace picadex
