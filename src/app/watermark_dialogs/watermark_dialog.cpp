/*
 * Holds the parts the two watermark dialogs share: a frame that paints the preview picture on a
 * white page, and a base dialog that edits a clone of an entry's item rather than the item itself.
 * setEntry stores the entry, clones its item and fills the controls while `ready_` is off, then
 * reads them back and applies the rules. Change handlers go through changed(), which does nothing
 * until `ready_` is on; refill repeats the fill under the same guard. accept checks content, then
 * the name, then whether the name is free, and only then writes the name and a fresh clone into
 * the entry. Warnings go through a handler that can be replaced.
 */
#include "app/watermark_dialogs/watermark_dialog.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include "app/lang/form_localiser.h"
#include "app/lang/language.h"
#include "app/watermark_dialogs/placement_controls.h"
#include "app/watermark_dialogs/sample_page.h"
#include "watermark/watermark_list.h"

namespace picadex {

namespace {

// The surround of the preview (a blue grey) and how far the page's shadow falls.
const QColor kSurround(143, 151, 165);
constexpr int kBorder = 8;
constexpr int kShadow = 4;

void ShowWarning(QWidget* dialog, const QString& message) {
    QMessageBox::warning(dialog, QStringLiteral("Warnning"), message);
}

}  // namespace

TPreviewFrame::TPreviewFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imgPreview"));
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Preview"));
}

QSize TPreviewFrame::sizeHint() const {
    // The page gets a border on every side, and the shadow adds to the right and bottom only,
    // because it is the page rectangle offset by kShadow in both x and y.
    return kPreviewControl + QSize(2 * kBorder + kShadow, 2 * kBorder + kShadow);
}

void TPreviewFrame::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

// Paints back to front: the surround, the black shadow offset down and right, the white page over
// it, and then the picture scaled into the page rectangle.
void TPreviewFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kSurround);
    const QRect page(QPoint(kBorder, kBorder), kPreviewControl);
    painter.fillRect(page.translated(kShadow, kShadow), Qt::black);
    painter.fillRect(page, Qt::white);
    if (!picture_.isNull()) painter.drawImage(page, picture_);
}

// The warning handler starts as a message box. setWarningHandler can replace it, and warn() skips
// an empty handler, so warnings are then silent.
TWatermarkDialog::TWatermarkDialog(const char* objectName, QWidget* parent)
    : QDialog(parent), warn_(ShowWarning) {
    setObjectName(QString::fromLatin1(objectName));
    name_ = new QLineEdit(this);
    preview_ = new TPreviewFrame(this);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons_->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("&OK"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &TWatermarkDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &TWatermarkDialog::reject);
}

void TWatermarkDialog::setEntry(TWaterMark* entry, bool adding, const TWatermarkList* names) {
    entry_ = entry;
    adding_ = adding;
    names_ = names;
    // Kept off while the texts and controls are set, so change signals fired meanwhile do not make
    // changed() read half-filled controls into the copy.
    ready_ = false;
    // Without an entry or an item there is no copy: the controls stay unfilled, changed() and
    // refill() do nothing, and accept() returns without closing.
    copy_ = entry && entry->item ? entry->item->Clone() : nullptr;
    if (adding) {
        name_->setText(LanguageString(addingName()));
        headerLabel()->setText(LanguageString(addingCaption()));
        setWindowTitle(LanguageString(addingCaption()));
    } else {
        name_->setText(entry ? entry->name : QString());
        headerLabel()->setText(LanguageString(editingCaption()));
        setWindowTitle(LanguageString(editingCaption()) + QStringLiteral(" - (") +
                       (entry ? entry->name : QString()) + QLatin1Char(')'));
    }
    if (!copy_) return;
    fillControls();
    // Turned on before readControls, so the copy and the preview reflect the filled controls from
    // the start.
    ready_ = true;
    readControls();
    applyRules();
}

void TWatermarkDialog::changed() {
    if (ready_ && copy_) {
        readControls();
        applyRules();
    }
}

void TWatermarkDialog::refill() {
    if (!copy_) return;
    ready_ = false;
    fillControls();
    ready_ = true;
    readControls();
    applyRules();
}

void TWatermarkDialog::warn(const QString& message) {
    if (warn_) warn_(this, message);
}

void TWatermarkDialog::accept() {
    // Checks run in a fixed order and the first failure warns and keeps the dialog open. Nothing
    // is written into the entry until every check has passed.
    if (!entry_ || !copy_) return;
    if (const QString missing = missingContent(); !missing.isEmpty()) {
        warn(missing);
        return;
    }
    const QString name = name_->text();
    if (name.isEmpty()) {
        warn(LanguageString(41));
        return;
    }
    // Two entries never share a name, also after a rename: the name keys the document's record
    // of what was drawn.
    if (names_ && !NameIsFree(*names_, name, adding_ ? nullptr : entry_)) {
        warn(LanguageText(45, {name}));
        return;
    }
    entry_->name = name;
    // The entry gets its own clone, so copy_ stays with the dialog and nothing done on it
    // afterwards reaches the entry.
    entry_->item = copy_->Clone();
    QDialog::accept();
}

// The position widget and a column of the margin and unit groups sit side by side below the form.
// That block is stretched on the left, the preview is pinned to the top on the right, and the
// header and buttons frame the whole.
void TWatermarkDialog::assemble(QLayout* form, QWidget* position, TMarginControls* margins,
                                const char* okName, const char* cancelName) {
    auto* placement = new QHBoxLayout;
    placement->addWidget(position);
    auto* marginColumn = new QVBoxLayout;
    marginColumn->addWidget(margins->marginGroup());
    marginColumn->addWidget(margins->unitGroup());
    placement->addLayout(marginColumn, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(placement);
    left->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(preview_, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headerLabel());
    layout->addLayout(body);
    // The buttons exist from the constructor on; only their object names are set here.
    ok_->setObjectName(QLatin1String(okName));
    buttons_->button(QDialogButtonBox::Cancel)->setObjectName(QLatin1String(cancelName));
    layout->addWidget(buttons_);
}

}  // namespace picadex
