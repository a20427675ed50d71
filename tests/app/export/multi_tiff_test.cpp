// The multi-page TIFF: pages in list order with their own compressions, and no file left behind
// when a page fails or the user stops.
#include "export/export_fixtures.h"
#include "shell/fixture_images.h"

#include "imaging/image_loader.h"
#include "imaging/multi_tiff_file.h"
#include "imaging/qimage_conversion.h"
#include "imaging/tiff_page_writer.h"
#include "imaging/type_codes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace picadex {
namespace {

using imaging::TiffCompression;

// Each test gets a fresh temporary folder. leftovers lists every file in it, hidden ones included,
// so an output or temporary file left behind after a failure would show up.
class MultiTiff : public ::testing::Test {
  protected:
    // isValid is false when the temporary folder could not be created, and every test depends on
    // that folder.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QStringList leftovers() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir_;
};

TEST_F(MultiTiff, PagesInOrderWithTheirOwnCompression) {
    // The four sources differ in kind: a 40x30 JPEG, a 100x60 one-bit Group 4 TIFF with a black
    // bar on rows 20 to 39, a 30x20 PackBits TIFF, and a 16x12 grey PNG.
    ASSERT_TRUE(test::MakeJpeg(path("colour.jpg"), 40, 30));
    ASSERT_TRUE(test::Convert({"-size", "100x60", "xc:white", "-fill", "black", "-draw",
                               "rectangle 0,20 99,39", "-monochrome", "-compress", "Group4",
                               path("fax.tif")}));
    ASSERT_TRUE(test::MakeImage(path("packed.tif"), imaging::kTypeTiff, 30, 20, 8, 3,
                                TiffCompression::PackBits));
    ASSERT_TRUE(test::Convert({"-size", "16x12", "gradient:black-white", "-colorspace", "Gray",
                               "-depth", "8", path("grey.png")}));
    // Each progress call's (index, count) pair is recorded, and returning true lets the write go
    // on.
    std::vector<std::pair<int, int>> calls;
    const imaging::MultiTiffResult result = imaging::WriteMultiPageTiffFile(
        {path("colour.jpg"), path("fax.tif"), path("packed.tif"), path("grey.png")},
        path("out.tiff"), [&](int i, int count) {
            calls.emplace_back(i, count);
            return true;
        });
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // There is one call per page, with a zero-based index and the total of 4, in list order.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}}));
    EXPECT_EQ(imaging::CountPagesInFile(path("out.tiff")), 4);
    const QString info = test::TiffInfo(path("out.tiff"));
    // Splitting the TiffInfo text at each directory header gives one string per page, in file
    // order.
    const QStringList pages = info.split(QStringLiteral("=== TIFF directory"), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 4) << info.toStdString();
    // Page 0 keeps the JPEG's size, page 1 keeps Group 4 at one bit, page 2 keeps PackBits, and
    // the grey page 3 is stored min-is-black.
    EXPECT_TRUE(pages[0].contains("Image Width: 40 Image Length: 30"));
    EXPECT_TRUE(pages[1].contains("Compression Scheme: CCITT Group 4")) << info.toStdString();
    EXPECT_TRUE(pages[1].contains("Bits/Sample: 1"));
    EXPECT_TRUE(pages[2].contains("Compression Scheme: PackBits"));
    EXPECT_TRUE(pages[3].contains("min-is-black"));
    // The pixels survive: the fax page's bar is black, the paper white.
    const QImage fax = imaging::ToQImage(imaging::LoadImageFile(path("out.tiff"), 1));
    ASSERT_EQ(fax.size(), QSize(100, 60));
    EXPECT_EQ(qGray(fax.pixel(50, 30)), 0);
    EXPECT_EQ(qGray(fax.pixel(50, 5)), 255);
}

// Pages from files without a TIFF compression are compressed too: one-bit pages as Group 4,
// the others as chosen; a page with a compression of its own keeps it.
TEST_F(MultiTiff, PagesWithoutTheirOwnCompressionAreCompressed) {
    ASSERT_TRUE(test::MakeJpeg(path("photo.jpg"), 48, 32));
    ASSERT_TRUE(
        test::Convert({"-size", "64x40", "xc:white", "-fill", "black", "-draw",
                       "rectangle 0,10 63,29", "-monochrome", "-type", "bilevel", "-define",
                       "png:bit-depth=1", "-define", "png:color-type=0", path("scan.png")}));
    ASSERT_TRUE(test::MakeImage(path("packed.tif"), imaging::kTypeTiff, 30, 20, 8, 3,
                                TiffCompression::PackBits));
    // Each case gives the compression chosen for pages that have none of their own, and the scheme
    // the photo page must then report.
    const struct {
        TiffCompression chosen;
        const char* photoScheme;
    } cases[] = {{TiffCompression::PackBits, "Compression Scheme: PackBits"},
                 {TiffCompression::Jpeg, "Compression Scheme: JPEG"},
                 {TiffCompression::None, "Compression Scheme: None"}};
    // Every pass writes to the same out.tiff, replacing the file from the pass before.
    for (const auto& c : cases) {
        imaging::MultiTiffOptions options;
        options.otherPages = c.chosen;
        options.jpegQuality = 60;
        const imaging::MultiTiffResult result = imaging::WriteMultiPageTiffFile(
            {path("photo.jpg"), path("scan.png"), path("packed.tif")}, path("out.tiff"), {},
            options);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        const QStringList pages =
            test::TiffInfo(path("out.tiff"))
                .split(QStringLiteral("=== TIFF directory"), Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), 3);
        EXPECT_TRUE(pages[0].contains(QLatin1String(c.photoScheme))) << pages[0].toStdString();
        // scan.png is one bit deep, so it is written as Group 4 whatever compression is chosen.
        EXPECT_TRUE(pages[1].contains("Compression Scheme: CCITT Group 4"))
            << pages[1].toStdString();
        // packed.tif keeps its own PackBits in all three cases.
        EXPECT_TRUE(pages[2].contains("Compression Scheme: PackBits"));
    }
}

