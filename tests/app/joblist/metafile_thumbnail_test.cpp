// Thumbnails and previews of metafiles: painted from the engine's readers, with the shapes,
// text and colours where the files put them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include "app/joblist/thumbnail_loader.h"

namespace picadex {
namespace {

// Text needs the font database of a GUI application; it is made when first needed and ends
// with the test run, before static destruction, so Qt can release its font caches.
class GuiApplication : public testing::Environment {
  public:
    // Makes the application only when none exists yet, so one made elsewhere is reused and left
    // alone; only an application created here is owned, and TearDown destroys it.
    void Ensure() {
        if (QGuiApplication::instance()) return;
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

  private:
    // QGuiApplication keeps references to argc and argv for its whole life, so they are members
    // that live as long as app_.
    int argc_ = 1;
    // Thirteen letters and the terminating null fill the fourteen chars; the array must be
    // writable because argv holds char*, not const char*.
    char name_[14] = "joblist_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

// Registered during static initialisation, before the tests run; googletest owns and deletes the
// environment, and this pointer only lets tests call Ensure.
GuiApplication* const gui =
    static_cast<GuiApplication*>(testing::AddGlobalTestEnvironment(new GuiApplication));

void EnsureApplication() {
    gui->Ensure();
}

class MetafileThumbnail : public testing::Test {
  protected:
    // Each test gets a fresh temporary folder, and the script writes the metafiles into it before
    // any test reads them; a start failure or a run over 60 seconds fails waitForFinished, and a
    // nonzero exit fails with the script's standard error as the message.
    void SetUp() override {
        EnsureApplication();
        ASSERT_TRUE(folder.isValid());
        QProcess make;
        make.start("/usr/bin/python3",
                   {PICADEX_SOURCE_DIR "/tests/pdf/metafile/make_metafiles.py", folder.path()});
        ASSERT_TRUE(make.waitForFinished(60000));
        ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    }
    QString Path(const char* name) const { return folder.filePath(name); }
    // Removed together with the generated files when the fixture is destroyed after each test.
    QTemporaryDir folder;
};

struct Probe {
    int x, y;
    QRgb colour;
};

// Every probe is checked, not only the first; each channel may differ by up to 40, so green
// qRgb(0, 160, 0) passes at (30, 190, 20) but fails at (0, 210, 0).
void ExpectColours(const QImage& image, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        const QRgb got = image.pixel(p.x, p.y);
        EXPECT_TRUE(std::abs(qRed(got) - qRed(p.colour)) <= 40 &&
                    std::abs(qGreen(got) - qGreen(p.colour)) <= 40 &&
                    std::abs(qBlue(got) - qBlue(p.colour)) <= 40)
            << "at " << p.x << "," << p.y << ": " << std::hex << got << " wanted " << p.colour;
    }
}

TEST_F(MetafileThumbnail, PreviewsShowTheDrawingAtItsSize) {
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), green = qRgb(0, 160, 0),
               white = qRgb(255, 255, 255), magenta = qRgb(255, 0, 255);
    struct Case {
        const char* file;
        std::vector<Probe> probes;
    };
    // The EMF and WMF versions of each drawing are held to the same probes, so both readers must
    // place the shapes alike.
    const std::vector<Probe> shapes = {{35, 25, red},     {105, 35, blue}, {162, 72, green},
                                       {35, 70, magenta}, {5, 5, white},   {100, 88, white}};
    const std::vector<Probe> bitmap = {{40, 35, red},
                                       {80, 35, qRgb(0, 255, 0)},
                                       {40, 65, blue},
                                       {80, 65, qRgb(255, 255, 0)},
                                       {150, 50, white}};
    const std::vector<Probe> arcs = {{65, 35, qRgb(255, 200, 0)},
                                     {35, 65, white},
                                     {140, 30, qRgb(255, 200, 0)},
                                     {140, 70, white}};
    for (const Case& c : {Case{"emf-shapes.emf", shapes}, Case{"wmf-shapes.wmf", shapes},
                          Case{"emf-bitmap.emf", bitmap}, Case{"wmf-bitmap.wmf", bitmap},
                          Case{"emf-arcs.emf", arcs}, Case{"wmf-arcs.wmf", arcs},
                          Case{"emf-clip.emf", {{50, 50, red}, {150, 60, white}, {170, 20, blue}}},
                          Case{"emf-mapping.emf", {{48, 24, red}, {144, 72, qRgb(0, 200, 200)}}}}) {
        SCOPED_TRACE(c.file);
        // The 4000 by 4000 box is larger than every drawing here, so the preview must come at the
        // drawing's own 192 by 96 pixels.
        const TThumbnail preview = LoadPreviewImage(Path(c.file), QSize(4000, 4000));
        ASSERT_FALSE(preview.image.isNull()) << preview.error.toStdString();
        EXPECT_EQ(preview.image.size(), QSize(192, 96));
        EXPECT_EQ(preview.pixelSize, QSize(192, 96));
        ExpectColours(preview.image, c.probes);
    }
}

TEST_F(MetafileThumbnail, ThumbnailsFitTheBoxAndShowText) {
    // A 96 by 96 box halves the 192 by 96 drawing to 96 by 48, while pixelSize still reports the
    // full size; the probes are the shape probes halved, e.g. red at 35, 25 becomes 17, 12 after
    // truncation.
    const TThumbnail thumbnail = LoadThumbnail(Path("emf-shapes.emf"), QSize(96, 96));
    ASSERT_FALSE(thumbnail.image.isNull()) << thumbnail.error.toStdString();
    EXPECT_EQ(thumbnail.image.size(), QSize(96, 48));
    EXPECT_EQ(thumbnail.pixelSize, QSize(192, 96));
    ExpectColours(thumbnail.image, {{17, 12, qRgb(255, 0, 0)}, {52, 17, qRgb(0, 0, 255)}});

    for (const char* file : {"emf-text.emf", "wmf-text.wmf"}) {
        SCOPED_TRACE(file);
        const TThumbnail text = LoadPreviewImage(Path(file), QSize(4000, 4000));
        ASSERT_FALSE(text.image.isNull()) << text.error.toStdString();
        int inside = 0, outside = 0;
        for (int y = 0; y < text.image.height(); ++y) {
            for (int x = 0; x < text.image.width(); ++x) {
                const QRgb p = text.image.pixel(x, y);
                // Blue pixels are counted wherever they fall; more than 300 inside x 10 to 69, y
                // 18 to 59 and none outside require the text to be drawn in that place only.
                const bool isBlue = qBlue(p) > 180 && qRed(p) < 100 && qGreen(p) < 100;
                if (!isBlue) continue;
                (x >= 10 && x < 70 && y >= 18 && y < 60 ? inside : outside)++;
            }
        }
        EXPECT_GT(inside, 300);
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(MetafileThumbnail, DamagedMetafilesGiveAReasonOrWhatCameBefore) {
    // emf-cut-10 must be refused with a reason and no image; of each file in the loop the test
    // only requires that some image comes back.
    const TThumbnail refused = LoadThumbnail(Path("emf-cut-10.emf"), QSize(96, 96));
    EXPECT_TRUE(refused.image.isNull());
    EXPECT_FALSE(refused.error.isEmpty());
    for (const char* file :
         {"emf-cut-90.emf", "wmf-cut-90.wmf", "emf-huge-count.emf", "emf-bitmap-huge.emf",
          "wmf-text-count.wmf", "emf-no-size.emf", "emf-huge-strokes.emf"}) {
        SCOPED_TRACE(file);
        const TThumbnail drawn = LoadThumbnail(Path(file), QSize(96, 96));
        EXPECT_FALSE(drawn.image.isNull()) << drawn.error.toStdString();
    }
}

}  // namespace
}  // namespace picadex
