// Named controls for the settings pages: every control carries the name language files use.
#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QWidget;

namespace picadex {

QCheckBox* NamedCheckBox(const char* name, const QString& caption, QWidget* parent);
QRadioButton* NamedRadio(const char* name, const QString& caption, QWidget* parent);
QLineEdit* NamedLineEdit(const char* name, QWidget* parent);
QComboBox* NamedComboBox(const char* name, QWidget* parent);
QSpinBox* NamedSpinBox(const char* name, int minimum, int maximum, QWidget* parent);
QPushButton* NamedButton(const char* name, const QString& caption, QWidget* parent);
QSlider* NamedSlider(const char* name, int minimum, int maximum, QWidget* parent);
// A label whose mnemonic focuses `buddy`.
QLabel* BuddyLabel(const char* name, const QString& caption, QWidget* buddy, QWidget* parent);

// `control` at its natural width at the start of a row of `parent`.
QWidget* LeftAligned(QWidget* control, QWidget* parent);

// A slider and a spin box that show one value; the spin box is named `spinName`.
struct TSliderPair {
    QSlider* slider;
    QSpinBox* spin;
    QWidget* row;  // both side by side
};
TSliderPair NamedSliderPair(const char* sliderName, const char* spinName, int minimum, int maximum,
                            QWidget* parent);

}  // namespace picadex
