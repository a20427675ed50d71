// The stored scanner values as a scan request, and a scan remembered in them.
#include <gtest/gtest.h>

#include "scan/scan_settings.h"
#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"

namespace picadex::scan {
namespace {

// Three cases: remembering on with a scan already remembered applies the stored values;
// remembering off applies none; remembering on while ScanFirst is still set applies none either.
// The device and the JPEG quality pass through in every case, so only resolution, mode and area
// depend on the case.
TEST(ScanSettings, StoredValuesApplyOnlyWithSaveLastSettingsOnceRemembered) {
    struct TCase {
        bool saveLast;
        bool first;
        bool applied;
    };
    for (const TCase c :
         {TCase{true, false, true}, TCase{false, false, false}, TCase{true, true, false}}) {
        TImagetoPdfSettings conversion;
        TSecuritySet application;
        application.hScanner = QStringLiteral("test:1");
        application.ScanSettingsSave = c.saveLast;
        conversion.ScanFirst = c.first;
        conversion.hScannerJPGQ = 80;
        conversion.ScanDpiX = 300;
        // A stored colour type of 1 is expected back as TColourMode::Grey.
        conversion.ScanColorType = 1;
        // The frame values are scaled by 25.4 into the request's area, so 1, 0, 2 and 3 become
        // 25.4, 0, 50.8 and 76.2.
        conversion.ScanFrameLeft = 1;
        conversion.ScanFrameTop = 0;
        conversion.ScanFrameRight = 2;
        conversion.ScanFrameBottom = 3;
        const TScanRequest request = RequestFromSettings(conversion, application);
        EXPECT_EQ(request.device, "test:1");
        EXPECT_EQ(request.jpegQuality, 80);
        EXPECT_EQ(request.resolution, c.applied ? 300 : 0);
        EXPECT_EQ(request.mode, c.applied ? std::optional(TColourMode::Grey) : std::nullopt);
        EXPECT_EQ(request.area, c.applied
                                    ? std::optional(TScanArea{1 * 25.4, 0, 2 * 25.4, 3 * 25.4})
                                    : std::nullopt);
    }
}

// RememberScan takes the resolution actually used as a separate argument, here 150, and it comes
// back as the request's resolution. The area is compared with a tolerance because it passes
// through the scaled frame values and back.
TEST(ScanSettings, ARememberedScanComesBackAsTheSameRequest) {
    TImagetoPdfSettings conversion;
    TSecuritySet application;
    application.ScanSettingsSave = true;
    TScanRequest done;
    done.device = QStringLiteral("test:0");
    done.mode = TColourMode::LineArt;
    done.area = TScanArea{10, 20, 110, 220};
    RememberScan(done, 150, conversion, application);
    EXPECT_FALSE(conversion.ScanFirst);
    EXPECT_EQ(conversion.ScanDpiY, 150);
    const TScanRequest again = RequestFromSettings(conversion, application);
    EXPECT_EQ(again.device, "test:0");
    EXPECT_EQ(again.resolution, 150);
    EXPECT_EQ(again.mode, TColourMode::LineArt);
    ASSERT_TRUE(again.area);
    EXPECT_NEAR(again.area->left, 10, 1e-9);
    EXPECT_NEAR(again.area->bottom, 220, 1e-9);
}

// ScanSettingsSave stays at its default, off, so only hScanner changes while ScanFirst and the
// numeric values keep their fresh defaults.
TEST(ScanSettings, WithoutSaveLastSettingsOnlyTheDeviceIsRemembered) {
    TImagetoPdfSettings conversion;
    TSecuritySet application;
    TScanRequest done;
    done.device = QStringLiteral("test:0");
    done.mode = TColourMode::Colour;
    RememberScan(done, 600, conversion, application);
    EXPECT_EQ(application.hScanner, "test:0");
    EXPECT_TRUE(conversion.ScanFirst);
    EXPECT_EQ(conversion.ScanDpiX, 0);
    EXPECT_EQ(conversion.ScanColorType, 0);
}

// Each pair is a wish and the expected pick from 75, 150 and 600. A wish of 300 lies 150 from 150
// and 300 from 600, so 150 is picked; 500 gives 600 and 50 gives 75. A wish of 0 is expected to
// give 150, not the nearest 75, and with nothing offered the result is 0.
TEST(ScanSettings, TheResolutionIsTheOfferedOneNearestTheWish) {
    TScanCapabilities caps;
    caps.resolutions = {75, 150, 600};
    for (const auto& [wanted, chosen] :
         {std::pair{0, 150}, std::pair{300, 150}, std::pair{500, 600}, std::pair{50, 75}}) {
        EXPECT_EQ(ChooseResolution(caps, wanted), chosen) << wanted;
    }
    EXPECT_EQ(ChooseResolution(TScanCapabilities{}, 300), 0);
}

}  // namespace
}  // namespace picadex::scan
