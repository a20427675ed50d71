// picadex-cli --watermarks: a watermark list drawn onto what is built, and files it cannot use.
#include <gtest/gtest.h>

#include "test_tools.h"

namespace {

namespace test = pdf::test;

class CliWatermarks : public testing::Test {
  protected:
    void SetUp() override {
        folder = test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(test::HaveTool("convert") && test::HaveTool("pdftotext"));
        ASSERT_EQ(test::RunTool("convert -size 20x20 xc:red '" + folder + "/a.png'").status, 0);
    }
    // Two copies of a.png come before the arguments, so every build here has two pages.
    test::ToolResult Cli(const std::string& arguments) {
        return test::RunTool(std::string(PICADEX_CLI) + " --defaults --set pImagesize=false '" +
                             folder + "/a.png' '" + folder + "/a.png' " + arguments);
    }
    std::string folder;
};

// Entry "one" prints its page number on every page. Entry "two" appears only on the last page and
// comes after "one", following the order of the file.
TEST_F(CliWatermarks, EveryEntryInFileOrder) {
    test::WriteFile(folder + "/marks.wm",
                    "<?xml version=\"1.0\"?>\n<WaterMarks>\n"
                    "<TextWM Name=\"one\"><Text>First %PageNumber%</Text></TextWM>\n"
                    "<TextWM Name=\"two\"><Text>Second</Text><PageNo>1</PageNo>"
                    "<PageRange>-1</PageRange><Position>1</Position></TextWM>\n"
                    "</WaterMarks>\n");
    const test::ToolResult run =
        Cli("--watermarks '" + folder + "/marks.wm' -o '" + folder + "/out.pdf'");
    ASSERT_EQ(run.status, 0) << run.output;
    test::ExpectQpdfClean(folder + "/out.pdf");
    const std::string text = test::RunTool("pdftotext -raw '" + folder + "/out.pdf' -").output;
    // Each page's text ends with a form feed, so "\f" separates page 1 from page 2.
    EXPECT_EQ(text, "First 1\n\fFirst 2\nSecond\n\f") << text;
}

TEST_F(CliWatermarks, FilesThatCannotBeUsedAreUsageErrors) {
    const std::string wm = folder + "/marks.wm";
    // Each case pairs the file content with the message it must produce, and every one must exit
    // with status 2.
    const struct {
        const char* name;
        std::string content;  // empty: no file at all
        std::string message;
    } cases[] = {
        {"missing", "", "--watermarks " + wm + ": no such file"},
        {"truncated", "<WaterMarks>\n<TextWM Name=\"a\"><Text>x</Te",
         "--watermarks " + wm + ":2: "},
        {"damaged entry",
         "<WaterMarks>\n<TextWM Name=\"a\">\n<Opacity>half</Opacity></TextWM></WaterMarks>",
         "line 2: watermark \"a\" skipped: line 3: Opacity \"half\" is not a whole number"},
    };
    for (const auto& c : cases) {
        // The file is removed first, so a case with empty content really runs without a file.
        std::remove(wm.c_str());
        if (!c.content.empty()) test::WriteFile(wm, c.content);
        const test::ToolResult run = Cli("--watermarks '" + wm + "' -o '" + folder + "/out.pdf'");
        EXPECT_EQ(run.status, 2) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n" << run.output;
    }
    // Watermarks cannot be combined with --export-tiff; this is a usage error.
    const test::ToolResult exporting =
        Cli("--watermarks '" + wm + "' --export-tiff '" + folder + "/out.tif'");
    EXPECT_EQ(exporting.status, 2) << exporting.output;
}

}  // namespace
