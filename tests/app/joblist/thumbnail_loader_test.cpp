// Thumbnails: photos upright by their orientation (or as stored when asked), a camera's own
// thumbnail when it will do, and large TIFF pages shrunk strip by strip.
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

#include "app/joblist/thumbnail_loader.h"

namespace picadex {
namespace {

// R red, B blue, G green, W white, ? other.
char ColourAt(const QImage& image, double fx, double fy) {
    // Fractions are scaled by size minus one, so 0 and 1 reach the first and last pixel; with a
    // 48-pixel width, 0.1 picks column 4 and 0.9 column 42.
    const QColor c = image.pixelColor(static_cast<int>(fx * (image.width() - 1)),
                                      static_cast<int>(fy * (image.height() - 1)));
    // The ranges do not overlap: red, blue and green each need two channels below 100 and white
    // needs all three above 200, so the order of the tests does not change the answer.
    if (c.red() > 150 && c.green() < 100 && c.blue() < 100) return 'R';
    if (c.red() < 100 && c.green() < 100 && c.blue() > 150) return 'B';
    if (c.red() < 100 && c.green() > 150 && c.blue() < 100) return 'G';
    if (c.red() > 200 && c.green() > 200 && c.blue() > 200) return 'W';
    return '?';
}

// The colours near the corners: top-left, top-right, bottom-left, bottom-right.
std::string Corners(const QImage& image) {
    // A failed load gives "null" instead of reading pixels of an empty image, so a comparison
    // fails with a readable value.
    if (image.isNull()) return "null";
    return {ColourAt(image, 0.1, 0.1), ColourAt(image, 0.9, 0.1), ColourAt(image, 0.1, 0.9),
            ColourAt(image, 0.9, 0.9)};
}

// True only if the program started, finished within 60 seconds, exited normally and returned 0; a
// program that cannot start fails waitForFinished.
bool RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

class Thumbnails : public testing::Test {
  protected:
    // Runs the fixture script with the temporary folder as output and the kind as its last
    // argument.
    bool Photos(const QString& kind) {
        return RunTool(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(PICADEX_SOURCE_DIR "/tests/fixtures/oriented_photos.py"),
                        dir.path(), kind});
    }
    QTemporaryDir dir;
};

// Where the stored pixels' markers are, orientation 1 to 8, when nothing turns them.
const char* const kAsStored[] = {"RBWW", "BRWW", "WWBR", "WWRB", "RWBW", "BWRW", "WBWR", "WRWB"};

TEST_F(Thumbnails, PhotosStandUprightUnlessAskedNotTo) {
    ASSERT_TRUE(Photos(QStringLiteral("jpeg")));
    ASSERT_TRUE(Photos(QStringLiteral("tiff")));
    // Two formats, two shapes and eight orientations give 32 files, each loaded once upright and
    // once as stored.
    for (const char* suffix : {".jpg", ".tif"}) {
        for (const char* kind : {"land", "port"}) {
            // Only "land" starts with 'l'; upright, its pictures are 96 by 64 and the "port" ones
            // 64 by 96.
            const bool wide = kind[0] == 'l';
            for (int o = 1; o <= 8; ++o) {
                const QString path =
                    dir.filePath(QStringLiteral("%1-%2%3").arg(kind).arg(o).arg(suffix));
                const std::string label = path.toStdString();
                const TThumbnail upright = LoadThumbnail(path, QSize(48, 48));
                EXPECT_EQ(Corners(upright.image), "RBWW") << label;
                // Fitting 96 by 64 into the 48 by 48 box halves it to 48 by 32.
                EXPECT_EQ(upright.image.size(), wide ? QSize(48, 32) : QSize(32, 48)) << label;
                EXPECT_EQ(upright.pixelSize, wide ? QSize(96, 64) : QSize(64, 96)) << label;

                // The third argument false asks for the pixels as stored, not turned.
                const TThumbnail stored = LoadThumbnail(path, QSize(48, 48), false);
                EXPECT_EQ(Corners(stored.image), kAsStored[o - 1]) << label;
                // Orientations 5 to 8 swap width and height, so for them the stored shape is the
                // upright one flipped; != works as exclusive or, e.g. port-6 is stored 96 by 64.
                const bool storedWide = wide != (o >= 5);
                EXPECT_EQ(stored.pixelSize, storedWide ? QSize(96, 64) : QSize(64, 96)) << label;
            }
        }
    }
}

TEST_F(Thumbnails, TheLoaderFollowsTheSetting) {
    // The loader hands results over through the event loop.
    int argc = 1;
    char name[] = "joblist_tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    // The application is made only if none exists, and one made here is destroyed at the end of
    // the test.
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    ASSERT_TRUE(Photos(QStringLiteral("jpeg")));
    const QString path = dir.filePath(QStringLiteral("land-6.jpg"));
    TThumbnailLoader loader(QSize(48, 48));
    const auto load = [&]() -> std::string {
        loader.request(path);
        loader.waitForIdle();
        // Polls the event loop up to 200 times 10 ms, two seconds, until find sees the path, since
        // the result arrives through the event loop.
        for (int i = 0; i < 200 && !loader.find(path); ++i) QTest::qWait(10);
        const TThumbnail* found = loader.find(path);
        return found ? Corners(found->image) : "none";
    };
    EXPECT_EQ(load(), "RBWW");
    EXPECT_FALSE(loader.setUpright(true));  // no change
    EXPECT_TRUE(loader.setUpright(false));
    EXPECT_EQ(loader.find(path), nullptr);  // made the other way: gone
    // land-6 made as stored must show orientation 6's stored corners, the sixth entry of the
    // table.
    EXPECT_EQ(load(), kAsStored[5]);
}

TEST_F(Thumbnails, ACameraThumbnailServesWhenItIsLargeEnoughAndOfTheSameShape) {
    ASSERT_TRUE(Photos(QStringLiteral("camera")));
    struct Case {
        const char* file;
        QSize box;
        std::string corners;  // green: the camera's thumbnail, red: the picture itself
        QSize size;
    };
    // The rows bracket the camera thumbnail's size: it serves boxes of 160 and 240 but not 300;
    // each size fits the 960 by 640 picture, e.g. 640 * 160 / 960 = 106.67, truncated to 106.
    const Case cases[] = {
        {"camera.jpg", QSize(160, 160), "GGGG", QSize(160, 106)},
        {"camera.jpg", QSize(240, 240), "GGGG", QSize(240, 160)},
        {"camera.jpg", QSize(300, 300), "RRRR", QSize(300, 200)},    // too small
        {"letterbox.jpg", QSize(100, 100), "RRRR", QSize(100, 66)},  // another shape
        {"camera-6.jpg", QSize(160, 160), "GGGG", QSize(160, 106)},  // upright too
    };
    for (const Case& c : cases) {
        const TThumbnail t = LoadThumbnail(dir.filePath(QString::fromLatin1(c.file)), c.box);
        EXPECT_EQ(Corners(t.image), c.corners) << c.file << " in " << c.box.width();
        EXPECT_EQ(t.image.size(), c.size) << c.file << " in " << c.box.width();
        // pixelSize is the full picture's 960 by 640 even when the camera's thumbnail supplied the
        // pixels.
        EXPECT_EQ(t.pixelSize, QSize(960, 640)) << c.file;
    }
}

TEST_F(Thumbnails, LargeTiffPagesShrinkStripByStripOrTileByTile) {
    // Left half red, right half blue, a white band along the top; with alpha, and tiled.
    // Made as RGB first, so that no case turns into a palette or grey file on its own.
    const QStringList base = {"-size",
                              "1500x1000",
                              "xc:red",
                              "-fill",
                              "blue",
                              "-draw",
                              "rectangle 750,0 1499,999",
                              "-fill",
                              "white",
                              "-draw",
                              "rectangle 0,0 1499,99",
                              "-type",
                              "TrueColor",
                              "-depth",
                              "8"};
    // bitsPerPixel is what the loader must report for the file as written: 24 for RGB, 32 with
    // alpha, 16 for the sixteen-bit grey file.
    struct Case {
        const char* name;
        QStringList options;
        int bitsPerPixel;
    };
    const Case cases[] = {
        {"strips.tif", {QStringLiteral("-compress"), QStringLiteral("LZW")}, 24},
        {"one-strip.tif",
         {QStringLiteral("-define"), QStringLiteral("tiff:rows-per-strip=1000")},
         24},
        {"tiles.tif",
         {QStringLiteral("-define"), QStringLiteral("tiff:tile-geometry=256x256")},
         24},
        {"alpha.tif", {QStringLiteral("-type"), QStringLiteral("TrueColorAlpha")}, 32},
        {"grey16.tif", {"-type", "Grayscale", "-depth", "16"}, 16},
        {"jpeg.tif", {QStringLiteral("-compress"), QStringLiteral("JPEG")}, 24},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        // The case's options follow the shared ones and the output path comes last, where convert
        // takes it.
        ASSERT_TRUE(RunTool(QStringLiteral("convert"), base + c.options + QStringList{path}))
            << c.name;
        const TThumbnail t = LoadThumbnail(path, QSize(150, 150));
        ASSERT_FALSE(t.image.isNull()) << c.name << ": " << t.error.toStdString();
        // A 150 by 150 box scales 1500 by 1000 by a tenth, to 150 by 100, whether the file is
        // stored in strips, in one strip or in tiles.
        EXPECT_EQ(t.image.size(), QSize(150, 100)) << c.name;
        EXPECT_EQ(t.pixelSize, QSize(1500, 1000)) << c.name;
        EXPECT_EQ(t.bitsPerPixel, c.bitsPerPixel) << c.name;
        // In the grey file red and blue both become shades of grey, so only the white band is
        // checked.
        const bool grey = c.bitsPerPixel == 16;
        // 0.02 of 99 rows is row 1; the white band covers the top 100 of 1000 source rows, about
        // the top 10 thumbnail rows.
        EXPECT_EQ(ColourAt(t.image, 0.2, 0.02), 'W') << c.name;
        if (!grey) {
            EXPECT_EQ(ColourAt(t.image, 0.2, 0.6), 'R') << c.name;
            EXPECT_EQ(ColourAt(t.image, 0.8, 0.6), 'B') << c.name;
        }
    }
}

TEST_F(Thumbnails, ABrokenTiffSaysWhy) {
    const QString path = dir.filePath(QStringLiteral("broken.tif"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the literal holds null bytes; the loader must answer these ten
    // bytes with a reason and no image.
    file.write("II*\0\x08\0\0\0\x01\0", 10);
    file.close();
    const TThumbnail t = LoadThumbnail(path, QSize(100, 100));
    EXPECT_TRUE(t.image.isNull());
    EXPECT_FALSE(t.error.isEmpty());
}

}  // namespace
}  // namespace picadex
