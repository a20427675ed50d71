// picadex-cli run as a program: files written, exit codes and messages.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_tools.h"

namespace {

namespace test = pdf::test;

// Every run of the program gets --defaults ahead of the test's arguments; a test that must run
// without it, such as the one reading a settings file, calls RunTool itself.
test::ToolResult Cli(const std::string& arguments) {
    return test::RunTool(std::string(PICADEX_CLI) + " --defaults " + arguments);
}

// The fixture shares its name with the helper above, so inside the tests the helper is reached as
// ::Cli.
class Cli : public testing::Test {
  protected:
    // The temporary folder is asked for by the running test's name.
    void SetUp() override {
        folder = test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // Runs ImageMagick's convert to draw a test image in the folder; a failed ASSERT ends only
    // this helper, and gtest still fails the test.
    void Image(const std::string& name, const std::string& arguments) {
        ASSERT_TRUE(test::HaveTool("convert"));
        ASSERT_EQ(test::RunTool("convert " + arguments + " '" + folder + "/" + name + "'").status,
                  0);
    }
    std::string folder;
};

TEST_F(Cli, ConvertsTheSampleFolder) {
    // A folder given as input is converted as a whole into one PDF.
    const test::ToolResult run = ::Cli("-o '" + folder + "/samples.pdf' '" + PICADEX_SAMPLES + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    // On success the only standard output is the written path followed by a newline.
    EXPECT_EQ(run.output, folder + "/samples.pdf\n");
    test::ExpectQpdfClean(folder + "/samples.pdf");
    const test::ToolResult info = test::RunTool("pdfinfo '" + folder + "/samples.pdf'");
    // The run of spaces follows the aligned layout of pdfinfo's output.
    EXPECT_NE(info.output.find("Pages:           5"), std::string::npos) << info.output;
}

TEST_F(Cli, ExitCodesAndMessages) {
    Image("a.png", "-size 20x20 xc:red");
    // The file is named .jpg but holds bytes that do not decode as a picture.
    test::WriteFile(folder + "/corrupt.jpg", "\xFF\xD8\xFF\xE0 not a jpeg");
    struct Case {
        std::string arguments;
        int status;
        std::string message;
        bool written;
    };
    const std::string a = "'" + folder + "/a.png'", out = "'" + folder + "/out.pdf'";
    // The statuses used here are 0 for success, 1 for written with images skipped, 2 for a bad
    // argument, and 3 for a failure.
    for (const Case& c :
         {Case{a + " " + "'" + folder + "/missing.png' -o " + out, 3, "missing.png", false},
          Case{a + " '" + folder + "/corrupt.jpg' -o " + out, 3, "corrupt.jpg", false},
          Case{a + " '" + folder + "/corrupt.jpg' --skip-bad -o " + out, 1, "corrupt.jpg", true},
          Case{a + " --set NoSuchSetting=1 -o " + out, 2, "--set NoSuchSetting: no such setting",
               false},
          Case{a + " --set LayoutPageNum=four -o " + out, 2, "\"four\" is not a valid value",
               false},
          Case{a + " -o '" + folder + "/no/such/folder/x.pdf'", 3,
               "picadex-cli: " + folder + "/no/such/folder: No such file or directory", false},
          Case{a + " -o " + out, 0, "", true}}) {
        // out.pdf is removed before each case, so the written check sees only this run's file.
        std::filesystem::remove(folder + "/out.pdf");
        const test::ToolResult run = ::Cli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        // In the last case the message is empty, and find("") returns 0, so only the status and
        // the file are checked.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << run.output;
        EXPECT_EQ(std::filesystem::exists(folder + "/out.pdf"), c.written) << c.arguments;
    }
}

// A save that fails says why in the system's words, and leaves no file.
TEST_F(Cli, SaveFailuresSayWhy) {
    // A plasma picture, unlike a flat colour, makes a PDF large enough to pass the one-block file
    // size limit used below.
    Image("a.png", "-size 64x64 plasma:");
    // A directory stands where the output file should go, so the save itself fails.
    std::filesystem::create_directory(folder + "/taken.pdf");
    const std::string a = " '" + folder + "/a.png'";
    struct Case {
        std::string prefix;  // shell words before the program
        std::string output;
        std::string message;
    };
    // Builds the message a failed save gives: the quoted path and then the system's reason.
    const auto saving = [](const std::string& output, const std::string& reason) {
        return "cannot save file \"" + output + "\": " + reason;
    };
    for (const Case& c : {
             // A folder that cannot take the file is found before anything is converted.
             Case{"", folder + "/no/such/folder/x.pdf",
                  "picadex-cli: " + folder + "/no/such/folder: No such file or directory"},
             Case{"", folder + "/a.png/x.pdf",
                  "picadex-cli: " + folder + "/a.png: Not a directory"},
             Case{"", folder + "/taken.pdf", saving(folder + "/taken.pdf", "Is a directory")},
             // A file size limit fails the write the way a full disk does.
             Case{"trap '' XFSZ; ulimit -f 1; ", folder + "/big.pdf",
                  saving(folder + "/big.pdf", "File too large")},
         }) {
        // LC_ALL=C keeps the system's reasons in English. In the size-limit case, trap '' XFSZ
        // ignores the signal that a too-large write raises, so the write fails with "File too
        // large" instead of ending the process; ulimit -f 1 sets the limit to one block.
        const test::ToolResult run =
            test::RunTool("export LC_ALL=C; " + c.prefix + PICADEX_CLI + " --defaults --lossless" +
                          a + " -o '" + c.output + "'");
        // Every case ends with status 3, whether it is caught before conversion or at save time.
        EXPECT_EQ(run.status, 3) << c.output << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // This uses is_regular_file rather than exists, because taken.pdf is a directory that
        // stays in place.
        EXPECT_FALSE(std::filesystem::is_regular_file(c.output)) << c.output;
    }
}

// Names that are not UTF-8 are read and written as the bytes they are; control characters in
// names reach the terminal escaped.
TEST_F(Cli, NamesAreBytesAndShownEscaped) {
    Image("a.png", "-size 16x16 xc:red");
    // Renaming after convert gives the file a non-UTF-8 name without passing that name through
    // convert.
    std::filesystem::rename(folder + "/a.png", folder + "/caf\xE9.png");
    // printf makes the bytes, so the command line itself stays plain text.
    const test::ToolResult run = ::Cli("--lossless \"$(printf '%s/caf\\351.png' '" + folder +
                                       "')\" -o \"$(printf '%s/out\\351.pdf' '" + folder + "')\"");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/out\xE9.pdf")) << run.output;
    // Standard output shows the byte as \xe9, while the file on disk keeps the raw byte.
    EXPECT_EQ(run.output, folder + "/out\\xe9.pdf\n");
    test::ExpectQpdfClean(folder + "/out\xE9.pdf");

    // printf's \033 is the escape byte; the file does not exist, so the error message must show
    // that byte as \x1b and hold no raw escape byte.
    const test::ToolResult missing =
        ::Cli("\"$(printf '%s/red\\033[31m.png' '" + folder + "')\" -o '" + folder + "/x.pdf'");
    EXPECT_EQ(missing.status, 3) << missing.output;
    EXPECT_NE(missing.output.find("red\\x1b[31m.png"), std::string::npos) << missing.output;
    EXPECT_EQ(missing.output.find('\x1b'), std::string::npos) << missing.output;
}

TEST_F(Cli, SplitAndSettings) {
    Image("a.jpg", "-size 20x20 xc:red");
    Image("b.jpg", "-size 20x20 xc:blue");
    // -q leaves standard output empty; the split pattern numbers the documents with three digits,
    // so a.jpg and b.jpg become 001_a.pdf and 002_b.pdf.
    const test::ToolResult run = ::Cli(
        "-q --set pImagesize=false --set PageSize=A5 --split '{#:000}_{basename}' --outdir '" +
        folder + "/split' '" + folder + "/a.jpg' '" + folder + "/b.jpg'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    ASSERT_TRUE(std::filesystem::exists(folder + "/split/001_a.pdf"));
    ASSERT_TRUE(std::filesystem::exists(folder + "/split/002_b.pdf"));
    const test::ToolResult info = test::RunTool("pdfinfo '" + folder + "/split/002_b.pdf'");
    // A5 in points: 148 mm and 210 mm times 72 / 25.4 give 419.527 and 595.276.
    EXPECT_NE(info.output.find("419.527 x 595.276 pts"), std::string::npos) << info.output;

    // With LayoutPageNum=2 from the file, the two images must come out as a single page.
    test::WriteFile(folder + "/settings.ini",
                    "[Setting]\nLayoutPageNum=2\npImagesize=0\nPageSize=A4\n");
    // This calls RunTool rather than the helper, so the run reads the settings file without
    // --defaults.
    const test::ToolResult fromFile =
        test::RunTool(std::string(PICADEX_CLI) + " --settings '" + folder + "/settings.ini' -o '" +
                      folder + "/two.pdf' '" + folder + "/a.jpg' '" + folder + "/b.jpg'");
    ASSERT_EQ(fromFile.status, 0) << fromFile.output;
    EXPECT_NE(test::RunTool("pdfinfo '" + folder + "/two.pdf'").output.find("Pages:           1"),
              std::string::npos);
}

TEST_F(Cli, LosslessEmbedsJpegFilesUnchanged) {
    Image("photo.jpg", "-size 64x48 plasma:fractal -quality 92");
    const test::ToolResult run =
        ::Cli("--lossless -o '" + folder + "/lossless.pdf' '" + folder + "/photo.jpg'");
    ASSERT_EQ(run.status, 0) << run.output;
    // pdfimages -all writes each image in its stored format, so the first one, x-000.jpg, must
    // equal the source file byte for byte.
    ASSERT_EQ(
        test::RunTool("pdfimages -all '" + folder + "/lossless.pdf' '" + folder + "/x'").status, 0);
    EXPECT_EQ(test::ReadFile(folder + "/x-000.jpg"), test::ReadFile(folder + "/photo.jpg"));
}

TEST_F(Cli, PhotosStandUprightUnlessTheSettingSaysNo) {
    // Stored 64 x 96 with orientation 6: upright it is 96 x 64.
    ASSERT_EQ(test::RunTool("/usr/bin/python3 '" + std::string(PICADEX_SAMPLES) +
                            "/../tests/fixtures/oriented_photos.py' '" + folder + "'")
                  .status,
              0);
    const std::string photo = "'" + folder + "/land-6.jpg'", out = "'" + folder + "/out.pdf'";
    struct Case {
        std::string options;
        std::string pageSize;
    };
    // By default the orientation tag turns the page to 96 x 64, with or without --lossless;
    // hExifRotate=0 keeps the stored 64 x 96.
    for (const Case& c : {Case{"--lossless", "96 x 64 pts"}, Case{"", "96 x 64 pts"},
                          Case{"--lossless --set hExifRotate=0", "64 x 96 pts"},
                          Case{"--set hExifRotate=0", "64 x 96 pts"}}) {
        const test::ToolResult run = ::Cli(c.options + " -o " + out + " " + photo);
        ASSERT_EQ(run.status, 0) << c.options << ": " << run.output;
        const test::ToolResult info = test::RunTool("pdfinfo " + out);
        EXPECT_NE(info.output.find("Page size:       " + c.pageSize), std::string::npos)
            << c.options << ": " << info.output;
    }
    // Turned by the drawing, the file itself is still embedded byte for byte.
    ASSERT_EQ(::Cli("--lossless -o " + out + " " + photo).status, 0);
    ASSERT_EQ(test::RunTool("pdfimages -all " + out + " '" + folder + "/x'").status, 0);
    EXPECT_EQ(test::ReadFile(folder + "/x-000.jpg"), test::ReadFile(folder + "/land-6.jpg"));
}

TEST_F(Cli, InsertsIntoAnExistingPdfAndReplacesItAtomically) {
    Image("a.png", "-size 20x20 xc:red");
    Image("b.png", "-size 20x20 xc:blue");
    const std::string a = "'" + folder + "/a.png'", b = "'" + folder + "/b.png'";
    // Three copies of a.png give a three-page base.
    ASSERT_EQ(::Cli("-o '" + folder + "/base.pdf' " + a + " " + a + " " + a).status, 0);
    // qpdf rewrites the base with object streams, so the insert must read a PDF packed that way.
    ASSERT_EQ(test::RunTool("qpdf --object-streams=generate '" + folder + "/base.pdf' '" + folder +
                            "/packed.pdf'")
                  .status,
              0);
    // b.png goes in after page 2, and the output path is the input PDF itself, so the file is
    // replaced in place; the result has 3 + 1 = 4 pages.
    const test::ToolResult run =
        ::Cli("--insert '" + folder + "/packed.pdf' --page 2 --after -o '" + folder +
              "/packed.pdf' " + b);
    ASSERT_EQ(run.status, 0) << run.output;
    test::ExpectQpdfClean(folder + "/packed.pdf");
    EXPECT_NE(
        test::RunTool("pdfinfo '" + folder + "/packed.pdf'").output.find("Pages:           4"),
        std::string::npos);
    // An --insert file that does not exist fails with status 3.
    const test::ToolResult missing =
        ::Cli("--insert '" + folder + "/nothing.pdf' -o '" + folder + "/x.pdf' " + b);
    EXPECT_EQ(missing.status, 3);
}

TEST_F(Cli, APdfThatCannotBeReadSaysWhy) {
    Image("a.png", "-size 20x20 xc:red");
    const std::string a = "'" + folder + "/a.png'";
    ASSERT_EQ(::Cli("-o '" + folder + "/base.pdf' " + a).status, 0);
    std::string file = test::ReadFile(folder + "/base.pdf");
    // The older section a "Prev" names lies beyond the end of the file.
    file.insert(file.rfind("trailer\n<<") + 10, "\n/Prev 99999999");
    test::WriteFile(folder + "/damaged.pdf", file);
    const test::ToolResult run =
        ::Cli("--insert '" + folder + "/damaged.pdf' -o '" + folder + "/x.pdf' " + a);
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.output.find("cannot be read as a PDF"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("at offset 99999999"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder + "/x.pdf"));
}

TEST_F(Cli, PasswordsComeFromFilesOnly) {
    Image("a.png", "-size 20x20 xc:red");
    test::WriteFile(folder + "/open.txt", "s3cret\n");
    test::WriteFile(folder + "/owner.txt", "0wner\r\n");
    const std::string a = "'" + folder + "/a.png'";
    ASSERT_EQ(::Cli("--open-password-file '" + folder + "/open.txt' --permissions-password-file '" +
                    folder + "/owner.txt' --set scprintallow=0 -o '" + folder + "/locked.pdf' " + a)
                  .status,
              0);
    const test::ToolResult shown =
        test::RunTool("qpdf --show-encryption --password=s3cret '" + folder + "/locked.pdf'");
    // With no level set, the revision is 6.
    EXPECT_NE(shown.output.find("R = 6"), std::string::npos) << "AES-256 by default\n"
                                                             << shown.output;
    EXPECT_NE(shown.output.find("Supplied password is user password"), std::string::npos)
        << shown.output;
    // scprintallow=0 shows in qpdf's report as low-resolution printing not allowed.
    EXPECT_NE(shown.output.find("print low resolution: not allowed"), std::string::npos)
        << shown.output;
    EXPECT_EQ(test::RunTool("qpdf --check --password=s3cret '" + folder + "/locked.pdf'").status,
              0);

    // Without any password, the locked file cannot be inserted into.
    const test::ToolResult wrong =
        ::Cli("--insert '" + folder + "/locked.pdf' -o '" + folder + "/x.pdf' " + a);
    EXPECT_EQ(wrong.status, 3);
    EXPECT_NE(wrong.output.find("password was not accepted"), std::string::npos) << wrong.output;
    // --password-file - reads the password from standard input, which echo fills here.
    const test::ToolResult right =
        test::RunTool("echo s3cret | " + std::string(PICADEX_CLI) + " --defaults --insert '" +
                      folder + "/locked.pdf' --password-file - -o '" + folder + "/open.pdf' " + a);
    EXPECT_EQ(right.status, 0) << right.output;
    EXPECT_EQ(test::RunTool("qpdf --check '" + folder + "/open.pdf'").status, 0);
    EXPECT_EQ(
        ::Cli("--set scencrypt=true --set scisopenpwd=true -o '" + folder + "/y.pdf' " + a).status,
        2)
        << "protection asked for without a password is a usage error";
}

TEST_F(Cli, ProtectionThatCannotBeAppliedLeavesNoFile) {
    Image("a.png", "-size 20x20 xc:red");
    test::WriteFile(folder + "/cyrillic.txt", "пароль\n");
    // Forty x characters, past the 32 that RC4 protection holds.
    test::WriteFile(folder + "/long.txt", std::string(40, 'x') + "\n");
    // A file holding only a line break gives an empty password, which counts as no password and is
    // a usage error.
    test::WriteFile(folder + "/empty.txt", "\n");
    struct Case {
        std::string options;
        int status;
        std::string message;
    };
    const std::string a = "'" + folder + "/a.png'";
    // Every case expects no out.pdf, so the file is not removed between cases.
    for (const Case& c : {
             // Level 2 lists each character it cannot hold with its code point; level 3 names
             // AES-128 in its message.
             Case{"--set sclevel=2 --open-password-file '" + folder + "/cyrillic.txt'", 3,
                  "\"п\" (U+043F), \"а\" (U+0430), \"р\" (U+0440)"},
             Case{"--set sclevel=3 --open-password-file '" + folder + "/cyrillic.txt'", 3,
                  "characters that AES-128 protection cannot hold: \"п\" (U+043F)"},
             Case{"--set sclevel=1 --permissions-password-file '" + folder + "/long.txt'", 3,
                  "the permissions password has 40 characters; RC4 protection holds at most 32"},
             Case{"--open-password-file '" + folder + "/empty.txt'", 2,
                  "give --open-password-file or --permissions-password-file"},
             Case{"--set scencrypt=true --set scispermitpwd=true", 2,
                  "give --open-password-file or --permissions-password-file"},
         }) {
        const test::ToolResult run = ::Cli(c.options + " -o '" + folder + "/out.pdf' " + a);
        EXPECT_EQ(run.status, c.status) << c.options << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.options << "\n" << run.output;
        EXPECT_FALSE(std::filesystem::exists(folder + "/out.pdf")) << c.options;
    }
}

TEST_F(Cli, EveryEncryptionLevelProtectsWithThePasswordFiles) {
    Image("a.png", "-size 20x20 xc:red");
    test::WriteFile(folder + "/open.txt", "s3cret\n");
    test::WriteFile(folder + "/owner.txt", "0wner\n");
    test::WriteFile(folder + "/script.txt", "пароль密码\n");
    struct Case {
        std::string level;  // empty: the default
        std::string revision, method;
        std::string openFile, open;
    };
    const std::string a = "'" + folder + "/a.png'", out = folder + "/out.pdf";
    // Levels 1 to 4 map to revisions 2, 3, 4 and 6, with AESv2 at level 3 and AESv3 at level 4;
    // the default gives the same as level 4 and here takes a Cyrillic and Chinese password.
    for (const Case& c : {Case{"1", "R = 2", "", "open.txt", "s3cret"},
                          Case{"2", "R = 3", "", "open.txt", "s3cret"},
                          Case{"3", "R = 4", "AESv2", "open.txt", "s3cret"},
                          Case{"4", "R = 6", "AESv3", "open.txt", "s3cret"},
                          Case{"", "R = 6", "AESv3", "script.txt", "пароль密码"}}) {
        // The file is removed first, so one left by the previous level cannot pass this level's
        // checks.
        std::filesystem::remove(out);
        const std::string set = c.level.empty() ? "" : "--set sclevel=" + c.level + " ";
        const test::ToolResult run =
            ::Cli(set + "--open-password-file '" + folder + "/" + c.openFile +
                  "' --permissions-password-file '" + folder + "/owner.txt' -o '" + out + "' " + a);
        ASSERT_EQ(run.status, 0) << c.level << "\n" << run.output;
        const std::string shown =
            test::RunTool("qpdf --show-encryption --password='" + c.open + "' '" + out + "'")
                .output;
        EXPECT_NE(shown.find(c.revision + "\n"), std::string::npos) << c.level << "\n" << shown;
        EXPECT_NE(shown.find("Supplied password is user password"), std::string::npos) << shown;
        if (!c.method.empty()) {
            EXPECT_NE(shown.find("stream encryption method: " + c.method), std::string::npos)
                << shown;
        }
        // A check without any password must fail, which shows the file is encrypted.
        EXPECT_NE(test::RunTool("qpdf --check '" + out + "'").status, 0) << "no password";
        // The file opens again for an insert with the same password.
        test::WriteFile(folder + "/given.txt", c.open + "\n");
        const test::ToolResult insert = ::Cli("--insert '" + out + "' --password-file '" + folder +
                                              "/given.txt' -o '" + folder + "/inserted.pdf' " + a);
        EXPECT_EQ(insert.status, 0) << c.level << "\n" << insert.output;
    }
}

TEST_F(Cli, PasswordSettingsAreRefusedInSet) {
    Image("a.png", "-size 20x20 xc:red");
    struct Case {
        std::string assignment, pointer;
    };
    // Password names are refused in any letter case, and the message points to the matching file
    // option.
    for (const Case& c : {Case{"scopenpwd=secret", "--open-password-file"},
                          Case{"SCPERMITPWD=secret", "--permissions-password-file"},
                          Case{"FTPPassword=secret", "--open-password-file"}}) {
        const test::ToolResult run =
            ::Cli("--set " + c.assignment + " -o '" + folder + "/out.pdf' '" + folder + "/a.png'");
        EXPECT_EQ(run.status, 2) << c.assignment << "\n" << run.output;
        EXPECT_NE(run.output.find("passwords are not taken as arguments"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(c.pointer), std::string::npos) << run.output;
    }
}

TEST_F(Cli, AnOutputThatIsAnInputIsRefused) {
    Image("a.jpg", "-size 20x20 xc:red");
    Image("b.jpg", "-size 20x20 xc:blue");
    const std::string before = test::ReadFile(folder + "/a.jpg");
    std::filesystem::create_symlink(folder + "/a.jpg", folder + "/photo.jpg");
    const std::string a = "'" + folder + "/a.jpg'", b = "'" + folder + "/b.jpg'";
    // The same file named directly, through /./ and through a symlink must each be refused, and
    // a.jpg must keep its bytes.
    for (const std::string& output :
         {a, "'" + folder + "/./a.jpg'", "'" + folder + "/photo.jpg'"}) {
        const test::ToolResult run = ::Cli("-o " + output + " " + a + " " + b);
        EXPECT_EQ(run.status, 3) << output << "\n" << run.output;
        EXPECT_NE(run.output.find("would overwrite the image"), std::string::npos) << run.output;
        EXPECT_EQ(test::ReadFile(folder + "/a.jpg"), before) << output;
    }
}

TEST_F(Cli, SetKeepsTheLimitsOfStoredSettings) {
    Image("a.png", "-size 20x20 xc:red");
    const std::string a = "'" + folder + "/a.png'", out = "'" + folder + "/out.pdf'";
    struct Case {
        std::string assignment;
        std::string message;  // empty: accepted
    };
    // Cases with an empty message must convert; the rest are usage errors that leave no out.pdf,
    // which is removed before each case.
    for (const Case& c :
         {Case{"pwidth=1e9", "outside the accepted values (from 0.04167 to 200)"},
          Case{"pheigth=-1", "from 0.04167 to 200"}, Case{"pwidth=nan", "pwidth"},
          Case{"hNormalJpegQ=0", "from 1 to 100"},
          Case{"LayoutPageNum=5", "one of 1, 2, 3, 4, 6, 9, 16, 99"},
          Case{"pageLeft=4.4", "from 0 to 4.3"}, Case{"pwidth=12.5", ""},
          Case{"PageSize=Z9", "\"Z9\" is not a page size; one of LETTER, LEGAL, "},
          Case{"PageSize=A5", ""}, Case{"LayoutPageNum=9", ""}, Case{"sclevel=0", "sclevel"},
          Case{"sclevel=5", "sclevel"}, Case{"sclevel=1", ""}}) {
        std::filesystem::remove(folder + "/out.pdf");
        const test::ToolResult run = ::Cli("--set " + c.assignment + " -o " + out + " " + a);
        if (c.message.empty()) {
            EXPECT_EQ(run.status, 0) << c.assignment << "\n" << run.output;
            continue;
        }
        EXPECT_EQ(run.status, 2) << c.assignment << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.assignment << "\n"
                                                                 << run.output;
        EXPECT_FALSE(std::filesystem::exists(folder + "/out.pdf")) << c.assignment;
    }
}

TEST_F(Cli, InsertIntoAProtectedPdfTakesTheNewPasswordsOnly) {
    Image("a.png", "-size 20x20 xc:red");
    const std::string a = "'" + folder + "/a.png'";
    test::WriteFile(folder + "/old.txt", "old-pw\n");
    test::WriteFile(folder + "/new.txt", "new-pw\n");
    // The locked two-page file carries a title, so the test can show that the insert keeps its
    // information.
    ASSERT_EQ(::Cli("--open-password-file '" + folder + "/old.txt' --set vxpTitle=Kept -o '" +
                    folder + "/locked.pdf' " + a + " " + a)
                  .status,
              0);
    // --password-file opens the old file and --open-password-file protects the new one; inserting
    // a.png after page -1 into the two pages gives three.
    const test::ToolResult run =
        ::Cli("--insert '" + folder + "/locked.pdf' --password-file '" + folder +
              "/old.txt' --open-password-file '" + folder + "/new.txt' --page -1 --after -o '" +
              folder + "/locked.pdf' " + a);
    ASSERT_EQ(run.status, 0) << run.output;
    const test::ToolResult shown =
        test::RunTool("qpdf --show-encryption --password=new-pw '" + folder + "/locked.pdf'");
    EXPECT_NE(shown.output.find("Supplied password is user password"), std::string::npos)
        << shown.output;
    // A nonzero status from qpdf --check shows the old password is refused.
    EXPECT_NE(test::RunTool("qpdf --check --password=old-pw '" + folder + "/locked.pdf'").status, 0)
        << "the old password no longer opens it";
    const test::ToolResult info = test::RunTool("pdfinfo -upw new-pw '" + folder + "/locked.pdf'");
    EXPECT_NE(info.output.find("Pages:           3"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Title:           Kept"), std::string::npos) << info.output;
}

TEST_F(Cli, SplitNamesTheDocumentsNotWritten) {
    Image("a.png", "-size 20x20 xc:red");
    Image("b.png", "-size 20x20 xc:blue");
    const std::string inputs = "'" + folder + "/a.png' '" + folder + "/b.png'";
    // {basename}/doc puts each document in a subfolder named after its image: out/a/doc.pdf and
    // out/b/doc.pdf.
    const std::string split = " --split '{basename}/doc' --outdir '" + folder + "/out' ";
    std::filesystem::create_directories(folder + "/out/b");  // out/a is missing
    const test::ToolResult some = ::Cli("-q" + split + inputs);
    // One document of two written gives status 1, and the missing one is listed under "not
    // written:".
    EXPECT_EQ(some.status, 1) << some.output;
    EXPECT_NE(some.output.find("not written:\n  " + folder + "/out/a/doc.pdf\n"), std::string::npos)
        << some.output;
    EXPECT_TRUE(std::filesystem::exists(folder + "/out/b/doc.pdf"));

    // With neither subfolder present nothing is written, which gives status 3.
    std::filesystem::remove_all(folder + "/out");
    std::filesystem::create_directories(folder + "/out");
    const test::ToolResult none = ::Cli("-q" + split + inputs);
    EXPECT_EQ(none.status, 3) << none.output;
}

// Margins wider than the page are refused with the page size, not drawn mirrored.
TEST_F(Cli, MarginsWithoutRoomAreRefused) {
    Image("a.png", "-size 20x20 xc:red");
    // A5 is 5.827 x 8.268 inches; margins of 3 + 3 = 6 inches exceed the width of 5.827.
    const test::ToolResult run =
        ::Cli("--set pImagesize=false --set PageSize=A5 --set pageLeft=3 --set pageRight=3 -o '" +
              folder + "/out.pdf' '" + folder + "/a.png'");
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("the page is 5.827 x 8.268 inches, the margins are left 3 + right 3"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder + "/out.pdf"));
}

// A JPEG whose picture data is cut short is a failed image with the decoder's reason, never a
// grey block; one that lacks only its end-of-image marker converts.
TEST_F(Cli, ACutJpegFailsWithTheDecodersReason) {
    Image("a.jpg", "-size 64x48 plasma: -quality 90");
    const std::string bytes = test::ReadFile(folder + "/a.jpg");
    // cut.jpg keeps the first half of the bytes; unended.jpg drops only the last two, the
    // end-of-image marker.
    test::WriteFile(folder + "/cut.jpg", bytes.substr(0, bytes.size() / 2));
    test::WriteFile(folder + "/unended.jpg", bytes.substr(0, bytes.size() - 2));
    const std::string out = " -o '" + folder + "/out.pdf' ";
    const std::string files = "'" + folder + "/unended.jpg' '" + folder + "/cut.jpg'";
    // Both the default and the --lossless path must reject cut.jpg: with --skip-bad it is skipped
    // with status 1 and unended.jpg draws no message, and without it the run fails with status 3.
    for (const std::string& mode : {std::string(), std::string("--lossless ")}) {
        const test::ToolResult skipped = ::Cli(mode + "--skip-bad" + out + files);
        EXPECT_EQ(skipped.status, 1) << mode << skipped.output;
        EXPECT_NE(skipped.output.find("cut.jpg: "), std::string::npos) << skipped.output;
        EXPECT_NE(skipped.output.find("(skipped)"), std::string::npos) << skipped.output;
        EXPECT_EQ(skipped.output.find("unended.jpg"), std::string::npos) << skipped.output;
        EXPECT_EQ(::Cli(mode + out + files).status, 3) << mode;
    }
}

}  // namespace
