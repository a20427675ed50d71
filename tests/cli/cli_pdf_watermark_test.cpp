// picadex-cli --watermarks with a PDF-page entry: page 2 of a three-page text PDF stamped on the
// odd pages of a build, from a plain and from an RC4-encrypted source.
#include <gtest/gtest.h>

#include <QByteArray>

#include "pdf/vellix.h"
#include "test_tools.h"

namespace {

namespace test = pdf::test;

// Three pages, each black all over with its name in white: "SOURCE1", "SOURCE2", "SOURCE3".
std::string SourcePdf(bool encrypted) {
    // Builds the source document. NewPage is called only between pages, so the loop yields three
    // 200x100 pages, each filled black by a box covering the whole page.
    pdf::TVellix maker;
    maker.SetOrigin(1);
    maker.AddStandardFont(4);
    for (int p = 1; p <= 3; ++p) {
        if (p > 1) maker.NewPage();
        maker.SetPageDimensions(200, 100);
        maker.SetFillColor(0, 0, 0);
        maker.DrawBox(0, 0, 200, 100, 1);
        maker.SetTextSize(20);
        maker.SetTextColor(1, 1, 1);
        maker.DrawText(20, 60, "SOURCE" + std::to_string(p));
    }
    // Encrypted with owner password "owner" and user password "user". Permissions gets eight
    // arguments, all 1.
    if (encrypted)
        maker.Encrypt("owner", "user", 0, pdf::TVellix::Permissions(1, 1, 1, 1, 1, 1, 1, 1));
    return maker.SaveToString();
}

// The source PDF is embedded as base64 in the pdfsteam element. pagerange 2 picks the source's
// second page, pageonlyodd 1 limits stamping to odd pages, and the 200x100 size matches the source
// page. The password text is inserted as given.
std::string Entry(const std::string& source, const std::string& password) {
    const std::string base64 = QByteArray::fromStdString(source).toBase64().toStdString();
    return "<PDFWM Name=\"stamp\"><pdfsteam>" + base64 +
           "</pdfsteam><allpage>0</allpage><Layout>2</Layout><pdfWidth>200</pdfWidth>"
           "<pdfheight>100</pdfheight><position>0</position><marTop>10.00000000</marTop>"
           "<marLeft>10.00000000</marLeft><pagerange>2</pagerange><pageonlyodd>1</pageonlyodd>"
           "<pdfpassword>" +
           password + "</pdfpassword></PDFWM>";
}

// Share of dark pixels in the cell and dark pixels outside it, from a binary PPM.
std::pair<double, long> DarkCell(const std::string& ppm, int left, int top, int right, int bottom) {
    // %n records how many bytes the header consumed, so the pixel data can be located after it.
    int width = 0, height = 0, max = 0, consumed = 0;
    // A header that does not parse gives outside = -1, which callers check as the failure signal.
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &max, &consumed) != 3)
        return {0, -1};
    // The +1 skips the single whitespace byte after the maximum value. The loop then reads 3 bytes
    // per pixel.
    const std::size_t start = static_cast<std::size_t>(consumed) + 1;
    // Data shorter than width x height x 3 bytes also reports failure rather than reading past the
    // end.
    if (ppm.size() < start + static_cast<std::size_t>(width) * height * 3) return {0, -1};
    long inside = 0, area = 0, outside = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto* px = reinterpret_cast<const unsigned char*>(ppm.data()) + start +
                             (static_cast<std::size_t>(y) * width + x) * 3;
            // A pixel counts as dark only when all three channels are below 100.
            const bool dark = px[0] < 100 && px[1] < 100 && px[2] < 100;
            // The cell is half-open: left and top are included, right and bottom are not.
            const bool in = x >= left && x < right && y >= top && y < bottom;
            if (in) ++area;
            if (dark) ++(in ? inside : outside);
        }
    }
    // For a 200x100 cell the area is 20000 pixels, so 17000 dark pixels give 0.85. An empty cell
    // gives 0 rather than dividing by zero.
    return {area ? static_cast<double>(inside) / static_cast<double>(area) : 0, outside};
}

