// File rules, folder scans, TIFF pages and list files of the job list.
#include "app/joblist/directory_scan.h"
#include "app/joblist/file_rules.h"
#include "app/joblist/list_files.h"
#include "app/joblist/tiff_pages.h"
#include "imaging/file_names.h"
#include "shell/fixture_images.h"
#include "support/tiff_chain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace picadex {
namespace {

// The expected results of the four extension checks for one path.
struct ExtensionCase {
    const char* path;
    bool drop;
    bool jpg;
    bool tiff;
    bool video;
};

// Runs ClassifiesByExtension once for each ExtensionCase in the table below.
class ExtensionRules : public testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionRules, ClassifiesByExtension) {
    const ExtensionCase& c = GetParam();
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(IsAcceptedDropFile(path), c.drop);
    EXPECT_EQ(IsJpgFile(path), c.jpg);
    EXPECT_EQ(IsTiffFile(path), c.tiff);
    EXPECT_EQ(IsVideoFile(path), c.video);
}

// Upper and lower case extensions classify alike. .jpeg counts as a drop file but not as a jpg
// file. A dot in a folder name gives no extension.
INSTANTIATE_TEST_SUITE_P(
    Table, ExtensionRules,
    testing::Values(ExtensionCase{"/a/photo.jpg", true, true, false, false},
                    ExtensionCase{"/a/PHOTO.JPG", true, true, false, false},
                    // One list of image types for every command: .jpeg and .webp are images.
                    ExtensionCase{"/a/photo.jpeg", true, false, false, false},
                    ExtensionCase{"/a/photo.webp", true, false, false, false},
                    ExtensionCase{"/a/shot.png", true, false, false, false},
                    ExtensionCase{"/a/scan.tif", true, false, true, false},
                    ExtensionCase{"/a/scan.TIFF", true, false, true, false},
                    ExtensionCase{"/a/clip.avi", false, false, false, true},
                    ExtensionCase{"/a/clip.Wmv", false, false, false, true},
                    ExtensionCase{"/a/noextension", false, false, false, false},
                    ExtensionCase{"/a.dir/file", false, false, false, false},
                    // "/*.t/" is no entry of the list even though "/*.tif/" contains "/*.t".
                    ExtensionCase{"/a/x.t", false, false, false, false}));

// Every character that is not an ASCII letter, digit or underscore becomes one underscore, so the
// length stays the same. "../" becomes "___", and Ü becomes "_".
TEST(SanitiseFileName, ReplacesEverythingButLettersDigitsAndUnderscore) {
    EXPECT_EQ(SanitiseFileName(QStringLiteral("My Photo (1)")), QStringLiteral("My_Photo__1_"));
    EXPECT_EQ(SanitiseFileName(QStringLiteral("../etc/passwd")), QStringLiteral("___etc_passwd"));
    EXPECT_EQ(SanitiseFileName(QStringLiteral("Über_2")), QStringLiteral("_ber_2"));
}

// The plain name is used while it is free. Once it exists, "_1" is put before the suffix.
TEST(FreeFilePath, NumbersTakenNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = FreeFilePath(dir.path(), QStringLiteral("scan_0"), ".bmp");
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("scan_0.bmp"));
    // Creating the file is what makes the second call see the name as taken.
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = FreeFilePath(dir.path(), QStringLiteral("scan_0"), ".bmp");
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("scan_0_1.bmp"));
}

TEST(KilobyteText, RoundsToWholeKilobytes) {
    // Bytes are shown in whole kilobytes: 1536 bytes, which is 1.5 KB, gives "2", 1024 gives "1",
    // and the unit " KB" ends the text.
    EXPECT_TRUE(KilobyteText(0).startsWith(QStringLiteral("0")));
    EXPECT_TRUE(KilobyteText(1536).startsWith(QStringLiteral("2")));
    EXPECT_TRUE(KilobyteText(1024).startsWith(QStringLiteral("1 ")));
    EXPECT_TRUE(KilobyteText(5000).endsWith(QStringLiteral(" KB")));
}

