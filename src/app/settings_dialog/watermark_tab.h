// The "Watermark" page: whether watermarks are applied, and the watermark list.
#pragma once

#include "app/settings_dialog/settings_tab.h"

class QCheckBox;
class QTreeWidget;

namespace picadex {

// The list and its editing come with the watermark model; until then the list stays empty and
// disabled, and only the switch is edited.
class TWatermarkTab : public TSettingsTab {
    Q_OBJECT

  public:
    explicit TWatermarkTab(QWidget* parent = nullptr);

    void load(const TEditedSettings& settings) override;
    void save(TEditedSettings& settings) const override;

  private:
    QCheckBox* apply_;
    QTreeWidget* list_;
};

}  // namespace picadex
