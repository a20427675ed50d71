/*
 * Converts between the stored scanner settings and a scan request, and picks a device resolution.
 * The stored frame is in inches and is converted to and from millimetres.
 */
#include "scan/scan_settings.h"

#include <cmath>
#include <cstdlib>

#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"

namespace picadex::scan {

TScanRequest RequestFromSettings(const TImagetoPdfSettings& conversion,
                                 const TSecuritySet& application) {
    TScanRequest request;
    request.device = application.hScanner;
    request.jpegQuality = conversion.hScannerJPGQ;
    // Without saving, or before any scan was remembered (ScanFirst), only the device and the
    // quality are taken.
    if (!application.ScanSettingsSave || conversion.ScanFirst) return request;
    // A stored dpi outside 1..100000 is ignored; 299.6 rounds to 300.
    if (conversion.ScanDpiX >= 1 && conversion.ScanDpiX <= 100000) {
        request.resolution = static_cast<int>(std::lround(conversion.ScanDpiX));
    }
    request.mode = ColourModeFromStored(conversion.ScanColorType);
    // Inches become millimetres: a right edge at 8.5 becomes 215.9.
    const TScanArea area{conversion.ScanFrameLeft * kMillimetresPerInch,
                         conversion.ScanFrameTop * kMillimetresPerInch,
                         conversion.ScanFrameRight * kMillimetresPerInch,
                         conversion.ScanFrameBottom * kMillimetresPerInch};
    // A frame with a negative corner or no size leaves request.area empty.
    if (area.left >= 0 && area.top >= 0 && area.width() > 0 && area.height() > 0) {
        request.area = area;
    }
    return request;
}

int ChooseResolution(const TScanCapabilities& capabilities, int wanted) {
    const int target = wanted > 0 ? wanted : kDefaultResolution;
    int best = 0;
    for (const int dpi : capabilities.resolutions) {
        // A tie keeps the value seen first, the lower one in an ascending list: for 300 between
        // 200 and 400, 200 is chosen.
        if (best == 0 || std::abs(dpi - target) < std::abs(best - target)) best = dpi;
    }
    return best;
}

void RememberScan(const TScanRequest& request, int resolution, TImagetoPdfSettings& conversion,
                  TSecuritySet& application) {
    application.hScanner = request.device;
    if (!application.ScanSettingsSave) return;
    // Both axes are stored with the one resolution.
    if (resolution > 0) conversion.ScanDpiX = conversion.ScanDpiY = resolution;
    if (request.mode) conversion.ScanColorType = static_cast<int>(*request.mode);
    if (request.area) {
        conversion.ScanFrameLeft = request.area->left / kMillimetresPerInch;
        conversion.ScanFrameTop = request.area->top / kMillimetresPerInch;
        conversion.ScanFrameRight = request.area->right / kMillimetresPerInch;
        conversion.ScanFrameBottom = request.area->bottom / kMillimetresPerInch;
    }
    // Clearing ScanFirst lets RequestFromSettings use these stored values next time.
    conversion.ScanFirst = false;
}

}  // namespace picadex::scan