// Four images make four pages, and pages 1 and 3 must carry source page 2. This is checked for a
// plain source and for an encrypted one.
TEST(CliPdfWatermark, PageTwoOnTheOddPagesOfABuild) {
    ASSERT_TRUE(test::HaveTool("convert") && test::HaveTool("pdftotext") &&
                test::HaveTool("mutool") && test::HaveTool("qpdf"));
    const std::string folder = test::TempFolder("cli_pdf_watermark");
    ASSERT_EQ(test::RunTool("convert -size 20x20 xc:red '" + folder + "/a.png'").status, 0);
    const struct {
        const char* name;
        bool encrypted;
        const char* password;
    } cases[] = {{"plain source", false, ""}, {"RC4 source with its password", true, "user"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wm = folder + "/marks.wm";
        test::WriteFile(
            wm, "<WaterMarks>" + Entry(SourcePdf(c.encrypted), c.password) + "</WaterMarks>");
        const std::string out = folder + "/out.pdf";
        std::string images;
        for (int i = 0; i < 4; ++i) images += " '" + folder + "/a.png'";
        const test::ToolResult run =
            test::RunTool(std::string(PICADEX_CLI) + " --defaults --set pImagesize=false" + images +
                          " --watermarks '" + wm + "' -o '" + out + "'");
        ASSERT_EQ(run.status, 0) << run.output;
        test::ExpectQpdfClean(out);
        // Stamping must not change the page count.
        EXPECT_EQ(test::RunTool("qpdf --show-npages '" + out + "'").output, "4\n");
        for (int page = 1; page <= 4; ++page) {
            SCOPED_TRACE(page);
            const std::string text =
                test::RunTool("pdftotext -raw -f " + std::to_string(page) + " -l " +
                              std::to_string(page) + " '" + out + "' -")
                    .output;
            const bool stamped = page % 2 == 1;
            EXPECT_EQ(text.find("SOURCE2") != std::string::npos, stamped) << text;
            // Neither of the other source pages may appear anywhere.
            EXPECT_EQ(text.find("SOURCE1"), std::string::npos) << text;
            EXPECT_EQ(text.find("SOURCE3"), std::string::npos) << text;
            const std::string ppm = folder + "/page.ppm";
            // Rendering at 72 dpi makes one pixel per point, so the cell's pixel coordinates equal
            // the 10-point margins plus the 200x100 size.
            ASSERT_EQ(test::RunTool("mutool draw -q -r 72 -c rgb -o '" + ppm + "' '" + out + "' " +
                                    std::to_string(page))
                          .status,
                      0);
            // Anchored top-left with margins of 10 points: the cell (10, 10)-(210, 110).
            const auto [share, outside] = DarkCell(test::ReadFile(ppm), 10, 10, 210, 110);
            ASSERT_GE(outside, 0) << "the render is a PPM";
            if (stamped) {
                // A stamped page must be at least 85% dark inside the cell and have at most 800
                // dark pixels outside it.
                EXPECT_GE(share, 0.85) << "black source page in its cell";
                EXPECT_LE(outside, 800);
            } else {
                // Unstamped pages must be nearly free of dark pixels in the cell.
                EXPECT_LT(share, 0.01);
            }
        }
    }
}

// With the wrong password, the output must mention "password", the exit status is not checked, and
// the written PDF must still pass the qpdf check with no source text in it.
TEST(CliPdfWatermark, WrongPasswordIsToldAndTheBuildGoesOn) {
    const std::string folder = test::TempFolder("cli_pdf_watermark_password");
    ASSERT_EQ(test::RunTool("convert -size 20x20 xc:red '" + folder + "/a.png'").status, 0);
    const std::string wm = folder + "/marks.wm";
    test::WriteFile(wm, "<WaterMarks>" + Entry(SourcePdf(true), "wrong") + "</WaterMarks>");
    const std::string out = folder + "/out.pdf";
    const test::ToolResult run =
        test::RunTool(std::string(PICADEX_CLI) + " --defaults --set pImagesize=false '" + folder +
                      "/a.png' --watermarks '" + wm + "' -o '" + out + "'");
    EXPECT_NE(run.output.find("password"), std::string::npos) << run.output;
    test::ExpectQpdfClean(out);
    EXPECT_EQ(test::RunTool("pdftotext -raw '" + out + "' -").output.find("SOURCE"),
              std::string::npos);
}

}  // namespace
