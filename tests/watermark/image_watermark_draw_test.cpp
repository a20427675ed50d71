// Image watermarks drawn by the engine: every picture format the image layer reads, the alpha
// as a soft mask, the transparent colour as a colour key, undecodable pictures, page selection,
// and MuPDF's rendering of each layout.
#include <gtest/gtest.h>

#include <QByteArray>

#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_render.h"
#include "test_tools.h"
#include "watermark/image_watermark.h"
#include "watermark/placeholders.h"
#include "watermark/placement.h"
#include "watermark/text_watermark.h"
#include "watermark/watermark_list.h"

namespace picadex {
namespace {

namespace test = pdf::test;

// Each test builds a picture with ImageMagick, wraps its bytes in a one-item TWatermarkList,
// applies the list to a fresh pdf::TVellix engine and then checks the result. Depending on the
// test it checks the embedded image's dictionary, the decoded page content streams, the apply's ok
// flag, drawn count and warnings, or a MuPDF raster of the saved file. Folder gives each test a
// temporary folder named after the running test. Picture writes files there through a tool
// command. Image runs a configuring lambda on a new entry's item. PageContent selects and flushes
// a page before it reads the Contents array, so the checks see what the apply wrote.
std::string Folder() {
    return test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
}

// A picture made by ImageMagick; {out} is the file.
QByteArray Picture(const std::string& folder, const std::string& file, std::string command) {
    const std::string path = folder + "/" + file;
    // Only the first {out} is replaced, so each command must contain it exactly once; the path is
    // single-quoted so a folder name with spaces stays one shell argument.
    command.replace(command.find("{out}"), 5, "'" + path + "'");
    // A failed tool run is recorded with the command and its output but is non-fatal, so the file
    // is still read afterwards.
    const test::ToolResult made = test::RunTool(command);
    EXPECT_EQ(made.status, 0) << command << "\n" << made.output;
    return QByteArray::fromStdString(test::ReadFile(path));
}

// 40 x 20: the left half opaque red, the right half blue at half alpha.
QByteArray AlphaPng(const std::string& folder) {
    // PNG32 forces an RGBA file, so the half-alpha right half reaches the engine as an alpha
    // channel and ends up as the image's soft mask.
    return Picture(folder, "alpha.png",
                   "convert -size 40x20 xc:none -fill 'rgba(255,0,0,1)' -draw 'rectangle 0,0 "
                   "19,19' -fill 'rgba(0,0,255,0.5)' -draw 'rectangle 20,0 39,19' PNG32:{out}");
}

std::unique_ptr<TWaterMark> Image(const char* name,
                                  const std::function<void(TImageWatermark&)>& set) {
    auto entry = std::make_unique<TWaterMark>(QString::fromLatin1(name), TWatermarkKind::Image);
    set(static_cast<TImageWatermark&>(*entry->item));
    return entry;
}

TWatermarkApply Apply(pdf::TVellix& engine, TWatermarkList& list) {
    // An empty file name is passed with the current expansion environment; the result carries ok,
    // the drawn count and the warnings the checks read.
    return list.Apply(engine, QString(), TExpansionEnvironment::Current());
}

// The decoded content of every stream of `page`.
std::string PageContent(pdf::TVellix& engine, int page) {
    engine.SelectPage(page);
    // Flushing first makes content still buffered by the engine appear in the page's streams.
    engine.pages().FlushContent();
    std::string all;
    pdf::TPDFArray* contents = pdf::AsArray(engine.pages().selectedPage()->GetValue("Contents"));
    // A page with no Contents array yields an empty string instead of failing.
    for (std::size_t i = 0; contents && i < contents->Count(); ++i) {
        pdf::TPDFStream* stream = pdf::AsStream(contents->ResolvedItem(i));
        // A missing or undecodable stream appends "?", which never matches the operators the tests
        // search for.
        all += (stream ? stream->DecodedData().value_or("?") : "?") + "\n";
    }
    return all;
}

// The last image the document holds.
pdf::TPDFImage& LastImage(pdf::TVellix& engine) {
    // Dereferenced without a check, so it is only called after an apply that embedded a picture.
    return *engine.SelectedImage();
}

TEST(ImageWatermarkDraw, EveryFormatTheImageLayerReads) {
    const std::string folder = Folder();
    struct Case {
        const char* file;
        const char* command;
        const char* filter;  // of the embedded image
        bool softMask;
    };
    // Only the TIFF and ICO cases carry transparency, so only they expect an /SMask; JPEG bytes
    // stay DCT-encoded while every other format is re-encoded with Flate.
    const Case cases[] = {
        {"a.png", "convert -size 8x6 gradient:red-blue {out}", "FlateDecode", false},
        {"a.jpg", "convert -size 8x6 gradient:red-blue {out}", "DCTDecode", false},
        {"a.gif", "convert -size 8x6 gradient:red-blue {out}", "FlateDecode", false},
        {"a.bmp", "convert -size 8x6 gradient:red-blue BMP3:{out}", "FlateDecode", false},
        {"a.tif",
         "convert -size 8x6 gradient:red-blue -alpha set -channel A -evaluate set 50% "
         "{out}",
         "FlateDecode", true},
        {"a.pcx", "convert -size 8x6 gradient:red-blue {out}", "FlateDecode", false},
        {"a.ico", "convert -size 8x6 xc:none -fill red -draw 'rectangle 0,0 3,5' {out}",
         "FlateDecode", true},
        {"a.webp", "convert -size 8x6 gradient:red-blue -define webp:lossless=true {out}",
         "FlateDecode", false},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = Picture(folder, c.file, c.command);
        // An empty read means the tool failed, and the test stops before an empty picture reaches
        // the apply.
        ASSERT_FALSE(bytes.isEmpty()) << c.file;
        pdf::TVellix engine;
        engine.SetPageDimensions(100, 100);
        TWatermarkList list;
        list.Append(Image("pic", [&](TImageWatermark& i) {
            i.SetPictureBytes(bytes);
            i.Layout = TWatermarkItem::wm_fit;
        }));
        const TWatermarkApply applied = Apply(engine, list);
        ASSERT_TRUE(applied.ok) << c.file << ": " << applied.warnings.join('\n').toStdString();
        const pdf::TPDFImage& image = LastImage(engine);
        // The picture is fitted to the page, yet the embedded image keeps its own 8 x 6 pixel
        // size.
        EXPECT_EQ(image.width, 8) << c.file;
        EXPECT_EQ(image.height, 6) << c.file;
        EXPECT_TRUE(image.dictionary().IsName("Filter", c.filter)) << c.file;
        EXPECT_EQ(image.dictionary().Has("SMask"), c.softMask) << c.file;
        // The page must paint the image by its resource name with the Do operator.
        EXPECT_NE(PageContent(engine, 1).find("/" + image.resourceName + " Do"), std::string::npos)
            << c.file;
    }
}

TEST(ImageWatermarkDraw, PicturesStandUprightAsTheirOrientationSays) {
    const std::string folder = Folder();
    for (const char* file : {"turned.jpg", "turned.tif"}) {
        // RightTop marks the picture as turned a quarter, so standing it upright must swap its
        // sides from 8 x 6 to 6 x 8, as the checks below expect.
        QByteArray bytes =
            Picture(folder, file, "convert -size 8x6 gradient:red-blue -orient RightTop {out}");
        if (QByteArray(file).endsWith(".jpg")) {
            // ImageMagick writes no Exif block of its own: one saying orientation 6 goes in
            // behind the start marker.
            static const char exif[] =
                "\xFF\xE1\x00\x22"
                "Exif\0\0"
                "II\x2A\0\x08\0\0\0"
                "\x01\0"
                "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0"
                "\0\0\0\0";
            // Offset 2 places the segment right after the two-byte start marker; sizeof minus 1
            // drops the literal's closing NUL but keeps the embedded zero bytes.
            bytes.insert(2, QByteArray(exif, sizeof exif - 1));
        }
        pdf::TVellix engine;
        engine.SetPageDimensions(100, 100);
        TWatermarkList list;
        list.Append(Image("pic", [&](TImageWatermark& i) {
            i.SetPictureBytes(bytes);
            i.Layout = TWatermarkItem::wm_fit;
        }));
        ASSERT_TRUE(Apply(engine, list).ok) << file;
        EXPECT_EQ(engine.ImageWidth(), 6) << file;
        EXPECT_EQ(engine.ImageHeight(), 8) << file;
    }
}

TEST(ImageWatermarkDraw, UndecodablePicturesFailTheirItemOnly) {
    const std::string folder = Folder();
    const QByteArray png = AlphaPng(folder);
    struct Case {
        const char* name;
        QString text;  // ImageSteam
        const char* message;
    };
    // Each case fails at a different step; the expected messages quote byte counts: 60 for the cut
    // PNG and 12 for "hello, world".
    const Case cases[] = {
        {"empty", QString(), "the watermark has no picture"},
        {"not base64", QStringLiteral("iVBO*w0KGgo"), "not valid Base64"},
        {"truncated png", QString::fromLatin1(png.left(60).toBase64()),
         "the PNG picture of 60 bytes cannot be decoded"},
        {"no picture at all", QString::fromLatin1(QByteArray("hello, world").toBase64()),
         "the picture of 12 bytes cannot be decoded"},
    };
    for (const Case& c : cases) {
        pdf::TVellix engine;
        engine.SetPageDimensions(100, 100);
        TWatermarkList list;
        // ImageSteam is set directly rather than through SetPictureBytes, so the undecodable text
        // reaches the apply as it is.
        list.Append(Image("bad", [&](TImageWatermark& i) { i.ImageSteam = c.text; }));
        // A text watermark follows the bad one to show that a failing item does not stop the rest
        // of the list.
        auto text = std::make_unique<TWaterMark>(QStringLiteral("text"), TWatermarkKind::Text);
        static_cast<TextWatermark&>(*text->item).Text = QStringLiteral("Still");
        list.Append(std::move(text));
        const TWatermarkApply applied = Apply(engine, list);
        // ok is false because of the bad item, while drawn still counts the text watermark, giving
        // exactly one of two.
        EXPECT_FALSE(applied.ok) << c.name;
        EXPECT_EQ(applied.drawn, 1) << c.name;
        const QString said = applied.warnings.join('\n');
        EXPECT_TRUE(said.contains(QStringLiteral("watermark \"bad\" was not drawn: ")) &&
                    said.contains(QLatin1String(c.message)))
            << c.name << ": " << said.toStdString();
        EXPECT_NE(PageContent(engine, 1).find("(Still)Tj"), std::string::npos) << c.name;
        EXPECT_EQ(PageContent(engine, 1).find(" Do"), std::string::npos) << c.name;
        // Nothing is recorded under the failed item's name either.
        EXPECT_TRUE(engine.GetCustomInformation("bad").empty()) << c.name;
    }
}

TEST(ImageWatermarkDraw, AlphaWinsOverTheTransparentColour) {
    const std::string folder = Folder();
    const QByteArray alpha = AlphaPng(folder);
    const QByteArray opaque = Picture(folder, "opaque.png", "convert -size 4x4 xc:'#336699' {out}");
    const QByteArray jpeg = Picture(folder, "key.jpg", "convert -size 4x4 xc:'#336699' {out}");
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* mask;  // the /Mask array, or "" for none
        bool softMask;
    };
    // With alpha, the soft mask is used and no colour key is written; without alpha, the key
    // becomes a /Mask array of a minimum and maximum per component, 51 for red, 102 for green and
    // 153 for blue.
    const Case cases[] = {
        {"alpha png", alpha, "", true},
        {"opaque png", opaque, "[ 51 51 102 102 153 153 ]", false},
        {"jpeg", jpeg, "[ 51 51 102 102 153 153 ]", false},
    };
    for (const Case& c : cases) {
        pdf::TVellix engine;
        engine.SetPageDimensions(100, 100);
        TWatermarkList list;
        list.Append(Image("keyed", [&](TImageWatermark& i) {
            i.SetPictureBytes(c.bytes);
            i.TransEnable = true;
            // TransColor holds red in its low byte and blue in its high byte, so 0x996633 gives
            // red 0x33, green 0x66 and blue 0x99, matching the /Mask values.
            i.TransColor = 0x996633;  // #336699
        }));
        ASSERT_TRUE(Apply(engine, list).ok) << c.name;
        pdf::TPDFDictionary& d = LastImage(engine).dictionary();
        EXPECT_EQ(d.Has("SMask"), c.softMask) << c.name;
        pdf::TPDFArray* mask = d.GetArray("Mask");
        EXPECT_EQ(mask ? mask->GetText() : std::string(), c.mask) << c.name;
    }
}

TEST(ImageWatermarkDraw, SelectedPagesOnly) {
    const std::string folder = Folder();
    const QByteArray png = AlphaPng(folder);
    struct Case {
        const char* name;
        std::function<void(TImageWatermark&)> set;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {"all", [](TImageWatermark&) {}, {1, 2, 3, 4}},
        {"odd", [](TImageWatermark& i) { i.pageonlyodd = true; }, {1, 3}},
        {"even", [](TImageWatermark& i) { i.pageonlyeven = true; }, {2, 4}},
        {"range",
         [](TImageWatermark& i) {
             // pagerange counts only when PageNo is set, as the last case shows; "2,-1" selects
             // pages 2 and 4 of four, the expected list showing -1 as the last page.
             i.PageNo = true;
             i.pagerange = QStringLiteral("2,-1");
         },
         {2, 4}},
        {"range ignored without PageNo",
         [](TImageWatermark& i) { i.pagerange = QStringLiteral("3"); },
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        pdf::TVellix engine;
        engine.SetPageDimensions(100, 100);
        // Three new pages after the first make the four pages the loop below inspects.
        engine.NewPages(3);
        TWatermarkList list;
        list.Append(Image("pages", [&](TImageWatermark& i) {
            i.SetPictureBytes(png);
            i.imagewidth = 40;
            i.imageheight = 20;
            // c.set runs after the shared picture and size, so a case changes only its page
            // options.
            c.set(i);
        }));
        ASSERT_TRUE(Apply(engine, list).ok) << c.name;
        std::vector<int> stamped;
        for (int page = 1; page <= 4; ++page)
            if (PageContent(engine, page).find(" Do") != std::string::npos) stamped.push_back(page);
        EXPECT_EQ(stamped, c.pages) << c.name;
    }
}

// The colour of the rendered page at (x, y).
std::array<int, 3> At(const test::Raster& page, int x, int y) {
    // Samples are packed RGB rows with three bytes per pixel, so (x, y) starts at (y * width + x)
    // * 3; for (2, 1) on a 300-wide page that is 906.
    const size_t i = static_cast<size_t>((y * page.width + x) * 3);
    return {page.samples[i], page.samples[i + 1], page.samples[i + 2]};
}

TEST(ImageWatermarkDraw, MupdfShowsEachLayoutInItsCell) {
    // Without mutool the test fails rather than being skipped.
    ASSERT_TRUE(test::HaveTool("mutool"));
    const std::string folder = Folder();
    const QByteArray png = AlphaPng(folder);
    using W = TWatermarkItem;
    // A 300 x 200 page with margins of 20: the area is (20, 20) to (280, 180).
    struct Case {
        const char* name;
        std::function<void(TImageWatermark&)> set;
        TIntRect red, blue;  // where the halves land
    };
    // Fitted: the 260 x 160 area takes the 2:1 picture at 260 x 130, centred from y 35 to 165 with
    // the halves meeting at x 150; stretched fills the whole area, still meeting at x 150.
    const Case cases[] = {
        {"own size at the bottom right",
         [](TImageWatermark& i) {
             // At its own 80 x 40 size the picture ends at the area's corner (280, 180), so it
             // spans x 200 to 280 and y 140 to 180, each half 40 wide.
             i.Layout = W::wm_origin;
             i.position = W::WM_RB;
             i.imagewidth = 80;
             i.imageheight = 40;
         },
         {200, 140, 240, 180},
         {240, 140, 280, 180}},
        {"own size turned a quarter at the top left",
         [](TImageWatermark& i) {
             i.Layout = W::wm_origin;
             i.position = W::WM_LT;
             i.imagewidth = 80;
             i.imageheight = 40;
             // Turned a quarter, the picture stands 40 wide and 80 tall at the top left, with red
             // below blue: blue from y 20 to 60, red from 60 to 100.
             i.Rotation = 90;
         },
         {20, 60, 60, 100},
         {20, 20, 60, 60}},
        {"fitted",
         [](TImageWatermark& i) { i.Layout = W::wm_fit; },
         {20, 35, 150, 165},
         {150, 35, 280, 165}},
        {"stretched",
         [](TImageWatermark& i) { i.Layout = W::wm_strech; },
         {20, 20, 150, 180},
         {150, 20, 280, 180}},
    };
    for (const Case& c : cases) {
        pdf::TVellix engine;
        engine.SetPageDimensions(300, 200);
        TWatermarkList list;
        list.Append(Image("cell", [&](TImageWatermark& i) {
            i.SetPictureBytes(png);
            i.marTop = i.marLeft = i.marRight = i.marBottom = 20;
            c.set(i);
        }));
        ASSERT_TRUE(Apply(engine, list).ok) << c.name;
        const std::string path = folder + "/cell.pdf";
        // SaveToFile reports success as 1; qpdf then checks the file's structure before MuPDF
        // renders it.
        ASSERT_EQ(engine.SaveToFile(path), 1);
        test::ExpectQpdfClean(path);
        std::string log;
        const test::Raster page = test::RenderFirstPageMupdf(path, folder, log);
        // Any other width means the render failed, and the log tells why.
        ASSERT_EQ(page.width, 300) << log;
        // Inside each half, two points in: opaque red, and blue at half over white.
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 300; ++x) {
                // An inset of 2 keeps the colour checks off anti-aliased edges, and an inset of -2
                // keeps the white check off them, so pixels within two of an edge are not checked.
                const auto in = [&](const TIntRect& r, int inset) {
                    return x >= r.left + inset && x < r.right - inset && y >= r.top + inset &&
                           y < r.bottom - inset;
                };
                const std::array<int, 3> colour = At(page, x, y);
                const std::string where =
                    std::string(c.name) + " at " + std::to_string(x) + "," + std::to_string(y);
                if (in(c.red, 2)) {
                    ASSERT_EQ(colour, (std::array<int, 3>{255, 0, 0})) << where;
                } else if (in(c.blue, 2)) {
                    // Blue at half alpha over white gives about 255 * 0.5 = 127 in red and green,
                    // and full 255 in blue, which both colours share.
                    ASSERT_NEAR(colour[0], 127, 3) << where;
                    ASSERT_NEAR(colour[1], 127, 3) << where;
                    ASSERT_EQ(colour[2], 255) << where;
                } else if (!in(c.red, -2) && !in(c.blue, -2)) {
                    ASSERT_EQ(colour, (std::array<int, 3>{255, 255, 255})) << where;
                }
            }
        }
    }
}

