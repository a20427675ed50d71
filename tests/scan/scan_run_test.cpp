// Scanning pages from SANE's virtual test device: flatbed, feeder, cancel, errors and limits.
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <ostream>

#include "imaging/image_loader.h"
#include "sane_test_config.h"
#include "scan/sane_library.h"
#include "scan/scan_device.h"
#include "scan/scan_error.h"
#include "scan/scan_run.h"

namespace picadex::scan {
namespace {

using testing::TSaneTestConfig;

// These are the source names that requests pass to the test device.
const QString kFeeder = QStringLiteral("Automatic Document Feeder");
const QString kFlatbed = QStringLiteral("Flatbed");

// The request asks for 50 dpi and an 80 x 100 mm area, the same values as the defaults
// TSaneTestConfig writes. maxPages defaults to one.
TScanRequest Request(const QString& source, TColourMode mode, int pages = 1) {
    TScanRequest request;
    request.device = QStringLiteral("test:0");
    request.source = source;
    request.mode = mode;
    request.resolution = 50;
    request.area = TScanArea{0, 0, 80, 100};
    request.maxPages = pages;
    request.jpegQuality = 90;
    return request;
}

// Only file names are compared, since each test's pages folder has a different temporary path.
QStringList Names(const QStringList& paths) {
    QStringList names;
    for (const QString& path : paths) names << QFileInfo(path).fileName();
    return names;
}

// The count of two comes from number_of_devices 2 in the default test.conf.
TEST(ScanDevices, TheTestBackendListsItsDevices) {
    TSaneTestConfig config;
    const auto devices = TSaneLibrary::Acquire()->listDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, "test:0");
    EXPECT_EQ(devices[1].name, "test:1");
    EXPECT_TRUE(devices[0].label().contains("test:0"));
}

// The capabilities are checked against what the test backend reports: two sources, three modes, 50
// to 1200 dpi, a 200 x 200 maximum area and preview support.
TEST(ScanDevices, CapabilitiesNameSourcesModesResolutionsAndArea) {
    TSaneTestConfig config;
    TScanDevice device(TSaneLibrary::Acquire(), QStringLiteral("test:0"));
    const TScanCapabilities caps = device.capabilities();
    ASSERT_EQ(caps.sources.size(), 2u);
    EXPECT_EQ(caps.sources[0].kind, TSourceKind::Flatbed);
    EXPECT_EQ(caps.sources[1].kind, TSourceKind::Feeder);
    // Grey at 1 bit stands in for line art, which the test device lacks as a mode.
    EXPECT_EQ(caps.modes, (std::vector<TColourMode>{TColourMode::Colour, TColourMode::Grey,
                                                    TColourMode::LineArt}));
    EXPECT_EQ(caps.resolutions.front(), 50);
    EXPECT_EQ(caps.resolutions.back(), 1200);
    ASSERT_TRUE(caps.maxArea);
    EXPECT_EQ(*caps.maxArea, (TScanArea{0, 0, 200, 200}));
    EXPECT_TRUE(caps.preview);
}

// The file extension, bits per sample and samples per pixel expected for each colour mode.
struct TModeCase {
    TColourMode mode;
    const char* extension;
    int bits;
    int samples;
};

// Named by its mode in test listings.
void PrintTo(const TModeCase& c, std::ostream* os) {
    *os << ColourModeName(c.mode);
}

class ScanModes : public ::testing::TestWithParam<TModeCase> {};

// "Color pattern" replaces the default solid black picture for this test.
TEST_P(ScanModes, OneFlatbedPageBecomesOneFileOfTheModeAndResolution) {
    const TModeCase c = GetParam();
    TSaneTestConfig config(QStringLiteral("test-picture \"Color pattern\""));
    TScanDevice device(TSaneLibrary::Acquire(), QStringLiteral("test:0"));
    std::atomic<bool> stop{false};
    const TScanOutcome outcome = ScanPages(device, Request(kFlatbed, c.mode), config.pages(), stop);
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    // The first page in an empty folder is numbered 0001.
    ASSERT_EQ(Names(outcome.files), QStringList{QStringLiteral("Scan0001") + c.extension});
    EXPECT_EQ(outcome.resolution, 50);
    const imaging::Image image = imaging::LoadImageFile(outcome.files[0]);
    // 80 x 100 mm at 50 dpi.
    EXPECT_NEAR(image.width(), 80 / 25.4 * 50, 1.0);
    // At 50 dpi the height is 100 / 25.4 × 50 ≈ 196.9 pixels, and the width is 80 / 25.4 × 50 ≈
    // 157.5.
    EXPECT_NEAR(image.height(), 100 / 25.4 * 50, 1.0);
    EXPECT_EQ(image.params().BitsPerSample, c.bits);
    EXPECT_EQ(image.params().SamplesPerPixel, c.samples);
    EXPECT_NEAR(image.params().DpiX, 50, 0.5);
}

// Spaces are removed from the mode name because gtest accepts only letters, digits and underscores
// in parameter names.
INSTANTIATE_TEST_SUITE_P(Modes, ScanModes,
                         ::testing::Values(TModeCase{TColourMode::Colour, ".jpg", 8, 3},
                                           TModeCase{TColourMode::Grey, ".jpg", 8, 1},
                                           TModeCase{TColourMode::LineArt, ".png", 1, 1}),
                         [](const ::testing::TestParamInfo<TModeCase>& param) {
                             std::string name = ColourModeName(param.param.mode);
                             std::erase(name, ' ');
                             return name;
                         });

// Frames the device sends in other shapes: three colour passes, a height unknown in advance.
TEST(ScanFrames, ThreePassColourAndHandScannerPagesAreWhole) {
    struct TCase {
        const char* options;
        TColourMode mode;
        int samples;
    };
    // "three-pass" makes the device send colour as separate frames. "hand-scanner" makes it send a
    // page whose height is unknown in advance.
    for (const TCase& c : {TCase{"three-pass true", TColourMode::Colour, 3},
                           TCase{"hand-scanner true", TColourMode::Grey, 1}}) {
        SCOPED_TRACE(c.options);
        TSaneTestConfig config(QString::fromLatin1(c.options));
        TScanDevice device(TSaneLibrary::Acquire(), QStringLiteral("test:0"));
        std::atomic<bool> stop{false};
        const TScanOutcome outcome =
            ScanPages(device, Request(kFlatbed, c.mode), config.pages(), stop);
        ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
        ASSERT_EQ(outcome.files.size(), 1);
        const imaging::Image image = imaging::LoadImageFile(outcome.files[0]);
        EXPECT_GT(image.width(), 0);
        EXPECT_GT(image.height(), 0);
        EXPECT_EQ(image.params().SamplesPerPixel, c.samples);
    }
}

TEST(ScanFeeder, ScanUntilEmptyTakesEveryPageAndStopsAtTheEnd) {
    TSaneTestConfig config;
    TScanDevice device(TSaneLibrary::Acquire(), QStringLiteral("test:0"));
    // A maxPages of 0 with untilEmpty set puts no page limit on the run, so all ten sheets are
    // taken.
    TScanRequest request = Request(kFeeder, TColourMode::Grey, 0);
    request.untilEmpty = true;
    std::atomic<bool> stop{false};
    QStringList reported;
    TScanReport report;
    // The callback checks that pages are reported once each, numbered 1, 2, 3 in order, and
    // collects their paths.
    report.pageWritten = [&](const QString& path, int page) {
        EXPECT_EQ(page, reported.size() + 1);
        reported << path;
    };
    const TScanOutcome outcome = ScanPages(device, request, config.pages(), stop, report);
    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.feederEmpty);
    // The test device's feeder holds ten sheets.
    ASSERT_EQ(outcome.files.size(), 10);
    EXPECT_EQ(reported, outcome.files);
    EXPECT_EQ(Names(outcome.files).first(), "Scan0001.jpg");
    EXPECT_EQ(Names(outcome.files).last(), "Scan0010.jpg");
}

