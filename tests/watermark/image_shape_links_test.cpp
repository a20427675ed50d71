// Links over image and shape watermarks: the link holds what MuPDF draws for each layout, and
// links go on the selected pages only, none where nothing was drawn.
#include <gtest/gtest.h>

#include <QByteArray>

#include <array>
#include <functional>

#include "page_links.h"
#include "pdf/vellix.h"
#include "test_render.h"
#include "test_tools.h"
#include "watermark/image_watermark.h"
#include "watermark/placeholders.h"
#include "watermark/shape_watermark.h"
#include "watermark/watermark_list.h"

namespace picadex {
namespace {

using page_links::Actions;
using page_links::Links;
using page_links::TReadLink;
namespace test = pdf::test;

// The page height also turns PDF coordinates, which count up from the bottom, into raster rows,
// which count down from the top.
constexpr int kPageWidth = 600, kPageHeight = 800;

// The first call sizes the page a new engine already holds; the loop adds the other count - 1
// pages, all the same size.
void Pages(pdf::TVellix& engine, int count) {
    engine.SetPageDimensions(kPageWidth, kPageHeight);
    for (int i = 1; i < count; ++i) {
        engine.NewPage();
        engine.SetPageDimensions(kPageWidth, kPageHeight);
    }
}

// An opaque 40 x 20 picture, so that every pixel of it shows on white paper.
QByteArray SolidPicture(const std::string& folder) {
    // PNG24 writes 24-bit colour with no alpha channel, so the picture is fully opaque.
    const std::string path = folder + "/solid.png";
    const test::ToolResult made =
        test::RunTool("convert -size 40x20 xc:'#a01010' PNG24:'" + path + "'");
    EXPECT_EQ(made.status, 0) << made.output;
    return QByteArray::fromStdString(test::ReadFile(path));
}

std::unique_ptr<TWaterMark> ImageEntry(const QByteArray& picture,
                                       const std::function<void(TImageWatermark&)>& set) {
    auto entry = std::make_unique<TWaterMark>(QStringLiteral("picture"), TWatermarkKind::Image);
    // The cast relies on an Image entry holding a TImageWatermark.
    auto& image = static_cast<TImageWatermark&>(*entry->item);
    image.SetPictureBytes(picture);
    // Every picture gets a web link by default; the callback runs afterwards, so it can change the
    // link or the layout.
    image.LinkAdd = true;
    image.LinkWeb = QStringLiteral("https://example.org/picture");
    set(image);
    return entry;
}

std::unique_ptr<TWaterMark> ShapeEntry(const std::function<void(TShapeWatermark&)>& set) {
    auto entry = std::make_unique<TWaterMark>(QStringLiteral("shape"), TWatermarkKind::Shape);
    auto& shape = static_cast<TShapeWatermark&>(*entry->item);
    shape.LinkAdd = true;
    shape.LinkWeb = QStringLiteral("https://example.org/shape");
    set(shape);
    return entry;
}

// Each call uses a fresh list, so applying twice to one engine adds the second entry's marks
// beside the first's.
TWatermarkApply Apply(pdf::TVellix& engine, std::unique_ptr<TWaterMark> entry) {
    TWatermarkList list;
    list.Append(std::move(entry));
    return list.Apply(engine, QString(), TExpansionEnvironment::Current());
}

// The pixels that are not paper, from the top-left: left, top, right, bottom (exclusive).
std::array<int, 4> InkBox(const test::Raster& r) {
    // The box starts inverted, left at the width and right at 0, so the first ink pixel sets it;
    // with no ink, left stays at least right, which the caller checks.
    std::array<int, 4> box{r.width, r.height, 0, 0};
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(r.width) + static_cast<size_t>(x)) *
                3;
            // A pixel above 250 on all three channels counts as paper, so faint edge tints from
            // smoothing are ignored.
            if (r.samples[i] > 250 && r.samples[i + 1] > 250 && r.samples[i + 2] > 250) continue;
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
                   std::max(box[3], y + 1)};
        }
    }
    return box;
}

