// picadex-cli's navigation, as pikepdf reads it: the link annotations of a watermark list on the
// pages it selects, and one bookmark per image titled in any script.
#include <gtest/gtest.h>

#include <regex>

#include "test_tools.h"

namespace {

namespace test = pdf::test;

// Fixture for the link tests. Each test gets its own temporary folder holding a 20x20 red PNG, a
// helper that builds a three-page PDF from a watermark list, and a helper that reads that PDF's
// links back as text.
class CliLinks : public testing::Test {
  protected:
    void SetUp() override {
        // The folder is named after the running test, so tests never share inputs or out.pdf.
        folder = test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        // convert makes the input image and python3 runs the link reader; if either is missing,
        // the test stops here before anything is built.
        ASSERT_TRUE(test::HaveTool("convert") && test::HaveTool("/usr/bin/python3"));
        ASSERT_EQ(test::RunTool("convert -size 20x20 xc:red '" + folder + "/a.png'").status, 0);
    }
    // Builds three pages stamped with the list `marks`.
    test::ToolResult Build(const std::string& marks) {
        // The watermark list is written to marks.wm first, because the command line below only
        // refers to that file.
        test::WriteFile(folder + "/marks.wm", marks);
        // Each path is wrapped in single quotes for the shell, and the same image is given three
        // times, which makes the three pages.
        const std::string image = " '" + folder + "/a.png'";
        return test::RunTool(std::string(PICADEX_CLI) + " --defaults --set pImagesize=false" +
                             image + image + image + " --watermarks '" + folder +
                             "/marks.wm' -o '" + folder + "/out.pdf'");
    }
    // The links pikepdf finds, one line each, without their rectangles (checked apart).
    std::string Links() {
        // read_links.py lives beside the samples directory and is given out.pdf. The quoted parts
        // join PICADEX_SAMPLES by literal concatenation.
        const test::ToolResult read =
            test::RunTool("/usr/bin/python3 '" PICADEX_SAMPLES "/../tests/pdf/read_links.py' '" +
                          folder + "/out.pdf'");
        // A failing reader is reported with its output, but the test goes on and compares whatever
        // text came back.
        EXPECT_EQ(read.status, 0) << read.output;
        // Matches " rect" followed by four decimal numbers, each possibly negative. It is static,
        // so it is compiled once for all calls.
        static const std::regex rect(R"( rect (-?[\d.]+) (-?[\d.]+) (-?[\d.]+) (-?[\d.]+))");
        for (auto it = std::sregex_iterator(read.output.begin(), read.output.end(), rect);
             it != std::sregex_iterator(); ++it) {
            // The four groups are read in order as left, top, right, bottom, so a rectangle
            // appears in the output with its top edge second.
            const double left = std::stod((*it)[1]), top = std::stod((*it)[2]);
            const double right = std::stod((*it)[3]), bottom = std::stod((*it)[4]);
            // Over the text drawn on the page, its top edge second.
            EXPECT_TRUE(left >= 0 && right > left && top > bottom && bottom >= 0) << read.output;
        }
        // Dropping every rect suffix leaves text that can be compared exactly. For example, "p1
        // ... URI x rect 1 2 3 4" becomes "p1 ... URI x".
        return std::regex_replace(read.output, rect, "");
    }
    std::string folder;
};

// PageNo 1 with PageRange "1,3" should put the link on pages 1 and 3 only. The &amp; in the XML
// must come out as a plain & in the URI, and the escaped bytes must survive unchanged.
TEST_F(CliLinks, WebLinkOnTheSelectedPagesOnly) {
    const test::ToolResult run = Build(
        "<WaterMarks><TextWM Name=\"site\"><Text>Visit us</Text>"
        "<PageNo>1</PageNo><PageRange>1,3</PageRange><LinkAdd>1</LinkAdd>"
        "<LinkWeb>https://example.org/a?b=1&amp;c=\xC3\xA9</LinkWeb>"
        "<LinkBorder>1</LinkBorder></TextWM></WaterMarks>");
    // ASSERT stops the test here, so the link comparison never runs on a failed build.
    ASSERT_EQ(run.status, 0) << run.output;
    test::ExpectQpdfClean(folder + "/out.pdf");
    EXPECT_EQ(Links(),
              "p1 border 0 0 1 URI https://example.org/a?b=1&c=\xC3\xA9\n"
              "p3 border 0 0 1 URI https://example.org/a?b=1&c=\xC3\xA9\n");
}

// "next" has no page selection, so it lands on every page as a link to the following page. "other"
// is limited to page 2 and links to other.pdf. LinkFilePage 2 comes back as index 1, and
// LinkOpenNew 0 comes back as new False.
TEST_F(CliLinks, PageAndFileLinks) {
    const test::ToolResult run = Build(
        "<WaterMarks><TextWM Name=\"next\"><Text>Next</Text><LinkAdd>1</LinkAdd>"
        "<LinkIsWeb>0</LinkIsWeb><LinkIsPage>1</LinkIsPage><linkPageMethod>1</linkPageMethod>"
        "</TextWM>"
        "<TextWM Name=\"other\"><Text>Other</Text><Position>0</Position><PageNo>1</PageNo>"
        "<PageRange>2</PageRange><LinkAdd>1</LinkAdd><LinkIsWeb>0</LinkIsWeb>"
        "<LinkIsFile>1</LinkIsFile><LinkFile>other.pdf</LinkFile><LinkFilePage>2</LinkFilePage>"
        "<LinkOpenNew>0</LinkOpenNew></TextWM></WaterMarks>");
    ASSERT_EQ(run.status, 0) << run.output;
    test::ExpectQpdfClean(folder + "/out.pdf");
    // Links are listed page by page, so page 2 shows both entries: first its next-page link, then
    // the file link.
    EXPECT_EQ(Links(),
              "p1 border 0 0 0 GoTo page 2 /XYZ top 792\n"
              "p2 border 0 0 0 GoTo page 3 /XYZ top 792\n"
              "p2 border 0 0 0 GoToR other.pdf new False index 1 /XYZ top 792\n"
              // The last page has no next page: its link stays on it.
              "p3 border 0 0 0 GoTo page 3 /XYZ top 792\n");
}

// The two images are named with the escaped title bytes. bmAdd=true adds one outline entry per
// image, titled with its file name without the .png extension.
TEST_F(CliLinks, BookmarksKeepTitlesOutsideWindows1252) {
    const std::string names[] = {"Caf\xC3\xA9 \xE2\x82\xAC", "\xD0\xA1\xD1\x82\xD1\x80\xD0\xB0"};
    std::string inputs;
    for (const std::string& name : names) {
        // Each title gets its own copy of the red PNG, so the two inputs differ only in name.
        ASSERT_EQ(
            test::RunTool("cp '" + folder + "/a.png' '" + folder + "/" + name + ".png'").status, 0);
        inputs += " '" + folder + "/" + name + ".png'";
    }
    const test::ToolResult run = test::RunTool(
        std::string(PICADEX_CLI) + " --defaults --set pImagesize=false --set bmAdd=true" + inputs +
        " -o '" + folder + "/out.pdf'");
    ASSERT_EQ(run.status, 0) << run.output;
    test::ExpectQpdfClean(folder + "/out.pdf");
    // Outline entries follow input order, one page each, and end with the total count of 2.
    EXPECT_EQ(Links(), "outline 0 " + names[0] + " -> page 1 /XYZ top 792\n" + "outline 0 " +
                           names[1] + " -> page 2 /XYZ top 792\noutlines count 2\n");
}

}  // namespace