TEST(ScanFeeder, APageLimitEndsEarlyAndNumbersGoOnAfterExistingScans) {
    TSaneTestConfig config;
    TScanDevice device(TSaneLibrary::Acquire(), QStringLiteral("test:0"));
    std::atomic<bool> stop{false};
    TScanRequest request = Request(kFeeder, TColourMode::Grey, 3);
    request.untilEmpty = true;
    // Three pages are taken before the limit stops the run, so the feeder still has sheets and
    // feederEmpty stays false.
    const TScanOutcome first = ScanPages(device, request, config.pages(), stop);
    ASSERT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    EXPECT_FALSE(first.feederEmpty);
    EXPECT_EQ(first.files.size(), 3);
    request.maxPages = 2;
    // The second run writes into the same folder and continues after the three existing files, at
    // 0004.
    const TScanOutcome second = ScanPages(device, request, config.pages(), stop);
    EXPECT_EQ(Names(second.files), (QStringList{"Scan0004.jpg", "Scan0005.jpg"}));
}

TEST(ScanCancel, StopBetweenPagesKeepsTheFinishedPages) {
    TSaneTestConfig config;
    TScanDevice device(TSaneLibrary::Acquire(), QStringLiteral("test:0"));
    std::atomic<bool> stop{false};
    TScanRequest request = Request(kFeeder, TColourMode::Grey, 0);
    request.untilEmpty = true;
    TScanReport report;
    // Stopping after page 2's file is written lets the run end before page 3, and both finished
    // files are kept.
    report.pageWritten = [&](const QString&, int page) {
        if (page == 2) stop = true;
    };
    const TScanOutcome outcome = ScanPages(device, request, config.pages(), stop, report);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(outcome.error.isEmpty());
    EXPECT_EQ(outcome.files.size(), 2);
    EXPECT_EQ(QDir(config.pages()).entryList(QDir::Files).size(), 2);
}

