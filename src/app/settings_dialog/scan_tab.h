// The "Scan Setting" page: the scanner transfer options, kept for a scanner interface.
#pragma once

#include <array>

#include "app/settings_dialog/settings_tab.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace picadex {

// Scanning goes through SANE: "Save last settings" keeps its meaning there; the TWAIN and WIA
// options are kept as stored and shown disabled.
class TScanTab : public TSettingsTab {
    Q_OBJECT

  public:
    explicit TScanTab(QWidget* parent = nullptr);

    void load(const TEditedSettings& settings) override;
    void save(TEditedSettings& settings) const override;
    // With logging on, the log path must be writable.
    std::optional<TSettingsProblem> check() const override;

  private:
    void applyRules();
    void chooseLogPath();

    QCheckBox* enable_;
    QGroupBox* options_;
    // File transfer, buffered, compatibility, memory handle.
    std::array<QCheckBox*, 4> transfer_{};
    QCheckBox* logScan_;
    QLineEdit* logPath_;
    QPushButton* logButton_;
    QCheckBox* deleteLast_;
    QRadioButton* twain_;
    QRadioButton* wia_;
    QCheckBox* saveLast_;
    QWidget* twainOnly_;
};

}  // namespace picadex
