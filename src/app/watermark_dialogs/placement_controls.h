// The controls both watermark dialogs share: the nine anchor buttons, the four margins with
// their percentage box and the display unit.
#pragma once

#include <QGroupBox>
#include <QWidget>

#include <array>

#include "app/watermark_dialogs/unit_display.h"
#include "watermark/placement.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QToolButton;

namespace picadex {

// "Position in margins": nine flat buttons, one down at a time.
class TPositionButtons : public QGroupBox {
    Q_OBJECT

  public:
    explicit TPositionButtons(QWidget* parent = nullptr);

    TWatermarkItem::TwmPosition position() const;
    void setPosition(TWatermarkItem::TwmPosition position);
    QToolButton* button(TWatermarkItem::TwmPosition position) const;

  signals:
    void positionChanged();

  private:
    QButtonGroup* group_;
    std::array<QToolButton*, 9> buttons_{};  // in TwmPosition order
};

// A spin box for a length in the display unit.
QDoubleSpinBox* LengthBox(const char* name, QWidget* parent);
// Shows `points` in `unit` on `box` with the unit's decimals and the given range and step.
void ShowLength(QDoubleSpinBox* box, double shown, TWmUnit unit, double maximum, double step);

// The "Margins" group with its percentage box, and the unit group.
class TMarginControls : public QObject {
    Q_OBJECT

  public:
    // `percentName`/`percentCaption` and `unitName`/`unitCaption` differ between the dialogs.
    TMarginControls(QWidget* parent, const char* percentName, const QString& percentCaption,
                    const char* unitName, const QString& unitGroupCaption);

    QGroupBox* marginGroup() const { return marginGroup_; }
    QCheckBox* percentageBox() const { return percentage_; }
    QGroupBox* unitGroup() const { return unitGroup_; }
    QComboBox* unitBox() const { return unit_; }
    // top, left, right, bottom
    QDoubleSpinBox* margin(int side) const { return margins_[static_cast<std::size_t>(side)]; }

    // Shows stored margins in the given mode; no change signal is sent.
    void fill(const TMargins& stored, bool percentage, TWmUnit unit);
    // The margins as they would be stored.
    TMargins read() const;
    bool percentage() const;
    TWmUnit unit() const;

  signals:
    // A margin was edited (after the opposite-margin rule).
    void marginsChanged();
    // The unit or the percentage box changed: the dialog shows everything again in the new mode.
    void modeChanged();

  private:
    void limitAgainstOpposite(int side);

    QGroupBox* marginGroup_;
    QCheckBox* percentage_;
    QGroupBox* unitGroup_;
    QComboBox* unit_;
    std::array<QDoubleSpinBox*, 4> margins_{};
    bool filling_ = false;
};

}  // namespace picadex