TEST(ImageWatermarkDraw, OpacityAndBackground) {
    const std::string folder = Folder();
    const QByteArray png = Picture(folder, "red.png", "convert -size 4x4 xc:red {out}");
    pdf::TVellix engine;
    engine.SetPageDimensions(100, 100);
    // The box spans x 0 to 50 over the full 100 height, so it covers the left half whichever way
    // the chosen origin runs y.
    engine.SetOrigin(1);
    engine.SetFillColor(0, 0, 0);
    ASSERT_EQ(engine.DrawBox(0, 0, 50, 100, 1), 1);  // black on the left half, under the picture
    TWatermarkList list;
    list.Append(Image("faint", [&](TImageWatermark& i) {
        i.SetPictureBytes(png);
        i.Layout = TWatermarkItem::wm_strech;
        // 128 of 255 is about half opacity, and IsBackground puts the picture beneath the black
        // box already on the page.
        i.Opacity = 128;
        i.IsBackground = true;
    }));
    ASSERT_TRUE(Apply(engine, list).ok);
    const std::string path = folder + "/faint.pdf";
    ASSERT_EQ(engine.SaveToFile(path), 1);
    test::ExpectQpdfClean(path);
    std::string log;
    const test::Raster page = test::RenderFirstPageMupdf(path, folder, log);
    ASSERT_EQ(page.width, 100) << log;
    // Behind the black box nothing shows; on white paper the red is half strong.
    EXPECT_EQ(At(page, 25, 50), (std::array<int, 3>{0, 0, 0}));
    const std::array<int, 3> right = At(page, 75, 50);
    EXPECT_EQ(right[0], 255);
    // Half red over white keeps red at 255 and brings green and blue to about 255 * (1 - 128/255),
    // which is 127.
    EXPECT_NEAR(right[1], 127, 3);
    EXPECT_NEAR(right[2], 127, 3);
}

}  // namespace
}  // namespace picadex
