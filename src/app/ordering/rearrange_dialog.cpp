/*
 * Builds the Rearrange dialog: two spin boxes bound the 1-based range, and six radio buttons each
 * pair with either a read-only field showing a generated pattern or, for Manual, an editable text
 * box. Widgets are stored in arrays indexed by the mode's stored number, while kShownOrder sets
 * the order they are laid out in. Changing the range or turning a radio on regenerates the
 * read-only patterns and leaves the manual text as typed. On Rearrange, a generated pattern is
 * accepted as shown, a manual one only after ValidateManualPattern, and the caller then reads
 * chosenPattern and chosenPositions.
 */
#include "app/ordering/rearrange_dialog.h"

#include "app/lang/form_localiser.h"
#include "app/shell/dialog_service.h"
#include "app/shell/main_window.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QVBoxLayout>

namespace picadex {

namespace {

// Mode5 is shown before Manual although Manual has the lower stored number, so layout order and
// array index differ.
constexpr std::array<TRearrangeMode, 6> kShownOrder{TRearrangeMode::Mode1, TRearrangeMode::Mode2,
                                                    TRearrangeMode::Mode3, TRearrangeMode::Mode4,
                                                    TRearrangeMode::Mode5, TRearrangeMode::Manual};

// Index into modes_ and patterns_: the mode's stored number, 0..5.
size_t Slot(TRearrangeMode mode) {
    return static_cast<size_t>(mode);
}

QString Caption(TRearrangeMode mode) {
    switch (mode) {
        case TRearrangeMode::Mode1:
            return QStringLiteral("Mode &1:");
        case TRearrangeMode::Mode2:
            return QStringLiteral("Mode &2:");
        case TRearrangeMode::Mode3:
            return QStringLiteral("Mode &3:");
        case TRearrangeMode::Mode4:
            return QStringLiteral("Mode &4:");
        case TRearrangeMode::Mode5:
            return QStringLiteral("Mode &5:");
        case TRearrangeMode::Manual:
            break;
    }
    // The return after the switch covers Manual, so every path returns a caption.
    return QStringLiteral("&Manual:");
}

}  // namespace

TfrmRearrange::TfrmRearrange(int first, int last, const QString& manualText, int mode,
                             IDialogService& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmRearrange"));
    setWindowTitle(QStringLiteral("Rearrange"));
    auto* layout = new QVBoxLayout(this);
    auto* page = new QGroupBox(QStringLiteral("Rearrange paper order"), this);
    page->setObjectName(QStringLiteral("tsRearrange"));
    auto* grid = new QGridLayout(page);

    auto* rangeRow = new QHBoxLayout;
    auto* fromLabel = new QLabel(QStringLiteral("Page range start &From image"), page);
    fromLabel->setObjectName(QStringLiteral("lblFrom"));
    from_ = new QSpinBox(page);
    from_->setObjectName(QStringLiteral("edtFrom"));
    fromLabel->setBuddy(from_);
    auto* toLabel = new QLabel(QStringLiteral("&To"), page);
    toLabel->setObjectName(QStringLiteral("lblTo"));
    to_ = new QSpinBox(page);
    to_->setObjectName(QStringLiteral("edtTo"));
    toLabel->setBuddy(to_);
    for (QLabel* label : {fromLabel, toLabel}) {
        label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        // A little room beyond the advance: hinted glyphs may draw past it and lose their edge.
        label->setMinimumWidth(label->sizeHint().width() + label->fontMetrics().averageCharWidth());
    }
    // A reversed range collapses to first alone, so 5..3 becomes 5..5 and setRange never gets a
    // minimum above its maximum.
    last = std::max(first, last);
    // The range is set before the values, so setValue is not clamped by the spin box's default
    // limits.
    for (QSpinBox* box : {from_, to_}) box->setRange(first, last);
    from_->setValue(first);
    to_->setValue(last);
    rangeRow->addWidget(fromLabel);
    rangeRow->addWidget(from_);
    rangeRow->addWidget(toLabel);
    rangeRow->addWidget(to_);
    rangeRow->addStretch(1);
    grid->addLayout(rangeRow, 0, 0, 1, 2);

    int row = 1;
    for (const TRearrangeMode m : kShownOrder) {
        auto* radio = new QRadioButton(Caption(m), page);
        radio->setObjectName(QStringLiteral("rbMode%1").arg(static_cast<int>(m)));
        // modes_ gets a button for every mode, and patterns_ a field for every mode but Manual,
        // whose slot stays nullptr.
        modes_[Slot(m)] = radio;
        grid->addWidget(radio, row, 0, Qt::AlignTop);
        if (m == TRearrangeMode::Manual) {
            manual_ = new QPlainTextEdit(page);
            manual_->setObjectName(QStringLiteral("memoManual"));
            manual_->setPlainText(manualText);
            manual_->setFixedHeight(60);
            grid->addWidget(manual_, row, 1);
        } else {
            auto* field = new QLineEdit(page);
            field->setObjectName(QStringLiteral("edtPattern%1").arg(static_cast<int>(m)));
            field->setReadOnly(true);
            field->setMinimumWidth(320);
            patterns_[Slot(m)] = field;
            grid->addWidget(field, row, 1);
        }
        // Only the radio being turned on refreshes, so switching modes regenerates the fields once
        // and not again for the one turned off.
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on) refreshPatterns();
        });
        ++row;
    }
    layout->addWidget(page);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* rearrange =
        buttons->addButton(QStringLiteral("Rearrange"), QDialogButtonBox::AcceptRole);
    rearrange->setObjectName(QStringLiteral("btnRearrange"));
    rearrange->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(rearrange, &QPushButton::clicked, this, &TfrmRearrange::btnRearrangeClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Connected after the initial values are set, so those setValue calls do not refresh yet.
    connect(from_, &QSpinBox::valueChanged, this, &TfrmRearrange::refreshPatterns);
    connect(to_, &QSpinBox::valueChanged, this, &TfrmRearrange::refreshPatterns);
    // A stored mode outside 0..5 falls back to Mode 1.
    setMode(mode >= 0 && mode <= 5 ? static_cast<TRearrangeMode>(mode) : TRearrangeMode::Mode1);
    if (manualText.isEmpty()) {
        // An empty saved pattern is replaced by the range's numbers in order, such as 1,2,3,4 for
        // 1..4.
        manual_->setPlainText(GeneratePattern(TRearrangeMode::Manual, from(), to()));
    }
    refreshPatterns();
    LocaliseWindow(this);
}

