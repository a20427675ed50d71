// TIFF pages read in one pass: each page as the full decoder gives it, counted within the page
// limit, and hostile directory chains that end instead of looping or filling memory.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include "fixtures.h"
#include "imaging/image_error.h"
#include "imaging/image_loader.h"
#include "imaging/tiff_page_reader.h"
#include "pixels.h"
#include "support/tiff_chain.h"

namespace picadex::imaging {
namespace {

using test::FixtureDir;
using test::PixelAt;

using picadex::test::TiffDirectoryChain;

TEST(TiffPages, EveryPageInOrderWithItsOwnParameters) {
    FixtureDir dir;
    const QString colour =
        dir.Convert("colour.tif", {"-size", "10x5", "xc:red", "-depth", "8", "-compress", "LZW",
                                   "-units", "PixelsPerInch", "-density", "150"});
    const QString grey = dir.Convert(
        "grey.tif", {"-size", "20x6", "xc:gray50", "-colorspace", "Gray", "-depth", "8"});
    const QString fax = dir.Convert(
        "fax.tif", {"-size", "30x7", "xc:black", "-type", "Bilevel", "-compress", "Group4"});
    // convert joins the three single-page TIFFs as pages in the order given.
    const QString path = dir.Convert("three.tif", {colour, grey, fax});
    TiffPageReader reader(path);
    // The page count is known before any page is read.
    ASSERT_EQ(reader.pageCount(), 3);
    struct Expected {
        int width, height, bits, samples;
        TiffCompression compression;
        QColor pixel;
    };
    // The third value is gray50, which reads back as 127, within the tolerance of 2.
    const Expected pages[] = {{10, 5, 8, 3, TiffCompression::Lzw, QColor(255, 0, 0)},
                              {20, 6, 8, 1, TiffCompression::None, QColor(127, 127, 127)},
                              {30, 7, 1, 1, TiffCompression::G4Fax, QColor(0, 0, 0)}};
    for (const Expected& e : pages) {
        // The trace takes the index before next() moves past it, so failures name the page being
        // checked.
        SCOPED_TRACE(reader.nextPage());
        const Image page = reader.next();
        EXPECT_EQ(page.width(), e.width);
        EXPECT_EQ(page.height(), e.height);
        EXPECT_EQ(page.params().FileType, kTypeTiff);
        EXPECT_EQ(page.params().BitsPerSample, e.bits);
        EXPECT_EQ(page.params().SamplesPerPixel, e.samples);
        EXPECT_EQ(page.params().Compression, e.compression);
        const QColor pixel = PixelAt(page, 1, 1);
        EXPECT_NEAR(pixel.red(), e.pixel.red(), 2);
        EXPECT_NEAR(pixel.green(), e.pixel.green(), 2);
        EXPECT_NEAR(pixel.blue(), e.pixel.blue(), 2);
    }
    // The reader's pages do not expose density, so the 150 dpi of page 0 is checked through the
    // loader.
    EXPECT_NEAR(LoadImageFile(path, 0).params().DpiX, 150, 0.01);
    // After the last page, asking for another throws instead of wrapping around.
    EXPECT_THROW(reader.next(), ImageError);
}

TEST(TiffPages, CountingStopsAtThePageLimitAndNamesIt) {
    FixtureDir dir;
    // The chain has 100000 directories. Counting must stop with LimitExceeded and a message naming
    // the 10000-page limit.
    const QString many = dir.Write("many.tif", TiffDirectoryChain(100'000));
    try {
        (void)CountTiffPages(many);
        ADD_FAILURE() << "no error";
    } catch (const ImageError& e) {
        EXPECT_EQ(e.kind(), ImageErrorKind::LimitExceeded);
        EXPECT_NE(std::string(e.what()).find("more than 10000 pages"), std::string::npos)
            << e.what();
    }
    // The second argument is a page limit: 5 pages pass a limit of 5, and a limit of 4 throws, so
    // the limit includes its own value.
    EXPECT_EQ(CountTiffPages(dir.Write("five.tif", TiffDirectoryChain(5)), 5), 5);
    EXPECT_THROW((void)CountTiffPages(dir.path("five.tif"), 4), ImageError);
    // A chain that links back on itself ends where it loops.
    EXPECT_EQ(CountTiffPages(dir.Write("loop.tif", TiffDirectoryChain(3, 10))), 3);
    // A chain built with a link value of 1 << 30 still counts its two readable pages without an
    // error.
    EXPECT_EQ(CountTiffPages(dir.Write("beyond.tif", TiffDirectoryChain(2, 1u << 30))), 2);
    // A file named for having no pages must throw rather than count zero.
    EXPECT_THROW((void)CountTiffPages(dir.Write("none.tif", {'I', 'I', 42, 0, 0, 0, 0, 0})),
                 ImageError);
}

TEST(TiffPages, SplitWritesEachPageOnceAndStopsWhenAsked) {
    FixtureDir dir;
    const QString path = dir.Convert("three.tif", {"-size", "10x5", "xc:red", "-size", "20x6",
                                                   "xc:green", "-size", "30x7", "xc:blue"});
    // Maps each page index to its output path, for example p2.bmp for page 2.
    const auto name = [&](int page) { return dir.path(QStringLiteral("p%1.bmp").arg(page)); };
    QList<int> asked;
    // The callback receives the page index and the total and returns true to go on; here every
    // page is allowed.
    const TiffSplitResult all = SplitTiffFile(path, name, kTypeBmp, [&](int index, int count) {
        EXPECT_EQ(count, 3);
        asked << index;
        return true;
    });
    EXPECT_TRUE(all.error.isEmpty()) << all.error.toStdString();
    EXPECT_EQ(asked, (QList<int>{0, 1, 2}));
    ASSERT_EQ(all.pages, (QStringList{name(0), name(1), name(2)}));
    EXPECT_EQ(LoadImageFile(all.pages[2]).width(), 30);

    const TiffSplitResult stopped =
        SplitTiffFile(path, name, kTypeBmp, [](int index, int) { return index < 1; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.pages.size(), 1);

    const QString single = dir.Convert("single.tif", {"-size", "4x4", "xc:red"});
    // A one-page TIFF reports a page count of 1, but no page files are written.
    const TiffSplitResult one = SplitTiffFile(single, name, kTypeBmp);
    EXPECT_EQ(one.pageCount, 1);
    EXPECT_TRUE(one.pages.isEmpty());
}

TEST(TiffPages, SpecialFilesAreRefusedWithoutWaiting) {
    FixtureDir dir;
    const QString fifo = dir.path("pipe.tif");
    // Opening a FIFO for reading waits until something writes to it, so each entry point below has
    // to refuse the file by its type rather than block.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_THROW((void)CountTiffPages(fifo), ImageError);
    EXPECT_THROW(TiffPageReader{fifo}, ImageError);
    EXPECT_THROW((void)ReadFileBytes(fifo), ImageError);
    EXPECT_THROW((void)LoadImageFile(fifo), ImageError);
}

}  // namespace
}  // namespace picadex::imaging
