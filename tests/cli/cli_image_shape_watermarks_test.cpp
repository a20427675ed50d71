// picadex-cli --watermarks with a picture and shapes: a sound file, the picture's alpha as a soft
// mask, the page count kept, every item where its placement puts it, on its pages only, and the
// links over the picture and a shape as pikepdf reads them.
#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <sstream>

#include "test_render.h"
#include "test_tools.h"

namespace {

namespace test = pdf::test;

std::string Q(const std::string& path) {
    return "'" + path + "'";
}

// Page `page` (1-based) as MuPDF draws it at 72 dpi.
test::Raster RenderPage(const std::string& pdf, int page, const std::string& folder) {
    const std::string out = folder + "/page" + std::to_string(page) + ".ppm";
    const test::ToolResult run = test::RunTool("mutool draw -q -r 72 -F ppm -o " + Q(out) + " " +
                                               Q(pdf) + " " + std::to_string(page));
    EXPECT_EQ(run.status, 0) << run.output;
    return test::ParsePpm(test::ReadFile(out));
}

using Rgb = std::array<int, 3>;

Rgb At(const test::Raster& r, int x, int y) {
    const size_t i = static_cast<size_t>((y * r.width + x) * 3);
    return {r.samples[i], r.samples[i + 1], r.samples[i + 2]};
}

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

// Pixels of roughly `colour` inside the rectangle.
int Count(const test::Raster& r, int left, int top, int right, int bottom, const Rgb& colour) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, r.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, r.width); ++x)
            if (Near(At(r, x, y), colour, 40)) ++n;
    return n;
}

