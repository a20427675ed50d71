// Export to image files: names, the copy-or-convert rule, retries and refusals.
#include "app/export/export_job.h"
#include "export/export_fixtures.h"
#include "shell/fixture_images.h"

#include "imaging/type_codes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace picadex {
namespace {

// Makes in, out and work folders in a temporary folder. Exports go to out, and work is the work
// folder that decides which files count as scans to convert.
class ExportJob : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath("in"));
        ASSERT_TRUE(QDir(dir_.path()).mkpath("out"));
        ASSERT_TRUE(QDir(dir_.path()).mkpath("work"));
        options_.folder = dir_.filePath("out");
        options_.workFolder = dir_.filePath("work");
    }
    QString in(const char* name) const { return dir_.filePath(QStringLiteral("in/") + name); }
    QString out(const QString& name) const { return dir_.filePath(QStringLiteral("out/") + name); }

    QTemporaryDir dir_;
    TExportOptions options_;
};

// Neither file is a scan, so both are copied unchanged. Each name is the item's number padded to
// three digits, then "_", the base name and the original extension.
TEST_F(ExportJob, NumbersAndBaseNamesCopiedByteForByte) {
    ASSERT_TRUE(test::MakeJpeg(in("a.jpg")));
    ASSERT_TRUE(test::MakeImage(in("b.png"), imaging::kTypePng, 20, 10, 8, 3));
    int questions = 0;
    const TExportResult result =
        ExportImages({{in("a.jpg"), 1}, {in("b.png"), 2}}, options_, [&](const TExportAttempt&) {
            ++questions;
            return false;
        });
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(result.written, (QStringList{out("001_a.jpg"), out("002_b.png")}));
    EXPECT_FALSE(result.lastGaveUp);
    EXPECT_EQ(test::ReadAll(out("001_a.jpg")), test::ReadAll(in("a.jpg")));
    EXPECT_EQ(test::ReadAll(out("002_b.png")), test::ReadAll(in("b.png")));
    EXPECT_EQ(QDir(options_.folder).entryList(QDir::Files).size(), 2);
}

TEST_F(ExportJob, SelectedImageKeepsItsListNumber) {
    ASSERT_TRUE(test::MakeImage(in("b.png"), imaging::kTypePng, 20, 10, 8, 3));
    // The number comes from the item, not its position: the only item is still 002.
    const TExportResult result = ExportImages({{in("b.png"), 2}}, options_, {});
    EXPECT_EQ(result.written, QStringList{out("002_b.png")});
}

TEST_F(ExportJob, ExistingTargetIsReplaced) {
    ASSERT_TRUE(test::WriteAll(in("a.jpg"), "new bytes"));
    // The old target is longer than the new bytes; an exact match afterwards shows no tail of the
    // old file remains.
    ASSERT_TRUE(test::WriteAll(out("001_a.jpg"), "an older, longer file"));
    EXPECT_TRUE(ExportOneImage({in("a.jpg"), 1}, options_).ok);
    EXPECT_EQ(test::ReadAll(out("001_a.jpg")), QByteArray("new bytes"));
}

// A link planted at a target name is replaced; what it points to is never written.
TEST_F(ExportJob, ALinkAtTheTargetNameIsReplacedNotFollowed) {
    ASSERT_TRUE(test::WriteAll(in("red.png"), "copied bytes"));
    // red.png sits outside the work folder and is copied. Scan_1.bmp in the work folder is
    // converted, so both write paths meet the link.
    const QString scan = dir_.filePath("work/Scan_1.bmp");
    ASSERT_TRUE(test::MakeImage(scan, imaging::kTypeBmp, 16, 16, 8, 3));
    options_.format = TExportFormat::Bmp;
    const QString victim = dir_.filePath("victim.txt");
    for (const TExportItem& item : {TExportItem{in("red.png"), 1}, TExportItem{scan, 2}}) {
        ASSERT_TRUE(test::WriteAll(victim, "precious"));
        const QString target = item.number == 1 ? out("001_red.png") : out("002_Scan_1.bmp");
        QFile::remove(target);
        // The link is relative to out/, so it resolves to victim.txt in the temporary folder root.
        ASSERT_TRUE(QFile::link(QStringLiteral("../victim.txt"), target));
        const TExportAttempt attempt = ExportOneImage(item, options_);
        ASSERT_TRUE(attempt.ok) << attempt.error.toStdString();
        EXPECT_EQ(test::ReadAll(victim), QByteArray("precious")) << target.toStdString();
        EXPECT_FALSE(QFileInfo(target).isSymLink()) << target.toStdString();
    }
    EXPECT_EQ(test::ReadAll(out("001_red.png")), QByteArray("copied bytes"));
    // "BM" opens a bitmap, which shows the scan went through conversion.
    EXPECT_TRUE(test::ReadAll(out("002_Scan_1.bmp")).startsWith("BM"));
}

