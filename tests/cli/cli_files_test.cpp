// picadex-cli and the files it is given: which files a folder gives, the order of the inputs,
// special files, folder names taken as they are, and multi-page TIFF files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "support/tiff_chain.h"
#include "test_tools.h"

namespace {

namespace test = pdf::test;
namespace fs = std::filesystem;

// A hung run fails the test instead of hanging it.
test::ToolResult Cli(const std::string& arguments) {
    // timeout kills the tool after 120 seconds and exits with 124, so the status check fails
    // instead of the test waiting forever.
    return test::RunTool("timeout 120 " + std::string(PICADEX_CLI) + " --defaults " + arguments);
}

class CliFiles : public testing::Test {
  protected:
    void SetUp() override {
        folder = test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // The arguments are passed to convert as they stand, so one call can make several frames.
    // Missing parent folders are created first.
    void Image(const std::string& relative, const std::string& arguments) {
        ASSERT_TRUE(test::HaveTool("convert"));
        fs::create_directories(fs::path(folder + "/" + relative).parent_path());
        const test::ToolResult made =
            test::RunTool("convert " + arguments + " '" + folder + "/" + relative + "'");
        ASSERT_EQ(made.status, 0) << made.output;
    }
    std::string Q(const std::string& relative) const { return "'" + folder + "/" + relative + "'"; }
    // Returns -1 when pdfinfo prints no "Pages:" line, for example when the PDF is missing. stoi
    // skips the spaces after the colon.
    int Pages(const std::string& relative) const {
        const std::string info = test::RunTool("pdfinfo " + Q(relative)).output;
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }
    // How many images each page holds, from pdfimages -list.
    std::map<int, int> ImagesPerPage(const std::string& relative) const {
        // Header lines and the dashed rule fail the sscanf of a number, so only image rows count.
        // Pages with no image are absent from the map.
        const test::ToolResult list = test::RunTool("pdfimages -list " + Q(relative));
        std::map<int, int> pages;
        std::istringstream lines(list.output);
        std::string line;
        while (std::getline(lines, line)) {
            int page = 0;
            if (std::sscanf(line.c_str(), " %d", &page) == 1 && page > 0) ++pages[page];
        }
        return pages;
    }
    std::string folder;
};

// A folder given as an input and the same folder given to --batch must both take all four images,
// WebP, .jpeg and .jpg alike. --batch writes mixed.pdf beside the folder.
TEST_F(CliFiles, AFolderGivesTheSameImagesToEveryCommand) {
    Image("mixed/a.webp", "-size 20x20 xc:red");
    Image("mixed/b.jpeg", "-size 20x20 xc:green");
    Image("mixed/c.jpg", "-size 20x20 xc:blue");
    Image("mixed/d.webp", "-size 20x20 xc:yellow");
    const test::ToolResult folderRun = Cli("-q -o " + Q("folder.pdf") + " " + Q("mixed"));
    ASSERT_EQ(folderRun.status, 0) << folderRun.output;
    const test::ToolResult batchRun = Cli("-q --batch " + Q("mixed"));
    ASSERT_EQ(batchRun.status, 0) << batchRun.output;
    EXPECT_EQ(Pages("folder.pdf"), 4);
    EXPECT_EQ(Pages("mixed.pdf"), 4);
}

// --skip-bad lets the run finish with status 1. LayoutPageNum=2 puts two cells on a page, so the
// missing file's empty cell pushes b onto page 2.
TEST_F(CliFiles, AMissingFileKeepsItsPlace) {
    Image("a.png", "-size 20x20 xc:red");
    Image("b.png", "-size 20x20 xc:blue");
    const test::ToolResult run =
        Cli("--skip-bad --set pImagesize=false --set LayoutPageNum=2 -o " + Q("out.pdf") + " " +
            Q("a.png") + " " + Q("missing.png") + " " + Q("b.png"));
    ASSERT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("missing.png"), std::string::npos) << run.output;
    // Two cells a page: a and the empty cell of the missing file, then b.
    EXPECT_EQ(ImagesPerPage("out.pdf"), (std::map<int, int>{{1, 1}, {2, 1}}));
}

// Opening a FIFO for reading would block until a writer appears. Folder scans leave the pipe out,
// so each PDF has one page.
TEST_F(CliFiles, SpecialFilesNeverBlockARun) {
    Image("f/a.jpg", "-size 20x20 xc:red");
    ASSERT_EQ(mkfifo((folder + "/f/pipe.jpg").c_str(), 0600), 0);
    const test::ToolResult folderRun = Cli("-q -o " + Q("folder.pdf") + " " + Q("f"));
    EXPECT_EQ(folderRun.status, 0) << folderRun.output;
    EXPECT_EQ(Pages("folder.pdf"), 1);
    const test::ToolResult batchRun = Cli("-q --batch " + Q("f"));
    EXPECT_EQ(batchRun.status, 0) << batchRun.output;
    EXPECT_EQ(Pages("f.pdf"), 1);
    // Named on the command line, it is a failed image with its reason.
    const test::ToolResult named =
        Cli("--skip-bad -o " + Q("named.pdf") + " " + Q("f/pipe.jpg") + " " + Q("f/a.jpg"));
    EXPECT_EQ(named.status, 1) << named.output;
    EXPECT_NE(named.output.find("not a regular file"), std::string::npos) << named.output;
    // The pipe's cell stays empty, so page 1 holds no image and a.jpg lands on page 2.
    EXPECT_EQ(ImagesPerPage("named.pdf"), (std::map<int, int>{{2, 1}}));
}

// The folder name keeps its trailing space, so the PDF is "trip .pdf" and "trip/" is neither read
// nor written. In sub mode, the PDF inside "sub2 " is also named with the space.
TEST_F(CliFiles, FolderNamesAreTakenAsTheyAre) {
    Image("trip/a.jpg", "-size 20x20 xc:red");
    Image("trip /a.jpg", "-size 20x20 xc:red");
    Image("trip /b.jpg", "-size 20x20 xc:blue");
    const test::ToolResult run = Cli("-q --batch " + Q("trip "));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Pages("trip .pdf"), 2);
    EXPECT_FALSE(fs::exists(folder + "/trip.pdf"));

