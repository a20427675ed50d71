/*
 * Runs the Watermark page: a box that turns watermarks on, a list of entries read from a watermark
 * list file with a tick per row, and buttons to add, edit, delete and reorder them. The first load
 * calls openFolder, which reads the list and a separate check-status file of ticks; after that,
 * every change rewrites both files at once through writeList and writeTicks. If the list file
 * cannot be read or holds entries that cannot be read, readOnly_ blocks all changes and a notice
 * explains why. The ticks of skipped entries are kept by line position, so writeTicks can put them
 * back. Dialogs run and warnings show through the runDialog_ and warn_ members set in the
 * constructor.
 */
#include "app/settings_dialog/watermark_tab.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/settings_dialog/control_factory.h"
#include "app/watermark_dialogs/font_list.h"
#include "app/watermark_dialogs/image_watermark_dialog.h"
#include "app/watermark_dialogs/text_watermark_dialog.h"
#include "settings/security_set.h"
#include "watermark/watermark_store.h"

namespace picadex {

namespace {

// A small mark for the kind column: "T" for text, a picture for images.
QIcon KindIcon(TWatermarkKind kind) {
    // A 16 by 16 transparent pixmap. The text kind gets a bold "T"; any other kind gets a framed
    // picture with a green triangle, though setRow asks for an icon only for text and image kinds.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (kind == TWatermarkKind::Text) {
        QFont font = painter.font();
        font.setPixelSize(14);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(30, 80, 190));
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("T"));
    } else {
        painter.setPen(QColor(90, 90, 90));
        painter.setBrush(QColor(200, 225, 250));
        painter.drawRect(QRectF(1.5, 2.5, 13, 11));
        painter.setBrush(QColor(60, 150, 60));
        painter.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(7, 7), QPointF(14, 13)}));
    }
    return QIcon(pixmap);
}

// Unknown kinds get an empty caption, and setRow leaves their icon empty.
QString KindCaption(TWatermarkKind kind) {
    if (kind == TWatermarkKind::Text) return QStringLiteral("Text");
    if (kind == TWatermarkKind::Image) return QStringLiteral("Image");
    return {};
}

// The default warning handler: a modal warning box.
void ShowWarning(QWidget* parent, const QString& message) {
    QMessageBox::warning(parent, QStringLiteral("Warnning"), message);
}

}  // namespace

// Dialogs are run, and warnings shown, through these members rather than directly, so each call
// site uses whatever they hold.
TWatermarkTab::TWatermarkTab(QWidget* parent)
    : TSettingsTab(parent),
      runDialog_([](QDialog& dialog) { return dialog.exec(); }),
      warn_(ShowWarning),
      messageParent_(this) {
    setObjectName(QStringLiteral("tsWatermark"));
    buildControls();
}

TWatermarkTab::~TWatermarkTab() = default;

void TWatermarkTab::buildControls() {
    apply_ = NamedCheckBox("chkApplyWatermark", QStringLiteral("Applying Watermark"), this);
    view_ = new QTreeWidget(this);
    view_->setObjectName(QStringLiteral("lvWatermark"));
    view_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
    view_->setRootIsDecorated(false);
    // Several rows can be selected: delete acts on all of them, while edit and move act only on
    // the row selectedRow picks.
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The name column takes the spare width and the type column keeps its own.
    view_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    view_->header()->setStretchLastSection(false);
    view_->setAccessibleName(QStringLiteral("Watermarks"));
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("lblWatermarkNotice"));
    notice_->setWordWrap(true);
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden until openFolder finds the list read-only.
    notice_->hide();

    addText_ = NamedButton("btnAddText", QStringLiteral("Add &Text Watermark"), this);
    addImage_ = NamedButton("btnAddImage", QStringLiteral("Add &Image Watermark"), this);
    edit_ = NamedButton("btnEdit", QStringLiteral("&Edit Selected Watermark"), this);
    delete_ = NamedButton("btnDelete", QStringLiteral("&Delete Selected Watermark"), this);
    up_ = NamedButton("btnUp", QStringLiteral("Move &Up Selected Watermark"), this);
    down_ = NamedButton("btnDown", QStringLiteral("Move Do&wn Selected Watermark"), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {addText_, addImage_, edit_, delete_, up_, down_})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* row = new QHBoxLayout;
    row->addWidget(view_, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(apply_);
    layout->addLayout(row, 1);
    layout->addWidget(notice_);

    connect(apply_, &QCheckBox::toggled, this, &TWatermarkTab::updateButtons);
    connect(view_, &QTreeWidget::itemSelectionChanged, this, &TWatermarkTab::updateButtons);
    connect(view_, &QTreeWidget::itemDoubleClicked, this, [this] { editSelected(); });
    connect(addText_, &QPushButton::clicked, this, [this] { addEntry(TWatermarkKind::Text); });
    connect(addImage_, &QPushButton::clicked, this, [this] { addEntry(TWatermarkKind::Image); });
    connect(edit_, &QPushButton::clicked, this, [this] { editSelected(); });
    connect(delete_, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(up_, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { moveSelected(1); });
    // Lets eventFilter catch the Delete key on the list.
    view_->installEventFilter(this);
    updateButtons();
}

// A Delete key press on the view is always consumed, but it deletes only when the Delete button is
// enabled, that is, when watermarks are on, the list is editable and a row is selected.
bool TWatermarkTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete)) {
        if (delete_->isEnabled()) deleteSelected();
        return true;
    }
    return TSettingsTab::eventFilter(watched, event);
}

