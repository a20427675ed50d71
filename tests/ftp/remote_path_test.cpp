// Typed remote paths: which folders they name below the login folder, and which are refused.
#include <gtest/gtest.h>

#include "ftp/remote_path.h"

namespace picadex::ftp {
namespace {

// One typed path and the folders it should name.
struct PathCase {
    const char* text;
    const char* folders;  // joined with "|"; nullptr when the path is refused
};

class RemotePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(RemotePathTest, NamesTheFoldersOrRefuses) {
    const PathCase& c = GetParam();
    const TRemotePath path = ParseRemotePath(QString::fromUtf8(c.text));
    // A refused path must leave folders empty, so a caller cannot act on a partial result.
    if (!c.folders) {
        EXPECT_FALSE(path.ok()) << c.text;
        EXPECT_TRUE(path.folders.isEmpty());
        return;
    }
    ASSERT_TRUE(path.ok()) << qPrintable(path.error);
    // The folders are joined with '|' to compare as one string; "" and "localhost" name no folder
    // at all.
    EXPECT_EQ(path.folders.join(u'|').toStdString(), c.folders) << c.text;
}

// Scheme and host are dropped whatever their case, backslashes and repeated slashes separate
// folders, and "." or ".." segments and CR or LF are refused. A percent sequence such as "%2F"
// stays literal inside one folder name.
INSTANTIATE_TEST_SUITE_P(
    Forms, RemotePathTest,
    ::testing::Values(PathCase{"", ""}, PathCase{"localhost", ""}, PathCase{"./reports", "reports"},
                      PathCase{"ftp://Host.example/Sample/2024", "Sample|2024"},
                      PathCase{"FTP://host/Sample/", "Sample"},
                      PathCase{".\\reports\\2024", "reports|2024"}, PathCase{"host//a///b/", "a|b"},
                      PathCase{"./with space/ü", "with space|ü"}, PathCase{"./a/../b", nullptr},
                      PathCase{"./a/./b", nullptr}, PathCase{"./a/b\rDELE x", nullptr},
                      PathCase{"./a\nb", nullptr}, PathCase{"./a%2Fb", "a%2Fb"}));

TEST(RemotePath, NulInANameIsRefused) {
    QString text = QStringLiteral("./a");
    text += QChar(0);
    text += QStringLiteral("b");
    EXPECT_FALSE(ParseRemotePath(text).ok());
}

TEST(RemotePath, FolderNamesAreEscapedForTheUrl) {
    // Space, '%', '#' and '?' become %20, %25, %23 and %3F, and each folder is followed by '/'.
    EXPECT_EQ(EscapedFolderPath({"a b", "50%", "x#y?z"}).toStdString(), "a%20b/50%25/x%23y%3Fz/");
    EXPECT_EQ(EscapedFolderPath({}).toStdString(), "");
}

TEST(RemotePath, ChooserPathUsesBackslashes) {
    EXPECT_EQ(ChooserPath({}).toStdString(), ".");
    EXPECT_EQ(ChooserPath({"reports", "2024"}).toStdString(), ".\\reports\\2024");
    // What the chooser writes reads back as the same folders.
    EXPECT_EQ(ParseRemotePath(ChooserPath({"reports", "2024"})).folders,
              (QStringList{"reports", "2024"}));
}

}  // namespace
}  // namespace picadex::ftp