    Image("root/sub1/a.jpg", "-size 20x20 xc:red");
    Image("root/sub2 /b.jpg", "-size 20x20 xc:blue");
    const test::ToolResult recursive = Cli("-q --batch --recursive --mode sub " + Q("root"));
    ASSERT_EQ(recursive.status, 0) << recursive.output;
    EXPECT_EQ(Pages("root/sub1/sub1.pdf"), 1);
    EXPECT_EQ(Pages("root/sub2 /sub2 .pdf"), 1);
}

// Page sizes in points, in page order, from pdfinfo.
std::vector<std::string> PageSizes(const std::string& pdf) {
    // With -f and -l, pdfinfo prints one "Page N size: W x H pts" line for each page. The text
    // between " size: " and " pts" is kept, with leading spaces trimmed.
    const std::string info = test::RunTool("pdfinfo -f 1 -l 99 '" + pdf + "'").output;
    std::vector<std::string> sizes;
    std::istringstream lines(info);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find(" size: ");
        if (line.rfind("Page", 0) == 0 && at != std::string::npos) {
            sizes.push_back(line.substr(at + 7, line.find(" pts") - at - 7));
            sizes.back().erase(0, sizes.back().find_first_not_of(' '));
        }
    }
    return sizes;
}

// The inputs give five pages: a.png, then the three TIFF frames, then a.png again. At 96 dpi a
// pixel is 0.75 points, so 8 x 4 pixels give 6 x 3 and 30 x 7 give 22.5 x 5.25.
TEST_F(CliFiles, EveryPageOfAMultiPageTiffIsAPage) {
    Image("scan.tif", "-size 10x5 xc:red -size 20x6 xc:green -size 30x7 xc:blue");
    Image("a.png", "-size 8x4 xc:white");
    const test::ToolResult run = Cli("-q --set pImagesize=true -o " + Q("out.pdf") + " " +
                                     Q("a.png") + " " + Q("scan.tif") + " " + Q("a.png"));
    ASSERT_EQ(run.status, 0) << run.output;
    // pImagesize: each page has its image's size, at 96 dpi for files that state none.
    EXPECT_EQ(
        PageSizes(folder + "/out.pdf"),
        (std::vector<std::string>{"6 x 3", "7.5 x 3.75", "15 x 4.5", "22.5 x 5.25", "6 x 3"}));
}

TEST_F(CliFiles, ATiffOverThePageLimitIsRefusedWithTheLimitNamed) {
    // 10001 one-pixel pages: counting them decodes none.
    const std::vector<uint8_t> chain = picadex::test::TiffDirectoryChain(10001);
    const std::string bytes(chain.begin(), chain.end());
    test::WriteFile(folder + "/huge.tif", bytes);
    Image("a.png", "-size 8x4 xc:white");
    // Without --skip-bad, the 10001-page file stops the run with status 3 and no PDF. With
    // --skip-bad, it is dropped, the run ends with status 1, and only a.png's page is written.
    const test::ToolResult refused =
        Cli("-o " + Q("out.pdf") + " " + Q("huge.tif") + " " + Q("a.png"));
    EXPECT_EQ(refused.status, 3) << refused.output;
    EXPECT_NE(refused.output.find("more than 10000 pages"), std::string::npos) << refused.output;
    EXPECT_FALSE(fs::exists(folder + "/out.pdf"));
    const test::ToolResult skipped =
        Cli("--skip-bad -o " + Q("out.pdf") + " " + Q("huge.tif") + " " + Q("a.png"));
    EXPECT_EQ(skipped.status, 1) << skipped.output;
    EXPECT_EQ(Pages("out.pdf"), 1);
}

}  // namespace
