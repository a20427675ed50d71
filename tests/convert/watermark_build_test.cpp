// Watermarks in the save step of every build: one PDF, split, insert and the directory batch,
// with a given list or the stored ticked one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "convert/build_pdf_by_images.h"
#include "convert/build_progress.h"
#include "convert/build_setup.h"
#include "convert/directory_batch.h"
#include "convert/vx_finishing.h"
#include "convert/vx_security.h"
#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"
#include "test_tools.h"
#include "watermark/text_watermark.h"
#include "watermark/watermark_list.h"

namespace picadex {
namespace {

namespace test = pdf::test;

// Records every warning for the stored-list test, lets each image placement and failure go on, and
// declines every retry of a save.
class Notes : public TBuildProgress {
  public:
    bool ImagePlaced(int) override { return true; }
    bool ImageFailed(int, const QString&, const QString&) override { return true; }
    bool RetrySave(const QString&, const QString&) override { return false; }
    void Warning(const QString& text) override { warnings << text; }
    QStringList warnings;
};

// Builds a list holding one text watermark named "mark". The item may be cast to TextWatermark
// because the entry was made with the Text kind.
std::shared_ptr<TWatermarkList> List(const QString& text) {
    auto list = std::make_shared<TWatermarkList>();
    auto entry = std::make_unique<TWaterMark>(QStringLiteral("mark"), TWatermarkKind::Text);
    static_cast<TextWatermark&>(*entry->item).Text = text;
    list->Append(std::move(entry));
    return list;
}

class WatermarkBuild : public testing::Test {
  protected:
    // Each test needs ImageMagick's convert to make the 20x20 red image and pdftotext to read
    // pages back. Each test also gets its own folder, named after the test.
    void SetUp() override {
        ASSERT_TRUE(test::HaveTool("convert") && test::HaveTool("pdftotext"));
        folder = QString::fromStdString(
            test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name()));
        image = folder + "/a.png";
        ASSERT_EQ(test::RunTool("convert -size 20x20 xc:red '" + image.toStdString() + "'").status,
                  0);
        // This title is what %Title% expands to once the properties are taken from the settings.
        settings.vxpTitle = QStringLiteral("Report");
        settings.pImagesize = false;  // an A4 page, with room for the text
    }
    // Extracts the raw text of one page to standard output, so a check sees only that page's
    // watermark.
    std::string Text(const QString& pdf, int page) {
        return test::RunTool("pdftotext -raw -f " + std::to_string(page) + " -l " +
                             std::to_string(page) + " '" + pdf.toStdString() + "' -")
            .output;
    }
    TImagetoPdfSettings settings;
    TSecuritySet application;
    TVXProperties properties;
    TmVXLayout layout;
    TVXSecurity security;
    QString folder, image;
};

// The page-2 text "Report 2/2" shows that the placeholders expanded per page. It also shows that
// the mark was drawn before encryption, since the text is readable with the open password.
TEST_F(WatermarkBuild, AfterThePropertiesBeforeTheProtection) {
    properties = PropertiesFromSettings(settings, ProductText());
    security.encrypt = true;
    security.useOpenPassword = true;
    security.openPassword = QStringLiteral("secret");
    TBuildPdfbyImages job({image, image});
    FillBuildJob(job, settings, application, properties, layout, security,
                 List(QStringLiteral("%Title% %PageNumber%/%PageTotal%")));
    const QString out = folder + "/out.pdf";
    ASSERT_EQ(job.Build(out, false), TBuildResult::Completed) << job.lastError.toStdString();
    // qpdf --check, given the password, confirms that the encrypted file is well formed.
    const test::ToolResult check =
        test::RunTool("qpdf --password=secret --check '" + out.toStdString() + "'");
    EXPECT_EQ(check.status, 0) << check.output;
    // The title was there to expand, and the drawn text went through the encryption.
    const std::string page2 =
        test::RunTool("pdftotext -raw -upw secret -f 2 -l 2 '" + out.toStdString() + "' -").output;
    EXPECT_NE(page2.find("Report 2/2"), std::string::npos) << page2;
}

TEST_F(WatermarkBuild, SplitAndInsertBuilds) {
    const auto list = List(QStringLiteral("Mark %PageNumber%"));
    TBuildPdfbyImages split({image, image});
    FillBuildJob(split, settings, application, properties, layout, security, list);
    // With the split flag on, "{#}" numbers each output. Each part holds one page, so its page
    // number restarts at 1.
    ASSERT_EQ(split.Build(folder + "/part{#}.pdf", true), TBuildResult::Completed);
    ASSERT_EQ(split.writtenOutputs.size(), 2);
    for (const QString& part : split.writtenOutputs)
        EXPECT_NE(Text(part, 1).find("Mark 1"), std::string::npos) << part.toStdString();

    // Pages inserted into an existing PDF: every page of the result is marked, once.
    const QString base = folder + "/base.pdf";
    // The base file is built without FillBuildJob, so it carries no watermark of its own.
    TBuildPdfbyImages plain({image, image});
    ASSERT_EQ(plain.Build(base, false), TBuildResult::Completed);
    TBuildPdfbyImages insert({image});
    FillBuildJob(insert, settings, application, properties, layout, security, list);
    insert.existingPdf = base;
    const QString out = folder + "/inserted.pdf";
    ASSERT_EQ(insert.Build(out, false), TBuildResult::Completed) << insert.lastError.toStdString();
    test::ExpectQpdfClean(out.toStdString());
    // Each of the three pages must show its own number. A second search that starts past the first
    // "Mark" must find nothing, so no page is marked twice.
    for (int page = 1; page <= 3; ++page) {
        const std::string text = Text(out, page);
        EXPECT_NE(text.find("Mark " + std::to_string(page)), std::string::npos) << page;
        EXPECT_EQ(text.find("Mark", text.find("Mark") + 1), std::string::npos) << text;
    }
}

// Each folder holds one image and yields its own PDF, so %PageTotal% is 1 in both. Run returns the
// number of folders built.
TEST_F(WatermarkBuild, DirectoryBatch) {
    for (const char* name : {"one", "two"}) {
        QDir(folder).mkdir(name);
        QFile::copy(image, folder + "/" + name + "/a.png");
    }
    TDirectoryBatch batch;
    batch.AddFolder(folder + "/one");
    batch.AddFolder(folder + "/two");
    const auto list = List(QStringLiteral("Batch %PageTotal%"));
    TDirectoryBatch::TRun run;
    // The batch hands every job it creates to this callback, which fills it the same way as a
    // single build.
    run.configure = [&](TBuildPdfbyImages& job) {
        FillBuildJob(job, settings, application, properties, layout, security, list);
    };
    ASSERT_EQ(batch.Run(run), 2);
    for (const TBatchFolder& done : batch.folders)
        EXPECT_NE(Text(done.output, 1).find("Batch 1"), std::string::npos);
}

// With no list passed to FillBuildJob, the build reads the stored file. The check-status lines
// tick b and c but leave a unticked.
TEST_F(WatermarkBuild, StoredTickedEntriesWhenSwitchedOn) {
    // The stored list lives in the per-user data folder, here a private one.
    QCoreApplication::setOrganizationName(QStringLiteral("Zentrova"));
    QCoreApplication::setApplicationName(QStringLiteral("Picadex"));
    // Qt looks for per-user application data under XDG_DATA_HOME on Linux, so pointing it into the
    // test folder leaves the user's own list untouched.
    qputenv("XDG_DATA_HOME", (folder + "/data").toUtf8());
    const QString data = folder + "/data/Zentrova/Picadex";
    QDir().mkpath(data);
    // Entry b has a rotation that is not a number, which makes it the damaged entry.
    test::WriteFile((data + "/Default.wm").toStdString(),
                    "<WaterMarks><TextWM Name=\"a\"><Text>Alpha</Text></TextWM>"
                    "<TextWM Name=\"b\"><Text>Beta</Text><Rotation>x</Rotation></TextWM>"
                    "<TextWM Name=\"c\"><Text>Gamma</Text></TextWM></WaterMarks>");
    test::WriteFile((data + "/WaterMarkCheckStatus.txt").toStdString(), "0\n1\n1\n");
    Notes notes;
    const QString out = folder + "/out.pdf";
    // In the first pass the stored watermarks are switched off, so nothing may be drawn. The
    // second pass must draw Gamma and never the unticked Alpha.
    for (bool on : {false, true}) {
        application.hifWatermark = on;
        TBuildPdfbyImages job({image});
        FillBuildJob(job, settings, application, properties, layout, security);
        job.progress = &notes;
        ASSERT_EQ(job.Build(out, false), TBuildResult::Completed);
        const std::string text = Text(out, 1);
        EXPECT_EQ(text.find("Gamma") != std::string::npos, on) << text;
        EXPECT_EQ(text.find("Alpha"), std::string::npos) << text;
    }
    // The damaged entry is told, not drawn.
    ASSERT_EQ(notes.warnings.size(), 1) << notes.warnings.join('\n').toStdString();
    EXPECT_TRUE(notes.warnings[0].contains("\"b\" skipped")) << notes.warnings[0].toStdString();
    // Restores the environment so that later tests in the same process read the normal data
    // folder.
    qunsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace picadex
