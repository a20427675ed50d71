// picadex-cli --batch: the files each mode writes, recursion, per-folder results and exit codes.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_tools.h"

namespace {

namespace test = pdf::test;
namespace fs = std::filesystem;

// Every run goes through the binary named by PICADEX_CLI with --defaults placed before the test's
// own options. The arguments form a shell string, so each path in them is passed through Q to stay
// one word even when it holds spaces.
test::ToolResult Cli(const std::string& arguments) {
    return test::RunTool(std::string(PICADEX_CLI) + " --defaults " + arguments);
}

class CliBatch : public testing::Test {
  protected:
    // Each test gets its own temporary folder named after the test, so the PDFs one test writes
    // never show up in another test's Pdfs() list.
    void SetUp() override {
        folder = test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // Makes a 12 x 8 picture of one colour with ImageMagick, creating any missing parent folders
    // first. convert picks the file type from the extension, so "b.png" becomes a real PNG and
    // "a.jpg" a real JPEG.
    void Image(const std::string& relative, const std::string& colour = "red") {
        ASSERT_TRUE(test::HaveTool("convert"));
        fs::create_directories(fs::path(folder + "/" + relative).parent_path());
        ASSERT_EQ(
            test::RunTool("convert -size 12x8 xc:" + colour + " '" + folder + "/" + relative + "'")
                .status,
            0);
    }
    // Every PDF below the test folder, relative to it, sorted.
    std::vector<std::string> Pdfs() {
        std::vector<std::string> found;
        // The walk is recursive, so PDFs written inside subfolders by --mode sub or --outdir are
        // found too. Sorting makes the comparison with each case's expected list independent of
        // directory order.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.path().extension() == ".pdf")
                found.push_back(fs::relative(entry.path(), folder).string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    // The single quotes keep a path with spaces as one shell word; the names used in these tests
    // hold no quote of their own.
    std::string Q(const std::string& relative) { return "'" + folder + "/" + relative + "'"; }
    std::string folder;
};

// The folder .cache holds e.jpg, so a stray PDF for it would show up in the recursive case. The
// default mode writes the PDF beside the folder with the folder's name, so photos/2019 gives
// photos/2019.pdf. --mode sub writes it inside the folder, and --outdir writes into the given
// folder, with or without --mode custom.
TEST_F(CliBatch, EachModeWritesTheDesktopBatchFiles) {
    Image("photos/2019/a.jpg");
    Image("photos/2019/b.png", "blue");
    Image("photos/2020/c.jpg");
    Image("photos/2020/raw/d.jpg");
    Image("photos/.cache/e.jpg");
    struct Case {
        std::string arguments;
        std::vector<std::string> pdfs;
    };
    for (const Case& c : std::vector<Case>{
             {Q("photos/2019") + " " + Q("photos/2020"), {"photos/2019.pdf", "photos/2020.pdf"}},
             {"--mode sub " + Q("photos/2019") + " " + Q("photos/2020"),
              {"photos/2019/2019.pdf", "photos/2020/2020.pdf"}},
             {"--mode custom --outdir " + Q("out/pdfs") + " " + Q("photos/2019"),
              {"out/pdfs/2019.pdf"}},
             {"--outdir " + Q("out") + " " + Q("photos/2020"), {"out/2020.pdf"}},
             // The top folder holds no images itself; the dot folder is skipped.
             {"--recursive --mode sub " + Q("photos"),
              {"photos/2019/2019.pdf", "photos/2020/2020.pdf", "photos/2020/raw/raw.pdf"}},
         }) {
        // Removes the previous case's PDFs so that the list compared afterwards holds only what
        // this run wrote.
        for (const std::string& pdf : Pdfs()) fs::remove(folder + "/" + pdf);
        const test::ToolResult run = Cli("--batch " + c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments << "\n" << run.output;
        EXPECT_EQ(Pdfs(), c.pdfs) << c.arguments << "\n" << run.output;
        for (const std::string& pdf : Pdfs()) {
            test::ExpectQpdfClean(folder + "/" + pdf);
            // The tool reports every file it writes as "-> path", with the path built from the
            // folder as it was given.
            EXPECT_NE(run.output.find("-> " + folder + "/" + pdf), std::string::npos) << run.output;
        }
    }
    // photos/2019 holds a.jpg and b.png, so its PDF, left by the last case, must have one page per
    // image: 2.
    const test::ToolResult info = test::RunTool("pdfinfo '" + folder + "/photos/2019/2019.pdf'");
    EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
}

// The broken file starts with a JPEG marker but holds text after it. p itself holds no images, so
// no p.pdf is expected, and folder a's PDF lands beside it as p/a.pdf. Exit status 1 means some
// folders failed while the rest were written.
TEST_F(CliBatch, AFailedFolderGivesStatusOneAndTheOthersAreWritten) {
    Image("p/a/1.jpg");
    fs::create_directories(folder + "/p/b");
    test::WriteFile(folder + "/p/b/broken.jpg", "\xFF\xD8\xFF\xE0 not a jpeg");
    const test::ToolResult run = Cli("--batch --recursive " + Q("p"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("failed " + folder + "/p/b"), std::string::npos) << run.output;
    EXPECT_EQ(Pdfs(), std::vector<std::string>{"p/a.pdf"});
}

// A layout the build refuses fails each folder with the reason, not in silence.
TEST_F(CliBatch, ARefusedLayoutNamesItsReason) {
    Image("p/1.jpg");
    // The A5 page with top and bottom margins of 4.3 is refused by the build, and the run ends
    // with status 1 and no PDF at all.
    const test::ToolResult run =
        Cli("--batch --set pImagesize=false --set PageSize=A5 --set pageTop=4.3 --set "
            "pageBottom=4.3 " +
            Q("p"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("failed " + folder + "/p: The page margins leave no room"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(Pdfs().empty());
}

// Usage errors end with status 2. Problems found by checking the folders before any conversion end
// with status 3. In the first case, both folders are named trip, so in custom mode they would
// collide on out/trip.pdf. Folder a holds only a subfolder, so without --recursive it gives no
// images.
TEST_F(CliBatch, ChecksBeforeConvertingAndUsageErrors) {
    Image("a/trip/1.jpg");
    Image("b/trip/1.jpg");
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {"--batch --mode custom --outdir " + Q("out") + " " + Q("a/trip") + " " + Q("b/trip"),
              3, "would all be written to " + folder + "/out/trip.pdf"},
             {"--batch --mode custom " + Q("a/trip"), 2, "--mode custom needs --outdir"},
             {"--batch --mode beside " + Q("a/trip"), 2, "expected same, sub or custom"},
             {"--batch --mode sub --outdir x " + Q("a/trip"), 2, "--outdir goes with --mode"},
             {"--batch -o x.pdf " + Q("a/trip"), 2, "--batch goes without -o"},
             {"--batch", 2, "--batch needs at least one folder"},
             {"--recursive -o x.pdf " + Q("a/trip/1.jpg"), 2, "go with --batch"},
             {"--batch " + Q("missing"), 2, "no such folder"},
             {"--batch " + Q("a"), 3, "the folders hold no images"},
         }) {
        const test::ToolResult run = Cli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << run.output;
        // None of the refused runs may leave a PDF behind, which shows that every check happens
        // before anything is written.
        EXPECT_TRUE(Pdfs().empty()) << c.arguments;
    }
}

}  // namespace
