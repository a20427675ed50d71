// picadex-cli --upload against a local FTP server: delivered, refused before writing, or written
// but not delivered (exit 4) with the server's reason. The password never shows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <filesystem>

#include "local_ftp_server.h"
#include "test_tools.h"

namespace {

namespace tools = pdf::test;

// The server helper runs child processes through Qt.
void NeedApplication() {
    // QCoreApplication keeps references to argc and argv for its whole life, so both live in
    // static storage and outlive this function.
    static int argc = 1;
    static char name[] = "cli_tests";
    static char* argv[] = {name, nullptr};
    // The application is made only when none exists, so every test can call this without making a
    // second one. It is never deleted and lasts for the rest of the test binary.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

class CliUpload : public testing::Test {
  protected:
    void SetUp() override {
        NeedApplication();
        // Written() and OnServer() build their paths from this folder, which is requested under
        // the running test's name.
        folder = tools::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(tools::HaveTool("convert"));
        // Paths are single-quoted so that each one stays a single argument on the command line.
        ASSERT_EQ(tools::RunTool("convert -size 30x20 xc:blue '" + folder + "/a.png'").status, 0);
        // The password reaches the CLI only through this file, never on the command line. Run()
        // then checks that it does not appear in any output.
        tools::WriteFile(folder + "/pw", options.password.toStdString() + "\n");
    }

    // Start is kept out of SetUp so that a test can change options, as the perm case does, before
    // the server reads them.
    void Start() {
        QString error;
        ASSERT_TRUE(server.start(options, &error)) << error.toStdString();
    }

    // A port of 0 means the running server's own port. The refusal case passes 1 and expects
    // "cannot connect".
    tools::ToolResult Run(const std::string& ftpPath, const std::string& extra, int port = 0) {
        const tools::ToolResult run = tools::RunTool(
            std::string(PICADEX_CLI) + " --defaults --set FTPServer=127.0.0.1 --set FTPPort=" +
            std::to_string(port ? port : server.port()) +
            " --set FTPUserName=" + options.user.toStdString() + " --set 'FTPPath=" + ftpPath +
            "' '" + folder + "/a.png' -o '" + folder + "/out.pdf' " + extra);
        // Every run is checked, whether it succeeds or fails, and the password must not appear
        // anywhere in its output.
        EXPECT_EQ(run.output.find(options.password.toStdString()), std::string::npos) << run.output;
        return run;
    }

    // This only checks that the local PDF exists, not what it contains.
    bool Written() const { return std::filesystem::exists(folder + "/out.pdf"); }
    QString OnServer(const QString& relative) const {
        // Paths are relative to the server's root, so an upload to ftp path in/deep lands at
        // root/in/deep.
        return QDir(server.root()).filePath(relative);
    }

    picadex::test::TServerOptions options;
    picadex::test::TLocalFtpServer server;
    std::string folder;
};

TEST_F(CliUpload, SendsTheWrittenPdfIntoNewFolders) {
    Start();
    // Neither "in" nor "in/deep" exists on the server, so success depends on the CLI creating both
    // levels.
    const tools::ToolResult run =
        Run("ftp://127.0.0.1/in/deep", "--upload -q --ftp-password-file '" + folder + "/pw'");
    ASSERT_EQ(run.status, 0) << run.output;
    QFile local(QString::fromStdString(folder + "/out.pdf"));
    QFile sent(OnServer("in/deep/out.pdf"));
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    // The delivered file must match the local PDF byte for byte.
    EXPECT_EQ(sent.readAll(), local.readAll());
    // After delivery no leftover ".part" name may remain beside the file.
    EXPECT_FALSE(QFile::exists(OnServer("in/deep/out.pdf.part")));
}

TEST_F(CliUpload, WrittenButNotDeliveredSaysWhy) {
    // With this permission string the server refuses to create folders, so the "./in" case fails
    // with 550.
    options.perm = QStringLiteral("elrw");  // no folders may be made
    Start();
    tools::WriteFile(folder + "/wrong", "not-the-password\n");
    struct Case {
        std::string path;
        std::string passwordFile;
        int port;
        std::string reason;
    };
    // The three cases are a folder that cannot be made (550), a wrong password (530) and port 1
    // (cannot connect). Each must exit with 4, keep the local PDF and name its reason.
    for (const Case& c : {Case{"./in", "pw", 0, "550"}, Case{"", "wrong", 0, "530"},
                          Case{"", "pw", 1, "cannot connect"}}) {
        // The PDF is removed before each case, so Written() proves that this run wrote it.
        std::filesystem::remove(folder + "/out.pdf");
        const tools::ToolResult run = Run(
            c.path, "--upload --ftp-password-file '" + folder + "/" + c.passwordFile + "'", c.port);
        EXPECT_EQ(run.status, 4) << run.output;
        EXPECT_TRUE(Written()) << c.reason;
        EXPECT_NE(run.output.find("was written but not uploaded"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    }
    // None of the three failed uploads may leave anything on the server.
    EXPECT_TRUE(QDir(server.root()).isEmpty());
}

TEST_F(CliUpload, RefusedSettingsAreUsageErrorsBeforeWriting) {
    Start();
    struct Case {
        std::string path;
        std::string extra;
        std::string message;
    };
    // The leading space lets this piece follow "--upload" directly.
    const std::string pw = " --ftp-password-file '" + folder + "/pw'";
    // Each case is refused with status 2 before out.pdf exists: a path that climbs out with "..",
    // a path with a "." segment, a password file without --upload, and a password file that does
    // not exist, whose name "none" must appear in the message.
    for (const Case& c :
         {Case{"./a/../../etc", "--upload" + pw, "refused"},
          Case{"./a/./b", "--upload" + pw, "refused"},
          Case{"./a", "--ftp-password-file x", "--ftp-password-file goes with --upload"},
          Case{"./a", "--upload --ftp-password-file '" + folder + "/none'", "none"}}) {
        const tools::ToolResult run = Run(c.path, c.extra);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_FALSE(Written()) << c.path;
    }
    // --upload together with --split is also a usage error.
    const tools::ToolResult split =
        tools::RunTool(std::string(PICADEX_CLI) + " --defaults --upload --split x --outdir '" +
                       folder + "' '" + folder + "/a.png'");
    EXPECT_EQ(split.status, 2) << split.output;
    // A server value containing "/" and "@" is refused as a usage error, and nothing is written.
    const tools::ToolResult host = tools::RunTool(
        std::string(PICADEX_CLI) + " --defaults --set 'FTPServer=a/b@c' --upload -o '" + folder +
        "/out.pdf' '" + folder + "/a.png'");
    EXPECT_EQ(host.status, 2) << host.output;
    EXPECT_FALSE(Written());
    EXPECT_TRUE(QDir(server.root()).isEmpty());
}

}  // namespace
