#include "app/build_commands/command_finishing.h"

#include "convert/build_pdf_by_images.h"
#include "convert/build_setup.h"
#include "settings/settings_session.h"

namespace picadex {

TCommandFinishing::TCommandFinishing(TSettingsSession& settings, const QString& creator)
    : settings_(settings),
      properties_(PropertiesFromSettings(settings.conversion(), creator)),
      layout_(LayoutFromSettings(settings.conversion())),
      security_(SecurityFromSettings(settings.conversion())) {}

void TCommandFinishing::Fill(TBuildPdfbyImages& job) const {
    FillBuildJob(job, settings_.conversion(), settings_.application(), properties_, layout_,
                 security_);
}

}  // namespace picadex