TEST_F(ExportJob, AFailedWriteSaysWhy) {
    ASSERT_TRUE(test::WriteAll(in("a.jpg"), "a"));
    // A folder with the target's name makes the write fail with EISDIR. The error text must
    // contain the system's message for that code.
    ASSERT_TRUE(QDir(options_.folder).mkpath(QStringLiteral("001_a.jpg")));
    const TExportAttempt attempt = ExportOneImage({in("a.jpg"), 1}, options_);
    EXPECT_FALSE(attempt.ok);
    EXPECT_TRUE(attempt.error.contains(QString::fromLocal8Bit(std::strerror(EISDIR))))
        << attempt.error.toStdString();
}

TEST_F(ExportJob, CopyOntoItselfIsRefusedAndLeavesTheFile) {
    // Writing into in with the pattern {basename} makes the target the source itself. The callback
    // is asked once with that path, and false gives up.
    options_.folder = dir_.filePath("in");
    options_.pattern = QStringLiteral("{basename}");
    ASSERT_TRUE(test::WriteAll(in("a.jpg"), "original"));
    QStringList asked;
    const TExportResult result =
        ExportImages({{in("a.jpg"), 1}}, options_, [&](const TExportAttempt& failed) {
            asked.append(failed.target);
            return false;
        });
    EXPECT_EQ(asked, QStringList{in("a.jpg")});
    EXPECT_TRUE(result.written.isEmpty());
    EXPECT_EQ(result.skipped, 1);
    // lastGaveUp is true because the last, and only, item was given up.
    EXPECT_TRUE(result.lastGaveUp);
    EXPECT_EQ(test::ReadAll(in("a.jpg")), QByteArray("original"));
}

TEST_F(ExportJob, RetryTriesTheSameImageAgain) {
    ASSERT_TRUE(test::WriteAll(in("a.jpg"), "a"));
    ASSERT_TRUE(test::WriteAll(in("b.jpg"), "b"));
    options_.folder = dir_.filePath("later");  // missing until the first question
    int questions = 0;
    const TExportResult result = ExportImages(
        {{in("a.jpg"), 1}, {in("b.jpg"), 2}}, options_, [&](const TExportAttempt& failed) {
            ++questions;
            EXPECT_EQ(failed.target, dir_.filePath("later/001_a.jpg"));
            EXPECT_FALSE(failed.error.isEmpty());
            // Creating the folder and returning true retries 001_a.jpg. That retry and b.jpg both
            // succeed without another question.
            return QDir(dir_.path()).mkpath("later");
        });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(result.written.size(), 2);
    EXPECT_FALSE(result.lastGaveUp);
}

TEST_F(ExportJob, GivingUpGoesOnWithTheNextImage) {
    ASSERT_TRUE(test::WriteAll(in("b.jpg"), "b"));
    // The missing source fails and is given up. lastGaveUp stays false because the last item
    // succeeded.
    const TExportResult result = ExportImages({{in("missing.jpg"), 1}, {in("b.jpg"), 2}}, options_,
                                              [](const TExportAttempt&) { return false; });
    EXPECT_EQ(result.written, QStringList{out("002_b.jpg")});
    EXPECT_EQ(result.skipped, 1);
    EXPECT_FALSE(result.lastGaveUp);
}

struct ConvertCase {
    TExportFormat format;
    TExportTiffCompression compression;
    const char* extension;
    // Compared with the text after "Compression Scheme: " in tiffinfo's output.
    const char* tiffinfoScheme;  // empty for non-TIFF
};