void TWatermarkTab::load(const TEditedSettings& settings) {
    apply_->setChecked(settings.application.hifWatermark);
    // The folder is opened only once; later loads just refresh the tick box and buttons, so the
    // in-memory list and its ticks carry over.
    if (!opened_) openFolder(WatermarkDataFolder(), ShippedWatermarkFolders());
    updateButtons();
}

void TWatermarkTab::save(TEditedSettings& settings) const {
    settings.application.hifWatermark = apply_->isChecked();
    // The list itself is already written after each change; only the ticks are written here, and
    // only while watermarks are on.
    if (apply_->isChecked()) writeTicks();
}

// Resets every piece of list state before reading, so it also works when called again.
void TWatermarkTab::openFolder(const QString& dataFolder, const QStringList& shippedFolders) {
    opened_ = true;
    dataFolder_ = dataFolder;
    QDir().mkpath(dataFolder);
    listPath_ = SeededWatermarkFile(dataFolder, shippedFolders);
    statusPath_ = QDir(dataFolder).filePath(QLatin1String(kCheckStatusFileName));
    fontListPath_ = QDir(dataFolder).filePath(QLatin1String(kFontListFileName));
    list_ = TWatermarkList();
    skippedPositions_.clear();
    skippedTicks_.clear();
    const TWatermarkLoad load = list_.LoadFromFile(listPath_);
    // A read error makes the file unreadable, but a missing file on its own does not.
    unreadable_ = !load.error.isEmpty() && !load.fileMissing;
    // Any skipped entry also makes the list read-only, so the file is never rewritten without it.
    readOnly_ = unreadable_ || load.skippedEntries > 0;

    std::vector<bool> fileTicks;
    // Asks for one tick line per entry, skipped entries included, so positions match the list
    // file's entries.
    ReadCheckStatus(statusPath_, list_.Count() + load.skippedEntries, fileTicks);
    std::vector<bool> ticks;
    // Splits the file's ticks: those at skipped positions are put aside with their position, and
    // the rest become the shown rows' ticks in order. For example, ticks [1,0,1] with entry 1
    // skipped give shown ticks [1,1], and keep position 1 with tick 0.
    for (std::size_t i = 0; i < fileTicks.size(); ++i) {
        const auto skipped = std::find(load.skippedPositions.begin(), load.skippedPositions.end(),
                                       static_cast<int>(i));
        if (skipped == load.skippedPositions.end()) {
            ticks.push_back(fileTicks[i]);
        } else {
            skippedPositions_.push_back(static_cast<int>(i));
            skippedTicks_.push_back(fileTicks[i]);
        }
    }
    fillView();
    for (int row = 0; row < view_->topLevelItemCount(); ++row) {
        // Rows with no tick line stay unchecked.
        const bool ticked =
            static_cast<std::size_t>(row) < ticks.size() && ticks[static_cast<std::size_t>(row)];
        view_->topLevelItem(row)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }

    if (readOnly_) {
        QString text = unreadable_
                           ? QStringLiteral("The watermark file %1 cannot be read (line %2: %3).")
                                 .arg(QDir::toNativeSeparators(listPath_))
                                 .arg(load.errorLine)
                                 .arg(load.error)
                           : QStringLiteral(
                                 "The watermark file %1 holds entries that cannot be "
                                 "read.")
                                 .arg(QDir::toNativeSeparators(listPath_));
        text += QStringLiteral(
            " It is left as it is, and the list cannot be changed here until "
            "the file is mended or removed.");
        // Each load warning goes on its own line after the notice.
        for (const QString& warning : load.warnings) text += QLatin1Char('\n') + warning;
        notice_->setText(text);
        notice_->show();
    } else {
        notice_->hide();
    }
    updateButtons();
}