TEST(ScanCancel, StopInsideAPageCancelsItAndWritesNothingOfIt) {
    // Small reads make many progress reports within one page.
    TSaneTestConfig config(QStringLiteral("read-limit true\nread-limit-size 500"));
    TScanDevice device(TSaneLibrary::Acquire(), QStringLiteral("test:0"));
    std::atomic<bool> stop{false};
    TScanRequest request = Request(kFeeder, TColourMode::Grey, 0);
    request.untilEmpty = true;
    TScanReport report;
    int lastPercent = -1;
    report.progress = [&](int page, int percent) {
        lastPercent = percent;
        // The stop flag is raised part-way through page 3. That page is cancelled and its partial
        // data is never written.
        if (page == 3 && percent >= 20) stop = true;
    };
    const TScanOutcome outcome = ScanPages(device, request, config.pages(), stop, report);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.files.size(), 2);
    EXPECT_LT(lastPercent, 100);
    EXPECT_EQ(QDir(config.pages()).entryList(QDir::Files).size(), 2);
    // The device is usable again after the cancel.
    stop = false;
    request.maxPages = 1;
    // After the cancel, the same device object scans one more page without reopening.
    EXPECT_EQ(ScanPages(device, request, config.pages(), stop).files.size(), 1);
}

TEST(ScanErrors, ADeviceThatVanishedCannotBeOpenedAndSaysWhy) {
    TSaneTestConfig config;
    { TScanDevice device(TSaneLibrary::Acquire(), QStringLiteral("test:1")); }
    // The second device is gone when SANE next starts.
    config.write(QStringLiteral("number_of_devices 1"));
    auto library = TSaneLibrary::Acquire();
    EXPECT_EQ(library->listDevices().size(), 1u);
    try {
        TScanDevice device(library, QStringLiteral("test:1"));
        FAIL() << "a vanished device opened";
    } catch (const TScanError& error) {
        EXPECT_EQ(error.device(), "test:1");
        // The error message joins the device name, the step that failed and SANE's own status
        // text.
        EXPECT_EQ(error.text(), "test:1: the scanner could not be opened: Invalid argument");
    }
}