int TfrmRearrange::from() const {
    return from_->value();
}

int TfrmRearrange::to() const {
    return to_->value();
}

void TfrmRearrange::setRange(int from, int to) {
    from_->setValue(from);
    to_->setValue(to);
}

TRearrangeMode TfrmRearrange::mode() const {
    for (const TRearrangeMode m : kShownOrder) {
        // The radios share one parent and exclude each other, so at most one is checked; Mode 1 is
        // returned when none is.
        if (modes_[Slot(m)]->isChecked()) return m;
    }
    return TRearrangeMode::Mode1;
}

void TfrmRearrange::setMode(TRearrangeMode mode) {
    modes_[Slot(mode)]->setChecked(true);
}

void TfrmRearrange::setManualText(const QString& text) {
    manual_->setPlainText(text);
}

QString TfrmRearrange::patternText(TRearrangeMode mode) const {
    if (mode == TRearrangeMode::Manual) return manual_->toPlainText();
    return patterns_[Slot(mode)]->text();
}

void TfrmRearrange::refreshPatterns() {
    for (const TRearrangeMode m : kShownOrder) {
        // The Manual slot is nullptr and is skipped, so a range change never overwrites typed
        // text.
        if (QLineEdit* field = patterns_[Slot(m)]) {
            field->setText(GeneratePattern(m, from(), to()));
            field->setCursorPosition(0);  // long sequences show their start
        }
    }
}

void TfrmRearrange::btnRearrangeClick() {
    const TRearrangeMode chosen = mode();
    if (chosen != TRearrangeMode::Manual) {
        // A generated pattern needs no check, and its positions are read back from the text shown.
        chosen_ = patternText(chosen);
        positions_ = PatternPositions(chosen_);
        accept();
        return;
    }
    const QString text = manual_->toPlainText();
    // The manual text is checked against the range chosen now, not the range it was written for.
    const TManualPattern checked = ValidateManualPattern(text, from(), to());
    if (!checked.ok) {
        dialogs_.showMessage(this, QString::fromLatin1(kApplicationTitle),
                             QStringLiteral("input error %1").arg(checked.offending),
                             TMessageIcon::Warning);
        // Shows the user which entry was refused.
        const qsizetype at = checked.offending.isEmpty() ? -1 : text.indexOf(checked.offending);
        // indexOf finds the first place the refused text appears; an empty offending entry, as for
        // blank input, selects nothing.
        if (at >= 0) {
            QTextCursor cursor = manual_->textCursor();
            cursor.setPosition(static_cast<int>(at));
            cursor.setPosition(static_cast<int>(at + checked.offending.size()),
                               QTextCursor::KeepAnchor);
            manual_->setTextCursor(cursor);
        }
        manual_->setFocus();
        return;
    }
    // The trimmed text becomes the pattern the caller keeps and offers again the next time the
    // dialog opens.
    chosen_ = text.trimmed();
    positions_ = checked.positions;
    accept();
}

}  // namespace picadex
