/*
 * Builds the placement controls both watermark dialogs share. TPositionButtons lays nine checkable
 * buttons out in a 3 by 3 grid, with the position values as button ids, and reports only clicks.
 * TMarginControls is no widget itself. It creates the margin and unit group boxes under the
 * dialog, converts between stored margins and what the spinners show, and keeps a margin from
 * clashing with its opposite. Its filling_ flag silences the change signals while values are set
 * in code, so fill and the opposite-margin rule never look like user edits.
 */
#include "app/watermark_dialogs/placement_controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/settings_dialog/control_factory.h"

namespace picadex {

namespace {

// Index i is column * 3 + row: the left column top to bottom, then the middle, then the right, so
// 4 is the centre button.
constexpr std::array<const char*, 9> kButtonNames{"btnLT", "btnLM", "btnLB", "btnMT", "btnMM",
                                                  "btnMB", "btnRT", "btnRM", "btnRB"};
// Order is top, left, right, bottom, as TMargins and margin(side) take them.
constexpr std::array<const char*, 4> kMarginNames{"edttop", "edtleft", "edtright", "edtbottom"};
constexpr std::array<const char*, 4> kMarginCaptions{"&Top:", "&Left:", "&Right:", "&Bottom:"};
// The side each margin is checked against: top with bottom, left with right.
constexpr std::array<int, 4> kOpposite{3, 2, 1, 0};

// A page with a mark in the anchor cell.
QIcon CellIcon(int column, int row) {
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(110, 110, 110));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 1, 15, 15);
    // The mark is 4 pixels square. Columns and rows 0, 1 and 2 start at 3, 7 and 11, so the last
    // cell ends at 15, inside the page border.
    painter.fillRect(3 + column * 4, 3 + row * 4, 4, 4, QColor(40, 90, 200));
    return QIcon(pixmap);
}

}  // namespace

TPositionButtons::TPositionButtons(QWidget* parent)
    : QGroupBox(QStringLiteral("Position in margins"), parent) {
    setObjectName(QStringLiteral("gbPosition"));
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);
    for (int i = 0; i < 9; ++i) {
        const int column = i / 3, row = i % 3;
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(kButtonNames[static_cast<std::size_t>(i)]));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIcon(CellIcon(column, row));
        button->setIconSize(QSize(18, 18));
        // The name without its "btn" prefix, such as "LT".
        button->setAccessibleName(
            QString::fromLatin1(kButtonNames[static_cast<std::size_t>(i)]).mid(3));
        group_->addButton(button, i);
        grid->addWidget(button, row, column);
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    // idClicked comes only from clicks, so setPosition sends no positionChanged.
    connect(group_, &QButtonGroup::idClicked, this, [this] { emit positionChanged(); });
}

TWatermarkItem::TwmPosition TPositionButtons::position() const {
    const int id = group_->checkedId();
    // With no button down checkedId is -1, and the centre is reported.
    return id >= 0 && id < 9 ? static_cast<TWatermarkItem::TwmPosition>(id) : TWatermarkItem::WM_MM;
}

void TPositionButtons::setPosition(TWatermarkItem::TwmPosition position) {
    const int id = static_cast<int>(position);
    // An out-of-range position checks the centre button.
    buttons_[static_cast<std::size_t>(id >= 0 && id < 9 ? id : 4)]->setChecked(true);
}

QToolButton* TPositionButtons::button(TWatermarkItem::TwmPosition position) const {
    return buttons_[static_cast<std::size_t>(position)];
}

QDoubleSpinBox* LengthBox(const char* name, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Typing past a limit snaps to the nearest limit. With keyboard tracking off, valueChanged
    // comes once typing is finished rather than at every key.
    box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    box->setKeyboardTracking(false);
    box->setMinimumWidth(80);
    return box;
}

void ShowLength(QDoubleSpinBox* box, double shown, TWmUnit unit, double maximum, double step) {
    // Decimals come first and the range before the value, so the value is rounded to the unit's
    // decimals and is not clamped by an older range.
    box->setDecimals(UnitDecimals(unit));
    box->setRange(0, maximum);
    box->setSingleStep(step);
    box->setValue(shown);
}

