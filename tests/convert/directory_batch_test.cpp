// The directory batch: folder rows, output paths by mode, the checks before a run, and whole runs
// checked with qpdf.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "convert/build_pdf_by_images.h"
#include "convert/build_progress.h"
#include "convert/directory_batch.h"
#include "test_tools.h"

namespace picadex {
namespace {

namespace test = pdf::test;

// Abandons a folder whose image fails, and can ask to stop after a number of placed images.
class BatchProgress : public TBuildProgress {
  public:
    // Counts every placed image across the whole run and returns false only when the count reaches
    // stopAfter. With stopAfter 2, the first image returns true and the second returns false. With
    // the default of -1, the count starts at 0 and only grows, so it never matches.
    bool ImagePlaced(int) override { return ++placed != stopAfter; }
    // Records the failing path and returns true. In AFailedFolderIsMarkedAndTheOthersRun, this
    // leaves the folder marked Failed with no PDF, while the later folders still convert.
    bool ImageFailed(int, const QString& path, const QString&) override {
        failed << path;
        return true;
    }
    // Declines every offer to retry a failed save.
    bool RetrySave(const QString&, const QString&) override { return false; }
    int placed = 0, stopAfter = -1;
    QStringList failed;
};

class DirectoryBatch : public testing::Test {
  protected:
    // root is a temporary folder keyed by the running test's name, and every path the fixture
    // makes lies under it.
    void SetUp() override {
        root = QString::fromStdString(
            test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    // A small image made by ImageMagick at root/relative.
    QString Image(const QString& relative, const std::string& colour = "red") {
        const QString path = root + "/" + relative;
        // The parent folders are made first, because relative may hold several levels, as in
        // "photos/2020/raw/c.jpg".
        QDir().mkpath(QFileInfo(path).absolutePath());
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a method that returns a
        // value. A missing tool is recorded as a failure, and the path is still returned.
        EXPECT_TRUE(test::HaveTool("convert"));
        const test::ToolResult made =
            test::RunTool("convert -size 12x8 xc:" + colour + " '" + path.toStdString() + "'");
        EXPECT_EQ(made.status, 0) << made.output;
        return path;
    }
    int Pages(const QString& pdf) {
        const std::string info = test::RunTool("pdfinfo '" + pdf.toStdString() + "'").output;
        // Reads the count from pdfinfo's "Pages:" line. The offset 6 is the length of "Pages:",
        // and stoi skips the blanks that follow. If the line is absent, the result is -1.
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }
    QString root;
};

TEST(DirectoryBatchRules, ModeFromStoredFlags) {
    struct Case {
        bool same, sub, custom;
        TBatchMode mode;
    };
    // With no flag set, the mode falls back to SameFolder, the same as the first row.
    for (const Case& c : {Case{true, false, false, TBatchMode::SameFolder},
                          Case{false, true, false, TBatchMode::SubFolder},
                          Case{false, false, true, TBatchMode::Custom},
                          Case{false, false, false, TBatchMode::SameFolder}}) {
        EXPECT_EQ(BatchModeFromFlags(c.same, c.sub, c.custom), c.mode)
            << c.same << c.sub << c.custom;
    }
}

TEST(DirectoryBatchRules, OutputPathByMode) {
    struct Case {
        QString folder;
        TBatchMode mode;
        QString expected;
    };
    // Trailing slashes, even doubled ones, give the same path as none. Custom mode joins the
    // folder's last name to the custom folder without doubling its trailing slash.
    for (const Case& c : {Case{"/photos/trip", TBatchMode::SameFolder, "/photos/trip.pdf"},
                          Case{"/photos/trip/", TBatchMode::SameFolder, "/photos/trip.pdf"},
                          Case{"/photos/trip", TBatchMode::SubFolder, "/photos/trip/trip.pdf"},
                          Case{"/photos/trip//", TBatchMode::SubFolder, "/photos/trip/trip.pdf"},
                          Case{"/photos/trip", TBatchMode::Custom, "/out/pdfs/trip.pdf"}}) {
        EXPECT_EQ(BatchOutputPath(c.folder, c.mode, "/out/pdfs/"), c.expected)
            << c.folder.toStdString();
    }
}

TEST(DirectoryBatchRules, ImageExtensionsOfTheJobList) {
    // Extensions match regardless of case, as "B.JPG" and "d.Png" show. Only the last suffix
    // counts, so "c.jpg.bak" is rejected.
    for (const char* name : {"a.jpg", "B.JPG", "c.tiff", "d.Png", "e.wmf", "f.psd"}) {
        EXPECT_TRUE(IsBatchImageFile(name)) << name;
    }
    for (const char* name : {"a.txt", "b.pdf", "noext", "c.jpg.bak", "d.avi"}) {
        EXPECT_FALSE(IsBatchImageFile(name)) << name;
    }
}

TEST_F(DirectoryBatch, ImagesOfAFolderSortedWithoutCase) {
    Image("f/b.jpg");
    Image("f/A.png");
    Image("f/.hidden.gif");
    Image("f/sub/deep.jpg");
    QFile text(root + "/f/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    // Only the folder's own images are listed, in the order .hidden.gif, A.png, b.jpg. The
    // dot-named image is kept, while notes.txt and sub/deep.jpg are not listed.
    EXPECT_EQ(BatchImageFiles(root + "/f"),
              (QStringList{root + "/f/.hidden.gif", root + "/f/A.png", root + "/f/b.jpg"}));
}

TEST_F(DirectoryBatch, SubFoldersSkipDotFoldersAndGoDeepWhenAsked) {
    Image("photos/2019/a.jpg");
    Image("photos/2020/b.jpg");
    Image("photos/2020/raw/c.jpg");
    Image("photos/.cache/d.jpg");
    QDir().mkpath(root + "/photos/empty");
    const QString p = root + "/photos";
    // Without recursion, only direct children are listed: .cache is skipped, and the empty folder
    // still appears. With recursion, 2020/raw is added and sorted directly after 2020.
    EXPECT_EQ(BatchSubFolders(p, false), (QStringList{p + "/2019", p + "/2020", p + "/empty"}));
    EXPECT_EQ(BatchSubFolders(p, true),
              (QStringList{p + "/2019", p + "/2020", p + "/2020/raw", p + "/empty"}));

    TDirectoryBatch batch;
    for (const QString& folder : BatchSubFolders(p, false)) batch.AddFolder(folder);
    // AddFolder refuses "empty" because it holds no images, so only 2019 and 2020 become rows.
    ASSERT_EQ(batch.folders.size(), 2u) << "the folder without images is dropped";
    // A trailing slash or a "/./" step still names an existing row, so Exists is returned and
    // nothing is added.
    EXPECT_EQ(batch.AddFolder(p + "/2019/"), TDirectoryBatch::TAddResult::Exists);
    EXPECT_EQ(batch.AddFolder(p + "/./2020"), TDirectoryBatch::TAddResult::Exists);
    EXPECT_EQ(batch.AddFolder(p + "/empty"), TDirectoryBatch::TAddResult::NoImages);
    EXPECT_EQ(batch.folders.size(), 2u);
}

TEST_F(DirectoryBatch, ModeChangeRecomputesEveryRow) {
    Image("p/a/1.jpg");
    Image("p/b/1.jpg");
    TDirectoryBatch batch;
    batch.AddFolder(root + "/p/a");
    batch.AddFolder(root + "/p/b");
    // No mode was set, so the default mode puts each PDF beside its folder.
    EXPECT_EQ(batch.folders[1].output, root + "/p/b.pdf");
    batch.mode = TBatchMode::SubFolder;
    // Refresh is called after the mode change, and afterwards every row holds its SubFolder path.
    batch.Refresh();
    EXPECT_EQ(batch.folders[0].output, root + "/p/a/a.pdf");
    EXPECT_EQ(batch.folders[1].output, root + "/p/b/b.pdf");
}

TEST_F(DirectoryBatch, ConvertsEachModeToItsPaths) {
    Image("photos/2019/a.jpg", "red");
    Image("photos/2019/b.png", "blue");
    Image("photos/2020/c.jpg", "green");
    struct Case {
        TBatchMode mode;
        QString first, second;
    };
    // out lies two levels below root and does not exist yet. Check is expected to create it only
    // in Custom mode.
    const QString p = root + "/photos", out = root + "/out/nested";
    for (const Case& c : {Case{TBatchMode::SameFolder, p + "/2019.pdf", p + "/2020.pdf"},
                          Case{TBatchMode::SubFolder, p + "/2019/2019.pdf", p + "/2020/2020.pdf"},
                          Case{TBatchMode::Custom, out + "/2019.pdf", out + "/2020.pdf"}}) {
        TDirectoryBatch batch;
        batch.mode = c.mode;
        batch.customFolder = out;
        for (const QString& folder : BatchSubFolders(p, false)) batch.AddFolder(folder);
        ASSERT_EQ(batch.Check().kind, TBatchProblem::None);
        EXPECT_TRUE(QFileInfo::exists(out) == (c.mode == TBatchMode::Custom))
            << "only custom mode makes its folder";
        std::vector<int> started;
        TDirectoryBatch::TRun run;
        run.folderStarted = [&](int row) { started.push_back(row); };
        // Run returns the number of converted folders. 2019 holds two images and becomes a 2-page
        // PDF, while 2020 holds one image and becomes a single page.
        EXPECT_EQ(batch.Run(run), 2);
        EXPECT_EQ(started, (std::vector<int>{0, 1}));
        for (const auto& [pdf, pages] : {std::pair{c.first, 2}, std::pair{c.second, 1}}) {
            ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
            test::ExpectQpdfClean(pdf.toStdString());
            EXPECT_EQ(Pages(pdf), pages) << pdf.toStdString();
            // Each PDF is removed, so the next mode starts from folders holding only their images.
            QFile::remove(pdf);
        }
        EXPECT_EQ(batch.folders[0].state, TBatchState::Converted);
    }
}

TEST_F(DirectoryBatch, TwoFoldersWritingOneFileAreReportedBeforeConverting) {
    Image("a/trip/1.jpg");
    Image("b/trip/2.jpg");
    Image("c/home/3.jpg");
    TDirectoryBatch batch;
    batch.mode = TBatchMode::Custom;
    batch.customFolder = root + "/out";
    batch.AddFolder(root + "/c/home");
    batch.AddFolder(root + "/a/trip");
    batch.AddFolder(root + "/b/trip");
    // Rows 1 and 2 (c/home is row 0) both map to out/trip.pdf. Check reports that path and both
    // rows before anything is written.
    const TBatchProblem problem = batch.Check();
    EXPECT_EQ(problem.kind, TBatchProblem::SameOutput);
    EXPECT_EQ(problem.path, root + "/out/trip.pdf");
    EXPECT_EQ(problem.rows, (QList<int>{1, 2}));
    EXPECT_FALSE(QFileInfo::exists(root + "/out/trip.pdf"));
    // Beside their folders the two do not collide.
    batch.mode = TBatchMode::SameFolder;
    batch.Refresh();
    EXPECT_EQ(batch.Check().kind, TBatchProblem::None);
}

TEST_F(DirectoryBatch, OutputsThatCannotBeWrittenStopTheRun) {
    Image("ok/1.jpg");
    QFile blocker(root + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TDirectoryBatch batch;
    batch.mode = TBatchMode::Custom;
    // The custom folder would have to sit under a regular file, so it cannot be made, and Check
    // reports CustomFolder.
    batch.customFolder = root + "/blocker/sub";
    batch.AddFolder(root + "/ok");
    EXPECT_EQ(batch.Check().kind, TBatchProblem::CustomFolder);

    // The writability test leaves no trace behind.
    EXPECT_TRUE(IsOutputWritable(root + "/new/deeper/x.pdf"));
    // The true result above comes without leaving the missing folders created.
    EXPECT_FALSE(QFileInfo::exists(root + "/new"));
    // The parent is a regular file, so the output cannot be written.
    EXPECT_FALSE(IsOutputWritable(root + "/blocker/x.pdf"));
    QDir().mkpath(root + "/folder.pdf");
    // A folder already holding the output's name also cannot be written.
    EXPECT_FALSE(IsOutputWritable(root + "/folder.pdf"));
    // An existing output counts as writable (it is overwritten).
    EXPECT_TRUE(IsOutputWritable(root + "/blocker"));
}

TEST_F(DirectoryBatch, AFailedFolderIsMarkedAndTheOthersRun) {
    Image("p/a/1.jpg");
    QDir().mkpath(root + "/p/b");
    // The file carries a .jpg name, but its content is something the build fails to read as an
    // image.
    test::WriteFile((root + "/p/b/broken.jpg").toStdString(), "\xFF\xD8\xFF\xE0 not a jpeg");
    Image("p/c/1.jpg");
    TDirectoryBatch batch;
    for (const QString& folder : BatchSubFolders(root + "/p", false)) batch.AddFolder(folder);
    ASSERT_EQ(batch.folders.size(), 3u);
    BatchProgress progress;
    TDirectoryBatch::TRun run;
    run.progress = &progress;
    // The failed folder is not counted, and the folders after it still run.
    EXPECT_EQ(batch.Run(run), 2);
    EXPECT_EQ(batch.folders[0].state, TBatchState::Converted);
    EXPECT_EQ(batch.folders[1].state, TBatchState::Failed);
    EXPECT_EQ(batch.folders[2].state, TBatchState::Converted);
    EXPECT_EQ(progress.failed, QStringList{root + "/p/b/broken.jpg"});
    EXPECT_FALSE(QFileInfo::exists(root + "/p/b.pdf")) << "an abandoned folder writes nothing";
}

TEST_F(DirectoryBatch, StopEndsTheBatchWithoutSavingTheCurrentFolder) {
    Image("p/a/1.jpg");
    Image("p/b/1.jpg");
    Image("p/b/2.jpg");
    Image("p/c/1.jpg");
    TDirectoryBatch batch;
    for (const QString& folder : BatchSubFolders(root + "/p", false)) batch.AddFolder(folder);
    BatchProgress progress;
    // The count spans folders: a's image is the first, and b's first image is the second, which
    // makes ImagePlaced return false.
    progress.stopAfter = 2;  // the first image of the second folder
    bool stop = false;
    TDirectoryBatch::TRun run;
    run.progress = &progress;
    // Once folderFinished reports row 1, stopRequested returns true from then on. Row 2 is
    // expected never to start and to stay Waiting, so Run returns 1.
    run.folderFinished = [&](int row) { stop = stop || row == 1; };
    run.stopRequested = [&] { return stop; };
    EXPECT_EQ(batch.Run(run), 1);
    EXPECT_TRUE(QFileInfo::exists(root + "/p/a.pdf"));
    EXPECT_FALSE(QFileInfo::exists(root + "/p/b.pdf"));
    EXPECT_FALSE(QFileInfo::exists(root + "/p/c.pdf"));
    EXPECT_EQ(batch.folders[2].state, TBatchState::Waiting);
}

}  // namespace
}  // namespace picadex

namespace picadex {
namespace {

TEST_F(DirectoryBatch, FolderNamesAreTakenAsTheyAreAndSpecialFilesLeftOut) {
    Image("trip/a.jpg");
    Image("trip /a.jpg");
    Image("trip /b.jpg", "blue");
    // A FIFO carries an image extension but is not a regular file, and the listing below leaves it
    // out.
    ASSERT_EQ(mkfifo(QFile::encodeName(root + "/trip /pipe.jpg").constData(), 0600), 0);
    EXPECT_EQ(BatchImageFiles(root + "/trip "),
              (QStringList{root + "/trip /a.jpg", root + "/trip /b.jpg"}));
    TDirectoryBatch batch;
    // The folder name keeps its trailing space, and the output becomes "trip .pdf".
    ASSERT_EQ(batch.AddFolder(root + "/trip "), TDirectoryBatch::TAddResult::Added);
    EXPECT_EQ(batch.folders[0].folder, root + "/trip ");
    EXPECT_EQ(batch.folders[0].output, root + "/trip .pdf");
    // "trip" differs from "trip " by the space, so it counts as a new row.
    EXPECT_EQ(batch.AddFolder(root + "/trip"), TDirectoryBatch::TAddResult::Added);

    Image("photos/sub1/a.jpg");
    Image("photos/sub2 /b.jpg");
    // The recursive listing also keeps "sub2 " with its trailing space.
    EXPECT_EQ(BatchSubFolders(root + "/photos", true),
              (QStringList{root + "/photos/sub1", root + "/photos/sub2 "}));
}

}  // namespace
}  // namespace picadex
