/*
 * Creates the Qt controls for the settings pages and gives each one an object name before
 * returning it. Some factories also set behaviour: spin boxes pull out-of-range text back into
 * range, buttons are not auto-default, and NamedSliderPair links a slider and a spin box in both
 * directions inside a margin-free row widget. Every control is created with the given parent, so
 * that parent owns it.
 */
#include "app/settings_dialog/control_factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

namespace picadex {

namespace {

// Every factory uses this helper. It sets the object name from a Latin-1 C string and passes the
// same widget back, so the call can wrap the new expression directly.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

QCheckBox* NamedCheckBox(const char* name, const QString& caption, QWidget* parent) {
    return Named(new QCheckBox(caption, parent), name);
}

QRadioButton* NamedRadio(const char* name, const QString& caption, QWidget* parent) {
    return Named(new QRadioButton(caption, parent), name);
}

QLineEdit* NamedLineEdit(const char* name, QWidget* parent) {
    return Named(new QLineEdit(parent), name);
}

QComboBox* NamedComboBox(const char* name, QWidget* parent) {
    return Named(new QComboBox(parent), name);
}

QSpinBox* NamedSpinBox(const char* name, int minimum, int maximum, QWidget* parent) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(minimum, maximum);
    // Text typed out of range is brought inside on leaving, not thrown away.
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return spin;
}

QPushButton* NamedButton(const char* name, const QString& caption, QWidget* parent) {
    auto* button = Named(new QPushButton(caption, parent), name);
    // Turned off so that pressing Enter in a dialog does not click this button just because it has
    // focus.
    button->setAutoDefault(false);
    return button;
}

QSlider* NamedSlider(const char* name, int minimum, int maximum, QWidget* parent) {
    auto* slider = Named(new QSlider(Qt::Horizontal, parent), name);
    slider->setRange(minimum, maximum);
    return slider;
}

QLabel* BuddyLabel(const char* name, const QString& caption, QWidget* buddy, QWidget* parent) {
    auto* label = Named(new QLabel(caption, parent), name);
    label->setBuddy(buddy);
    return label;
}

QWidget* LeftAligned(QWidget* control, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Moves the control into the new row, so the row now owns it and deletes it along with the
    // row.
    control->setParent(row);
    layout->addWidget(control);
    layout->addStretch();
    return row;
}

TSliderPair NamedSliderPair(const char* sliderName, const char* spinName, int minimum, int maximum,
                            QWidget* parent) {
    auto* row = new QWidget(parent);
    // Both controls are children of the row, and the row is a child of parent; the returned struct
    // only points at them.
    TSliderPair pair{NamedSlider(sliderName, minimum, maximum, row),
                     NamedSpinBox(spinName, minimum, maximum, row), row};
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pair.slider, 1);
    layout->addWidget(pair.spin);
    // The two connections form a loop, but it stops: setValue emits valueChanged only when the
    // value actually changes. For example, dragging the slider to 40 sets the spin box to 40,
    // whose signal sets the slider to 40 again, and no further signal fires.
    QObject::connect(pair.slider, &QSlider::valueChanged, pair.spin, &QSpinBox::setValue);
    QObject::connect(pair.spin, &QSpinBox::valueChanged, pair.slider, &QSlider::setValue);
    return pair;
}

}  // namespace picadex