class DirectoryScanTest : public testing::Test {
  protected:
    // The tree holds names that differ in case, a hidden file, a .txt that matches no mask, and
    // two subfolders, one of them nested.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = QDir(dir.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("sub/deeper")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("a_first")));
        for (const char* name : {"b.jpg", "a.JPG", "c.tif", "notes.txt", ".hidden.jpg", "sub/d.jpg",
                                 "sub/deeper/e.jpg", "a_first/f.jpg"}) {
            QFile file(root.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Paths relative to the root keep the expected lists short.
    QStringList names(const QStringList& paths) const {
        QStringList result;
        for (const QString& path : paths) {
            result.append(root.relativeFilePath(path));
        }
        return result;
    }
    QTemporaryDir dir;
    QDir root;
};

TEST_F(DirectoryScanTest, MasksInOrderThenSubfoldersDepthFirst) {
    TDirectoryChoice choice{root.path(), QStringLiteral("*.tif, *.jpg"), true};
    // All *.tif matches come before the *.jpg matches. Within a mask the names are sorted, the
    // hidden file is included, and a.JPG matches *.jpg. Subfolders follow in name order, each
    // fully before the next, so a_first comes before sub and sub/d before sub/deeper/e.
    EXPECT_EQ(names(ScanDirectory(choice)),
              (QStringList{"c.tif", ".hidden.jpg", "a.JPG", "b.jpg", "a_first/f.jpg", "sub/d.jpg",
                           "sub/deeper/e.jpg"}));
    choice.includeSubfolders = false;
    // Without subfolders only the root's own files are listed.
    EXPECT_EQ(names(ScanDirectory(choice)),
              (QStringList{"c.tif", ".hidden.jpg", "a.JPG", "b.jpg"}));
}

// b.jpg matches both masks but is listed once.
TEST_F(DirectoryScanTest, AFileMatchingTwoMasksIsListedOnce) {
    const TDirectoryChoice choice{root.path(), QStringLiteral("*.jpg,b.*"), false};
    EXPECT_EQ(names(ScanDirectory(choice)).count(QStringLiteral("b.jpg")), 1);
}

TEST_F(DirectoryScanTest, SymbolicLinksToFoldersAreNotFollowed) {
    // A link back to the root would loop for ever if followed.
    ASSERT_TRUE(QFile::link(root.path(), root.filePath(QStringLiteral("sub/loop"))));
    const TDirectoryChoice choice{root.path(), QStringLiteral("*.jpg"), true};
    const QStringList found = names(ScanDirectory(choice));
    // The six are the root's three jpg files, a_first/f.jpg, sub/d.jpg and sub/deeper/e.jpg.
    // Nothing is taken through the link.
    EXPECT_EQ(found.size(), 6);
    for (const QString& name : found) {
        EXPECT_FALSE(name.contains(QStringLiteral("loop"))) << name.toStdString();
    }
}

TEST_F(DirectoryScanTest, StopsWhenTheCallbackSaysSo) {
    const TDirectoryChoice choice{root.path(), QStringLiteral("*.jpg"), true};
    int seen = 0;
    // The callback runs for each file found. It returns true for the first and false for the
    // second, and that second file is still kept.
    const QStringList found = ScanDirectory(choice, [&seen](const QString&) { return ++seen < 2; });
    EXPECT_EQ(found.size(), 2);
}

TEST(TiffPages, ThreePagesBecomeThreeNumberedBitmapsThatNeverOverwrite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("one")) && root.mkpath(QStringLiteral("two")) &&
                root.mkpath(QStringLiteral("work")));
    QString error;
    ASSERT_TRUE(test::MakeMultiPageTiff(root.filePath(QStringLiteral("one/scan.tif")), 3, &error))
        << error.toStdString();
    ASSERT_TRUE(test::MakeMultiPageTiff(root.filePath(QStringLiteral("two/scan.tif")), 2, &error));
    const QString work = root.filePath(QStringLiteral("work"));

    const TTiffSplit first = SplitTiffPages(root.filePath(QStringLiteral("one/scan.tif")), work);
    EXPECT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    QStringList firstNames;
    for (const QString& page : first.pages) {
        firstNames.append(QFileInfo(page).fileName());
        // Each page file lands in the work folder.
        EXPECT_EQ(QFileInfo(page).absolutePath(), QFileInfo(work).absoluteFilePath());
    }
    // Pages are numbered from 0 after the source's base name.
    EXPECT_EQ(firstNames, (QStringList{"scan_0.bmp", "scan_1.bmp", "scan_2.bmp"}));
    // Each page keeps its own size (20+k pixels wide).
    for (int page = 0; page < first.pages.size(); ++page) {
        EXPECT_EQ(QImage(first.pages[page]).width(), 20 + page);
    }

    const TTiffSplit second = SplitTiffPages(root.filePath(QStringLiteral("two/scan.tif")), work);
    ASSERT_EQ(second.pages.size(), 2);
    // The second scan.tif finds scan_0.bmp taken and gets scan_0_1.bmp instead, so the first
    // split's page is not overwritten.
    EXPECT_EQ(QFileInfo(second.pages[0]).fileName(), QStringLiteral("scan_0_1.bmp"));
    EXPECT_EQ(QImage(first.pages[0]).width(), 20);  // untouched
}