// Adds one checkable, unchecked row per entry; openFolder sets the real ticks afterwards.
void TWatermarkTab::fillView() {
    view_->clear();
    for (int row = 0; row < list_.Count(); ++row) {
        auto* item = new QTreeWidgetItem(view_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        setRow(row);
    }
}

// The row must exist in both the view and list_, because the entry is taken by index and
// dereferenced.
void TWatermarkTab::setRow(int row) {
    QTreeWidgetItem* item = view_->topLevelItem(row);
    const TWaterMark& entry = *list_.entries[static_cast<std::size_t>(row)];
    item->setText(0, entry.name);
    item->setText(1, KindCaption(entry.kind));
    item->setIcon(1, KindCaption(entry.kind).isEmpty() ? QIcon() : KindIcon(entry.kind));
}

std::vector<bool> TWatermarkTab::ticks() const {
    std::vector<bool> ticks;
    for (int row = 0; row < view_->topLevelItemCount(); ++row)
        ticks.push_back(view_->topLevelItem(row)->checkState(0) == Qt::Checked);
    return ticks;
}

// Returns -1 when nothing is selected; otherwise the current item if it is selected, else the
// first selected item.
int TWatermarkTab::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = view_->selectedItems();
    if (selected.isEmpty()) return -1;
    QTreeWidgetItem* current = view_->currentItem();
    QTreeWidgetItem* item = current && current->isSelected() ? current : selected.first();
    return view_->indexOfTopLevelItem(item);
}

// The view is disabled while watermarks are off, and every change needs the list to be editable
// too. Edit needs a text or image entry, Up needs a row above and Down a row below; with three
// entries and row 2 selected, Up is enabled and Down is not.
void TWatermarkTab::updateButtons() {
    const bool on = apply_->isChecked();
    const bool editable = on && !readOnly_;
    const int row = selectedRow();
    view_->setEnabled(on);
    addText_->setEnabled(editable);
    addImage_->setEnabled(editable);
    const bool kindEditable =
        row >= 0 && (list_.entries[static_cast<std::size_t>(row)]->kind == TWatermarkKind::Text ||
                     list_.entries[static_cast<std::size_t>(row)]->kind == TWatermarkKind::Image);
    edit_->setEnabled(editable && kindEditable);
    delete_->setEnabled(editable && row >= 0);
    up_->setEnabled(editable && row > 0);
    down_->setEnabled(editable && row >= 0 && row + 1 < list_.Count());
}

// Returns null for any kind other than text or image; only the text dialog gets the font list
// path.
std::unique_ptr<TWatermarkDialog> TWatermarkTab::dialogFor(TWatermarkKind kind) {
    std::unique_ptr<TWatermarkDialog> dialog;
    if (kind == TWatermarkKind::Text) {
        dialog = std::make_unique<TfrmTextSet>(fontListPath_, this);
    } else if (kind == TWatermarkKind::Image) {
        dialog = std::make_unique<TfrmImage>(this);
    }
    if (dialog) dialog->setWarningHandler(warn_);
    return dialog;
}

