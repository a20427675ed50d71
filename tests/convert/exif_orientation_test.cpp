// Photos with an Exif orientation come out upright on their pages, whichever way the build
// embeds them, and as stored when the setting is off. MuPDF draws the pages.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include <string>
#include <vector>

#include "convert/build_pdf_by_images.h"
#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"
#include "test_render.h"
#include "test_tools.h"

namespace picadex {
namespace {

namespace test = pdf::test;

// What a rendered page shows: its size and the colour near each corner, top-left, top-right,
// bottom-left, bottom-right (R red, B blue, W white, C cyan, Y yellow, K black, ? other).
std::string Describe(const test::Raster& page) {
    auto colour = [&](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * page.width + x) * 3;
        const int r = page.samples[at], g = page.samples[at + 1], b = page.samples[at + 2];
        auto high = [](int v) { return v > 150; };
        auto low = [](int v) { return v < 100; };
        if (high(r) && low(g) && low(b)) return 'R';
        if (low(r) && low(g) && high(b)) return 'B';
        if (low(r) && high(g) && high(b)) return 'C';
        if (high(r) && high(g) && low(b)) return 'Y';
        if (r > 200 && g > 200 && b > 200) return 'W';
        if (r < 60 && g < 60 && b < 60) return 'K';
        return '?';
    };
    const int in = page.width / 10;
    return std::to_string(page.width) + "x" + std::to_string(page.height) + " " + colour(in, in) +
           colour(page.width - 1 - in, in) + colour(in, page.height - 1 - in) +
           colour(page.width - 1 - in, page.height - 1 - in);
}

// Where the stored pixels' markers land when nothing turns them (orientation 1 to 8).
const char* const kAsStored[] = {"RBWW", "BRWW", "WWBR", "WWRB", "RWBW", "BWRW", "WBWR", "WRWB"};

class ExifOrientation : public testing::Test {
  protected:
    void SetUp() override {
        folder = QString::fromStdString(
            test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    // The 16 photos, landscape ones first, each kind in orientation order 1 to 8.
    QStringList Photos(const std::string& format) {
        const std::string script =
            std::string(PICADEX_SOURCE_DIR) + "/tests/fixtures/oriented_photos.py";
        const test::ToolResult made = test::RunTool("/usr/bin/python3 '" + script + "' '" +
                                                    folder.toStdString() + "/photos' " + format);
        EXPECT_EQ(made.status, 0) << made.output;
        QStringList paths;
        const QString suffix = format == "tiff" ? ".tif" : ".jpg";
        for (const char* kind : {"land", "port"}) {
            for (int o = 1; o <= 8; ++o) {
                paths << QStringLiteral("%1/photos/%2-%3%4").arg(folder, kind).arg(o).arg(suffix);
            }
        }
        return paths;
    }

    // Builds the photos into one PDF and describes each page as MuPDF draws it.
    std::vector<std::string> BuildAndRender(const QStringList& photos,
                                            const TImagetoPdfSettings& settings) {
        const QString pdf = folder + "/out.pdf";
        QDir(folder).remove("out.pdf");
        for (int page = 1; page <= photos.size(); ++page) {
            QDir(folder).remove(QStringLiteral("page-%1.ppm").arg(page));
        }
        TBuildPdfbyImages job(photos);
        const TSecuritySet application;
        job.ApplySettings(settings, application);
        EXPECT_EQ(job.Build(pdf, false), TBuildResult::Completed) << job.lastError.toStdString();
        EXPECT_TRUE(test::HaveTool("mutool"));
        const std::string pages = folder.toStdString() + "/page-%d.ppm";
        const test::ToolResult drawn = test::RunTool("mutool draw -q -r 72 -F ppm -o '" + pages +
                                                     "' '" + pdf.toStdString() + "' 2>&1");
        EXPECT_EQ(drawn.status, 0) << drawn.output;
        std::vector<std::string> seen;
        for (int page = 1; page <= photos.size(); ++page) {
            const std::string path =
                folder.toStdString() + "/page-" + std::to_string(page) + ".ppm";
            const test::Raster raster = test::ParsePpm(test::ReadFile(path));
            seen.push_back(raster.empty() ? "no page " + std::to_string(page) : Describe(raster));
        }
        return seen;
    }

    // Every photo upright: landscape ones 96 x 64 points, portrait ones 64 x 96, markers on top.
    static std::vector<std::string> Upright(const std::string& corners) {
        std::vector<std::string> pages;
        for (int i = 0; i < 16; ++i) pages.push_back((i < 8 ? "96x64 " : "64x96 ") + corners);
        return pages;
    }

    QString folder;
};

TEST_F(ExifOrientation, PhotosStandUprightInEveryEmbedding) {
    const QStringList jpegs = Photos("jpeg");
    struct Case {
        const char* label;
        bool compress;  // re-encoded directly by libjpeg when on
        bool negative;  // decoded, edited and re-encoded by the image layer
        const char* corners;
    };
    const Case cases[] = {
        {"default (re-encoded JPEG)", true, false, "RBWW"},
        {"lossless (the file itself)", false, false, "RBWW"},
        {"decoded and edited", false, true, "CYKK"},
    };
    for (const Case& c : cases) {
        TImagetoPdfSettings settings;
        settings.hNormalCompress = c.compress;
        settings.Negative = c.negative;
        EXPECT_EQ(BuildAndRender(jpegs, settings), Upright(c.corners)) << c.label;
    }
}

TEST_F(ExifOrientation, TiffPhotosStandUprightToo) {
    const QStringList tiffs = Photos("tiff");
    for (const bool negative : {false, true}) {
        TImagetoPdfSettings settings;
        settings.hNormalCompress = false;
        settings.Negative = negative;
        EXPECT_EQ(BuildAndRender(tiffs, settings), Upright(negative ? "CYKK" : "RBWW"))
            << (negative ? "decoded" : "the file itself");
    }
}

TEST_F(ExifOrientation, SwitchedOffThePixelsStayAsStored) {
    const QStringList jpegs = Photos("jpeg");
    for (const bool compress : {true, false}) {
        for (const bool flip : {false, true}) {
            TImagetoPdfSettings settings;
            settings.hExifRotate = false;
            settings.hNormalCompress = compress;
            settings.FlipVert = flip;
            std::vector<std::string> expected;
            for (int i = 0; i < 16; ++i) {
                const bool wide = (i < 8) != (i % 8 >= 4);  // stored sides
                std::string corners = kAsStored[i % 8];
                if (flip) corners = corners.substr(2) + corners.substr(0, 2);
                expected.push_back((wide ? "96x64 " : "64x96 ") + corners);
            }
            EXPECT_EQ(BuildAndRender(jpegs, settings), expected)
                << "compress " << compress << ", flip " << flip;
        }
    }
}

TEST_F(ExifOrientation, EditsAndLayoutSeeTheUprightPicture) {
    const QStringList jpegs = Photos("jpeg");
    // A flip mirrors the upright picture: the markers change sides, they do not go down.
    TImagetoPdfSettings flipped;
    flipped.FlipHori = true;
    EXPECT_EQ(BuildAndRender(jpegs, flipped), Upright("BRWW"));

    // Turning portrait pictures into landscape ones looks at the upright sides: every portrait
    // photo is turned a quarter (counter-clockwise), no landscape one is. The page is as large as
    // a landscape photo, so each fills it.
    TImagetoPdfSettings turned;
    turned.RotationAngle = 90;
    turned.AutoLandscape = true;
    turned.pImagesize = false;
    turned.pCustom = true;
    turned.pwidth = 96.0 / 72;
    turned.pheigth = 64.0 / 72;
    turned.marTop = turned.marLeft = turned.marRight = turned.marBottom = 0;
    std::vector<std::string> expected = Upright("RBWW");
    for (int i = 8; i < 16; ++i) expected[static_cast<std::size_t>(i)] = "96x64 BWRW";
    EXPECT_EQ(BuildAndRender(jpegs, turned), expected);
}

}  // namespace
}  // namespace picadex
