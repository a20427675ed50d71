// The finishing objects one build command fills from the settings; they outlive its build.
#pragma once

#include <QString>

class QWidget;

#include "convert/vx_finishing.h"
#include "convert/vx_security.h"

namespace picadex {

class IDialogService;
class TBuildPdfbyImages;
class TSettingsSession;

class TCommandFinishing {
  public:
    // `creator` is written as creator and producer (the insert command passes an empty text).
    TCommandFinishing(TSettingsSession& settings, const QString& creator);

    // Before anything is built: asks (in a masked field) for a protection password the settings
    // want but do not hold, as when the keyring did not answer, and refuses passwords the
    // encryption level cannot hold. False when nothing may be built; the user has been told why. A
    // password typed here serves this command only.
    bool Prepare(IDialogService& dialogs, QWidget* parent);

    // Copies the job parameters from the settings and installs properties, layout and security
    // for the save step.
    void Fill(TBuildPdfbyImages& job) const;

  private:
    TSettingsSession& settings_;
    TVXProperties properties_;
    TmVXLayout layout_;
    TVXSecurity security_;
};

}  // namespace picadex