TEST(CliImageShapeWatermarks, PictureAndShapesLandInTheirCellsOnTheirPages) {
    const std::string folder = test::TempFolder("cli-image-shape-watermarks");
    for (const char* tool : {"convert", "mutool", "pdfimages", "pdfinfo", "qpdf", "base64"})
        ASSERT_TRUE(test::HaveTool(tool)) << tool;
    // White pages, so that every stamp shows on paper.
    ASSERT_EQ(test::RunTool("convert -size 20x20 xc:white " + Q(folder + "/white.png")).status, 0);
    // 40 x 20: the left half opaque red, the right half blue at half alpha.
    ASSERT_EQ(test::RunTool("convert -size 40x20 xc:none -fill 'rgba(255,0,0,1)' -draw "
                            "'rectangle 0,0 19,19' -fill 'rgba(0,0,255,0.5)' -draw 'rectangle "
                            "20,0 39,19' PNG32:" +
                            Q(folder + "/logo.png"))
                  .status,
              0);
    const test::ToolResult encoded = test::RunTool("base64 -w0 " + Q(folder + "/logo.png"));
    ASSERT_EQ(encoded.status, 0);

    // Colours hold red in the low byte: 255 red, 65280 green, 16711680 blue.
    test::WriteFile(
        folder + "/marks.wm",
        "<?xml version=\"1.0\"?>\n<WaterMarks><WatermarkVersion>1.1</WatermarkVersion>\n"
        // The picture at 120 x 60 in the top-left cell of a 40-point margin, odd pages, with a
        // web link over it.
        "<IamgeWM Name=\"logo\"><ImageSteam>" +
            encoded.output +
            "</ImageSteam><Layout>2</Layout><imagewidth>120</imagewidth>"
            "<imageheight>60</imageheight><position>0</position><marTop>40</marTop>"
            "<marLeft>40</marLeft><marRight>40</marRight><marBottom>40</marBottom>"
            "<pageonlyodd>1</pageonlyodd><LinkAdd>1</LinkAdd>"
            "<LinkWeb>https://example.org/logo?a=1&amp;b=2</LinkWeb></IamgeWM>\n"
            // A long-dashed green box of 100 x 80 in the top-right cell, page 2 only, with a
            // bordered link to page 3 over it.
            "<ShapeWM Name=\"box\"><Shapetype>1</Shapetype><ShapeWidth>100</ShapeWidth>"
            "<ShapeHeight>80</ShapeHeight><Layout>2</Layout><position>6</position>"
            "<marTop>40</marTop><marLeft>40</marLeft><marRight>40</marRight>"
            "<marBottom>40</marBottom><LineColor>65280</LineColor><LineWeight>4</LineWeight>"
            "<lineDashStyle>3</lineDashStyle><ArcRadius>0</ArcRadius><pageno>1</pageno>"
            "<pagerange>2</pagerange><LinkAdd>1</LinkAdd><LinkIsWeb>0</LinkIsWeb>"
            "<LinkIsPage>1</LinkIsPage><LinkPage>3</LinkPage><LinkBorder>1</LinkBorder></ShapeWM>\n"
            // A red line across a 200 x 20 box at the middle bottom, every page.
            "<ShapeWM Name=\"rule\"><Shapetype>0</Shapetype><ShapeWidth>200</ShapeWidth>"
            "<ShapeHeight>20</ShapeHeight><Layout>2</Layout><position>5</position>"
            "<marBottom>40</marBottom><LineColor>255</LineColor><LineWeight>3</LineWeight>"
            "</ShapeWM>\n"
            // A blue circle of 100 points at the page's centre, pages 1 and 2.
            "<ShapeWM Name=\"ring\"><Shapetype>2</Shapetype><ShapeWidth>100</ShapeWidth>"
            "<ShapeHeight>100</ShapeHeight><Layout>2</Layout><position>4</position>"
            "<LineColor>16711680</LineColor><LineWeight>4</LineWeight><pageno>1</pageno>"
            "<pagerange>1-2</pagerange></ShapeWM>\n"
            "</WaterMarks>\n");
    const std::string white = Q(folder + "/white.png");
    const std::string pdf = folder + "/out.pdf";
    const test::ToolResult run = test::RunTool(
        std::string(PICADEX_CLI) + " --defaults --set pImagesize=false " + white + " " + white +
        " " + white + " --watermarks " + Q(folder + "/marks.wm") + " -o " + Q(pdf));
    ASSERT_EQ(run.status, 0) << run.output;
    test::ExpectQpdfClean(pdf);
    const std::string info = test::RunTool("pdfinfo " + Q(pdf)).output;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(\nPages:\s+3\n)"))) << info;
    std::smatch size;
    ASSERT_TRUE(std::regex_search(info, size, std::regex(R"(\nPage size:\s+(\d+) x (\d+) pts)")))
        << info;
    const int pageWidth = std::stoi(size[1]), pageHeight = std::stoi(size[2]);

    // The links, from the bottom-left: the picture's box, and the box's outline with half its
    // 4-point stroke.
    const test::ToolResult links = test::RunTool(
        "/usr/bin/python3 '" PICADEX_SAMPLES "/../tests/pdf/read_links.py' " + Q(pdf));
    ASSERT_EQ(links.status, 0) << links.output;
    const auto rect = [&](int left, int top, int right, int bottom) {
        return " rect " + std::to_string(left) + " " + std::to_string(pageHeight - top) + " " +
               std::to_string(right) + " " + std::to_string(pageHeight - bottom) + " ";
    };
    const std::string web = rect(40, 40, 160, 100) + "URI https://example.org/logo?a=1&b=2\n";
    EXPECT_EQ(links.output, "p1 border 0 0 0" + web + "p2 border 0 0 1" +
                                rect(pageWidth - 142, 38, pageWidth - 38, 122) +
                                "GoTo page 3 /XYZ top " + std::to_string(pageHeight) + "\n" +
                                "p3 border 0 0 0" + web);

    // The picture and its soft mask, on pages 1 and 3 only.
    const std::string images = test::RunTool("pdfimages -list " + Q(pdf)).output;
    const std::regex row(R"(\n\s*(\d+)\s+\d+\s+(image|smask)\s+40\s+20\s+(rgb|gray)\s+(\d)\s+8)");
    std::vector<std::string> rows;
    for (auto it = std::sregex_iterator(images.begin(), images.end(), row);
         it != std::sregex_iterator(); ++it) {
        rows.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"1 image rgb", "1 smask gray", "3 image rgb",
                                              "3 smask gray"}))
        << images;

    const Rgb red{255, 0, 0}, halfBlue{127, 127, 255}, green{0, 255, 0}, blue{0, 0, 255},
        paper{255, 255, 255};
    for (int page = 1; page <= 3; ++page) {
        const test::Raster r = RenderPage(pdf, page, folder);
        ASSERT_FALSE(r.empty());
        const int W = r.width, H = r.height;
        const std::string where = "page " + std::to_string(page);
        // The picture: red over (40, 40)-(100, 100), half blue over (100, 40)-(160, 100).
        const bool picture = page != 2;
        EXPECT_EQ(Near(At(r, 70, 70), red, 2), picture) << where;
        EXPECT_EQ(Near(At(r, 130, 70), halfBlue, 4), picture) << where;
        EXPECT_EQ(Count(r, 42, 42, 98, 98, red), picture ? 56 * 56 : 0) << where;
        EXPECT_EQ(Count(r, 30, 30, 170, 38, red) + Count(r, 30, 102, 170, 110, red), 0) << where;
        // The box: (W - 140, 40)-(W - 40, 120), stroked in dashes, empty inside.
        const int dashes = Count(r, W - 142, 38, W - 38, 42, green);
        if (page == 2) {
            EXPECT_GT(dashes, 100) << where;
            EXPECT_LT(dashes, 104 * 4) << where << ": the top edge is dashed, not solid";
            EXPECT_GT(Count(r, W - 142, 38, W - 138, 122, green), 100) << where << ": left edge";
            EXPECT_GT(Count(r, W - 42, 118, W - 38, 122, green) +
                          Count(r, W - 142, 118, W - 38, 122, green),
                      100)
                << where << ": bottom edge";
            EXPECT_EQ(At(r, W - 90, 80), paper) << where;
        } else {
            EXPECT_EQ(dashes, 0) << where;
        }
        // The line: from ((W - 200) / 2, H - 50) to ((W + 200) / 2, H - 50), every page.
        const int left = (W - 200) / 2;
        EXPECT_TRUE(Near(At(r, left + 100, H - 50), red, 2)) << where;
        EXPECT_TRUE(Near(At(r, left + 5, H - 50), red, 2)) << where;
        EXPECT_EQ(At(r, left - 5, H - 50), paper) << where;
        EXPECT_EQ(At(r, left + 100, H - 55), paper) << where;
        // The circle: 100 points about the page's centre, on pages 1 and 2.
        const bool ring = page != 3;
        const int cx = W / 2, cy = H / 2;
        EXPECT_EQ(Near(At(r, cx, cy - 50), blue, 40), ring) << where;
        EXPECT_EQ(Near(At(r, cx + 50, cy), blue, 40), ring) << where;
        EXPECT_EQ(Near(At(r, cx - 50, cy), blue, 40), ring) << where;
        EXPECT_EQ(At(r, cx, cy), paper) << where;
        EXPECT_EQ(At(r, cx + 40, cy - 40), paper) << where;
    }
}

}  // namespace