// The new entry starts with an empty name and is dropped if the list is read-only, its item is
// missing, there is no dialog, or the dialog is not accepted. Once accepted, it is appended, shown
// as an unchecked row that becomes current, and both files are written; the result is whether the
// list was saved.
bool TWatermarkTab::addEntry(TWatermarkKind kind) {
    if (readOnly_) return false;
    auto entry = std::make_unique<TWaterMark>(QString(), kind);
    std::unique_ptr<TWatermarkDialog> dialog = dialogFor(kind);
    if (!entry->item || !dialog) return false;
    dialog->setEntry(entry.get(), true, &list_);
    if (runDialog_(*dialog) != QDialog::Accepted) return false;
    list_.Append(std::move(entry));
    auto* item = new QTreeWidgetItem(view_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    setRow(list_.Count() - 1);
    view_->clearSelection();
    view_->setCurrentItem(item);
    const bool written = writeList();
    writeTicks();
    updateButtons();
    return written;
}

// Acts on the row selectedRow picks. After the dialog is accepted, it refreshes that row's text
// and rewrites both files, returning whether the list was saved.
bool TWatermarkTab::editSelected() {
    const int row = selectedRow();
    if (readOnly_ || row < 0) return false;
    TWaterMark& entry = *list_.entries[static_cast<std::size_t>(row)];
    std::unique_ptr<TWatermarkDialog> dialog = dialogFor(entry.kind);
    if (!dialog) return false;
    dialog->setEntry(&entry, false, &list_);
    if (runDialog_(*dialog) != QDialog::Accepted) return false;
    setRow(row);
    const bool written = writeList();
    writeTicks();
    return written;
}

// Removes all selected rows. Each view row and list entry go together so their indices stay
// aligned.
void TWatermarkTab::deleteSelected() {
    if (readOnly_) return;
    std::vector<int> rows;
    for (QTreeWidgetItem* item : view_->selectedItems())
        rows.push_back(view_->indexOfTopLevelItem(item));
    if (rows.empty()) return;
    // Deleting from the highest index down keeps the lower indices valid; with rows 1 and 3
    // selected, 3 goes first, then 1.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        delete view_->takeTopLevelItem(row);
        list_.entries.erase(list_.entries.begin() + row);
    }
    // Failures are reported through warn_ inside these calls; their results are not used here.
    writeList();
    writeTicks();
    updateButtons();
}

// A step of -1 moves the row up and 1 moves it down; a move past either end, or with nothing
// selected, does nothing.
void TWatermarkTab::moveSelected(int step) {
    const int row = selectedRow();
    const int target = row + step;
    if (readOnly_ || row < 0 || target < 0 || target >= list_.Count()) return;
    std::swap(list_.entries[static_cast<std::size_t>(row)],
              list_.entries[static_cast<std::size_t>(target)]);
    // The view item itself is moved, so its tick travels with it, and it is reselected so the
    // buttons follow it.
    QTreeWidgetItem* item = view_->takeTopLevelItem(row);
    view_->insertTopLevelItem(target, item);
    view_->clearSelection();
    view_->setCurrentItem(item);
    item->setSelected(true);
    writeList();
    writeTicks();
    updateButtons();
}

// On failure it warns with the path and the error, then returns false.
bool TWatermarkTab::writeList() {
    QString error;
    if (list_.SaveToFile(listPath_, &error)) return true;
    if (warn_) {
        warn_(this, QStringLiteral("The watermark list could not be saved to %1.\n%2")
                        .arg(QDir::toNativeSeparators(listPath_), error));
    }
    return false;
}

bool TWatermarkTab::writeTicks() const {
    // Writes nothing when the list file was unreadable, or before openFolder has set a path.
    if (unreadable_ || statusPath_.isEmpty()) return false;
    // The entries the file could not give keep their lines, so the ticks stay in step with it.
    const std::vector<bool> shown = ticks();
    std::vector<bool> lines;
    std::size_t next = 0, skipped = 0;
    const std::size_t total = shown.size() + skippedPositions_.size();
    // Rebuilds the file's lines: at each skipped position the saved tick goes back in, and the
    // shown ticks fill the other lines in order. For example, shown [1,1] with position 1 holding
    // tick 0 gives [1,0,1].
    for (std::size_t i = 0; i < total; ++i) {
        if (skipped < skippedPositions_.size() &&
            skippedPositions_[skipped] == static_cast<int>(i)) {
            lines.push_back(skippedTicks_[skipped++]);
        } else if (next < shown.size()) {
            lines.push_back(shown[next++]);
        }
    }
    QString error;
    if (WriteCheckStatus(statusPath_, lines, &error)) return true;
    if (warn_) {
        warn_(messageParent_, QStringLiteral("The watermark ticks could not be saved to %1.\n%2")
                                  .arg(QDir::toNativeSeparators(statusPath_), error));
    }
    return false;
}

}  // namespace picadex
