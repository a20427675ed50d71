// Filling a build job from the settings: the same for the window, the batch and the command line.
#pragma once

#include <QString>

#include <memory>

namespace picadex {

class TBuildPdfbyImages;
class TImagetoPdfSettings;
class TSecuritySet;
class TVXProperties;
class TVXSecurity;
class TmVXLayout;
class TWatermarkList;

// The document information, security and viewer layout the settings ask for; `creator` is the
// text written as creator and producer.
TVXProperties PropertiesFromSettings(const TImagetoPdfSettings& settings, const QString& creator);
TVXSecurity SecurityFromSettings(const TImagetoPdfSettings& settings);
TmVXLayout LayoutFromSettings(const TImagetoPdfSettings& settings);

// Copies the job parameters and installs the save step's finishing: properties, viewer layout,
// watermarks, then security; a step that is not done keeps the document from being saved (a
// watermark that cannot be drawn is only a warning). `security` may be changed by the caller
// before the build runs. The watermarks are `watermarks` when given, otherwise the stored
// list's ticked entries when `hifWatermark` is on.
void FillBuildJob(TBuildPdfbyImages& job, const TImagetoPdfSettings& settings,
                  const TSecuritySet& application, const TVXProperties& properties,
                  const TmVXLayout& layout, const TVXSecurity& security,
                  std::shared_ptr<const TWatermarkList> watermarks = nullptr);

// The creator and producer text of documents this program makes.
QString ProductText();

}  // namespace picadex
