// picadex-cli --watermarks with every kind at once (a linked text, an alpha picture, a dashed box,
// a line, a circle, a page of another PDF and a date stamp) over the output modes that touch them:
// plain, protected with AES-256 and RC4-128, opening at a page and zoom, and inserted into a PDF
// that already holds a form field and an outline.
#include <gtest/gtest.h>

#include <QByteArray>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_render.h"
#include "test_tools.h"

namespace {

namespace test = pdf::test;

// The tests folder is reached from the samples folder's parent.
const std::string kTests = std::string(PICADEX_SAMPLES) + "/../tests/";

// Wraps the text in single quotes for the command line. Each embedded quote closes the quoting,
// adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string Q(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Watermark files carry the picture and the source PDF as Base64 text inside their XML.
std::string Base64(const std::string& bytes) {
    return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

// Three pages, black with their names in white: "SOURCE1", "SOURCE2", "SOURCE3". Each carries a
// form field that viewers are asked to draw, and the document a script of its own: none of that
// belongs in a stamp.
std::string SourcePdf(const std::string& userPassword) {
    pdf::TVellix maker;
    maker.SetOrigin(1);
    maker.AddStandardFont(4);
    for (int p = 1; p <= 3; ++p) {
        if (p > 1) maker.NewPage();
        maker.SetPageDimensions(200, 100);
        maker.SetFillColor(0, 0, 0);
        // The box covers the whole 200 × 100 page, so the white names are the only text on it.
        maker.DrawBox(0, 0, 200, 100, 1);
        maker.SetTextSize(20);
        maker.SetTextColor(1, 1, 1);
        maker.DrawText(20, 60, "SOURCE" + std::to_string(p));
        // Each page gets one field, so a stamp that copies too much would bring fields along with
        // it.
        const int field = maker.NewFormField("source" + std::to_string(p), 1);
        maker.SetFormFieldBounds(field, 150, 10, 40, 20);
    }
    // NeedAppearances is set only when the maker has produced an AcroForm entry in the catalog.
    if (pdf::TPDFDictionary* form = maker.document().Catalog()->GetDictionary("AcroForm"))
        form->SetValue("NeedAppearances", maker.document().structure().NewBoolean(true));
    maker.SetDocumentJavaScript("source", "app.alert('from the source');");
    // An empty password leaves the source unencrypted. Otherwise the user password must be
    // supplied in the watermark file's pdfpassword entry.
    if (!userPassword.empty())
        maker.Encrypt("owner", userPassword, 1, pdf::TVellix::Permissions(1, 1, 1, 1, 1, 1, 1, 1));
    return maker.SaveToString();
}

// Every kind in one list. Colours hold red in the low byte.
std::string Marks(const std::string& picture, const std::string& source,
                  const std::string& sourcePassword) {
    // "&amp;" is the XML escape of "&", so the text's link must come out as "...?b=1&c=2", which
    // is what expected.json checks. The test expects the PDF stamp to draw the source's second
    // page on the odd pages only.
    return "<?xml version=\"1.0\"?>\n<WaterMarks><WatermarkVersion>1.1</WatermarkVersion>\n"
           "<TextWM Name=\"site\"><Text>Visit us</Text><Position>8</Position><PageNo>1</PageNo>"
           "<PageRange>1,3</PageRange><LinkAdd>1</LinkAdd>"
           "<LinkWeb>https://example.org/a?b=1&amp;c=2</LinkWeb><LinkBorder>1</LinkBorder>"
           "</TextWM>\n"
           "<IamgeWM Name=\"logo\"><ImageSteam>" +
           Base64(picture) +
           "</ImageSteam><LinkAdd>1</LinkAdd><LinkWeb>https://example.org/logo</LinkWeb>"
           "<Layout>2</Layout><imagewidth>120</imagewidth>"
           "<imageheight>60</imageheight><position>0</position><marTop>40</marTop>"
           "<marLeft>40</marLeft><pageonlyodd>1</pageonlyodd></IamgeWM>\n"
           "<ShapeWM Name=\"box\"><Shapetype>1</Shapetype><ShapeWidth>100</ShapeWidth>"
           "<ShapeHeight>80</ShapeHeight><Layout>2</Layout><position>6</position>"
           "<marTop>40</marTop><marRight>40</marRight><LineColor>65280</LineColor>"
           "<LineWeight>4</LineWeight><lineDashStyle>3</lineDashStyle></ShapeWM>\n"
           "<ShapeWM Name=\"rule\"><Shapetype>0</Shapetype><ShapeWidth>200</ShapeWidth>"
           "<ShapeHeight>20</ShapeHeight><Layout>2</Layout><position>5</position>"
           "<marBottom>40</marBottom><LineColor>255</LineColor><LineWeight>3</LineWeight>"
           "</ShapeWM>\n"
           "<ShapeWM Name=\"ring\"><Shapetype>2</Shapetype><ShapeWidth>100</ShapeWidth>"
           "<ShapeHeight>100</ShapeHeight><Layout>2</Layout><position>4</position>"
           "<LineColor>16711680</LineColor><LineWeight>4</LineWeight></ShapeWM>\n"
           "<PDFWM Name=\"stamp\"><pdfsteam>" +
           Base64(source) +
           "</pdfsteam><allpage>0</allpage><Layout>2</Layout><pdfWidth>200</pdfWidth>"
           "<pdfheight>100</pdfheight><position>2</position><marLeft>10</marLeft>"
           "<marBottom>60</marBottom><pagerange>2</pagerange><pageonlyodd>1</pageonlyodd>"
           "<pdfpassword>" +
           sourcePassword +
           "</pdfpassword></PDFWM>\n"
           "<DynamicWM Name=\"date\"><LiveFormat>Printed {yyyy-mm-dd}</LiveFormat>"
           "<Position>1</Position></DynamicWM>\n"
           "</WaterMarks>\n";
}

// Two pages with their names as text, a filled-in text field, one outline entry and a script
// run on opening. With "turned" the page tree's root hands both pages a quarter turn, their
// resources and a crop box.
const char kExistingPdf[] =
    "import sys\n"
    "import pikepdf\n"
    "turned = sys.argv[2] == 'turned'\n"
    "pdf = pikepdf.new()\n"
    "font = pdf.make_indirect(pikepdf.Dictionary(Type=pikepdf.Name.Font,\n"
    "    Subtype=pikepdf.Name.Type1, BaseFont=pikepdf.Name.Helvetica))\n"
    "resources = pikepdf.Dictionary(Font=pikepdf.Dictionary(F1=font))\n"
    "for n in (1, 2):\n"
    "    page = pdf.add_blank_page(page_size=(612, 792))\n"
    "    page.Contents = pdf.make_stream(b'BT /F1 30 Tf 100 600 Td (EXISTING%d) Tj ET' % n)\n"
    "    if turned:\n"
    "        del page.obj['/Resources']\n"
    "    else:\n"
    "        page.Resources = resources\n"
    "if turned:\n"
    "    pdf.Root.Pages.Resources = resources\n"
    "    pdf.Root.Pages.Rotate = 90\n"
    "    pdf.Root.Pages.CropBox = [0, 0, 612, 792]\n"
    "field = pdf.make_indirect(pikepdf.Dictionary(Type=pikepdf.Name.Annot,\n"
    "    Subtype=pikepdf.Name.Widget, FT=pikepdf.Name.Tx, T=pikepdf.String('existing'),\n"
    "    V=pikepdf.String('hello'), Rect=[50, 700, 250, 720], F=4, P=pdf.pages[0].obj))\n"
    "pdf.pages[0].Annots = pdf.make_indirect(pikepdf.Array([field]))\n"
    "helv = pikepdf.Dictionary(Type=pikepdf.Name.Font, Subtype=pikepdf.Name.Type1,\n"
    "    BaseFont=pikepdf.Name.Helvetica)\n"
    "pdf.Root.AcroForm = pdf.make_indirect(pikepdf.Dictionary(Fields=[field],\n"
    "    DA=pikepdf.String('/Helv 0 Tf 0 g'),\n"
    "    DR=pikepdf.Dictionary(Font=pikepdf.Dictionary(Helv=helv))))\n"
    "pdf.Root.OpenAction = pikepdf.Dictionary(Type=pikepdf.Name.Action,\n"
    "    S=pikepdf.Name.JavaScript, JS=pikepdf.String(sys.argv[3]))\n"
    "with pdf.open_outline() as outline:\n"
    "    outline.root.append(pikepdf.OutlineItem('Existing first', 0))\n"
    "pdf.save(sys.argv[1])\n";

// The existing PDF's own opening script.
const char kExistingScript[] = "var kept = this.getField(\"existing\"); if (kept) kept.value = 1;";

// Gives the source PDF its name and user password for each parameter run.
struct TSourceCase {
    const char* name;
    const char* password;  // empty: not encrypted
};
// Each output mode runs once with a plain source and once with an encrypted one.
const TSourceCase kSources[] = {{"PlainSource", ""}, {"Rc4Source", "user"}};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const TSourceCase& c, std::ostream* out) {
    *out << c.name;
}

// Each output mode pairs the extra CLI options with what the checks expect of the result.
struct TOutputCase {
    const char* name;
    const char* options;   // added to the command line
    const char* password;  // the output's open password, empty when not protected
    int encryptionR;       // revision of the output's security handler, 0 when not protected
    const char* insert;    // into the existing PDF ("upright" or "turned"), after its last page
    int gotoPage;
    const char* gotoMode;
};
// The gotoPage and gotoMode columns are the open action expected for each row's zoom and page
// options. Rows with insert use the existing PDF instead of four plain pages.
const TOutputCase kOutputs[] = {
    {"Plain", "", "", 0, nullptr, 1, "/XYZ"},
    {"Aes256", "", "secret", 6, nullptr, 1, "/XYZ"},
    {"Rc4128", "--set sclevel=2", "secret", 3, nullptr, 1, "/XYZ"},
    {"OpenPageAndZoom", "--set olOpenPage=2 --set olOpenZoom=2", "", 0, nullptr, 2, "/FitH"},
    {"Insert", "", "", 0, "upright", 1, "/XYZ"},
    {"InsertIntoTurnedPages", "--set olOpenZoom=1", "", 0, "turned", 1, "/Fit"},
};

// Like the source printer, this shows an output case by its name.
void PrintTo(const TOutputCase& c, std::ostream* out) {
    *out << c.name;
}

// `text` inside a JSON string.
std::string JsonText(const std::string& text) {
    // Only quotes and backslashes are escaped. That is enough for kExistingScript, whose quotes
    // would otherwise end the JSON string.
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Today's local date in the same yyyy-mm-dd form as the date stamp's {yyyy-mm-dd}.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct rather than shared static storage.
    localtime_r(&now, &local);
    char buffer[32];
    // strftime returns how many characters it wrote, and that count becomes the string's length.
    return std::string(buffer, std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local));
}

