// Record handling seen through a canvas that records what it is asked to draw.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "pdf/metafile/metafile_picture.h"
#include "test_tools.h"

namespace pdf {
namespace {

// Stores every path, text, stroke style and clip set the player sends, and counts fills, strokes
// and images, so tests can check playback without rasterizing.
class RecordingCanvas : public MetafileCanvas {
  public:
    void Paint(const MfPath& path, const MfFill* fill, const MfStroke* stroke) override {
        paths.push_back(path);
        fills += fill != nullptr;
        strokes += stroke != nullptr;
        // One style entry per Paint call, a default MfStroke when there is no stroke, so styles[i]
        // describes paths[i].
        styles.push_back(stroke ? *stroke : MfStroke{});
    }
    void Text(const MfText& text) override { texts.push_back(text); }
    void Image(const ImageXObjectData&, const MfAffine&, const MfPath&) override { ++images; }
    // Only the number of clip paths in each call is kept. A zero records that clipping was
    // removed.
    void SetClip(const std::vector<std::shared_ptr<const MfPath>>& clips) override {
        clipCounts.push_back(clips.size());
    }
    std::vector<MfPath> paths;
    std::vector<MfText> texts;
    std::vector<MfStroke> styles;
    std::vector<std::size_t> clipCounts;
    int fills = 0, strokes = 0, images = 0;
};

// The static lambda runs the generator script once per process. The folder name includes the
// process id, so concurrent test programs do not share fixtures. A failed script is reported but
// the folder is still returned.
const std::string& Fixtures() {
    static const std::string folder = [] {
        const std::string out =
            test::TempFolder("MetafileRecordFixtures-" + std::to_string(getpid()));
        const test::ToolResult made = test::RunTool("/usr/bin/python3 '" PICADEX_SOURCE_DIR
                                                    "/tests/pdf/metafile/make_metafiles.py' '" +
                                                    out + "'");
        EXPECT_EQ(made.status, 0) << made.output;
        return out;
    }();
    return folder;
}

struct Played {
    MetafilePicture picture;
    MetafilePlayReport report;
    RecordingCanvas canvas;
};

// The file is first opened to learn its kind and then played onto the canvas. ASSERT in this void
// helper returns early when the file is not recognized, leaving the report default.
void Play(const std::string& name, Played& out) {
    const std::string bytes = test::ReadFile(Fixtures() + "/" + name);
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    out.picture = OpenMetafile(file);
    ASSERT_NE(out.picture.kind, MetafileKind::None) << out.picture.error;
    out.report = PlayMetafile(file, out.picture, out.canvas);
}

TEST(MetafileRecords, ShapesWithoutEnoughPointsDrawNothing) {
    Played p;
    Play("emf-degenerate.emf", p);
    ASSERT_EQ(p.canvas.paths.size(), 1u) << "only the rectangle";
    EXPECT_EQ(p.canvas.paths[0].segments.size(), 5u);
    EXPECT_FALSE(p.report.damaged);
}

TEST(MetafileRecords, GlyphIndexesAreNotTakenForCharacters) {
    Played p;
    Play("emf-glyph-index.emf", p);
    ASSERT_EQ(p.canvas.texts.size(), 1u);
    EXPECT_EQ(p.canvas.texts[0].text, U"Hi");
}

TEST(MetafileRecords, ReadingEndsAtTheFirstRecordThatDoesNotFit) {
    struct Case {
        const char* file;
        std::size_t paths;  // drawn before the damage
    };
    // The shapes file paints a rectangle, an ellipse, a triangle, a line, a curve and a rounded
    // rectangle; the damaged copies break the rectangle's record.
    for (const Case& c :
         {Case{"emf-shapes.emf", 6}, Case{"emf-size-zero.emf", 0}, Case{"emf-size-odd.emf", 0},
          Case{"emf-size-past-end.emf", 0}, Case{"wmf-shapes.wmf", 4}, Case{"wmf-size-zero.wmf", 0},
          Case{"wmf-size-past-end.wmf", 0}}) {
        SCOPED_TRACE(c.file);
        Played p;
        Play(c.file, p);
        EXPECT_EQ(p.canvas.paths.size(), c.paths);
        // For these files, the report marks damage exactly when nothing was drawn.
        EXPECT_EQ(p.report.damaged, c.paths == 0);
    }
}

TEST(MetafileRecords, WindowsMetafileArgumentsComeYFirst) {
    Played p;
    Play("wmf-plain.wmf", p);
    // The window is 192 x 96 units, the picture 1000 x 500; the rectangle spans x 10..60 and
    // y 10..40 (from the top).
    ASSERT_EQ(p.canvas.paths.size(), 1u);
    const MfPoint first = p.canvas.paths[0].segments[0].p[0];
    // The first corner x = 10 * 1000 / 192 ≈ 52.08. y is measured from the top, so y = 500 - 10 *
    // 500 / 96 ≈ 447.92.
    EXPECT_NEAR(first.x, 10 * 1000.0 / 192, 1e-6);
    EXPECT_NEAR(first.y, 500 - 10 * 500.0 / 96, 1e-6);
    // The opposite corner: x = 60 * 1000 / 192 = 312.5, y = 500 - 40 * 500 / 96 ≈ 291.67.
    const MfPoint third = p.canvas.paths[0].segments[2].p[0];
    EXPECT_NEAR(third.x, 60 * 1000.0 / 192, 1e-6);
    EXPECT_NEAR(third.y, 500 - 40 * 500.0 / 96, 1e-6);
}

TEST(MetafileRecords, StrokesAndLettersFarBeyondThePictureStayBounded) {
    Played p;
    Play("emf-huge-strokes.emf", p);
    ASSERT_EQ(p.canvas.paths.size(), 2u);
    // Millions of dots would cost any renderer more than the line is worth: drawn solid.
    EXPECT_TRUE(p.canvas.styles[0].dash.empty());
    // The second path's pen width is capped at 10000, whatever the file asks for.
    EXPECT_LE(p.canvas.styles[1].width, 10000);
    EXPECT_TRUE(p.canvas.texts.empty());
}

TEST(MetafileRecords, BitmapsStopAtTheirLimit) {
    const std::string bytes = test::ReadFile(Fixtures() + "/emf-bitmap.emf");
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    const MetafilePicture picture = OpenMetafile(file);
    // A limit of 0 must draw no image and a limit of 1 exactly one, so the fixture holds at least
    // one bitmap.
    for (std::uint32_t limit : {0u, 1u}) {
        MetafileLimits limits;
        limits.maxBitmaps = limit;
        RecordingCanvas canvas;
        PlayMetafile(file, picture, canvas, limits);
        EXPECT_EQ(canvas.images, static_cast<int>(limit));
    }
}

TEST(MetafileRecords, RestoringAStateBringsBackItsClipping) {
    Played p;
    Play("emf-clip.emf", p);
    // The first clip set holds one path; restoring the saved state sets an empty one.
    EXPECT_EQ(p.canvas.clipCounts, (std::vector<std::size_t>{1, 0}));
}

}  // namespace
}  // namespace pdf
