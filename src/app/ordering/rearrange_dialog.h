// The "Rearrange" dialog: a range of images, five generated page orders and one typed by hand.
#pragma once

#include "app/ordering/rearrange_pattern.h"

#include <QDialog>
#include <QList>

#include <array>

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

namespace picadex {

class IDialogService;

class TfrmRearrange : public QDialog {
    Q_OBJECT

  public:
    // `first`..`last` (1-based) is the range the user may choose within; `mode` as SRRangeMode.
    TfrmRearrange(int first, int last, const QString& manualText, int mode, IDialogService& dialogs,
                  QWidget* parent = nullptr);

    int from() const;
    int to() const;
    void setRange(int from, int to);
    TRearrangeMode mode() const;
    void setMode(TRearrangeMode mode);
    void setManualText(const QString& text);
    // The text shown for a generated mode.
    QString patternText(TRearrangeMode mode) const;

    // After "Rearrange" was accepted: the chosen pattern and its positions.
    QString chosenPattern() const { return chosen_; }
    QList<int> chosenPositions() const { return positions_; }

    // "Rearrange": checks a manual pattern (a message and the dialog stays open on error).
    void btnRearrangeClick();

  private:
    void refreshPatterns();
    QRadioButton* button(TRearrangeMode mode) const;

    IDialogService& dialogs_;
    QSpinBox* from_ = nullptr;
    QSpinBox* to_ = nullptr;
    std::array<QRadioButton*, 6> modes_{};  // indexed by the mode's number
    std::array<QLineEdit*, 6> patterns_{};  // nullptr for the manual mode
    QPlainTextEdit* manual_ = nullptr;
    QString chosen_;
    QList<int> positions_;
};

}  // namespace picadex
