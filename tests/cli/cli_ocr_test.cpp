// Searchable PDFs: the words of a scanned page come back from readers in order and where the
// page shows them, and the page itself looks exactly as it does without them.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "test_tools.h"

namespace {

namespace test = pdf::test;

class CliOcr : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::HaveTool("convert") && test::HaveTool("pdftotext") &&
                    test::HaveTool("mutool"));
        folder = test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    std::string Path(const std::string& name) const { return "'" + folder + "/" + name + "'"; }
    test::ToolResult Cli(const std::string& arguments) const {
        return test::RunTool(std::string(PICADEX_CLI) + " --defaults " + arguments);
    }
    // An A4-wide strip of printed text at 300 dpi: three lines whose baselines are at 300, 500
    // and 700 pixels (72, 120 and 168 points), each starting at 150 pixels (36 points).
    void TextPage(const std::string& name) const {
        ASSERT_EQ(test::RunTool("convert -size 2480x900 -density 300 -units PixelsPerInch "
                                "xc:white -font DejaVu-Sans -pointsize 14 -fill black "
                                "-annotate +150+300 'The quick brown fox jumps' "
                                "-annotate +150+500 'over the lazy dog again' "
                                "-annotate +150+700 'Searchable pages from scans' " +
                                Path(name))
                      .status,
                  0);
    }
    std::string folder;
};

struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

std::vector<Word> Words(const std::string& pdf) {
    const std::string html = test::RunTool("pdftotext -bbox '" + pdf + "' -").output;
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>");
    std::vector<Word> words;
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
        const std::smatch& m = *it;
        words.push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return words;
}

TEST_F(CliOcr, WordsComeBackInOrderWhereThePageShowsThem) {
    TextPage("page.png");
    // The page takes the picture's size at its 300 dpi: 72/300 points a pixel, no margin.
    ASSERT_EQ(Cli("--lossless " + Path("page.png") + " -o " + Path("plain.pdf")).status, 0);
    const test::ToolResult run =
        Cli("--lossless --ocr eng " + Path("page.png") + " -o " + Path("ocr.pdf"));
    ASSERT_EQ(run.status, 0) << run.output;
    test::ExpectQpdfClean(folder + "/ocr.pdf");

    const std::string text = test::RunTool("pdftotext " + Path("ocr.pdf") + " -").output;
    const size_t first = text.find("The quick brown fox jumps");
    const size_t second = text.find("over the lazy dog again");
    const size_t third = text.find("Searchable pages from scans");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(third, std::string::npos) << text;
    EXPECT_TRUE(first < second && second < third) << text;

    // Each word's box holds its line's baseline and no other; each line starts at 36 points.
    const std::vector<Word> words = Words(folder + "/ocr.pdf");
    ASSERT_EQ(words.size(), 14u);
    const double baselines[] = {72, 120, 168};
    const size_t lineStarts[] = {0, 5, 10};
    for (size_t i = 0, line = 0; i < words.size(); ++i) {
        if (line < 2 && i == lineStarts[line + 1]) ++line;
        const Word& w = words[i];
        SCOPED_TRACE(w.text);
        EXPECT_LT(w.yMin, baselines[line]);
        EXPECT_GT(w.yMax, baselines[line]);
        EXPECT_LT(w.yMax - w.yMin, 20) << "a line of 14-point text";
        if (i == lineStarts[line]) {
            EXPECT_NEAR(w.xMin, 36, 2);
        }
    }

    const std::string plainPng = folder + "/plain.png", ocrPng = folder + "/ocr.png";
    for (const auto& [pdf, png] :
         {std::pair{Path("plain.pdf"), plainPng}, {Path("ocr.pdf"), ocrPng}}) {
        ASSERT_EQ(test::RunTool("mutool draw -q -r 72 -o '" + png + "' " + pdf + " 1").status, 0);
    }
    EXPECT_EQ(test::ReadFile(plainPng), test::ReadFile(ocrPng)) << "the text layer shows";
}

TEST_F(CliOcr, AJpegStaysAsItIsAndAnUnknownLanguageIsAUsageError) {
    TextPage("page.jpg");
    ASSERT_EQ(Cli("--lossless --ocr eng " + Path("page.jpg") + " -o " + Path("ocr.pdf")).status, 0);
    ASSERT_EQ(test::RunTool("cd '" + folder + "' && pdfimages -all ocr.pdf image").status, 0);
    EXPECT_EQ(test::ReadFile(folder + "/image-000.jpg"), test::ReadFile(folder + "/page.jpg"));
    EXPECT_NE(test::RunTool("pdftotext " + Path("ocr.pdf") + " -").output.find("lazy dog"),
              std::string::npos);

    const test::ToolResult unknown =
        Cli("--ocr xx " + Path("page.jpg") + " -o " + Path("none.pdf"));
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.output.find("\"xx\" is not installed"), std::string::npos) << unknown.output;
    EXPECT_FALSE(std::ifstream(folder + "/none.pdf").good());
}

// A phone photo stored on its side with an orientation: the words are read and placed upright.
TEST_F(CliOcr, ASidewaysPhotoIsReadUpright) {
    TextPage("upright.png");
    ASSERT_EQ(test::RunTool("/usr/bin/python3 -c \"from PIL import Image; "
                            "im = Image.open('" +
                            folder +
                            "/upright.png').convert('L'); "
                            "exif = Image.Exif(); exif[274] = 6; "
                            "im.transpose(Image.Transpose.ROTATE_90).save('" +
                            folder + "/sideways.jpg', exif=exif, quality=95, dpi=(300, 300))\"")
                  .status,
              0);
    for (const std::string mode : {"--lossless ", ""}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(Cli(mode + "--ocr eng " + Path("sideways.jpg") + " -o " + Path("s.pdf")).status,
                  0);
        const std::string text = test::RunTool("pdftotext " + Path("s.pdf") + " -").output;
        EXPECT_NE(text.find("over the lazy dog again"), std::string::npos) << text;
        // The page is upright: as wide as the picture stood, and the first line near its top.
        const std::vector<Word> words = Words(folder + "/s.pdf");
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words.front().text, "The");
        EXPECT_NEAR(words.front().xMin, 36, 2);
        EXPECT_LT(words.front().yMin, 72);
    }
}

// A picture with no text gets no layer, and the build still succeeds.
TEST_F(CliOcr, APictureWithoutTextStillBuilds) {
    ASSERT_EQ(test::RunTool("convert -size 64x64 xc:white " + Path("blank.png")).status, 0);
    const test::ToolResult run = Cli("--ocr eng " + Path("blank.png") + " -o " + Path("b.pdf"));
    EXPECT_EQ(run.status, 0) << run.output;
    test::ExpectQpdfClean(folder + "/b.pdf");
    EXPECT_EQ(test::RunTool("pdffonts " + Path("b.pdf")).output.find("Invisible"),
              std::string::npos);
}

}  // namespace
