// The "Properties" page: the document information entries.
#pragma once

#include "app/settings_dialog/settings_tab.h"

class QLineEdit;

namespace picadex {

class TPropertiesTab : public TSettingsTab {
    Q_OBJECT

  public:
    explicit TPropertiesTab(QWidget* parent = nullptr);

    void load(const TEditedSettings& settings) override;
    void save(TEditedSettings& settings) const override;

  private:
    QLineEdit* title_;
    QLineEdit* subject_;
    QLineEdit* author_;
    QLineEdit* keywords_;
};

}  // namespace picadex
