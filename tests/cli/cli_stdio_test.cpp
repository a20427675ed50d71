// The command line as shell users use it: "-" in and out, checks before converting, natural
// order in every locale, and -v.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli_natural_order.h"
#include "test_tools.h"

namespace {

namespace test = pdf::test;

// Asks qpdf for the page count; a failed run gives -1 rather than handing qpdf's error text to
// std::stoi, which would throw.
int Pages(const std::string& pdf) {
    const test::ToolResult run = test::RunTool("qpdf --show-npages '" + pdf + "'");
    return run.status == 0 ? std::stoi(run.output) : -1;
}

// Every run gets --defaults ahead of the test's own arguments; the arguments are shell words, so
// the caller must quote paths.
test::ToolResult Cli(const std::string& arguments) {
    return test::RunTool(std::string(PICADEX_CLI) + " --defaults " + arguments);
}

class CliShell : public testing::Test {
  protected:
    // The temporary folder is asked for by the running test's name, so each test in this fixture
    // works in a folder of its own name.
    void SetUp() override {
        folder = test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // Draws an image with ImageMagick's convert, by default a 16 x 16 red square; a failed ASSERT
    // here ends only this helper, and gtest still fails the test.
    void Image(const std::string& name, const std::string& arguments = "-size 16x16 xc:red") {
        ASSERT_TRUE(test::HaveTool("convert"));
        ASSERT_EQ(test::RunTool("convert " + arguments + " '" + folder + "/" + name + "'").status,
                  0);
    }
    // Single-quotes the path for the shell, so the folder name must not itself hold a single
    // quote.
    std::string Path(const std::string& name) const { return "'" + folder + "/" + name + "'"; }
    std::string folder;
};

TEST_F(CliShell, StandardOutputCarriesOnlyThePdf) {
    Image("a.jpg");
    Image("b.png");
    // Both spellings of standard output must behave the same: the PDF goes through the shell
    // redirect into out.pdf, and no file named "-" appears.
    for (const std::string output : {"-", "/dev/stdout"}) {
        // Progress and messages go to standard error, which is kept apart here.
        const test::ToolResult run =
            test::RunTool(std::string(PICADEX_CLI) + " --defaults --lossless -v " + Path("a.jpg") +
                          " " + Path("b.png") + " -o " + output + " 2>" + Path("errors.txt") +
                          " >" + Path("out.pdf") + "; echo $?");
        // Standard output is redirected to the file, so the captured output holds only the exit
        // status that echo $? prints.
        EXPECT_EQ(run.output, "0\n") << output;
        EXPECT_EQ(test::RunTool("qpdf --check " + Path("out.pdf")).status, 0) << output;
        EXPECT_EQ(test::ReadFile(folder + "/out.pdf").substr(0, 5), "%PDF-") << output;
        EXPECT_EQ(Pages(folder + "/out.pdf"), 2) << output;
        const std::string errors = test::ReadFile(folder + "/errors.txt");
        // The -v progress line for a.jpg must reach standard error, not the PDF stream.
        EXPECT_NE(errors.find("a.jpg: 16 x 16 pixels, JPEG file as it is"), std::string::npos)
            << errors;
        EXPECT_FALSE(std::filesystem::exists(folder + "/-"));
    }
}

TEST_F(CliShell, StandardInputIsOneImage) {
    Image("a.png", "-size 24x12 xc:blue");
    const test::ToolResult run = test::RunTool("cat " + Path("a.png") + " | " + PICADEX_CLI +
                                               " --defaults --lossless - -o " + Path("in.pdf"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Pages(folder + "/in.pdf"), 1);
    // Standard input from /dev/null is empty, and reading "-" then fails with status 3, naming the
    // input as -.
    const test::ToolResult empty = test::RunTool(std::string(PICADEX_CLI) + " --defaults - -o " +
                                                 Path("e.pdf") + " </dev/null");
    EXPECT_EQ(empty.status, 3) << empty.output;
    EXPECT_NE(empty.output.find("picadex-cli: -: standard input is empty"), std::string::npos)
        << empty.output;
}

TEST_F(CliShell, InputsAndTheOutputFolderAreCheckedFirst) {
    Image("a.png");
    std::filesystem::create_directories(folder + "/sub");
    test::WriteFile(folder + "/file", "x");
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    };
    for (const Case& c : {
             Case{Path("a.png") + " " + Path("gone.png") + " -o " + Path("x.pdf"), 3,
                  "picadex-cli: " + folder + "/gone.png: No such file or directory"},
             Case{Path("a.png") + " -o " + Path("nowhere/x.pdf"), 3,
                  "picadex-cli: " + folder + "/nowhere: No such file or directory"},
             Case{Path("a.png") + " -o " + Path("file/x.pdf"), 3,
                  "picadex-cli: " + folder + "/file: Not a directory"},
             Case{Path("a.png") + " -o", 2, "Missing value after '-o'"},
             Case{"--skip-bad " + Path("a.png") + " " + Path("gone.png") + " -o " + Path("x.pdf"),
                  1, "gone.png: "},
         }) {
        const test::ToolResult run = Cli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << run.output;
        // Only statuses 2 and 3 promise no x.pdf; the --skip-bad case, status 1, may write one,
        // and since x.pdf is never removed between cases, that case has to come last.
        if (c.status >= 2) {
            EXPECT_FALSE(std::filesystem::exists(folder + "/x.pdf")) << c.arguments;
        }
    }
}

TEST_F(CliShell, FoldersAreInNaturalOrderInEveryLocale) {
    for (const char* name : {"img10.png", "img2.png", "IMG3.png", "img1.png"})
        Image(name, "-size 8x8 xc:green");
    // The same order is expected under C and under both UTF-8 locales, with IMG3 between img2 and
    // img10 whatever its case.
    for (const char* locale : {"C", "de_DE.UTF-8", "en_US.UTF-8"}) {
        const test::ToolResult run =
            test::RunTool(std::string("LC_ALL=") + locale + " " + PICADEX_CLI + " --defaults -v '" +
                          folder + "' -o " + Path("n.pdf"));
        ASSERT_EQ(run.status, 0) << run.output;
        const auto at = [&](const char* name) { return run.output.find(name); };
        EXPECT_LT(at("img1.png"), at("img2.png")) << locale << "\n" << run.output;
        EXPECT_LT(at("img2.png"), at("IMG3.png")) << locale;
        EXPECT_LT(at("IMG3.png"), at("img10.png")) << locale;
    }
}

TEST(CliNaturalOrder, DigitsCompareByValue) {
    using picadex::cli::NaturalLess;
    struct Case {
        const char* smaller;
        const char* larger;
    };
    // Each pair is checked both ways, so the order is strict: x007 before x8 because 7 < 8 by
    // value, img01 before its equal-valued img1, page before page1 as a prefix, and a run of
    // twenty nines, more than 64 bits hold, beside a letter.
    for (const Case& c : {Case{"img2", "img10"}, Case{"a", "B"}, Case{"Scan 9.png", "scan 10.png"},
                          Case{"x007", "x8"}, Case{"img01", "img1"}, Case{"page", "page1"},
                          Case{"2024-1-9", "2024-1-10"}, Case{"a99999999999999999999", "b"}}) {
        EXPECT_TRUE(NaturalLess(c.smaller, c.larger)) << c.smaller << " < " << c.larger;
        EXPECT_FALSE(NaturalLess(c.larger, c.smaller)) << c.larger << " < " << c.smaller;
    }
    EXPECT_FALSE(NaturalLess("same", "same"));
}

}  // namespace
