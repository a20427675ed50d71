// picadex-cli's exports: images copied under a name pattern, and a multi-page TIFF.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_tools.h"

namespace {

namespace test = pdf::test;

// Runs the built tool with --defaults placed before the given shell-quoted arguments.
test::ToolResult Cli(const std::string& arguments) {
    return test::RunTool(std::string(PICADEX_CLI) + " --defaults " + arguments);
}

class CliExport : public testing::Test {
  protected:
    // Every test starts from a 20 x 10 red JPEG and a 10 x 20 blue PNG in its own folder.
    void SetUp() override {
        folder = test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(test::HaveTool("convert"));
        ASSERT_EQ(test::RunTool("convert -size 20x10 xc:red '" + folder + "/a.jpg'").status, 0);
        ASSERT_EQ(test::RunTool("convert -size 10x20 xc:blue '" + folder + "/b.png'").status, 0);
    }
    std::string q(const std::string& name) const { return "'" + folder + "/" + name + "'"; }

    std::string folder;
};

// The copies are numbered in input order with three digits before the original name. Comparing the
// bytes shows that the files are copied, not re-encoded. With the pattern page-{#}-{basename}, {#}
// gives an unpadded 1, and the extension .png is kept.
TEST_F(CliExport, ImagesCopiedByteForByteUnderThePattern) {
    const test::ToolResult run =
        Cli(q("a.jpg") + " " + q("b.png") + " --export-images " + q("Out/MiXed"));
    ASSERT_EQ(run.status, 0) << run.output;
    // The folder as given, case and all.
    for (const auto& [made, source] :
         {std::pair{"Out/MiXed/001_a.jpg", "a.jpg"}, std::pair{"Out/MiXed/002_b.png", "b.png"}}) {
        EXPECT_EQ(test::ReadFile(folder + "/" + made), test::ReadFile(folder + "/" + source))
            << made;
    }
    const test::ToolResult named =
        Cli(q("b.png") + " --export-images " + q("out") + " --pattern 'page-{#}-{basename}'");
    ASSERT_EQ(named.status, 0) << named.output;
    EXPECT_TRUE(std::filesystem::exists(folder + "/out/page-1-b.png"));
}

// Option conflicts end with status 2. Inputs that cannot be read, or an output folder that cannot
// be made (here the folder path names an existing file), end with status 3.
TEST_F(CliExport, ExitCodesAndRefusals) {
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    };
    for (const Case& c : {
             Case{q("a.jpg") + " --export-images " + q("o1") + " --pattern 'x?{#}'", 2,
                  "not allowed"},
             Case{q("a.jpg") + " --export-images " + q("o2") + " --export-tiff " + q("t.tiff"), 2,
                  "exclude each other"},
             Case{q("a.jpg") + " --export-tiff " + q("t.tiff") + " -o " + q("x.pdf"), 2,
                  "writes no PDF"},
             Case{q("a.jpg") + " --pattern '{#}'", 2, "--pattern goes with --export-images"},
             // Every input is looked at before anything is written.
             Case{q("a.jpg") + " " + q("missing.jpg") + " --export-images " + q("o3"), 3,
                  "missing.jpg: No such file or directory"},
             Case{q("a.jpg") + " --export-images " + q("a.jpg"), 3, "cannot be created"},
         }) {
        const test::ToolResult run = Cli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << run.output;
    }
    // A refused pattern leaves no folder behind.
    EXPECT_FALSE(std::filesystem::exists(folder + "/o1"));
}

// TIFF directories are counted from 0, so a directory 1 and no directory 2 means exactly two
// pages, one for each input.
TEST_F(CliExport, MultiPageTiffAndNoPartialFile) {
    const test::ToolResult run =
        Cli("-q " + q("a.jpg") + " " + q("b.png") + " --export-tiff " + q("all.tiff"));
    ASSERT_EQ(run.status, 0) << run.output;
    const test::ToolResult info = test::RunTool("tiffinfo " + q("all.tiff"));
    EXPECT_NE(info.output.find("TIFF directory 1"), std::string::npos) << info.output;
    EXPECT_EQ(info.output.find("TIFF directory 2"), std::string::npos) << info.output;

    // The cut JPEG makes the export end with status 3. Neither broken.tiff nor any file with
    // ".broken.tiff" in its name may remain in the folder.
    test::WriteFile(folder + "/cut.jpg", "\xFF\xD8\xFF\xE0 cut short");
    const test::ToolResult broken =
        Cli(q("a.jpg") + " " + q("cut.jpg") + " --export-tiff " + q("broken.tiff"));
    EXPECT_EQ(broken.status, 3) << broken.output;
    EXPECT_NE(broken.output.find("cut.jpg"), std::string::npos) << broken.output;
    EXPECT_FALSE(std::filesystem::exists(folder + "/broken.tiff"));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".broken.tiff"), std::string::npos);
    }
}

}  // namespace
