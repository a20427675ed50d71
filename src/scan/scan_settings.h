// The stored scanner values as a scan request, and a finished scan remembered in them.
#pragma once

#include "scan/scan_types.h"

namespace picadex {
class TImagetoPdfSettings;
class TSecuritySet;
}  // namespace picadex

namespace picadex::scan {

// The stored frame is in inches, as the scanner frame always was; SANE's is in millimetres.
inline constexpr double kMillimetresPerInch = 25.4;

// The stored device and JPEG quality; with "Save last settings" and values once remembered,
// also the resolution, mode and frame.
TScanRequest RequestFromSettings(const TImagetoPdfSettings& conversion,
                                 const TSecuritySet& application);

// Document scans are made at 300 dpi unless a resolution was chosen.
inline constexpr int kDefaultResolution = 300;

// The offered resolution nearest to `wanted` (to the default when 0); 0 when the device offers
// no choice.
int ChooseResolution(const TScanCapabilities& capabilities, int wanted);

// The device is always remembered; resolution, mode and frame only with "Save last settings".
void RememberScan(const TScanRequest& request, int resolution, TImagetoPdfSettings& conversion,
                  TSecuritySet& application);

}  // namespace picadex::scan
