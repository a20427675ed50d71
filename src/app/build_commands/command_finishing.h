// The finishing objects one build command fills from the settings; they outlive its build.
#pragma once

#include <QString>

#include "convert/vx_finishing.h"
#include "convert/vx_security.h"

namespace picadex {

class TBuildPdfbyImages;
class TSettingsSession;

class TCommandFinishing {
  public:
    // `creator` is written as creator and producer (the insert command passes an empty text).
    TCommandFinishing(TSettingsSession& settings, const QString& creator);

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