TEST(ImageShapeLinks, TheLinkHoldsWhatIsDrawn) {
    for (const char* tool : {"convert", "mutool"}) ASSERT_TRUE(test::HaveTool(tool)) << tool;
    const std::string folder = test::TempFolder("ImageShapeLinks_TheLinkHoldsWhatIsDrawn");
    const QByteArray picture = SolidPicture(folder);
    using I = TImageWatermark;
    using S = TShapeWatermark;
    const struct {
        const char* name;
        std::function<std::unique_ptr<TWaterMark>()> make;
    } cases[] = {
        {"picture anchored bottom right",
         [&] {
             return ImageEntry(picture, [](I& i) {
                 i.imagewidth = 120, i.imageheight = 60;
                 i.position = I::WM_RB;
                 i.marRight = 30, i.marBottom = 50;
             });
         }},
        {"picture turned 30 degrees",
         [&] {
             return ImageEntry(picture, [](I& i) {
                 i.imagewidth = 160, i.imageheight = 80;
                 // No position is set, so the turned picture keeps the item's default placement.
                 i.Rotation = 30;
             });
         }},
        {"picture turned -135 degrees in the top-left cell",
         [&] {
             return ImageEntry(picture, [](I& i) {
                 i.imagewidth = 100, i.imageheight = 40;
                 i.Rotation = -135;
                 i.position = I::WM_LT;
                 i.marTop = 60, i.marLeft = 60;
             });
         }},
        {"picture fitted a quarter turn",
         [&] {
             return ImageEntry(picture, [](I& i) {
                 // Fitted into the area left by 100-point margins on every side, then turned a
                 // quarter.
                 i.Layout = I::wm_fit;
                 i.Rotation = 90;
                 i.marTop = i.marLeft = i.marRight = i.marBottom = 100;
             });
         }},
        {"picture stretched upside down",
         [&] {
             return ImageEntry(picture, [](I& i) {
                 i.Layout = I::wm_strech;
                 i.Rotation = 180;
                 i.marTop = 100, i.marBottom = 500, i.marLeft = 20;
             });
         }},
        {"level line",
         [] {
             return ShapeEntry([](S& s) {
                 s.Shapetype = S::st_line;
                 s.marTop = 300, s.marBottom = 300, s.marLeft = s.marRight = 50;
                 s.LineWeight = 4;
             });
         }},
        {"line at 30 degrees in its box",
         [] {
             return ShapeEntry([](S& s) {
                 s.Shapetype = S::st_line;
                 s.Layout = S::wm_origin;
                 s.ShapeWidth = 200, s.ShapeHeight = 100;
                 s.position = S::WM_LT;
                 s.marTop = 50, s.marLeft = 50;
                 s.Rotation = 30;
                 s.LineWeight = 3;
             });
         }},
        {"square-cornered box",
         [] {
             return ShapeEntry([](S& s) {
                 s.Shapetype = S::st_box;
                 s.Layout = S::wm_origin;
                 s.ShapeWidth = 100, s.ShapeHeight = 80;
                 s.position = S::WM_RT;
                 s.marTop = 40, s.marRight = 40;
                 // A zero corner radius gives square corners, so the box's ink reaches its
                 // corners.
                 s.ArcRadius = 0;
                 s.LineWeight = 6;
             });
         }},
        {"filled circle fitted",
         [] {
             return ShapeEntry([](S& s) {
                 s.Fill = true;
                 s.marTop = 100, s.marBottom = 100, s.marLeft = s.marRight = 30;
             });
         }},
        {"ellipse stretched",
         [] {
             return ShapeEntry([](S& s) {
                 s.Layout = S::wm_strech;
                 // A bottom margin of 0.5 puts the stretched ellipse close to the page's lower
                 // edge.
                 s.marLeft = 50, s.marRight = 40, s.marTop = 200, s.marBottom = 0.5;
                 s.LineWeight = 5;
             });
         }},
    };
    for (const auto& c : cases) {
        pdf::TVellix engine;
        Pages(engine, 1);
        const TWatermarkApply applied = Apply(engine, c.make());
        ASSERT_TRUE(applied.ok) << c.name;
        EXPECT_TRUE(applied.warnings.isEmpty())
            << c.name << ": " << applied.warnings.join('\n').toStdString();
        const std::string file = folder + "/out.pdf";
        ASSERT_EQ(engine.SaveToFile(file), 1) << c.name;
        const std::vector<TReadLink> links = Links(engine, 1);
        ASSERT_EQ(links.size(), 1u) << c.name;
        // Case names starting with 'p' are pictures; the rest are shapes.
        EXPECT_EQ(links[0].action, c.name[0] == 'p' ? "web https://example.org/picture"
                                                    : "web https://example.org/shape")
            << c.name;
        // From the top-left: left, top, right, bottom, whichever corners the PDF names.
        const std::array<double, 4>& r = links[0].rect;
        // Either corner order maps to top-left form: a rect of [30, 50, 150, 110] becomes left 30,
        // top 800 - 110 = 690, right 150, bottom 800 - 50 = 750.
        const std::array<double, 4> link{std::min(r[0], r[2]), kPageHeight - std::max(r[1], r[3]),
                                         std::max(r[0], r[2]), kPageHeight - std::min(r[1], r[3])};
        std::string log;
        const test::Raster page = test::RenderFirstPageMupdf(file, folder, log);
        ASSERT_FALSE(page.empty()) << c.name << ": " << log;
        const std::array<int, 4> ink = InkBox(page);
        ASSERT_LT(ink[0], ink[2]) << c.name << ": nothing drawn";
        // The link holds every pixel the item touches, and is not larger than that by more than
        // the pixels a sharp corner barely touches.
        for (size_t k = 0; k < 2; ++k) {
            // k 0 checks left and right, k 1 top and bottom: each link edge may fall inside the
            // ink by at most one pixel, and the link may exceed the ink by less than 3 pixels in
            // total on that axis.
            EXPECT_LE(link[k], ink[k] + 1) << c.name << " " << k;
            EXPECT_GE(link[k + 2], ink[k + 2] - 1) << c.name << " " << k;
            const double slack = (link[k + 2] - link[k]) - (ink[k + 2] - ink[k]);
            EXPECT_LT(slack, 3) << c.name << " " << k;
        }
    }
}

