// Paints one job-list item as a thumbnail card: position, picture, pixel size and source name.
#pragma once

#include <QStyledItemDelegate>

namespace picadex {

class TThumbnailDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    // The card of every thumbnail, and the box its picture is fitted into.
    static constexpr QSize kCardSize{150, 180};
    static QSize pictureBox() { return {kCardSize.width() - 12, 116}; }

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace picadex
