// picadex-cli with SANE's virtual test device: listing, scanning into a PDF, and the errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_tools.h"

namespace {

namespace test = pdf::test;

// Fixture for the scanning tests. Each test writes a SANE configuration in its own folder, and Cli
// points SANE_CONFIG_DIR at that folder for each run.
class CliScan : public testing::Test {
  protected:
    void SetUp() override {
        folder = test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        // By default only the test backend is configured, with two devices, so both test:0 and
        // test:1 exist.
        Configure("test", "number_of_devices 2");
    }
    // A private SANE configuration with only the test backend.
    void Configure(const std::string& backends, const std::string& testOptions) {
        // create_directories also succeeds when the folder already exists, so Configure can be
        // called again in the middle of a test to overwrite both files.
        std::filesystem::create_directories(folder + "/sane");
        // Passing an empty backend list writes a dll.conf that names no backend, which leaves no
        // devices.
        test::WriteFile(folder + "/sane/dll.conf", backends + "\n");
        test::WriteFile(folder + "/sane/test.conf", testOptions + "\n");
    }
    // The test backend leaves a buffer of its reader thread behind; the leak checker is SANE's
    // business there, not ours (the scanning library's own tests check ours).
    test::ToolResult Cli(const std::string& arguments) {
        // Leak detection is turned off, and abort_on_error=1 makes any other sanitizer report
        // abort the run.
        return test::RunTool("SANE_CONFIG_DIR='" + folder +
                             "/sane' ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " + PICADEX_CLI +
                             " --defaults " + arguments);
    }
    // Returns -1 when pdfinfo prints no "Pages:" line. Otherwise the text after those 6 characters
    // is parsed, with stoi skipping the leading spaces.
    int Pages(const std::string& pdf) {
        const test::ToolResult info = test::RunTool("pdfinfo '" + pdf + "'");
        const auto at = info.output.find("Pages:");
        return at == std::string::npos ? -1 : std::stoi(info.output.substr(at + 6));
    }
    std::string folder;
};

// Each configured device is listed with a tab after its name. With no backend, the tool exits with
// status 3 and a message.
TEST_F(CliScan, ListsTheDevicesOrSaysThereAreNone) {
    const test::ToolResult run = Cli("--list-devices");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("test:0\t"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("test:1\t"), std::string::npos) << run.output;
    Configure("", "");
    const test::ToolResult none = Cli("--list-devices");
    EXPECT_EQ(none.status, 3);
    EXPECT_NE(none.output.find("picadex-cli: no scanners found"), std::string::npos) << none.output;
}

TEST_F(CliScan, ScansTheFlatbedOrTheFeederIntoOnePdf) {
    struct Case {
        std::string arguments;
        int pages;
    };
    // The case without --scan-pages runs the feeder until it is empty, which gives all 10 pages.
    for (const Case& c : {Case{"--device test:0", 1}, Case{"--device test:0 --scan-pages 2", 2},
                          Case{"--device test:0 --source feeder --scan-pages 3", 3},
                          // The feeder runs until it is empty: the test device holds ten.
                          Case{"--source 'Automatic Document Feeder'", 10}}) {
        // Removing out.pdf first keeps a file left by the previous case from passing the checks.
        const std::string out = folder + "/out.pdf";
        std::filesystem::remove(out);
        const test::ToolResult run = Cli("--scan " + c.arguments + " -o '" + out + "'");
        ASSERT_EQ(run.status, 0) << c.arguments << "\n" << run.output;
        test::ExpectQpdfClean(out);
        EXPECT_EQ(Pages(out), c.pages) << c.arguments;
    }
}

// With only one test device, test:1 and test:5 do not exist. Both paths must exit with status 3,
// name the device together with SANE's reason, and write no file.
TEST_F(CliScan, AScannerThatIsGoneIsNamedWithSanesReason) {
    Configure("test", "number_of_devices 1");
    const std::string out = folder + "/out.pdf";
    struct Case {
        std::string arguments;
        std::string device;
    };
    // Named on the command line, or the stored device.
    for (const Case& c :
         {Case{"--device test:1", "test:1"}, Case{"--set hScanner=test:5", "test:5"}}) {
        const test::ToolResult run = Cli("--scan " + c.arguments + " -o '" + out + "'");
        EXPECT_EQ(run.status, 3) << run.output;
        EXPECT_NE(run.output.find("picadex-cli: " + c.device +
                                  ": the scanner could not be opened: Invalid argument"),
                  std::string::npos)
            << run.output;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// Every case must exit with status 2. The message only has to appear somewhere in the output.
TEST_F(CliScan, UsageErrors) {
    struct Case {
        std::string arguments;
        std::string message;
    };
    for (const Case& c :
         {Case{"--scan a.png -o x.pdf", "--scan takes no input images"},
          Case{"--scan --scan-pages 0 -o x.pdf", "--scan-pages needs a number of pages from 1"},
          Case{"--device test:0 a.png -o x.pdf",
               "--device, --source and --scan-pages go with --scan"},
          Case{"--scan --batch -o x.pdf", "--scan builds a PDF"},
          Case{"--scan --device test:0 --source glass -o '" + folder + "/x.pdf'",
               "--source glass: test:0 offers Flatbed, Automatic Document Feeder"}}) {
        const test::ToolResult run = Cli(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << run.output;
    }
}

}  // namespace
