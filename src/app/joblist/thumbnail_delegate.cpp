/*
 * Paints a job-list item as a fixed-size card from the model's roles. Top to bottom it shows a
 * bold position caption (red for an edited copy), then the thumbnail fitted into pictureBox(), an
 * error sign or a placeholder. Below that come the info caption and the source file's name. A
 * selected card gets a thick red frame and a focused one a dotted frame inside it. The painter's
 * state is saved on entry and restored at the end.
 */
#include "app/joblist/thumbnail_delegate.h"

#include "app/joblist/job_list_model.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace picadex {

void TThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    painter->save();
    // The card sits 2 pixels inside the cell on every side, leaving a gap between neighbouring
    // cards.
    const QRect card = option.rect.adjusted(2, 2, -2, -2);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool edited = index.data(TJobListModel::EditedRole).toBool();

    painter->fillRect(option.rect, option.palette.base());
    painter->setPen(option.palette.color(QPalette::Mid));
    // The -1 keeps the outline's right and bottom lines inside card, since drawRect with a
    // one-pixel pen reaches one pixel past the width and height.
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
        // Fitted to the box keeping its shape but never enlarged: a 60x40 image stays 60x40, while
        // a 276x116 one in the 138x116 box becomes 138x58.
        const QSize shown = image.size().scaled(box, Qt::KeepAspectRatio).boundedTo(image.size());
        const QRect target(pictureArea.left() + (box.width() - shown.width()) / 2,
                           pictureArea.top() + (box.height() - shown.height()) / 2, shown.width(),
                           shown.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
    } else if (!index.data(TJobListModel::ThumbnailErrorRole).toString().isEmpty()) {
        // A file that cannot be read: a plain sign and words; the reader's message is the tip.
        painter->fillRect(pictureArea, option.palette.color(QPalette::AlternateBase));
        // The sign is 48 pixels, or half the area's height when that is smaller. Each of its
        // crossed lines starts a quarter of the side in from a corner.
        const int side = qMin(48, pictureArea.height() / 2);
        const QRect sign(pictureArea.center().x() - side / 2, pictureArea.top() + 12, side, side);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(190, 40, 40), 3));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(sign.adjusted(2, 2, -2, -2));
        painter->drawLine(sign.topLeft() + QPoint(side / 4, side / 4),
                          sign.bottomRight() - QPoint(side / 4, side / 4));
        painter->drawLine(sign.topRight() + QPoint(-side / 4, side / 4),
                          sign.bottomLeft() + QPoint(side / 4, -side / 4));
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(QRect(pictureArea.left(), sign.bottom() + 6, pictureArea.width(),
                                pictureArea.bottom() - sign.bottom() - 6),
                          Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                          QStringLiteral("Cannot read this image"));
    } else {
        // No image and no error yet: the thumbnail is still to come, so an ellipsis marks the
        // place.
        painter->fillRect(pictureArea, option.palette.color(QPalette::AlternateBase));
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(pictureArea, Qt::AlignCenter, QStringLiteral("…"));
    }

    // Pixel size and the name the image came in under.
    const QFontMetrics metrics(option.font);
    // Two text lines sit under the picture, one font height each; the second is reached by
    // translate().
    QRect line(card.left() + 4, pictureArea.bottom() + 3, card.width() - 8, metrics.height());
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                      index.data(TJobListModel::InfoCaptionRole).toString());
    line.translate(0, metrics.height());
    painter->setPen(option.palette.color(QPalette::Text));
    const QString name = QFileInfo(index.data(TJobListModel::SourcePathRole).toString()).fileName();
    // ElideMiddle keeps both the start of a long name and its extension.
    painter->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                      metrics.elidedText(name, Qt::ElideMiddle, line.width()));

    if (selected) {
        QPen frame(Qt::red);
        frame.setWidth(3);
        frame.setJoinStyle(Qt::MiterJoin);
        painter->setPen(frame);
        painter->setBrush(Qt::NoBrush);
        // The frame is inset so the 3-pixel pen stays inside the card's outline.
        painter->drawRect(card.adjusted(1, 1, -2, -2));
    }
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        QPen focus(option.palette.color(QPalette::Highlight));
        focus.setStyle(Qt::DotLine);
        painter->setPen(focus);
        // Inset further than the selection frame, so focus stays visible on a selected card.
        painter->drawRect(card.adjusted(4, 4, -5, -5));
    }
    painter->restore();
}

QSize TThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // Every item gets the same card size, whatever the option or the index.
    return kCardSize;
}

}  // namespace picadex
