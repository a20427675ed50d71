// The "Security" page: the permissions frame over the security settings.
#pragma once

#include "app/settings_dialog/settings_tab.h"

namespace picadex {

class TFrmOptions;
struct TSecurityChoice;

// The security choices stored in `settings`, and the other way round.
TSecurityChoice SecurityChoiceOf(const TEditedSettings& settings);
void StoreSecurityChoice(const TSecurityChoice& choice, TEditedSettings& settings);

class TSecurityTab : public TSettingsTab {
    Q_OBJECT

  public:
    explicit TSecurityTab(QWidget* parent = nullptr);

    void load(const TEditedSettings& settings) override;
    void save(TEditedSettings& settings) const override;
    // A ticked password box with an empty password, or a password the chosen encryption level
    // cannot hold.
    std::optional<TSettingsProblem> check() const override;

    TFrmOptions* frame() const { return frame_; }

  private:
    TFrmOptions* frame_;
};

}  // namespace picadex