// Each run takes one source case and one output case.
class CliWatermarkMix : public testing::TestWithParam<std::tuple<TSourceCase, TOutputCase>> {};

TEST_P(CliWatermarkMix, EveryKindTogether) {
    const auto& [source, output] = GetParam();
    const std::string folder =
        test::TempFolder(std::string("cli-watermark-mix-") + source.name + "-" + output.name);
    // Every external tool is confirmed up front, so a missing one fails here with its own name.
    for (const char* tool : {"convert", "qpdf", "pdfimages", "pdftotext", "pdftoppm", "mutool",
                             "node", "/usr/bin/python3"})
        ASSERT_TRUE(test::HaveTool(tool)) << tool;
    ASSERT_EQ(test::RunTool("convert -size 20x20 xc:white " + Q(folder + "/white.png")).status, 0);
    // 40 x 20: the left half opaque red, the right half blue at half alpha.
    ASSERT_EQ(test::RunTool("convert -size 40x20 xc:none -fill 'rgba(255,0,0,1)' -draw "
                            "'rectangle 0,0 19,19' -fill 'rgba(0,0,255,0.5)' -draw 'rectangle "
                            "20,0 39,19' PNG32:" +
                            Q(folder + "/logo.png"))
                  .status,
              0);
    // The marks file embeds the logo, the source PDF built with this run's password, and that same
    // password.
    test::WriteFile(folder + "/marks.wm", Marks(test::ReadFile(folder + "/logo.png"),
                                                SourcePdf(source.password), source.password));

    const std::string out = folder + "/out.pdf";
    const std::string white = " " + Q(folder + "/white.png");
    // -q keeps normal runs silent, which the empty-output check below depends on.
    std::string command =
        std::string(PICADEX_CLI) + " -q --defaults --set pImagesize=false " + output.options;
    // Both paths end with four pages. Two white images go after the existing PDF's two pages, or
    // four white images make the whole document.
    if (output.insert) {
        test::WriteFile(folder + "/existing.py", kExistingPdf);
        const test::ToolResult made = test::RunTool(
            "/usr/bin/python3 " + Q(folder + "/existing.py") + " " + Q(folder + "/existing.pdf") +
            " " + output.insert + " " + Q(kExistingScript));
        ASSERT_EQ(made.status, 0) << made.output;
        command +=
            white + white + " --insert " + Q(folder + "/existing.pdf") + " --page -1 --after";
    } else {
        command += white + white + white + white;
    }
    // A password file is written only for protected outputs, whose password is non-empty.
    if (*output.password) {
        test::WriteFile(folder + "/password.txt", output.password);
        command += " --open-password-file " + Q(folder + "/password.txt");
    }
    const test::ToolResult run =
        test::RunTool(command + " --watermarks " + Q(folder + "/marks.wm") + " -o " + Q(out));
    ASSERT_EQ(run.status, 0) << run.output;
    // With -q a successful run must print nothing at all.
    ASSERT_EQ(run.output, "");

    // Sound, protected as asked, four pages.
    const std::string password = output.password;
    const test::ToolResult check =
        test::RunTool("qpdf --password=" + Q(password) + " --check " + Q(out));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos)
        << check.output;
    const test::ToolResult encryption =
        test::RunTool("qpdf --password=" + Q(password) + " --show-encryption " + Q(out));
    // R in qpdf's output is the security handler's revision, which is 6 for the AES-256 row and 3
    // for RC4-128.
    if (output.encryptionR == 0) {
        EXPECT_NE(encryption.output.find("File is not encrypted"), std::string::npos)
            << encryption.output;
    } else {
        EXPECT_NE(encryption.output.find("R = " + std::to_string(output.encryptionR)),
                  std::string::npos)
            << encryption.output;
    }
    EXPECT_EQ(test::RunTool("qpdf --password=" + Q(password) + " --show-npages " + Q(out)).output,
              "4\n");

    // The picture with its soft mask, on the odd pages only.
    const std::string poppler = *output.password ? " -upw " + Q(password) : "";
    const std::string images = test::RunTool("pdfimages" + poppler + " -list " + Q(out)).output;
    // Matches each 40 × 20 row of pdfimages -list and captures its page, whether it is an image or
    // a soft mask, and its colour space.
    const std::regex row(R"(\n\s*(\d+)\s+\d+\s+(image|smask)\s+40\s+20\s+(rgb|gray)\s+(\d)\s+8)");
    std::vector<std::string> rows;
    for (auto it = std::sregex_iterator(images.begin(), images.end(), row);
         it != std::sregex_iterator(); ++it)
        rows.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
    // The logo appears as an rgb image with a gray soft mask, on pages 1 and 3 only.
    EXPECT_EQ(rows, (std::vector<std::string>{"1 image rgb", "1 smask gray", "3 image rgb",
                                              "3 smask gray"}))
        << images;

    // The source's second page on the odd pages, nothing else of it anywhere.
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        const std::string n = std::to_string(page);
        const std::string text = test::RunTool("pdftotext" + poppler + " -raw -f " + n + " -l " +
                                               n + " " + Q(out) + " -")
                                     .output;
        // The stamp brings only the source's second page, on odd pages. The other source pages may
        // appear nowhere.
        EXPECT_EQ(text.find("SOURCE2") != std::string::npos, page % 2 == 1) << text;
        EXPECT_EQ(text.find("SOURCE1"), std::string::npos) << text;
        EXPECT_EQ(text.find("SOURCE3"), std::string::npos) << text;
        // The text watermark's PageRange 1,3 puts it on those two pages.
        EXPECT_EQ(text.find("Visit us") != std::string::npos, page == 1 || page == 3) << text;
        if (output.insert) {
            // The existing pages come first, so their names appear only on pages 1 and 2.
            EXPECT_EQ(text.find("EXISTING" + n) != std::string::npos, page <= 2) << text;
        }
        // Upright as the page is shown, whatever the page's own turn: wider than high.
        const std::string words = test::RunTool("pdftotext" + poppler + " -bbox -f " + n + " -l " +
                                                n + " " + Q(out) + " -")
                                      .output;
        // Static, so the pattern is compiled once for all pages and runs.
        static const std::regex stamp(
            R"#(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">SOURCE2<)#");
        std::smatch box;
        if (std::regex_search(words, box, stamp)) {
            // A stamp drawn upright gives SOURCE2 a box more than three times wider than it is
            // tall and under 25 points high. A turned stamp would give a tall, narrow box.
            const double width = std::stod(box[3]) - std::stod(box[1]);
            const double height = std::stod(box[4]) - std::stod(box[2]);
            EXPECT_GT(width, 3 * height) << words;
            EXPECT_LT(height, 25) << words;
        }
    }

    // pikepdf's reading of links, form, open action and outline; node runs the date script.
    test::WriteFile(
        folder + "/expected.json",
        // The text's link and the picture's, on the odd pages.
        std::string("{\"pages\": 4, \"links\": [[1, \"https://example.org/a?b=1&c=2\"], "
                    "[1, \"https://example.org/logo\"], [3, \"https://example.org/a?b=1&c=2\"], "
                    "[3, \"https://example.org/logo\"]], \"gotoPage\": ") +
            std::to_string(output.gotoPage) + ", \"gotoMode\": \"" + output.gotoMode +
            "\", \"keptFields\": " + (output.insert ? "{\"existing\": \"hello\"}" : "{}") +
            ", \"outline\": " + (output.insert ? "[\"Existing first\"]" : "[]") +
            ", \"openScript\": \"" + (output.insert ? JsonText(kExistingScript) : "") + "\"}");
    // The checker compares the PDF with expected.json, prints "ok", and writes script.json for the
    // node run.
    const test::ToolResult read = test::RunTool(
        "/usr/bin/python3 " + Q(kTests + "cli/watermark_mix_check.py") + " " + Q(out) + " " +
        Q(password) + " " + Q(folder + "/expected.json") + " " + Q(folder + "/script.json"));
    ASSERT_EQ(read.status, 0) << read.output;
    ASSERT_EQ(read.output, "ok\n");
    // The date is read before and after the viewer runs, so a run that crosses midnight still
    // matches one of them.
    const std::string before = Today();
    const test::ToolResult viewer = test::RunTool(
        "node " + Q(kTests + "watermark/date_stamp_viewer.js") + " " + Q(folder + "/script.json"));
    const std::string after = Today();
    ASSERT_EQ(viewer.status, 0) << viewer.output;
    // Field names are mydate, fifteen digits, an underscore and a page number from 1 to 4. Exactly
    // four filled fields means one date per page.
    const std::regex value(R"#("mydate\d{15}_[1-4]":"Printed (\d{4}-\d{2}-\d{2})")#");
    int filled = 0;
    for (auto it = std::sregex_iterator(viewer.output.begin(), viewer.output.end(), value);
         it != std::sregex_iterator(); ++it, ++filled)
        EXPECT_TRUE((*it)[1] == before || (*it)[1] == after) << viewer.output;
    EXPECT_EQ(filled, 4) << viewer.output;
    // An empty alerts list shows that the source's alert script was not carried into the output.
    EXPECT_NE(viewer.output.find("\"alerts\":[]"), std::string::npos) << viewer.output;

    // Both renderers draw page 1 without a word on standard error. This MuPDF build notes its
    // missing colour management for every graphics state; that note says nothing of the file.
    const std::string mupdfPassword = *output.password ? " -p " + Q(password) : "";
    for (const std::string& renderer :
         {"mutool draw -q" + mupdfPassword + " -r 72 -o " + Q(folder + "/mupdf.ppm") + " " +
              Q(out) + " 1",
          "pdftoppm" + poppler + " -r 72 -f 1 -l 1 " + Q(out) + " " + Q(folder + "/poppler")}) {
        const test::ToolResult drawn = test::RunTool(renderer);
        EXPECT_EQ(drawn.status, 0) << renderer << "\n" << drawn.output;
        // Only this exact line is removed. Any other output on standard error still fails the
        // check.
        const std::string said = std::regex_replace(
            drawn.output, std::regex("warning: ICC support is not available\n"), "");
        EXPECT_EQ(said, "") << renderer;
    }
    // Each shows the date field's lilac background, and the picture's opaque red half.
    for (const std::string& picture : {folder + "/mupdf.ppm", folder + "/poppler-1.ppm"}) {
        SCOPED_TRACE(picture);
        const test::Raster r = test::ParsePpm(test::ReadFile(picture));
        ASSERT_FALSE(r.empty());
        // At 72 dpi each point is one pixel, so a 612 × 792 point page gives 612 × 792 pixels.
        EXPECT_EQ(r.width * r.height, 612 * 792);
        int lilac = 0, red = 0;
        // The bound i + 2 stops a trailing partial triple from being read.
        for (std::size_t i = 0; i + 2 < r.samples.size(); i += 3) {
            const int R = r.samples[i], G = r.samples[i + 1], B = r.samples[i + 2];
            // A tolerance of ±3 per channel allows for small rendering differences between the two
            // renderers.
            if (std::abs(R - 192) <= 3 && std::abs(G - 180) <= 3 && std::abs(B - 218) <= 3) ++lilac;
            if (R > 250 && G < 5 && B < 5) ++red;
        }
        EXPECT_GT(lilac, 2000);
        EXPECT_GT(red, 40 * 40);
    }
}

// Test names join the two case names, for example PlainSourceAes256.
INSTANTIATE_TEST_SUITE_P(SourcesAndOutputs, CliWatermarkMix,
                         testing::Combine(testing::ValuesIn(kSources), testing::ValuesIn(kOutputs)),
                         [](const testing::TestParamInfo<CliWatermarkMix::ParamType>& naming) {
                             return std::string(std::get<0>(naming.param).name) +
                                    std::get<1>(naming.param).name;
                         });

}  // namespace
