// One page of the settings dialog: fills its controls from the settings and writes them back.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace picadex {

class TImagetoPdfSettings;
class TSecuritySet;

// What the dialog edits: the two settings objects and the values kept beside them.
struct TEditedSettings {
    TImagetoPdfSettings& conversion;
    TSecuritySet& application;
    // Text access for screen readers, a conversion setting kept next to the others.
    bool textAccess = false;
};

// A reason OK cannot go on, and the control to put right.
struct TSettingsProblem {
    QString message;
    QWidget* control = nullptr;
};

class TSettingsTab : public QWidget {
    Q_OBJECT

  public:
    using QWidget::QWidget;

    virtual void load(const TEditedSettings& settings) = 0;
    virtual void save(TEditedSettings& settings) const = 0;
    // Checked on OK before anything is written.
    virtual std::optional<TSettingsProblem> check() const { return std::nullopt; }
};

}  // namespace picadex
