// The "Viewer" page: how the reader's viewer opens the document.
#pragma once

#include <array>

#include "app/settings_dialog/settings_tab.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace picadex {

class TViewerTab : public TSettingsTab {
    Q_OBJECT

  public:
    explicit TViewerTab(QWidget* parent = nullptr);

    void load(const TEditedSettings& settings) override;
    void save(TEditedSettings& settings) const override;

  private:
    QComboBox* show_;
    QComboBox* magnification_;
    QSpinBox* openPage_;
    // Fit window, centre window, full screen, hide menu bar, hide tool bars, hide window controls.
    std::array<QCheckBox*, 6> boxes_{};
};

}  // namespace picadex