TEST(ScanErrors, NoBackendsMeansNoDevices) {
    TSaneTestConfig config;
    // Empty backends leave dll.conf with no backend line, so SANE finds no devices.
    config.write({}, QString());
    EXPECT_TRUE(TSaneLibrary::Acquire()->listDevices().empty());
}

TEST(ScanErrors, ADeviceFailingMidScanKeepsEarlierPagesAndGivesSanesReason) {
    struct TCase {
        const char* status;
        const char* reason;
    };
    for (const TCase& c : {TCase{"SANE_STATUS_JAMMED", "Document feeder jammed"},
                           TCase{"SANE_STATUS_IO_ERROR", "Error during device I/O"}}) {
        SCOPED_TRACE(c.status);
        // read-status-code makes the test device return the named status while the page is being
        // read.
        TSaneTestConfig config(QStringLiteral("read-status-code \"%1\"").arg(c.status));
        TScanDevice device(TSaneLibrary::Acquire(), QStringLiteral("test:0"));
        std::atomic<bool> stop{false};
        const TScanOutcome outcome =
            ScanPages(device, Request(kFlatbed, TColourMode::Grey), config.pages(), stop);
        EXPECT_TRUE(outcome.files.isEmpty());
        EXPECT_EQ(
            outcome.error.toStdString(),
            QStringLiteral("test:0: reading the page failed: %1").arg(c.reason).toStdString());
    }
}

// The default request makes a grey page of about 157 x 197 pixels, one byte each. That is roughly
// 31 000 bytes, well past 10000 bytes and 1000 pixels. The width of 157 comes from 80 / 25.4 × 50
// ≈ 157.5, truncated.
TEST(ScanLimits, AFrameLargerThanTheLimitsIsRefusedBeforeReading) {
    struct TCase {
        TScanLimits limits;
        const char* says;
    };
    TScanLimits narrow;
    narrow.MaxWidth = 100;
    TScanLimits small;
    small.MaxBytes = 10000;
    TScanLimits few;
    few.MaxPixels = 1000;
    for (const TCase& c :
         {TCase{narrow, "a width of 157 pixels is out of range"},
          TCase{small, "more than the 10000 allowed"}, TCase{few, "are too many"}}) {
        SCOPED_TRACE(c.says);
        TSaneTestConfig config;
        TScanDevice device(TSaneLibrary::Acquire(), QStringLiteral("test:0"));
        std::atomic<bool> stop{false};
        const TScanOutcome outcome = ScanPages(device, Request(kFlatbed, TColourMode::Grey),
                                               config.pages(), stop, {}, c.limits);
        EXPECT_TRUE(outcome.files.isEmpty());
        EXPECT_TRUE(outcome.error.startsWith("test:0: the scanner's page cannot be taken: "))
            << outcome.error.toStdString();
        EXPECT_TRUE(outcome.error.contains(c.says)) << outcome.error.toStdString();
    }
}

TEST(ScanPreview, APreviewIsOnePictureAtTheRequestedPath) {
    TSaneTestConfig config;
    TScanDevice device(TSaneLibrary::Acquire(), QStringLiteral("test:0"));
    std::atomic<bool> stop{false};
    TScanRequest request = Request(kFlatbed, TColourMode::Colour);
    request.preview = true;
    // The area is set to the device's full 200 x 200 mm, so the preview is about 200 / 25.4 × 50 ≈
    // 394 pixels wide.
    request.area = TScanArea{0, 0, 200, 200};
    const QString path = QDir(config.pages()).filePath("preview.jpg");
    const TScanOutcome outcome = ScanPreview(device, request, path, stop);
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    const imaging::Image image = imaging::LoadImageFile(path);
    EXPECT_NEAR(image.width(), 200 / 25.4 * 50, 1.0);
    // The preview is written only to the given path, and no numbered Scan file appears beside it.
    EXPECT_EQ(QDir(config.pages()).entryList(QDir::Files), QStringList{"preview.jpg"});
}

}  // namespace
}  // namespace picadex::scan
