/*
 * Supplies the conversion settings' value limits and password names to the generic load in
 * TBaseSettings. Each rule names a property, a mode and bounds, and some add a fallback value or a
 * list of extra values. Index-valued choices take their upper bound from the size of the matching
 * choice table, so a table that gains an entry widens its accepted range without any change here.
 */
#include "settings/imageto_pdf_settings.h"

#include "settings/setting_choices.h"

namespace picadex {

namespace {

using Mode = TValueRule::Mode;

// A table of n choices has indices 0 to n - 1, so four entries give an upper bound of 3.
constexpr double lastIndex(std::size_t count) {
    return static_cast<double>(count) - 1;
}

// Passed with APappendPage's rule next to its 1..kIntMax range; the field's own comment gives -1
// as the last page.
constexpr int kLastPage[] = {-1};
// PDF pages measure 3 to 14400 units of 1/72 inch.
constexpr double kMinPageInches = 3.0 / 72.0;
// 14400 units of 1/72 inch, from the comment above, come to 200 inches.
constexpr double kMaxPageInches = 200.0;
constexpr double kMaxMargin = 4.3;
constexpr double kIntMax = 2147483647.0;

const TValueRule kRules[] = {
    {"ConvertBWValue", Mode::Clamp, 0, 255},
    {"hJpegQ", Mode::Clamp, 1, 100},
    {"hMaxDpi", Mode::Clamp, 1, kIntMax},
    {"hResampleFilter", Mode::Fallback, 0, lastIndex(choices::kResampleFilters.size()), 9},
    {"hResampleWidth", Mode::Clamp, 1, 2000},
    {"hResampleHeight", Mode::Clamp, 1, 2000},
    {"hNormalJpegQ", Mode::Clamp, 1, 100},
    {"hNormalPNGQ", Mode::Clamp, 0, 9},
    {"hNormalBMPQ", Mode::Fallback, 0, lastIndex(choices::kRleCompressions.size()), 0},
    {"hNormalPCXQ", Mode::Fallback, 0, lastIndex(choices::kRleCompressions.size()), 0},
    {"hNormalTIFQ", Mode::Fallback, 0, lastIndex(choices::kTiffCompressions.size()), 0},
    {"hNormalTGAQ", Mode::Fallback, 0, lastIndex(choices::kRleCompressions.size()), 0},
    {"defaultDPI", Mode::Clamp, 1, kIntMax},
    {"pwidth", Mode::Clamp, kMinPageInches, kMaxPageInches},
    {"pheigth", Mode::Clamp, kMinPageInches, kMaxPageInches},
    {"LayoutPageNum", Mode::Fallback, 1, 0, 1, choices::kImagesPerPage},
    {"LayoutPageW", Mode::Clamp, 1, 100},
    {"LayoutPageH", Mode::Clamp, 1, 100},
    {"ordering", Mode::Fallback, 0, 1, 1},
    {"pageTop", Mode::Clamp, 0, kMaxMargin},
    {"pageLeft", Mode::Clamp, 0, kMaxMargin},
    {"pageRight", Mode::Clamp, 0, kMaxMargin},
    {"pageBottom", Mode::Clamp, 0, kMaxMargin},
    {"marTop", Mode::Clamp, 0, kMaxMargin},
    {"marLeft", Mode::Clamp, 0, kMaxMargin},
    {"marRight", Mode::Clamp, 0, kMaxMargin},
    {"marBottom", Mode::Clamp, 0, kMaxMargin},
    {"position", Mode::Fallback, 0, 1, 1},
    {"scprintallow", Mode::Fallback, 0, 2, 0},
    {"scchangeallow", Mode::Fallback, 0, 31, 0},
    {"sclevel", Mode::Fallback, 1, 4, 4},
    {"olPageMode", Mode::Fallback, 0, lastIndex(choices::kPageModes.size()), 0},
    {"olOpenZoom", Mode::Fallback, 0, lastIndex(choices::kOpenZooms.size()), 0},
    {"olOpenPage", Mode::Clamp, 0, kIntMax},
    {"Ieoutformat", Mode::Fallback, 0, 2, 2},
    {"IETiffCompress", Mode::Fallback, 0, 2, 1},
    {"IEQualityJepg", Mode::Clamp, 1, 100},
    {"IEQualityTiffJepg", Mode::Clamp, 1, 100},
    {"APappendPage", Mode::Clamp, 1, kIntMax, 1, kLastPage},
    {"DeskewAngle", Mode::Clamp, 1, 90},
    {"hScannerJPGQ", Mode::Clamp, 1, 100},
};

}  // namespace

TImagetoPdfSettings::TImagetoPdfSettings(QObject* parent) : TBaseSettings(parent) {}

std::span<const TValueRule> TImagetoPdfSettings::valueRules() const {
    return kRules;
}

// isPassword matches these names without regard to case, so the two PDF passwords never reach the
// settings store and go through the password keeper instead.
QStringList TImagetoPdfSettings::passwordProperties() const {
    return {QStringLiteral("scopenpwd"), QStringLiteral("scpermitpwd")};
}

}  // namespace picadex
