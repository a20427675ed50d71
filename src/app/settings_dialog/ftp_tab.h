// The "FTP" page: the server, account and remote folder of the upload command.
#pragma once

#include "app/settings_dialog/settings_tab.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace picadex {

// "Test" and the remote folder button come with the FTP client; until then they are disabled.
class TFtpTab : public TSettingsTab {
    Q_OBJECT

  public:
    explicit TFtpTab(QWidget* parent = nullptr);

    void load(const TEditedSettings& settings) override;
    void save(TEditedSettings& settings) const override;
    std::optional<TSettingsProblem> check() const override;

  private:
    void anonymousToggled(bool on);

    QLineEdit* server_;
    QSpinBox* port_;
    QLineEdit* userName_;
    QLineEdit* password_;
    QLineEdit* path_;
    QPushButton* pathButton_;
    QCheckBox* anonymous_;
    QPushButton* test_;
};

}  // namespace picadex