TEST(ImageShapeLinks, SelectedPagesOnly) {
    ASSERT_TRUE(test::HaveTool("convert"));
    const QByteArray picture = SolidPicture(test::TempFolder("ImageShapeLinks_SelectedPagesOnly"));
    pdf::TVellix engine;
    Pages(engine, 4);
    TWatermarkApply applied = Apply(engine, ImageEntry(picture, [](TImageWatermark& i) {
                                        i.imagewidth = 80, i.imageheight = 40;
                                        // Odd pages only, each linking to the next page as well as
                                        // to the web: page 1 to page 2, page 3 to page 4.
                                        i.pageonlyodd = true;
                                        i.LinkIsPage = true;
                                        i.linkPageMethod = TWatermarkItem::lp_next;
                                    }));
    ASSERT_TRUE(applied.ok);
    EXPECT_TRUE(applied.warnings.isEmpty()) << applied.warnings.join('\n').toStdString();
    applied = Apply(engine, ShapeEntry([](TShapeWatermark& s) {
                        // The page range "2-3" limits the shape to pages 2 and 3.
                        s.pageno = true;
                        s.pagerange = QStringLiteral("2-3");
                        s.LinkIsWeb = false;
                        s.LinkIsPage = true;
                        // -1 sends the shape's link to the last page, 4, as the expected actions
                        // on pages 2 and 3 show.
                        s.LinkPage = -1;
                        s.LinkBorder = true;
                    }));
    ASSERT_TRUE(applied.ok);
    EXPECT_TRUE(applied.warnings.isEmpty()) << applied.warnings.join('\n').toStdString();
    EXPECT_EQ(Actions(engine, 1), "web https://example.org/picture, page 2");
    EXPECT_EQ(Actions(engine, 2), "page 4");
    EXPECT_EQ(Actions(engine, 3), "web https://example.org/picture, page 4, page 4");
    // Page 4 is in neither selection, so it gets no link.
    EXPECT_EQ(Actions(engine, 4), "");
    const std::vector<TReadLink> third = Links(engine, 3);
    ASSERT_EQ(third.size(), 3u);
    // On page 3 the picture's link comes first and has no border; the shape's link, last, has one
    // from LinkBorder.
    EXPECT_FALSE(third[0].border);
    EXPECT_TRUE(third[2].border);
}

TEST(ImageShapeLinks, NothingDrawnNoLink) {
    ASSERT_TRUE(test::HaveTool("convert"));
    const QByteArray picture = SolidPicture(test::TempFolder("ImageShapeLinks_NothingDrawnNoLink"));
    const struct {
        const char* name;
        std::function<std::unique_ptr<TWaterMark>()> make;
    } cases[] = {
        {"a picture of no size", [&] { return ImageEntry(picture, [](TImageWatermark&) {}); }},
        {"a fitted picture with no room",
         [&] {
             return ImageEntry(picture, [](TImageWatermark& i) {
                 i.Layout = TWatermarkItem::wm_fit;
                 i.marLeft = i.marRight = 0.5;
             });
         }},
        {"a shape with no room",
         [] { return ShapeEntry([](TShapeWatermark& s) { s.marTop = s.marBottom = 0.5; }); }},
    };
    for (const auto& c : cases) {
        pdf::TVellix engine;
        Pages(engine, 1);
        const TWatermarkApply applied = Apply(engine, c.make());
        // Drawing nothing is not a failure: Apply still reports ok, and only the link is left out.
        EXPECT_TRUE(applied.ok) << c.name;
        EXPECT_EQ(Actions(engine, 1), "") << c.name;
    }
}

}  // namespace
}  // namespace picadex
