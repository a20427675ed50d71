// Whole builds with the real engine: pages, sizes, splits, failures, cancels and saves.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <regex>

#include <unistd.h>

#include "convert/build_pdf_by_images.h"
#include "convert/build_progress.h"
#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"
#include "test_tools.h"

namespace picadex {
namespace {

namespace test = pdf::test;

// Records every report and answers as told.
class RecordingProgress : public TBuildProgress {
  public:
    // Returning false at index stopAt asks the build to stop, and the default of -1 never matches.
    bool ImagePlaced(int index) override {
        placed.push_back(index);
        return index != stopAt;
    }
    // The returned value is the reply to a failed image: false skips it and the build goes on,
    // while true abandons the build as Cancelled.
    bool ImageFailed(int number, const QString&, const QString& reason) override {
        failed.push_back(number);
        reasons.push_back(reason);
        return abandonOnFailure;
    }
    void Finished() override { ++finished; }
    // Counts every call and asks for another try while the count is below retryLimit. With a limit
    // of 3, calls one and two retry and the third gives up, leaving retries at 3.
    bool RetrySave(const QString&, const QString&) override { return ++retries < retryLimit; }

    std::vector<int> placed, failed;
    QStringList reasons;
    int finished = 0, retries = 0, retryLimit = 1, stopAt = -1;
    bool abandonOnFailure = false;
};

class BuildJob : public testing::Test {
  protected:
    void SetUp() override {
        folder = QString::fromStdString(
            test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    // EXPECT rather than ASSERT, so the helper always returns a path even when convert fails.
    QString Image(const QString& name, const std::string& arguments) {
        EXPECT_TRUE(test::HaveTool("convert"));
        const QString path = folder + "/" + name;
        const test::ToolResult made =
            test::RunTool("convert " + arguments + " '" + path.toStdString() + "'");
        EXPECT_EQ(made.status, 0) << made.output;
        return path;
    }
    std::string Info(const QString& pdf, const std::string& options = "") {
        EXPECT_TRUE(test::HaveTool("pdfinfo"));
        return test::RunTool("pdfinfo " + options + " '" + pdf.toStdString() + "'").output;
    }
    // Returns -1 when pdfinfo prints no "Pages:" line, for example when the file is missing.
    int Pages(const QString& pdf) {
        std::smatch match;
        const std::string info = Info(pdf);
        if (!std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)"))) return -1;
        return std::stoi(match[1]);
    }
    QString folder;
    RecordingProgress progress;
};

TEST_F(BuildJob, OneImagePerPageStartsOnTheInitialPage) {
    const QString a = Image("a.png", "-size 30x20 xc:red"),
                  b = Image("b.jpg", "-size 20x30 xc:blue");
    // One image per page gives three pages from three inputs. Placement indexes start at 0.
    TBuildPdfbyImages job({a, b, a});
    job.progress = &progress;
    ASSERT_EQ(job.Build(folder + "/out.pdf", false), TBuildResult::Completed);
    EXPECT_EQ(Pages(folder + "/out.pdf"), 3);
    EXPECT_EQ(progress.placed, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(progress.finished, 1);
    test::ExpectQpdfClean((folder + "/out.pdf").toStdString());
    const std::string images =
        test::RunTool("pdfimages -list '" + (folder + "/out.pdf").toStdString() + "'").output;
    // The code's own message says the repeated file is drawn from one image, and this checks the
    // -list output for that row.
    EXPECT_NE(images.find("   3     "), std::string::npos)
        << "the repeated file is drawn from one image:\n"
        << images;
    // 595.276 × 841.89 points is A4, the size used when no page size is set.
    EXPECT_NE(Info(folder + "/out.pdf", "-f 1 -l 1").find("595.276 x 841.89"), std::string::npos);
}

TEST_F(BuildJob, PageBreaksFollowImagesPerPage) {
    const QString a = Image("a.png", "-size 10x10 xc:red");
    struct Case {
        int perPage, columns, rows, images, pages;
    };
    for (const Case& c :
         {Case{4, 1, 1, 5, 2}, Case{99, 3, 2, 7, 2}, Case{99, 3, 2, 6, 1}, Case{16, 1, 1, 17, 2}}) {
        TBuildPdfbyImages job(QStringList(c.images, a));
        job.imagesPerPage = c.perPage;
        job.gridColumns = c.columns;
        job.gridRows = c.rows;
        const QString out = folder + QString("/grid%1-%2.pdf").arg(c.perPage).arg(c.images);
        ASSERT_EQ(job.Build(out, false), TBuildResult::Completed);
        EXPECT_EQ(Pages(out), c.pages) << c.perPage << " per page, " << c.images << " images";
    }
}

TEST_F(BuildJob, ImageSizePagesUseSeventyTwoPointsAnInch) {
    // 2480 × 3508 pixels at 300 dpi is 2480 / 300 × 72 = 595.2 by 3508 / 300 × 72 = 841.92 points.
    // The bare bitmap has no resolution, so 96 dpi applies and 200 × 100 pixels becomes 150 × 75
    // points.
    const QString scan =
        Image("scan.jpg", "-size 2480x3508 xc:white -units PixelsPerInch -density 300");
    const QString bare = Image("bare.bmp", "-size 200x100 xc:white -units Undefined -density 0");
    TBuildPdfbyImages job({scan, bare, bare});
    job.pageSizeName.clear();
    job.pageFromImageSize = true;
    // Even with 4 images a page allowed, image-sized pages hold one image each, which gives 3
    // pages.
    job.imagesPerPage = 4;
    job.defaultDpi = 0;
    ASSERT_EQ(job.Build(folder + "/sizes.pdf", false), TBuildResult::Completed);
    const std::string info = Info(folder + "/sizes.pdf", "-f 1 -l 3");
    EXPECT_NE(info.find("Page    1 size:  595.2 x 841.92 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  150 x 75 pts"), std::string::npos)
        << "0 dpi counts as 96\n"
        << info;
    EXPECT_EQ(Pages(folder + "/sizes.pdf"), 3) << "every image gets its own page";
}

TEST_F(BuildJob, MetafilesBecomePagesOfTheirOwnSize) {
    const test::ToolResult made = test::RunTool("/usr/bin/python3 '" PICADEX_SOURCE_DIR
                                                "/tests/pdf/metafile/make_metafiles.py' '" +
                                                folder.toStdString() + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    // Both drawings are 192 x 96 pixels at 96 dpi: 2 x 1 inches.
    TBuildPdfbyImages job({folder + "/emf-shapes.emf", folder + "/wmf-shapes.wmf"});
    job.progress = &progress;
    job.pageSizeName.clear();
    job.pageFromImageSize = true;
    job.defaultDpi = 0;
    ASSERT_EQ(job.Build(folder + "/drawings.pdf", false), TBuildResult::Completed);
    EXPECT_TRUE(progress.failed.empty()) << progress.reasons.join("; ").toStdString();
    test::ExpectQpdfClean((folder + "/drawings.pdf").toStdString());
    const std::string info = Info(folder + "/drawings.pdf", "-f 1 -l 2");
    EXPECT_NE(info.find("Page    1 size:  144 x 72 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  144 x 72 pts"), std::string::npos) << info;
    const std::string images =
        test::RunTool("pdfimages -list '" + (folder + "/drawings.pdf").toStdString() + "'").output;
    // Metafiles become vector drawings, so pdfimages lists no image rows at all.
    EXPECT_EQ(images.find("image"), std::string::npos) << "drawings, not pictures:\n" << images;
}

TEST_F(BuildJob, CustomSizeAndLandscape) {
    const QString a = Image("a.png", "-size 10x10 xc:red");
    TBuildPdfbyImages job({a});
    job.pageSizeName.clear();
    // 8.27 × 72 = 595.44 and 11.69 × 72 = 841.68 points. Landscape swaps them to 841.68 × 595.44.
    job.customWidth = 8.27 * 72;
    job.customHeight = 11.69 * 72;
    job.landscape = true;
    ASSERT_EQ(job.Build(folder + "/custom.pdf", false), TBuildResult::Completed);
    EXPECT_NE(Info(folder + "/custom.pdf").find("841.68 x 595.44 pts"), std::string::npos)
        << Info(folder + "/custom.pdf");
}

TEST_F(BuildJob, SplitNamesFollowThePatternAndAvoidTakenNames) {
    const QString a = Image("a.jpg", "-size 10x10 xc:red"),
                  b = Image("b.jpg", "-size 10x10 xc:blue");
    QDir().mkpath(folder + "/out");
    TBuildPdfbyImages first({a, b});
    // {#:000} is the 1-based position padded to three digits and {basename} is the image's name.
    // The second build finds those names taken and adds "(1)".
    ASSERT_EQ(first.Build(folder + "/out/{#:000}_{basename}.pdf", true), TBuildResult::Completed);
    EXPECT_TRUE(QFileInfo::exists(folder + "/out/001_a.pdf"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/out/002_b.pdf"));
    TBuildPdfbyImages again({a, b});
    ASSERT_EQ(again.Build(folder + "/out/{#:000}_{basename}.pdf", true), TBuildResult::Completed);
    EXPECT_TRUE(QFileInfo::exists(folder + "/out/001_a(1).pdf"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/out/002_b(1).pdf"));
    // Splitting gives each image its own one-page document.
    EXPECT_EQ(Pages(folder + "/out/002_b.pdf"), 1);
}

TEST_F(BuildJob, CancelWritesNothing) {
    const QString a = Image("a.png", "-size 10x10 xc:red");
    // The build cancels when the second image, index 1, is placed, and no file is left behind.
    progress.stopAt = 1;
    TBuildPdfbyImages job({a, a, a});
    job.progress = &progress;
    EXPECT_EQ(job.Build(folder + "/cancelled.pdf", false), TBuildResult::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(folder + "/cancelled.pdf"));
}

TEST_F(BuildJob, FailedImagesAreSkippedOrAbandonAsTheReplySays) {
    const QString a = Image("a.png", "-size 10x10 xc:red");
    // The content starts with the PNG signature, but what follows is not image data.
    test::WriteFile((folder + "/broken.png").toStdString(), "\x89PNG\r\n\x1a\nbroken");
    TBuildPdfbyImages skip({a, folder + "/broken.png", a});
    skip.progress = &progress;
    ASSERT_EQ(skip.Build(folder + "/skipped.pdf", false), TBuildResult::Completed);
    // Failures are numbered from 1, so the middle input is 2, while placed indexes start at 0.
    EXPECT_EQ(progress.failed, std::vector<int>{2});
    EXPECT_FALSE(progress.reasons.value(0).isEmpty());
    // A skipped image still keeps its page, which stays empty.
    EXPECT_EQ(Pages(folder + "/skipped.pdf"), 3) << "the failed image's page stays empty";

    RecordingProgress abandon;
    abandon.abandonOnFailure = true;
    TBuildPdfbyImages job({a, folder + "/missing.png", a});
    job.progress = &abandon;
    EXPECT_EQ(job.Build(folder + "/abandoned.pdf", false), TBuildResult::Cancelled);
    // Finished is still reported once after a build is abandoned.
    EXPECT_EQ(abandon.finished, 1);
    EXPECT_FALSE(QFileInfo::exists(folder + "/abandoned.pdf"));
}

TEST_F(BuildJob, AFailedSaveIsNotACompletedBuild) {
    const QString a = Image("a.png", "-size 10x10 xc:red");
    progress.retryLimit = 3;
    TBuildPdfbyImages job({a});
    job.progress = &progress;
    // The folder does not exist, so every save fails. RetrySave is asked until it answers false,
    // which happens on the third call.
    EXPECT_EQ(job.Build(folder + "/no/such/folder/out.pdf", false), TBuildResult::SaveFailed);
    EXPECT_EQ(progress.retries, 3);
}

TEST_F(BuildJob, BookmarksOnePerImage) {
    const QString a = Image("first.png", "-size 10x10 xc:red"),
                  b = Image("second.gif", "-size 10x10 xc:blue");
    TBuildPdfbyImages job({a, b});
    // Bookmark titles are the file names without their extensions.
    job.addBookmarks = true;
    job.imagesPerPage = 2;
    ASSERT_EQ(job.Build(folder + "/marks.pdf", false), TBuildResult::Completed);
    test::ExpectQpdfClean((folder + "/marks.pdf").toStdString());
    const std::string json = test::RunTool("qpdf --json --json-key=outlines '" +
                                           (folder + "/marks.pdf").toStdString() + "'")
                                 .output;
    EXPECT_NE(json.find("\"title\": \"first\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"title\": \"second\""), std::string::npos) << json;
}

TEST_F(BuildJob, InsertModeSettlesTheReferencePage) {
    const QString a = Image("a.png", "-size 10x10 xc:red");
    // The ten white base pages hold gray images, which lets the one colour image mark where the
    // insert landed.
    TBuildPdfbyImages base(QStringList(10, Image("base.png", "-size 10x10 xc:white")));
    ASSERT_EQ(base.Build(folder + "/ten.pdf", false), TBuildResult::Completed);
    struct Case {
        int page, position;
        int expectedAt;  // 1-based page of the new image in the result
    };
    for (const Case& c :
         {Case{-1, 1, 11}, Case{0, 0, 1}, Case{50, 0, 10}, Case{50, 1, 11}, Case{3, 1, 4}}) {
        TBuildPdfbyImages job({a});
        job.existingPdf = folder + "/ten.pdf";
        job.insertPage = c.page;
        job.insertPosition = c.position;
        const QString out = folder + QString("/insert%1-%2.pdf").arg(c.page).arg(c.position);
        ASSERT_EQ(job.Build(out, false), TBuildResult::Completed);
        EXPECT_EQ(Pages(out), 11);
        test::ExpectQpdfClean(out.toStdString());
        // The white base pages embed grey images; the inserted red one is the only colour image.
        const std::string list =
            test::RunTool("pdfimages -list '" + out.toStdString() + "'").output;
        // Captures each image row's page and colour space. The last row that is not gray names the
        // page of the inserted image.
        std::regex row("\\n\\s*(\\d+)\\s+\\d+\\s+image\\s+\\d+\\s+\\d+\\s+(\\w+)");
        int colourPage = 0, images = 0;
        for (auto it = std::sregex_iterator(list.begin(), list.end(), row);
             it != std::sregex_iterator(); ++it) {
            ++images;
            // The last non-gray row wins; with exactly one colour image, that row is the inserted
            // image.
            if ((*it)[2] != "gray") colourPage = std::stoi((*it)[1]);
        }
        EXPECT_EQ(images, 11) << list;
        EXPECT_EQ(colourPage, c.expectedAt)
            << "page " << c.page << (c.position ? " after" : " before") << "\n"
            << list;
    }
}

TEST_F(BuildJob, InsertModeOpensNothingThatIsNotAPdf) {
    const QString a = Image("a.png", "-size 10x10 xc:red");
    // The content begins like a PDF but holds nothing more. The build cancels and writes nothing.
    test::WriteFile((folder + "/existing.pdf").toStdString(), "%PDF-1.4\nnot a real file");
    TBuildPdfbyImages job({a});
    job.existingPdf = folder + "/existing.pdf";
    EXPECT_EQ(job.Build(folder + "/inserted.pdf", false), TBuildResult::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(folder + "/inserted.pdf"));
}

// Page sizes of pages first..last as pdfinfo prints them ("595.276 x 841.89").
std::vector<std::string> PageSizes(const std::string& info) {
    // Collects the "W x H" text of each page line in pdfinfo's output, in the order printed.
    std::vector<std::string> sizes;
    const std::regex row("Page\\s+\\d+ size:\\s+([0-9.]+ x [0-9.]+) pts");
    for (auto it = std::sregex_iterator(info.begin(), info.end(), row);
         it != std::sregex_iterator(); ++it) {
        sizes.push_back((*it)[1]);
    }
    return sizes;
}

TEST_F(BuildJob, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsRead) {
    const QString a = Image("a.jpg", "-size 10x10 xc:red"),
                  b = Image("b.png", "-size 10x10 xc:blue");
    const std::string before = test::ReadFile(a.toStdString());
    QDir().mkpath(folder + "/sub");
    // QFile::link makes a symbolic link. The POSIX link() call below makes a hard link to b, which
    // shares b's file on disk.
    ASSERT_TRUE(QFile::link(a, folder + "/link.jpg"));
    ASSERT_EQ(::link(QFile::encodeName(b).constData(),
                     QFile::encodeName(folder + "/hard.png").constData()),
              0);
    struct Case {
        const char* name;
        QString output;
        QString input;  // the input it resolves to
    };
    // Each output resolves to an input: the same path, a path through "..", a symbolic link and a
    // hard link. The refusal must name that input before any image is placed.
    for (const Case& c :
         {Case{"same path", a, a}, Case{"relative path", folder + "/sub/../a.jpg", a},
          Case{"symbolic link", folder + "/link.jpg", a},
          Case{"hard link", folder + "/hard.png", b}}) {
        RecordingProgress quiet;
        TBuildPdfbyImages job({a, b});
        job.progress = &quiet;
        EXPECT_EQ(job.Build(c.output, false), TBuildResult::Cancelled) << c.name;
        EXPECT_TRUE(job.lastError.contains(c.input))
            << c.name << ": " << job.lastError.toStdString();
        EXPECT_TRUE(quiet.placed.empty() && quiet.failed.empty()) << c.name;
        // Input a must be left byte for byte as it was, and b must still read as an image.
        EXPECT_EQ(test::ReadFile(a.toStdString()), before) << c.name;
    }
    EXPECT_EQ(test::RunTool("identify '" + b.toStdString() + "'").status, 0);

    // Writing over the PDF an insert build reads stays allowed.
    TBuildPdfbyImages base({b});
    ASSERT_EQ(base.Build(folder + "/doc.pdf", false), TBuildResult::Completed);
    TBuildPdfbyImages insert({a});
    insert.existingPdf = folder + "/doc.pdf";
    // Overwriting the PDF that an insert build reads is allowed. The result holds b's page plus
    // the new one.
    ASSERT_EQ(insert.Build(folder + "/doc.pdf", false), TBuildResult::Completed)
        << insert.lastError.toStdString();
    EXPECT_EQ(Pages(folder + "/doc.pdf"), 2);
}

// The lossless path embeds a JPEG that lacks only its end-of-image marker byte for byte; the
// re-encoding path decodes it whole, and fails a JPEG whose scan is cut with the decoder's reason.
TEST_F(BuildJob, JpegWithoutItsEndMarkerAndJpegCutShort) {
    const QString whole = Image("whole.jpg", "-size 64x48 plasma: -quality 90");
    const std::string bytes = test::ReadFile(whole.toStdString());
    const QString unended = folder + "/unended.jpg", cut = folder + "/cut.jpg";
    // Dropping the last two bytes removes only the end-of-image marker. The cut file keeps just
    // the first half, so its scan is incomplete.
    test::WriteFile(unended.toStdString(), bytes.substr(0, bytes.size() - 2));
    test::WriteFile(cut.toStdString(), bytes.substr(0, bytes.size() / 2));

    TImagetoPdfSettings lossless;
    // Turning hNormalCompress off selects the lossless path, which embeds the file's own bytes.
    lossless.hNormalCompress = false;
    const TSecuritySet application;
    TBuildPdfbyImages job({unended});
    job.ApplySettings(lossless, application);
    job.progress = &progress;
    ASSERT_EQ(job.Build(folder + "/lossless.pdf", false), TBuildResult::Completed)
        << progress.reasons.join("; ").toStdString();
    ASSERT_EQ(test::RunTool("pdfimages -j '" + folder.toStdString() + "/lossless.pdf' '" +
                            folder.toStdString() + "/extracted'")
                  .status,
              0);
    // The extracted JPEG must equal the truncated input exactly, with nothing appended.
    EXPECT_EQ(test::ReadFile(folder.toStdString() + "/extracted-000.jpg"),
              bytes.substr(0, bytes.size() - 2));

    const TImagetoPdfSettings reencoded;  // hNormalCompress on
    RecordingProgress skipping;
    TBuildPdfbyImages again({unended, cut, whole});
    again.ApplySettings(reencoded, application);
    again.progress = &skipping;
    ASSERT_EQ(again.Build(folder + "/reencoded.pdf", false), TBuildResult::Completed);
    // Only the cut file, the second input, fails. The unended file decodes whole, and its failed
    // page still counts toward the 3 pages.
    EXPECT_EQ(skipping.failed, std::vector<int>{2});
    EXPECT_TRUE(skipping.reasons.value(0).contains("Corrupt JPEG data"))
        << skipping.reasons.value(0).toStdString();
    EXPECT_EQ(Pages(folder + "/reencoded.pdf"), 3);
}

TEST_F(BuildJob, LayoutsWithoutRoomForAnImageAreRefusedBeforeTheBuild) {
    const QString a = Image("a.png", "-size 10x10 xc:red");
    struct Case {
        const char* name;
        QString pageSize;  // empty: custom 200 x 100 points
        bool landscape;
        TLayoutBox margins, gaps;
        int perPage;
        const char* message;
    };
    // Page sizes and margins are in points, at 72 to the inch.
    const double inch = 72;
    for (const Case& c : {
             // A4 is 8.268 inches wide, and margins of 4.3 + 4 = 8.3 leave no room. The custom 200
             // × 100 point page is 2.778 × 1.389 inches, and margins of 50 + 50 points use its
             // whole height.
             Case{"A4 across",
                  "A4",
                  false,
                  {0, 4.3 * inch, 4 * inch, 0},
                  {},
                  1,
                  "the page is 8.268 x 11.69 inches, the margins are left 4.3 + right 4"},
             Case{"custom down", "", false, {50, 0, 0, 50}, {}, 1, "the page is 2.778 x 1.389"},
             Case{"A4 landscape down",
                  "A4",
                  true,
                  {4.3 * inch, 0, 0, 4 * inch},
                  {},
                  1,
                  "the page is 11.69 x 8.268 inches"},
             Case{"gaps of a grid",
                  "A4",
                  false,
                  {},
                  {0, 4.3 * inch, 4.3 * inch, 0},
                  4,
                  "gaps left 4.3 + right 4.3"},
             Case{"unknown page size", "Z9", false, {}, {}, 1, "\"Z9\" is unknown"},
         }) {
        RecordingProgress quiet;
        TBuildPdfbyImages job({a});
        job.progress = &quiet;
        job.pageSizeName = c.pageSize;
        job.customWidth = 200;
        job.customHeight = 100;
        job.landscape = c.landscape;
        job.pageMargins = c.margins;
        job.cellGaps = c.gaps;
        job.imagesPerPage = c.perPage;
        const QString out = folder + "/refused.pdf";
        // A refused layout cancels before any image is placed and leaves no file behind.
        EXPECT_EQ(job.Build(out, false), TBuildResult::Cancelled) << c.name;
        EXPECT_TRUE(job.lastError.contains(c.message))
            << c.name << ": " << job.lastError.toStdString();
        EXPECT_TRUE(quiet.placed.empty() && quiet.failed.empty()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(out)) << c.name;
    }
    // Margins that leave a sliver, and image-sized pages that grow with them, are fine.
    TBuildPdfbyImages narrow({a});
    // 4.3 + 3.9 = 8.2 inches leaves a sliver of the 8.268-inch width, so the build goes ahead.
    narrow.pageMargins = {0, 4.3 * inch, 3.9 * inch, 0};
    EXPECT_EQ(narrow.Build(folder + "/narrow.pdf", false), TBuildResult::Completed);
    TBuildPdfbyImages grown({a});
    grown.pageSizeName.clear();
    grown.pageFromImageSize = true;
    // Image-sized pages grow to make room for their margins, so even large margins still fit.
    grown.pageMargins = {4.3 * inch, 4.3 * inch, 4.3 * inch, 4.3 * inch};
    EXPECT_EQ(grown.Build(folder + "/grown.pdf", false), TBuildResult::Completed);
}

TEST_F(BuildJob, SplitGoesOnAfterADocumentThatCannotBeSaved) {
    const QString a = Image("a.png", "-size 10x10 xc:red"),
                  b = Image("b.png", "-size 10x10 xc:blue"),
                  c = Image("c.png", "-size 10x10 xc:green");
    QDir().mkpath(folder + "/out/a");
    // With out/b missing, b's document cannot be saved. The split still goes on to c.
    QDir().mkpath(folder + "/out/c");  // out/b is missing: its document cannot be saved
    TBuildPdfbyImages job({a, b, c});
    job.progress = &progress;
    EXPECT_EQ(job.Build(folder + "/out/{basename}/doc.pdf", true), TBuildResult::SaveFailed);
    // Saved and unsaved outputs are listed separately, each in input order, and the build result
    // is SaveFailed.
    EXPECT_EQ(job.writtenOutputs,
              QStringList({folder + "/out/a/doc.pdf", folder + "/out/c/doc.pdf"}));
    EXPECT_EQ(job.unwrittenOutputs, QStringList{folder + "/out/b/doc.pdf"});
    EXPECT_EQ(Pages(folder + "/out/c/doc.pdf"), 1);
    EXPECT_EQ(progress.placed, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(progress.finished, 1);
}

// Each page is turned once, whichever way its size was chosen, however many images it holds.
TEST_F(BuildJob, LandscapeTurnsEveryPageOnce) {
    const QString a = Image("a.png", "-size 30x10 xc:red"),
                  b = Image("b.png", "-size 10x30 xc:blue");
    struct Case {
        const char* name;
        QString pageSize;
        double customWidth, customHeight;
        const char* size;
    };
    // Five images at two a page give three pages, and each must be turned exactly once. The custom
    // 300 × 400 size becomes 400 × 300, and the engine's own size comes out as 792 × 612.
    for (const Case& c : {Case{"engine's own size", "", 0, 0, "792 x 612"},
                          Case{"named", "A5", 0, 0, "595.276 x 419.527"},
                          Case{"custom", "", 300, 400, "400 x 300"}}) {
        TBuildPdfbyImages job({a, b, a, b, a});
        job.pageSizeName = c.pageSize;
        job.customWidth = c.customWidth;
        job.customHeight = c.customHeight;
        job.landscape = true;
        job.imagesPerPage = 2;
        const QString out = folder + "/landscape.pdf";
        ASSERT_EQ(job.Build(out, false), TBuildResult::Completed) << c.name;
        EXPECT_EQ(PageSizes(Info(out, "-f 1 -l 3")),
                  (std::vector<std::string>{c.size, c.size, c.size}))
            << c.name;
    }
}

}  // namespace
}  // namespace picadex