TMarginControls::TMarginControls(QWidget* parent, const char* percentName,
                                 const QString& percentCaption, const char* unitName,
                                 const QString& unitGroupCaption)
    : QObject(parent) {
    marginGroup_ = new QGroupBox(QStringLiteral("Margins"), parent);
    marginGroup_->setObjectName(QStringLiteral("gbMargins"));
    auto* grid = new QGridLayout(marginGroup_);
    for (std::size_t i = 0; i < margins_.size(); ++i) {
        margins_[i] = LengthBox(kMarginNames[i], marginGroup_);
        // Two margins a row: top and left on row 0, right and bottom on row 1. Labels sit in
        // column 0 or 2, each with its spinner beside it.
        const int row = static_cast<int>(i) / 2, column = (static_cast<int>(i) % 2) * 2;
        grid->addWidget(new QLabel(QString::fromLatin1(kMarginCaptions[i]), marginGroup_), row,
                        column);
        // Fetches the label just added so that its mnemonic moves focus to the spinner.
        static_cast<QLabel*>(grid->itemAtPosition(row, column)->widget())->setBuddy(margins_[i]);
        grid->addWidget(margins_[i], row, column + 1);
        const int side = static_cast<int>(i);
        connect(margins_[i], &QDoubleSpinBox::valueChanged, this, [this, side] {
            // Values set by fill or by the opposite-margin rule are neither checked nor reported.
            if (filling_) return;
            limitAgainstOpposite(side);
            emit marginsChanged();
        });
    }
    percentage_ = NamedCheckBox(percentName, percentCaption, marginGroup_);
    grid->addWidget(percentage_, 2, 0, 1, 4);

    unitGroup_ = new QGroupBox(unitGroupCaption, parent);
    unitGroup_->setObjectName(QStringLiteral("gbUnit"));
    unit_ = NamedComboBox(unitName, unitGroup_);
    // The combo index stands for the TWmUnit value, as fill and unit() convert it.
    unit_->addItems(UnitNames());
    auto* unitLayout = new QHBoxLayout(unitGroup_);
    unitLayout->addWidget(unit_);
    connect(percentage_, &QCheckBox::toggled, this, [this] {
        if (!filling_) emit modeChanged();
    });
    connect(unit_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) emit modeChanged();
    });
}

void TMarginControls::fill(const TMargins& stored, bool percentage, TWmUnit unit) {
    // Set so that none of the setters below emits modeChanged or marginsChanged.
    filling_ = true;
    percentage_->setChecked(percentage);
    unit_->setCurrentIndex(static_cast<int>(unit));
    const TSpinRules rules = SpinRules(percentage, unit);
    const std::array<double, 4> values{stored.top, stored.left, stored.right, stored.bottom};
    for (std::size_t i = 0; i < margins_.size(); ++i) {
        const bool vertical = i == 0 || i == 3;
        // Top and bottom convert against kReferenceHeight, left and right against kReferenceWidth.
        // Percentages show no decimals.
        const int reference = vertical ? kReferenceHeight : kReferenceWidth;
        margins_[i]->setDecimals(percentage ? 0 : UnitDecimals(unit));
        margins_[i]->setRange(0, vertical ? rules.verticalMax : rules.horizontalMax);
        margins_[i]->setSingleStep(rules.marginStep);
        margins_[i]->setValue(MarginToDisplay(values[i], reference, percentage, unit));
    }
    filling_ = false;
}

TMargins TMarginControls::read() const {
    const bool p = percentage();
    const TWmUnit u = unit();
    return {MarginFromDisplay(margins_[0]->value(), p, u),
            MarginFromDisplay(margins_[1]->value(), p, u),
            MarginFromDisplay(margins_[2]->value(), p, u),
            MarginFromDisplay(margins_[3]->value(), p, u)};
}

bool TMarginControls::percentage() const {
    return percentage_->isChecked();
}

TWmUnit TMarginControls::unit() const {
    const int index = unit_->currentIndex();
    // An index outside 0 to 2, such as -1 with nothing selected, reads as inches.
    return index >= 0 && index <= 2 ? static_cast<TWmUnit>(index) : TWatermarkItem::wmu_inch;
}

void TMarginControls::limitAgainstOpposite(int side) {
    QDoubleSpinBox* edited = margins_[static_cast<std::size_t>(side)];
    const QDoubleSpinBox* opposite =
        margins_[static_cast<std::size_t>(kOpposite[static_cast<std::size_t>(side)])];
    // LimitedMargin gets the opposite side's value and whether the pair is vertical; no value
    // means the edit stands.
    const std::optional<double> kept = LimitedMargin(edited->value(), opposite->value(),
                                                     side == 0 || side == 3, percentage(), unit());
    if (!kept) return;
    // Set under filling_ so the corrected value neither runs this rule again nor emits; the
    // calling handler emits marginsChanged once. The value is never below 0.
    filling_ = true;
    edited->setValue(std::max(0.0, *kept));
    filling_ = false;
}

}  // namespace picadex
