#include "app/joblist/thumbnail_delegate.h"

#include "app/joblist/job_list_model.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace picadex {

void TThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    painter->save();
    const QRect card = option.rect.adjusted(2, 2, -2, -2);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool edited = index.data(TJobListModel::EditedRole).toBool();

    painter->fillRect(option.rect, option.palette.base());
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawRect(card.adjusted(0, 0, -1, -1));

    // Top caption: the position, in red with the edited mark for an edited copy.
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(edited ? QColor(Qt::red) : option.palette.color(QPalette::Text));
    const QFontMetrics boldMetrics(bold);
    const QRect top(card.left() + 4, card.top() + 2, card.width() - 8, boldMetrics.height());
    painter->drawText(top, Qt::AlignHCenter | Qt::AlignVCenter,
                      index.data(TJobListModel::PositionCaptionRole).toString());

    // The picture, centred in its box.
    const QSize box = pictureBox();
    const QRect pictureArea(card.left() + (card.width() - box.width()) / 2, top.bottom() + 3,
                            box.width(), box.height());
    const QImage image = index.data(TJobListModel::ThumbnailRole).value<QImage>();
    painter->setFont(option.font);
    if (!image.isNull()) {
        const QSize shown = image.size().scaled(box, Qt::KeepAspectRatio).boundedTo(image.size());
        const QRect target(pictureArea.left() + (box.width() - shown.width()) / 2,
                           pictureArea.top() + (box.height() - shown.height()) / 2, shown.width(),
                           shown.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
    } else {
        painter->fillRect(pictureArea, option.palette.color(QPalette::AlternateBase));
        const QString error = index.data(TJobListModel::ThumbnailErrorRole).toString();
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(pictureArea.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
                          error.isEmpty() ? QStringLiteral("…") : error);
    }

    // Pixel size and the name the image came in under.
    const QFontMetrics metrics(option.font);
    QRect line(card.left() + 4, pictureArea.bottom() + 3, card.width() - 8, metrics.height());
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                      index.data(TJobListModel::InfoCaptionRole).toString());
    line.translate(0, metrics.height());
    painter->setPen(option.palette.color(QPalette::Text));
    const QString name = QFileInfo(index.data(TJobListModel::SourcePathRole).toString()).fileName();
    painter->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                      metrics.elidedText(name, Qt::ElideMiddle, line.width()));

    if (selected) {
        QPen frame(Qt::red);
        frame.setWidth(3);
        frame.setJoinStyle(Qt::MiterJoin);
        painter->setPen(frame);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(card.adjusted(1, 1, -2, -2));
    }
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        QPen focus(option.palette.color(QPalette::Highlight));
        focus.setStyle(Qt::DotLine);
        painter->setPen(focus);
        painter->drawRect(card.adjusted(4, 4, -5, -5));
    }
    painter->restore();
}

QSize TThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return kCardSize;
}

}  // namespace picadex