class ExportConversion : public ExportJob, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ExportConversion, ScansAreWrittenInTheChosenFormat) {
    const ConvertCase& c = GetParam();
    const QString scan = dir_.filePath("work/Scan_1.bmp");
    ASSERT_TRUE(test::MakeImage(scan, imaging::kTypeBmp, 64, 48, 8, 3));
    options_.format = c.format;
    options_.tiffCompression = c.compression;
    // Number 3 gives the prefix 003_, and the extension comes from the chosen format.
    const TExportAttempt attempt = ExportOneImage({scan, 3}, options_);
    ASSERT_TRUE(attempt.ok) << attempt.error.toStdString();
    EXPECT_EQ(attempt.target, out(QStringLiteral("003_Scan_1") + c.extension));
    const QByteArray bytes = test::ReadAll(attempt.target);
    ASSERT_FALSE(bytes.isEmpty());
    if (c.format == TExportFormat::Tiff) {
        const QString info = test::TiffInfo(attempt.target);
        EXPECT_TRUE(info.contains(QStringLiteral("Compression Scheme: ") + c.tiffinfoScheme))
            << info.toStdString();
    } else if (c.format == TExportFormat::Jpeg) {
        // Checks for the JPEG start-of-image marker at the start of the file.
        EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));
    } else {
        EXPECT_TRUE(bytes.startsWith("BM"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ExportConversion,
    ::testing::Values(
        ConvertCase{TExportFormat::Tiff, TExportTiffCompression::PackBits, ".tiff", "PackBits"},
        ConvertCase{TExportFormat::Tiff, TExportTiffCompression::Jpeg, ".tiff", "JPEG"},
        ConvertCase{TExportFormat::Tiff, TExportTiffCompression::None, ".tiff", "None"},
        ConvertCase{TExportFormat::Jpeg, TExportTiffCompression::None, ".jpg", ""},
        ConvertCase{TExportFormat::Bmp, TExportTiffCompression::None, ".bmp", ""}));

TEST_F(ExportJob, StaleFileIsNoSuccessWhenTheConversionFails) {
    const QString scan = dir_.filePath("work/Scan_2.bmp");
    // Claims to be a bitmap but is not one. The target name in the work folder makes the export
    // try to convert it.
    ASSERT_TRUE(test::WriteAll(scan, "BM not really a bitmap"));
    // A stale file already at the target name must not make a failed conversion count as written.
    ASSERT_TRUE(test::WriteAll(out("001_Scan_2.jpg"), "stale from an earlier run"));
    const TExportAttempt attempt = ExportOneImage({scan, 1}, options_);
    EXPECT_FALSE(attempt.ok);
    EXPECT_FALSE(attempt.error.isEmpty());
}

TEST(ExportRules, PatternsAndExamples) {
    // Only the last extension is dropped. With no path, the example uses samplename.
    EXPECT_EQ(ExportExampleName("{#:000}_{basename}", "/x/photo.one.jpg"), "001_photo.one");
    EXPECT_EQ(ExportExampleName("{#:000}_{basename}", {}), "001_samplename");
    EXPECT_TRUE(ExportPatternIsClean("{#:000}_{basename}"));
    for (const char* bad :
         {"a?b", "a/b", "x:y", "a*", "<a>", "a|b", "a\\b", "\"q\"", "tab\there"}) {
        EXPECT_FALSE(ExportPatternIsClean(QString::fromLatin1(bad))) << bad;
    }
    EXPECT_TRUE(ExportNeedsConversion("/tmp/w/Scan_1.bmp", "/tmp/w"));
    // A trailing slash on the work folder still matches.
    EXPECT_TRUE(ExportNeedsConversion("/tmp/w/Scanner/p.bmp", "/tmp/w/"));
    // The name test is case-sensitive, and files outside the work folder are never converted.
    EXPECT_FALSE(ExportNeedsConversion("/tmp/w/scan_1.bmp", "/tmp/w"));
    EXPECT_FALSE(ExportNeedsConversion("/tmp/other/Scan_1.bmp", "/tmp/w"));
    // An empty work folder turns conversion off.
    EXPECT_FALSE(ExportNeedsConversion("/tmp/w/Scan_1.bmp", {}));
}

}  // namespace
}  // namespace picadex
