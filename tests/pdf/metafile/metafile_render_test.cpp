// Metafiles end to end: the fixtures of make_metafiles.py embedded by the engine, checked by
// qpdf and drawn by MuPDF, whose pixels must show the shapes, text and colours of each file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pdf/document.h"
#include "pdf/metafile/metafile_form.h"
#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_render.h"
#include "test_tools.h"

namespace pdf {
namespace {

// The fixtures, written once per test program run.
const std::string& Fixtures() {
    // This builds the same fixtures as the records test, but under its own folder prefix, so each
    // test program generates its own copy.
    static const std::string folder = [] {
        const std::string out = test::TempFolder("MetafileFixtures-" + std::to_string(getpid()));
        const test::ToolResult made = test::RunTool("/usr/bin/python3 '" PICADEX_SOURCE_DIR
                                                    "/tests/pdf/metafile/make_metafiles.py' '" +
                                                    out + "'");
        EXPECT_EQ(made.status, 0) << made.output;
        return out;
    }();
    return folder;
}

std::string Fixture(const std::string& name) {
    return Fixtures() + "/" + name;
}

// Embeds the metafile on a page of its pixel size in points; the PDF path, or "" when refused.
std::string Convert(const std::string& name, const std::string& folder,
                    std::string* error = nullptr) {
    // The metafile is loaded as an image. When it is refused, the result is empty and the engine's
    // reason goes to error when asked for.
    TVellix engine;
    TPDFImage* image = engine.AddImageFromFile(Fixture(name));
    if (!image) {
        if (error) *error = engine.lastImageError();
        return {};
    }
    const double w = engine.ImageWidth(), h = engine.ImageHeight();
    EXPECT_EQ(engine.SetOrigin(0), 1);
    // The page is made exactly the image's size, so the raster checked below measures the file's
    // own pixel size.
    EXPECT_EQ(engine.SetPageDimensions(w, h), 1);
    EXPECT_EQ(engine.DrawImage(0, h, w, h), 1);
    const std::string pdf = folder + "/" + name + ".pdf";
    EXPECT_EQ(engine.SaveToFile(pdf), 1);
    return pdf;
}

// Each probe expects a colour at one pixel of the rendered first page.
struct Probe {
    int x, y;  // pixels from the top-left corner
    std::uint8_t r, g, b;
};

struct RenderCase {
    const char* file;
    int width, height;
    std::vector<Probe> probes;
};

constexpr std::uint8_t W = 255;

std::vector<RenderCase> RenderCases() {
    // These probes are shared by both shape files. Each case lists probe positions given in pixels
    // from the top-left.
    const std::vector<Probe> shapes = {{35, 25, W, 0, 0}, {105, 35, 0, 0, W}, {162, 72, 0, 160, 0},
                                       {35, 70, W, 0, W}, {5, 5, W, W, W},    {100, 88, W, W, W}};
    std::vector<Probe> emfShapes = shapes;
    emfShapes.push_back({80, 35, 0, 0, 0});  // the ellipse's 4-pixel black pen
    const std::vector<Probe> arcs = {
        {65, 35, W, 200, 0}, {35, 65, W, W, W}, {140, 30, W, 200, 0}, {140, 70, W, W, W}};
    const std::vector<Probe> bitmap = {{40, 35, W, 0, 0},
                                       {80, 35, 0, W, 0},
                                       {40, 65, 0, 0, W},
                                       {80, 65, W, W, 0},
                                       {150, 50, W, W, W}};
    // Each row gives the file, the expected raster width and height, and its probes. The two
    // no-size files expect a 50 x 30 page instead of 192 x 96.
    return {
        {"emf-shapes.emf", 192, 96, emfShapes},
        {"emf-arcs.emf", 192, 96, arcs},
        {"emf-bitmap.emf", 192, 96, bitmap},
        {"emf-bitmap-top-row.emf",
         192,
         96,
         {{40, 25, W, 0, 0}, {80, 25, 0, W, 0}, {40, 75, W, 0, 0}, {80, 75, 0, W, 0}}},
        {"emf-more.emf",
         192,
         96,
         {{35, 10, 0, 128, W},
          {35, 15, W, W, W},
          {20, 40, W, 0, 0},
          {50, 40, W, 0, 0},
          {35, 40, W, W, W},
          {85, 25, 0, 160, 0},
          {125, 20, W, 0, 0},
          {155, 40, W, W, 0},
          {85, 65, 0, 0, W},
          {85, 88, W, W, W}}},
        {"wmf-more.wmf",
         192,
         96,
         {{85, 25, 0, 160, 0},
          {20, 40, W, 0, 0},
          {50, 40, W, 0, 0},
          {35, 40, W, W, W},
          {125, 20, W, 0, 0},
          {155, 40, W, W, 0},
          {5, 90, W, W, W}}},
        {"emf-path.emf", 192, 96, {{150, 30, W, 128, 0}, {100, 50, W, W, W}, {170, 80, W, W, W}}},
        {"emf-mapping.emf",
         192,
         96,
         {{48, 24, W, 0, 0}, {144, 72, 0, 200, 200}, {150, 20, W, W, W}, {40, 70, W, W, W}}},
        {"emf-transform.emf", 192, 96, {{120, 70, 128, 0, 128}, {20, 70, W, W, W}}},
        {"emf-clip.emf", 192, 96, {{50, 50, W, 0, 0}, {150, 60, W, W, W}, {170, 20, 0, 0, W}}},
        {"emf-clip-union.emf", 192, 96, {{50, 50, W, 0, 0}, {150, 50, W, 0, 0}}},
        {"wmf-shapes.wmf", 192, 96, shapes},
        {"wmf-arcs.wmf", 192, 96, arcs},
        {"wmf-bitmap.wmf", 192, 96, bitmap},
        {"wmf-plain.wmf", 192, 96, {{35, 25, W, 0, 0}, {100, 60, W, W, W}}},
        {"wmf-bad-checksum.wmf", 192, 96, shapes},
        {"wmf-zero-window.wmf", 192, 96, {{35, 25, W, 0, 0}, {100, 60, W, W, W}}},
        {"emf-cut-90.emf", 192, 96, {{35, 25, W, 0, 0}, {105, 35, 0, 0, W}}},
        {"emf-no-size.emf", 50, 30, {{25, 15, W, 0, 0}, {2, 2, W, 0, 0}}},
        {"wmf-no-size.wmf", 50, 30, {{25, 15, W, 0, 0}, {47, 27, W, 0, 0}}},
    };
}

class MetafileRender : public testing::TestWithParam<RenderCase> {};

TEST_P(MetafileRender, DrawsWhatTheFileDrawsWhereItDrawsIt) {
    const RenderCase& c = GetParam();
    const std::string folder = test::TempFolder(std::string("MetafileRender/") + c.file);
    std::string error;
    const std::string pdf = Convert(c.file, folder, &error);
    ASSERT_FALSE(pdf.empty()) << error;
    test::ExpectQpdfClean(pdf);
    std::string log;
    // MuPDF rasterizes the first page. On failure the raster is empty and log says why.
    const test::Raster page = test::RenderFirstPageMupdf(pdf, folder, log);
    ASSERT_FALSE(page.empty()) << log;
    ASSERT_EQ(page.width, c.width);
    ASSERT_EQ(page.height, c.height);
    for (const Probe& p : c.probes) {
        // Samples are row-major RGB, three bytes per pixel. For example, (35, 25) on a 192-wide
        // page starts at (25 * 192 + 35) * 3 = 14505.
        const std::size_t at = (static_cast<std::size_t>(p.y) * page.width + p.x) * 3;
        const int r = page.samples[at], g = page.samples[at + 1], b = page.samples[at + 2];
        // Each channel may differ by up to 40, allowing for antialiasing and colour conversion.
        EXPECT_TRUE(std::abs(r - p.r) <= 40 && std::abs(g - p.g) <= 40 && std::abs(b - p.b) <= 40)
            << "at " << p.x << "," << p.y << ": " << r << " " << g << " " << b << ", wanted "
            << int{p.r} << " " << int{p.g} << " " << int{p.b};
    }
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_';
// "emf-shapes.emf" becomes "emf_shapes_emf".
INSTANTIATE_TEST_SUITE_P(Fixtures, MetafileRender, testing::ValuesIn(RenderCases()),
                         [](const testing::TestParamInfo<RenderCase>& row) {
                             std::string name = row.param.file;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// Pixels near the colour inside [x0, x1) x [y0, y1).
int CountNear(const test::Raster& page, int x0, int y0, int x1, int y1, int r, int g, int b) {
    // Counts pixels within 59 of the colour on every channel. The box is not clipped, so callers
    // must keep it inside the raster.
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * page.width + x) * 3;
            if (std::abs(page.samples[at] - r) < 60 && std::abs(page.samples[at + 1] - g) < 60 &&
                std::abs(page.samples[at + 2] - b) < 60) {
                ++count;
            }
        }
    }
    return count;
}

TEST(MetafileText, LinesOfTextAreDrawnWithTheEngineFontsAtTheirPlace) {
    // The files draw "HH" (or two Cyrillic Zhe) 40 pixels high in bold: from (10, 20) in blue;
    // the Windows metafile also draws it from (100, 20) in red.
    struct Case {
        const char* file;
        bool red;
        const char* font;
    };
    for (const Case& c : {Case{"emf-text.emf", false, "Helvetica-Bold"},
                          Case{"wmf-text.wmf", true, "Helvetica-Bold"},
                          Case{"emf-cyrillic.emf", false, "Type 3"}}) {
        SCOPED_TRACE(c.file);
        const std::string folder = test::TempFolder(std::string("MetafileText/") + c.file);
        const std::string pdf = Convert(c.file, folder);
        ASSERT_FALSE(pdf.empty());
        test::ExpectQpdfClean(pdf);
        std::string log;
        const test::Raster page = test::RenderFirstPageMupdf(pdf, folder, log);
        ASSERT_FALSE(page.empty()) << log;
        // Two bold H's of 40 pixels cover a good part of their 60 x 30 box, nothing outside.
        EXPECT_GT(CountNear(page, 10, 20, 70, 52, 0, 0, W), 400);
        // No blue above row 18 or below row 60 means the text kept its vertical place.
        EXPECT_EQ(CountNear(page, 0, 0, 192, 18, 0, 0, W), 0);
        EXPECT_EQ(CountNear(page, 0, 60, 192, 96, 0, 0, W), 0);
        // Columns 88 to 97 lie between the two strings; blue there would mean the blue text ran on
        // too far.
        EXPECT_EQ(CountNear(page, 88, 0, 98, 96, 0, 0, W), 0);
        if (c.red) {
            EXPECT_GT(CountNear(page, 100, 20, 160, 52, W, 0, 0), 400);
        }
        // pdffonts lists the fonts embedded in or referenced by the file; the Cyrillic file is
        // expected to use a Type 3 font.
        const test::ToolResult fonts = test::RunTool("pdffonts '" + pdf + "'");
        EXPECT_NE(fonts.output.find(c.font), std::string::npos) << fonts.output;
    }
}

std::string FormContent(const std::string& file, TPDFDocument& document) {
    const std::string bytes = test::ReadFile(Fixture(file));
    const MetafileFormResult form = AddMetafileForm(
        document, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, false);
    EXPECT_NE(form.form, nullptr) << form.error;
    if (!form.form) return {};
    EXPECT_EQ(form.form->dictionary().GetValue("BBox")->GetText(), "[ 0 0 1000 1000 ]");
    EXPECT_EQ(form.form->dictionary().GetValue("Matrix")->GetText(), "[ 0.001 0 0 0.001 0 0 ]");
    return form.form->DecodedData().value_or("");
}

TEST(MetafileContent, FormsHoldVectorOperatorsNotOnePicture) {
    TPDFDocument document;
    document.NewDocumentTemplate();
    for (const char* file : {"emf-shapes.emf", "wmf-shapes.wmf", "emf-arcs.emf", "emf-path.emf"}) {
        SCOPED_TRACE(file);
        const std::string content = FormContent(file, document);
        // These are PDF operators: m begins a path, c is a Bézier curve, rg sets a fill colour and
        // f* fills by the even-odd rule. The absence of Do means no image XObject stands in for
        // the drawing.
        EXPECT_NE(content.find(" m\n"), std::string::npos) << content;
        EXPECT_NE(content.find(" c\n"), std::string::npos) << content;  // curves stay curves
        EXPECT_NE(content.find(" rg\n"), std::string::npos) << content;
        EXPECT_NE(content.find("f*\n"), std::string::npos) << content;
        EXPECT_EQ(content.find(" Do\n"), std::string::npos) << content;
    }
    // The polyline is stroked 3 pixels wide: the pen scales like the coordinates (the picture's
    // 192 pixels are 1000 units wide, so 3 pixels are 15.625 units).
    const std::string shapes = FormContent("emf-shapes.emf", document);
    // The pen scales like the coordinates: 3 * 1000 / 192 = 15.625.
    EXPECT_NE(shapes.find("15.625 w\n"), std::string::npos) << shapes;
    const std::string bitmap = FormContent("emf-bitmap.emf", document);
    // A bitmap record is the one case where the form does paint an image XObject, here named /I1.
    EXPECT_NE(bitmap.find("/I1 Do\n"), std::string::npos) << bitmap;
}

TEST(MetafileContent, FormsNameTheFontsTheirTextUses) {
    TPDFDocument document;
    document.NewDocumentTemplate();
    const std::string bytes = test::ReadFile(Fixture("wmf-text.wmf"));
    const MetafileFormResult form = AddMetafileForm(
        document, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, false);
    ASSERT_NE(form.form, nullptr) << form.error;
    TPDFDictionary* resources = form.form->dictionary().GetDictionary("Resources");
    ASSERT_NE(resources, nullptr);
    TPDFDictionary* fonts = resources->GetDictionary("Font");
    ASSERT_NE(fonts, nullptr);
    // The text's single font is registered once in the document, and its resource name appears in
    // the form's /Font dictionary.
    ASSERT_EQ(document.fonts.size(), 1u);
    EXPECT_TRUE(fonts->Has(document.fonts[0]->resourceName));
    EXPECT_EQ(document.fonts[0]->baseFont, "Helvetica-Bold");
}

// Damaged files: drawn up to the damage or refused with a reason; never worse.
struct DamageCase {
    const char* file;
    bool drawn;
};

TEST(MetafileDamage, DamagedFilesDrawWhatCameBeforeOrAreRefused) {
    // drawn false means the file must be refused with a non-empty reason; true means a PDF is
    // produced and must pass qpdf.
    const DamageCase cases[] = {
        {"emf-cut-10.emf", false},          {"emf-cut-50.emf", true},
        {"emf-cut-90.emf", true},           {"emf-cut-last-byte.emf", true},
        {"emf-size-zero.emf", true},        {"emf-size-odd.emf", true},
        {"emf-size-past-end.emf", true},    {"emf-huge-count.emf", true},
        {"emf-huge-polypolygon.emf", true}, {"emf-text-offsets.emf", true},
        {"emf-bitmap-offsets.emf", true},   {"emf-bitmap-short.emf", true},
        {"emf-bitmap-huge.emf", true},      {"emf-handles.emf", true},
        {"emf-nothing.emf", false},         {"emf-save-restore.emf", true},
        {"emf-many-records.emf", true},     {"emf-header-only.emf", true},
        {"emf-short-header.emf", false},    {"wmf-cut-10.wmf", false},
        {"wmf-cut-50.wmf", true},           {"wmf-cut-90.wmf", true},
        {"wmf-cut-last-byte.wmf", true},    {"wmf-size-zero.wmf", true},
        {"wmf-size-past-end.wmf", true},    {"wmf-huge-count.wmf", true},
        {"wmf-text-count.wmf", true},       {"wmf-objects-full.wmf", true},
        {"wmf-bitmap-huge.wmf", true},      {"wmf-header-only.wmf", true},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string folder = test::TempFolder(std::string("MetafileDamage/") + c.file);
        std::string error;
        const std::string pdf = Convert(c.file, folder, &error);
        // A PDF is produced exactly when the case expects drawing, and a refusal must always come
        // with a reason.
        EXPECT_EQ(!pdf.empty(), c.drawn) << error;
        if (pdf.empty()) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        test::ExpectQpdfClean(pdf);
    }
}

}  // namespace
}  // namespace pdf