// TiffPageWriter is used directly. The compression and quality set in the image's params apply to
// each addPage, and commit finishes the file.
TEST_F(MultiTiff, JpegCompressedPagesReadBack) {
    const QString page = path("page.bmp");
    ASSERT_TRUE(test::MakeImage(page, imaging::kTypeBmp, 64, 48, 8, 3));
    imaging::Image image = imaging::LoadImageFile(page);
    image.params().Compression = TiffCompression::Jpeg;
    image.params().JpegQuality = 70;
    imaging::TiffPageWriter writer(path("jpeg.tiff"));
    writer.addPage(image);
    writer.addPage(image);
    writer.commit();
    const QString info = test::TiffInfo(path("jpeg.tiff"));
    EXPECT_EQ(info.count(QStringLiteral("Compression Scheme: JPEG")), 2) << info.toStdString();
    // Reading page index 1, the second page, checks that a JPEG-compressed page decodes back at
    // 64x48.
    const imaging::Image back = imaging::LoadImageFile(path("jpeg.tiff"), 1);
    EXPECT_EQ(back.width(), 64);
    EXPECT_EQ(back.height(), 48);
}

TEST_F(MultiTiff, UndecodablePageEndsTheCommandAndLeavesNoFile) {
    ASSERT_TRUE(test::MakeJpeg(path("good.jpg")));
    ASSERT_TRUE(test::WriteAll(path("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0 cut short", 14)));
    // The write stops at the second of the three files, so the third is never reached.
    const imaging::MultiTiffResult result = imaging::WriteMultiPageTiffFile(
        {path("good.jpg"), path("broken.jpg"), path("good.jpg")}, path("out.tiff"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedFile, path("broken.jpg"));
    EXPECT_FALSE(result.error.isEmpty());
    // Only the two sources are left: no out.tiff and no temporary file from the write that was
    // given up.
    EXPECT_EQ(leftovers(), (QStringList{"broken.jpg", "good.jpg"}));
}

TEST_F(MultiTiff, FailureKeepsAnEarlierFile) {
    // An out.tiff that already exists must come through unchanged when the write fails.
    ASSERT_TRUE(test::WriteAll(path("out.tiff"), "the earlier file"));
    const imaging::MultiTiffResult result =
        imaging::WriteMultiPageTiffFile({path("missing.jpg")}, path("out.tiff"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedFile, path("missing.jpg"));
    EXPECT_EQ(test::ReadAll(path("out.tiff")), QByteArray("the earlier file"));
    EXPECT_EQ(leftovers(), QStringList{"out.tiff"});
}

TEST_F(MultiTiff, StoppingLeavesNoFile) {
    ASSERT_TRUE(test::MakeJpeg(path("good.jpg")));
    const imaging::MultiTiffResult result = imaging::WriteMultiPageTiffFile(
        {path("good.jpg"), path("good.jpg")}, path("out.tiff"), [](int i, int) { return i < 1; });
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(leftovers(), QStringList{"good.jpg"});
}

TEST_F(MultiTiff, RefusesAnEmptyListAndAnUnwritableFolder) {
    // An empty list is refused.
    EXPECT_FALSE(imaging::WriteMultiPageTiffFile({}, path("out.tiff")).ok);
    ASSERT_TRUE(test::MakeJpeg(path("good.jpg")));
    const imaging::MultiTiffResult result =
        imaging::WriteMultiPageTiffFile({path("good.jpg")}, path("no/such/folder/out.tiff"));
    EXPECT_FALSE(result.ok);
    // When the output folder does not exist, the error has no failedFile, because no source file
    // caused it.
    EXPECT_TRUE(result.failedFile.isEmpty());
    EXPECT_FALSE(result.error.isEmpty());
}

}  // namespace
}  // namespace picadex
