// Invisible text over pictures: each word lands on its box whatever way the picture was drawn,
// readers give the words back in order, and the page looks exactly as it did without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <regex>

#include "pdf/text_layer.h"
#include "pdf/vellix.h"
#include "test_render.h"
#include "test_tools.h"

namespace pdf {
namespace {

TEST(TextLayerContent, StretchesEachWordOverItsBox) {
    // A 200 x 100 pixel picture drawn 400 x 200 points with its top-left corner at (100, 700).
    const TImagePlacement placement{400, 0, 0, 200, 100, 500};
    TTextLayer layer{200, 100, {{20, 10, 120, 60, "Hi"}}};
    // Two codes half an em wide stretched to 200 points; the box's 100 points from the descent
    // line to the top; the baseline a fifth of the box above its bottom (700 - 120 + 20).
    EXPECT_EQ(TextLayerContent(layer, placement, "F1"),
              "q\nBT\n3 Tr 0 Tc 0 Tw 100 Tz 0 Ts\n/F1 1 Tf\n200 0 0 100 140 600 Tm <00480069> "
              "Tj\nET\nQ\n");
}

TEST(TextLayerContent, LeavesOutWhatCannotBePlaced) {
    const TImagePlacement placement{100, 0, 0, 100, 0, 0};
    const double nan = std::nan("");
    struct Case {
        const char* name;
        TTextLayer layer;
    };
    const Case cases[] = {
        {"no_words", {10, 10, {}}},
        {"empty_text", {10, 10, {{1, 1, 5, 5, ""}}}},
        {"zero_width", {10, 10, {{5, 1, 5, 5, "a"}}}},
        {"upside_down", {10, 10, {{1, 5, 5, 1, "a"}}}},
        {"not_finite", {10, 10, {{nan, 1, 5, 5, "a"}}}},
        {"no_picture_size", {0, 10, {{1, 1, 5, 5, "a"}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextLayerContent(c.layer, placement, "F1"), "") << c.name;
    }
    // Beyond the first plane and invalid UTF-8 still give one code a character.
    const std::string content =
        TextLayerContent({10, 10, {{1, 1, 5, 5, "\xf0\x9f\x98\x80x\xff"}}}, placement, "F1");
    EXPECT_NE(content.find("<FFFD0078> Tj"), std::string::npos) << content;
}

TEST(TextLayerContent, NoPlacementBeforeTheFirstImage) {
    TVellix engine;
    EXPECT_FALSE(engine.LastPlacedImage().has_value());
}

struct Box {
    double xMin, yMin, xMax, yMax;
};

// Words and their boxes (top-left origin, points) as poppler reads them.
std::vector<std::pair<std::string, Box>> PopplerWords(const std::string& path) {
    const test::ToolResult html = test::RunTool("pdftotext -bbox '" + path + "' -");
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>");
    std::vector<std::pair<std::string, Box>> words;
    for (std::sregex_iterator it(html.output.begin(), html.output.end(), word), end; it != end;
         ++it) {
        const std::smatch& m = *it;
        words.push_back(
            {m[5], {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])}});
    }
    return words;
}

// A 200 x 100 picture with two lines of words, drawn straight and turned a quarter.
TEST(TextLayerReaders, FindTheWordsWhereThePictureShowsThem) {
    ASSERT_TRUE(test::HaveTool("pdftotext") && test::HaveTool("mutool") &&
                test::HaveTool("convert"));
    const std::string folder = test::TempFolder("text-layer");
    const std::string picture = folder + "/picture.png";
    ASSERT_EQ(test::RunTool("convert -size 200x100 xc:gray70 -fill black -draw "
                            "'rectangle 20,10 80,40' '" +
                            picture + "'")
                  .status,
              0);
    const TTextLayer layer{200,
                           100,
                           {{20, 10, 80, 40, "Hello"},
                            {100, 10, 180, 40, "world"},
                            {20, 60, 90, 90, "second"},
                            {110, 60, 170, 90, "line"}}};
    // Where each word's box lands, top-left origin, for a picture pixel (x, y).
    struct Case {
        const char* name;
        double angle;
        std::function<std::pair<double, double>(double, double)> toPage;
    };
    const Case cases[] = {
        // Drawn 400 x 200 points from (100, 100): two points a pixel.
        {"straight", 0,
         [](double x, double y) { return std::make_pair(100 + 2 * x, 100 + 2 * y); }},
        // Turned a quarter counter-clockwise about its bottom-left corner at (300, 500): its top
        // edge runs up the left, its left edge along the bottom.
        {"quarter_turn", 90,
         [](double x, double y) { return std::make_pair(300 - 2 * (100 - y), 500 - 2 * x); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string paths[2];
        for (bool withText : {false, true}) {
            TVellix engine;
            engine.SetOrigin(1);
            ASSERT_NE(engine.AddImageFromFile(picture, 1), nullptr) << engine.lastImageError();
            ASSERT_EQ(c.angle == 0 ? engine.DrawImage(100, 100, 400, 200)
                                   : engine.DrawRotatedImage(300, 500, 400, 200, c.angle),
                      1);
            if (withText) {
                // Drawn once a later page is selected, as a build does before it saves.
                const auto placed = engine.LastPlacedImage();
                ASSERT_TRUE(placed.has_value());
                ASSERT_EQ(engine.NewPage(), 2);
                ASSERT_EQ(engine.DrawTextLayer(*placed, layer), 1);
                EXPECT_EQ(engine.SelectedPage(), 2);
            }
            paths[withText] = folder + "/" + c.name + (withText ? "-text.pdf" : ".pdf");
            ASSERT_EQ(engine.SaveToFile(paths[withText]), 1);
        }
        test::ExpectQpdfClean(paths[1]);

        // Turned text comes back in an order of the reader's own; each word is found by name.
        const auto words = PopplerWords(paths[1]);
        ASSERT_EQ(words.size(), layer.words.size());
        for (const TTextLayerWord& w : layer.words) {
            const auto found = std::find_if(words.begin(), words.end(),
                                            [&](const auto& word) { return word.first == w.text; });
            ASSERT_NE(found, words.end()) << w.text;
            const auto [x0, y0] = c.toPage(w.left, w.top);
            const auto [x1, y1] = c.toPage(w.right, w.bottom);
            const Box& got = found->second;
            EXPECT_NEAR(got.xMin, std::min(x0, x1), 1) << w.text;
            EXPECT_NEAR(got.xMax, std::max(x0, x1), 1) << w.text;
            EXPECT_NEAR(got.yMin, std::min(y0, y1), 1) << w.text;
            EXPECT_NEAR(got.yMax, std::max(y0, y1), 1) << w.text;
        }
        if (c.angle == 0) {
            const std::string text = test::RunTool("pdftotext '" + paths[1] + "' -").output;
            EXPECT_NE(text.find("Hello world\nsecond line"), std::string::npos) << text;
        }
        const std::string fonts = test::RunTool("pdffonts '" + paths[1] + "'").output;
        EXPECT_NE(fonts.find("PicadexInvisibleText                 CID TrueType      Identity-H    "
                             "   yes no  yes"),
                  std::string::npos)
            << fonts;

        std::string log;
        const test::Raster plain = test::RenderFirstPageMupdf(paths[0], folder, log);
        const test::Raster withText = test::RenderFirstPageMupdf(paths[1], folder, log);
        ASSERT_FALSE(plain.empty() || withText.empty()) << log;
        EXPECT_TRUE(plain.samples == withText.samples) << "the text layer shows";
        const std::string mutoolText =
            test::RunTool("mutool draw -F txt '" + paths[1] + "' 1").output;
        EXPECT_NE(mutoolText.find("second"), std::string::npos) << mutoolText;
    }
}

}  // namespace
}  // namespace pdf