TEST_F(DirectoryScanTest, SpecialFilesAreLeftOutAndLinksToFilesTaken) {
    // A named pipe and a link to a missing file are left out. A link to an existing file is listed
    // like a plain file.
    ASSERT_EQ(
        mkfifo(QFile::encodeName(root.filePath(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("b.jpg")),
                            root.filePath(QStringLiteral("link.jpg"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("gone.jpg")),
                            root.filePath(QStringLiteral("dangling.jpg"))));
    const TDirectoryChoice choice{root.path(), QStringLiteral("*.jpg"), false};
    EXPECT_EQ(names(ScanDirectory(choice)),
              (QStringList{".hidden.jpg", "a.JPG", "b.jpg", "link.jpg"}));
}

// Writes the bytes from test::TiffDirectoryChain for the given number of pages to the file.
void WriteDirectoryChain(const QString& path, uint32_t pages) {
    const std::vector<uint8_t> bytes = test::TiffDirectoryChain(pages);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

TEST(TiffPages, AFileOverThePageLimitIsRefusedWithTheLimitNamed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("huge.tif"));
    // 10001 pages is one over the limit of 10000 named in the error.
    WriteDirectoryChain(path, 10001);
    const TTiffSplit split = SplitTiffPages(path, dir.path());
    EXPECT_TRUE(split.refused);
    EXPECT_TRUE(split.pages.isEmpty());
    EXPECT_TRUE(split.error.contains(QStringLiteral("more than 10000 pages")))
        << split.error.toStdString();
}

TEST(TiffPages, StopKeepsThePagesSoFarAndReadsNoMore) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString scan = QDir(dir.path()).filePath(QStringLiteral("scan.tif"));
    ASSERT_TRUE(test::MakeMultiPageTiff(scan, 4));
    QList<int> asked;
    // The callback gets the page index and the page count before each page. It returns false at
    // index 2, so pages 0 and 1 are written and page 2 is not.
    const TTiffSplit split = SplitTiffPages(scan, dir.path(), [&asked](int index, int count) {
        EXPECT_EQ(count, 4);
        asked.append(index);
        return index < 2;
    });
    EXPECT_TRUE(split.stopped);
    EXPECT_EQ(asked, (QList<int>{0, 1, 2}));
    EXPECT_EQ(split.pages.size(), 2);
    // The page where the stop came is not written to disk.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("scan_2.bmp"))));
}

TEST(TiffPages, SinglePageAndUnreadableFilesAreNotSplit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    ASSERT_TRUE(test::MakeMultiPageTiff(root.filePath(QStringLiteral("single.tif")), 1));
    // A one-page TIFF is not split, and the result has no pages.
    EXPECT_TRUE(
        SplitTiffPages(root.filePath(QStringLiteral("single.tif")), dir.path()).pages.isEmpty());
    QFile junk(root.filePath(QStringLiteral("junk.tif")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("II*\0garbage");
    junk.close();
    // A file that can't be read as a TIFF gives no pages either.
    EXPECT_TRUE(SplitTiffPages(junk.fileName(), dir.path()).pages.isEmpty());
}

TEST(ListFiles, RoundTripWithCrLfAndBlankLinesDropped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("list.txt"));
    const QStringList lines{QStringLiteral("/a/b c.jpg"), QStringLiteral("/ä/ö.png")};
    ASSERT_TRUE(WriteListFile(path, lines));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line is written as UTF-8 followed by CR LF, the last line included.
    EXPECT_EQ(file.readAll(), QString(lines.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
    file.close();
    EXPECT_EQ(ReadListFile(path).value_or(QStringList{}), lines);

    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF/x.jpg\n\n  \r\n/y.jpg");
    file.close();
    // On reading, the leading bytes and the blank and whitespace-only lines are dropped. LF and
    // CRLF both end a line, and a last line without an ending is kept.
    EXPECT_EQ(ReadListFile(path).value_or(QStringList{}), (QStringList{"/x.jpg", "/y.jpg"}));
}

// A name that is not UTF-8 is written and read back as the bytes it is, never as U+FFFD.
TEST(ListFiles, NamesThatAreNotUtf8KeepTheirBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("list.txt"));
    const QByteArray raw("/photos/caf\xE9 \xFF.jpg");
    // DecodeFileName turns the raw bytes into a QString that EncodeFileName maps back to the same
    // bytes.
    const QString name = imaging::DecodeFileName(raw);
    ASSERT_TRUE(WriteListFile(path, {name, QStringLiteral("/b.jpg")}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds the raw bytes exactly, followed by CR LF and the second name.
    EXPECT_EQ(file.readAll(), raw + "\r\n/b.jpg\r\n");
    const QStringList back = ReadListFile(path).value_or(QStringList{});
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(imaging::EncodeFileName(back[0]), raw);
    EXPECT_FALSE(back[0].contains(QChar::ReplacementCharacter));
}

TEST(ListFiles, MissingFileGivesAnError) {
    QString error;
    // A missing file gives no value and fills the error text.
    EXPECT_FALSE(ReadListFile(QStringLiteral("/nonexistent/list.txt"), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace picadex
