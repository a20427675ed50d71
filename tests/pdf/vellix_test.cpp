// The facade: documents, pages, units and origins, information, viewer settings and saving.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "pdf/pdf_date.h"
#include "pdf/vellix.h"
#include "test_tools.h"

namespace pdf {
namespace {

// A fresh engine starts with one document and refuses to remove its last one, returning 0.
// DocumentID counts from 1 in these checks: 0 gives nullptr and 2 gives the second document.
TEST(Vellix, DocumentListNeverEmpties) {
    TVellix engine;
    EXPECT_EQ(engine.DocumentCount(), 1);
    EXPECT_EQ(engine.RemoveDocument(engine.SelectedDocument()), 0);
    EXPECT_EQ(engine.DocumentID(0), nullptr);
    TPDFDocument* first = engine.SelectedDocument();
    // NewDocument also selects the document it creates. Removing that document returns 1 and moves
    // the selection back to the first one. After removal, SelectDocument on the same pointer
    // returns 0.
    TPDFDocument* second = engine.NewDocument();
    EXPECT_EQ(engine.SelectedDocument(), second);
    EXPECT_EQ(engine.DocumentID(2), second);
    EXPECT_EQ(engine.RemoveDocument(second), 1);
    EXPECT_EQ(engine.SelectedDocument(), first);
    EXPECT_EQ(engine.SelectDocument(second), 0);
}

// Positions given in the chosen units and origin are turned into PDF points, where 1 mm is 72 /
// 25.4 ≈ 2.8346 points.
TEST(Vellix, OriginsAndUnitsConvertPositions) {
    TVellix engine;
    ASSERT_EQ(engine.SetPageSize("A4"), 1);
    // An origin of 7 still returns 1 but leaves GetOrigin at 0, and -1 leaves it at 0 as well.
    EXPECT_EQ(engine.SetOrigin(7), 1);
    EXPECT_EQ(engine.GetOrigin(), 0);
    engine.SetOrigin(-1);
    EXPECT_EQ(engine.GetOrigin(), 0);
    engine.SetOrigin(1);
    engine.SetMeasurementUnits(1);
    // With origin 1 and units 1, GetPageBox answers in millimetres. For A4, index 1 gives 0, index
    // 5 gives the height 297 and index 2 gives the width 210.
    EXPECT_NEAR(engine.GetPageBox(1, 1), 0, 1e-9);
    EXPECT_NEAR(engine.GetPageBox(1, 5), 297, 1e-6);
    EXPECT_NEAR(engine.GetPageBox(1, 2), 210, 1e-6);
    // Box 6 and index 6 are both outside the accepted range and read as 0.
    EXPECT_EQ(engine.GetPageBox(6, 1), 0);
    EXPECT_EQ(engine.GetPageBox(1, 6), 0);
    EXPECT_NEAR(engine.GetPageBox(3, 3), 297, 1e-6)
        << "a missing bleed box falls back to the media box";
    // Under origin 2, X and Y are measured back from the page's width and height. For X, 10 mm is
    // 10 / 0.352778 ≈ 28.35 points, so 595.28 − 28.35 ≈ 566.93. For Y, 841.89 − 28.35 ≈ 813.54.
    engine.SetOrigin(2);
    EXPECT_NEAR(engine.ToPointsX(10), 595.2755905511812 - 10 / 0.3527777777777778, 1e-9);
    EXPECT_NEAR(engine.ToPointsY(10), 841.8897637795276 - 10 / 0.3527777777777778, 1e-9);
    // A scale of zero or below is refused.
    EXPECT_EQ(engine.SetScale(0), 0);
    EXPECT_EQ(engine.SetScale(-2), 0);
    EXPECT_EQ(engine.SetScale(72), 1);
    // A scale of 72 divides point sizes by 72, so the A4 width reads as 595.2756 / 72 ≈ 8.268.
    EXPECT_NEAR(engine.PageWidth(), 595.2755905511812 / 72, 1e-12);
}

// Names match regardless of case and surrounding spaces, and "landscape" swaps width and height.
// An unknown name such as "A11" returns 0 and leaves the default 612 x 792. A4's 210 mm becomes
// 210 × 72 / 25.4 ≈ 595.2756 points.
TEST(Vellix, PaperSizes) {
    struct Case {
        const char* name;
        int result;
        double width, height;
    };
    for (const Case& c :
         {Case{"A4", 1, 595.2755, 841.8897}, Case{"a4 landscape", 1, 841.8897, 595.2755},
          Case{"LEDGER LANDSCAPE", 1, 1224, 792}, Case{"Letter", 1, 612, 792},
          Case{" DL ", 1, 311.8110, 623.6220}, Case{"A11", 0, 612, 792}}) {
        TVellix engine;
        EXPECT_EQ(engine.SetPageSize(c.name), c.result) << c.name;
        EXPECT_NEAR(engine.PageWidth(), c.width, 1e-3) << c.name;
        EXPECT_NEAR(engine.PageHeight(), c.height, 1e-3) << c.name;
    }
}

// Zero, negative, NaN and infinite sizes are each refused with 0, and the page keeps the default
// 612 x 792 after every attempt.
TEST(Vellix, PageDimensionsRefuseNonsense) {
    TVellix engine;
    for (auto [w, h] : {std::pair{0.0, 100.0}, {100.0, -1.0}, {NAN, 100.0}, {100.0, INFINITY}}) {
        EXPECT_EQ(engine.SetPageDimensions(w, h), 0);
        EXPECT_EQ(engine.PageWidth(), 612);
        EXPECT_EQ(engine.PageHeight(), 792);
    }
    // A finite positive pair is kept exactly, fraction included.
    EXPECT_EQ(engine.SetPageDimensions(300, 400.5), 1);
    EXPECT_EQ(engine.PageHeight(), 400.5);
}

TEST(Vellix, PageOperations) {
    TVellix engine;
    // Requests for 10000 or 100000 pages are refused with 0 and add nothing.
    EXPECT_EQ(engine.InsertPages(1, 10000), 0);
    EXPECT_EQ(engine.NewPages(100000), 0);
    // NewPages returns the resulting page count: the document's first page plus two new ones gives
    // 3.
    EXPECT_EQ(engine.NewPages(2), 3);
    EXPECT_EQ(engine.SelectedPage(), 2);
    // Inserting at position 5 lies beyond the three pages and is refused.
    EXPECT_EQ(engine.InsertPages(5, 1), 0);
    EXPECT_EQ(engine.DeletePages(1, 3), 1) << "the last page of the range stays";
    EXPECT_EQ(engine.PageCount(), 1);
    // NewPage returns the new page count, which is 2 here.
    EXPECT_EQ(engine.NewPage(), 2);
    EXPECT_EQ(engine.MovePage(2), 0) << "moving onto itself";
    EXPECT_EQ(engine.MovePage(1), 1);
    // A rotation of 45 is refused. A rotation of 450 is accepted and read back as 450, not reduced
    // to 90.
    EXPECT_EQ(engine.RotatePage(45), 0);
    EXPECT_EQ(engine.RotatePage(450), 1);
    EXPECT_EQ(engine.PageRotation(), 450);
    // Page 9 does not exist, so selecting it returns 0.
    EXPECT_EQ(engine.SelectPage(9), 0);
}

// Information keys 1 and 2 take UTF-8 text with accents, typographic quotes and non-Latin
// characters, and give it back byte for byte.
TEST(Vellix, InformationRoundTripsAndRefusesBadKeys) {
    TVellix engine;
    EXPECT_EQ(engine.SetInformation(2, "Résumé – “quoted” €"), 1);
    EXPECT_EQ(engine.GetInformation(2), "Résumé – “quoted” €");
    EXPECT_EQ(engine.SetInformation(1, "Ωmega 東京"), 1);
    EXPECT_EQ(engine.GetInformation(1), "Ωmega 東京");
    // An unknown key returns 0 and leaves kInformationBadKey as the last error code.
    EXPECT_EQ(engine.SetInformation(7, "x"), 0);
    EXPECT_EQ(engine.LastErrorCode(), TVellix::kInformationBadKey);
    // Key 0 accepts "1.5" but then refuses "2.0", so the stored value stays "1.5".
    EXPECT_EQ(engine.SetInformation(0, "1.5"), 1);
    EXPECT_EQ(engine.GetInformation(0), "1.5");
    EXPECT_EQ(engine.SetInformation(0, "2.0"), 0);
    // Standard entries, dates and trapping among them, are no custom entries.
    for (const char* standard : {"Title", "Producer", "CreationDate", "ModDate", "Trapped"}) {
        EXPECT_EQ(engine.SetCustomInformation(standard, "x"), 0) << standard;
        EXPECT_EQ(engine.GetCustomInformation(standard), "") << standard;
    }
    // Matching of standard names is case-sensitive, so "title" counts as a custom entry and
    // round-trips.
    EXPECT_EQ(engine.SetCustomInformation("title", "x"), 1);
    EXPECT_EQ(engine.GetCustomInformation("title"), "x");
    // An empty value is accepted and reads back empty.
    EXPECT_EQ(engine.SetInformation(3, ""), 1);
    EXPECT_EQ(engine.GetInformation(3), "");
    // ToPDFUnicode writes the bytes FE FF followed by two bytes per character. "Ab" becomes 6
    // bytes, and an empty string becomes the 2 leading bytes alone.
    EXPECT_EQ(TVellix::ToPDFUnicode("Ab"), std::string("\xFE\xFF\x00\x41\x00\x62", 6));
    EXPECT_EQ(TVellix::ToPDFUnicode(""), "\xFE\xFF");
}

// Viewer settings are checked in the saved bytes rather than through getters, by searching for the
// exact entries written to the file.
TEST(Vellix, ViewerSettingsAndOpenAction) {
    TVellix engine;
    // SetViewerPreferences refuses the pair (3, 2) and accepts (7, 2) and (1, 1).
    EXPECT_EQ(engine.SetViewerPreferences(3, 2), 0);
    EXPECT_EQ(engine.SetViewerPreferences(7, 2), 1);
    EXPECT_EQ(engine.SetViewerPreferences(1, 1), 1);
    EXPECT_EQ(engine.SetPageMode(9), 1);
    EXPECT_EQ(engine.SetPageLayout(2), 1);
    // A zoom of 1601 is refused, and so is page 2, since only one page exists. Page 1 at 150 is
    // written as zoom 1.5 at the top of a 792-point-high page.
    EXPECT_EQ(engine.SetOpenActionDestination(1, 1601), 0);
    EXPECT_EQ(engine.SetOpenActionDestination(2, 100), 0);
    EXPECT_EQ(engine.SetOpenActionDestination(1, 150), 1);
    const std::string bytes = engine.SaveToString();
    EXPECT_NE(bytes.find("/NonFullScreenPageMode /UseThumbs"), std::string::npos);
    EXPECT_NE(bytes.find("/HideToolbar true"), std::string::npos);
    EXPECT_NE(bytes.find("/PageMode /UseNone"), std::string::npos);
    EXPECT_NE(bytes.find("/PageLayout /TwoColumnLeft"), std::string::npos);
    EXPECT_NE(bytes.find("/D [ 2 0 R /XYZ 0 792 1.5 ]"), std::string::npos) << bytes;
}

// PdfDateString writes local time followed by the zone's offset from UTC, and writes "Z" when the
// offset is zero.
TEST(VellixDates, OffsetsFollowTheTimeZone) {
    struct Case {
        const char* zone;
        std::time_t when;
        const char* text;
    };
    const std::time_t january = 1706712302;  // 2024-01-31 14:45:02 UTC
    const std::time_t july = 1720021502;     // 2024-07-03 15:45:02 UTC
    // TZ is saved here and restored after the loop, because setenv changes the zone for every
    // later test in the process.
    const char* saved = std::getenv("TZ");
    const std::string old = saved ? saved : "";
    // Worked examples. In January, 14:45:02 UTC is 09:45:02 in New York (−05'00'), 20:15:02 in
    // Kolkata (+05'30') and 11:15:02 in St John's (−03'30'). The July case picks up New York's
    // summer offset of −04'00'.
    for (const Case& c : {Case{"UTC", january, "D:20240131144502Z"},
                          Case{"America/New_York", january, "D:20240131094502-05'00'"},
                          Case{"America/New_York", july, "D:20240703114502-04'00'"},
                          Case{"Asia/Kolkata", january, "D:20240131201502+05'30'"},
                          Case{"America/St_Johns", january, "D:20240131111502-03'30'"}}) {
        // tzset makes the C library read TZ again, so the new zone takes effect before the date is
        // formatted.
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(PdfDateString(c.when), c.text) << c.zone;
    }
    // Restoring the saved value, or removing TZ when there was none, is followed by tzset so later
    // tests see the original zone again.
    if (saved)
        setenv("TZ", old.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// pdfinfo decodes the information strings and the page box on its own, so this checks the saved
// file against a separate reader.
TEST(VellixCheckers, InformationAndSizesReadByPoppler) {
    ASSERT_TRUE(test::HaveTool("pdfinfo"));
    const std::string folder = test::TempFolder("vellix-pdfinfo");
    TVellix engine;
    ASSERT_EQ(engine.SetPageSize("A4"), 1);
    ASSERT_EQ(engine.SetInformation(2, "Ünïcode Title 東京"), 1);
    ASSERT_EQ(engine.SetInformation(1, "Zoë"), 1);
    ASSERT_EQ(engine.SaveToFile(folder + "/info.pdf"), 1);
    test::ExpectQpdfClean(folder + "/info.pdf");
    const test::ToolResult info = test::RunTool("pdfinfo -box -isodates '" + folder + "/info.pdf'");
    EXPECT_NE(info.output.find("Title:           Ünïcode Title 東京"), std::string::npos)
        << info.output;
    EXPECT_NE(info.output.find("Author:          Zoë"), std::string::npos) << info.output;
    // pdfinfo prints A4 with its own rounding of 595.2756 x 841.8898.
    EXPECT_NE(info.output.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info.output;
    // The creation date is the time of saving, so only its leading "20" is checked.
    EXPECT_NE(info.output.find("CreationDate:    20"), std::string::npos) << info.output;
}

// Every drawing call runs with top-left millimetre positions, a dash pattern and colours, and each
// must return 1. qpdf then checks the whole saved file.
TEST(VellixCheckers, EveryDrawingOperationGivesACleanFile) {
    const std::string folder = test::TempFolder("vellix-drawing");
    TVellix engine;
    engine.SetOrigin(1);
    engine.SetMeasurementUnits(1);
    engine.SetLineWidth(0.5);
    engine.SetLineColor(0, 0, 1);
    engine.SetFillColor(1, 0, 0);
    engine.SetLineDash(2, 1);
    EXPECT_EQ(engine.DrawLine(10, 10, 100, 100), 1);
    EXPECT_EQ(engine.DrawBox(10, 10, 50, 30, 2), 1);
    EXPECT_EQ(engine.DrawRoundedBox(10, 60, 50, 30, 5, 1), 1);
    EXPECT_EQ(engine.DrawEllipse(100, 100, 40, 20, 0), 1);
    // Transparency accepts 30 and refuses 101.
    EXPECT_EQ(engine.SetTransparency(30), 1);
    EXPECT_EQ(engine.SetTransparency(101), 0);
    // A NaN coordinate makes DrawBox refuse and return 0.
    EXPECT_EQ(engine.DrawBox(NAN, 10, 5, 5, 1), 0);
    // SaveState is paired with LoadState so the saved states stay balanced.
    EXPECT_EQ(engine.SaveState(), 1);
    EXPECT_EQ(engine.LoadState(), 1);
    ASSERT_EQ(engine.SaveToFile(folder + "/drawn.pdf"), 1);
    test::ExpectQpdfClean(folder + "/drawn.pdf");
}

// Equal transparency values on different pages reuse one graphics state.
TEST(VellixCheckers, TransparencyStatesAreSharedBetweenPages) {
    TVellix engine;
    // A transparency of 30 is written as opacity 1 − 30/100 = 0.7.
    ASSERT_EQ(engine.SetTransparency(30), 1);
    engine.NewPage();
    ASSERT_EQ(engine.SetTransparency(30), 1);
    // A transparency of 0 adds a second state with opacity 1.
    ASSERT_EQ(engine.SetTransparency(0), 1);
    const std::string bytes = engine.SaveToString();
    std::size_t states = 0;
    // Advancing one past each match counts every occurrence exactly once.
    for (std::size_t at = 0; (at = bytes.find("/ca 0.7", at)) != std::string::npos; ++at) ++states;
    EXPECT_EQ(states, 1u);
    EXPECT_NE(bytes.find("/ca 1\n"), std::string::npos);
    // The document ends up with exactly the two distinct states, 0.7 and 1, not one state per
    // call.
    EXPECT_EQ(engine.document().transparencyStates.size(), 2u);
    const std::string name = engine.document().transparencyStates[0].name;
    std::size_t uses = 0;
    // The state's name is searched with a trailing space so that a longer name starting with it is
    // not counted.
    for (std::size_t at = 0; (at = bytes.find("/" + name + " ", at)) != std::string::npos; ++at)
        ++uses;
    EXPECT_EQ(uses, 4u) << "registered on both pages and used in both contents";
}

// Rendering at 72 dpi makes one pixel one point. Grey P5 output gives one byte per pixel, so
// darkness can be read at millimetre positions.
TEST(VellixCheckers, BoxLandsWhereTopLeftMillimetresSay) {
    ASSERT_TRUE(test::HaveTool("pdftoppm"));
    const std::string folder = test::TempFolder("vellix-render");
    TVellix engine;
    engine.SetPageSize("A4");
    engine.SetOrigin(1);
    engine.SetMeasurementUnits(1);
    engine.SetFillColor(0, 0, 0);
    // With a top-left origin, the box covers x 20 to 60 mm and y 30 to 50 mm measured down from
    // the top.
    ASSERT_EQ(engine.DrawBox(20, 30, 40, 20, 1), 1);
    ASSERT_EQ(engine.SaveToFile(folder + "/box.pdf"), 1);
    const test::ToolResult render = test::RunTool("pdftoppm -gray -r 72 -singlefile '" + folder +
                                                  "/box.pdf' '" + folder + "/box'");
    ASSERT_EQ(render.status, 0) << render.output;
    const std::string pgm = test::ReadFile(folder + "/box.pgm");
    std::istringstream header(pgm);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    header >> magic >> width >> height >> maxValue;
    ASSERT_EQ(magic, "P5");
    // After maxValue is read, tellg points at the single whitespace byte that ends the P5 header,
    // and the +1 skips it to reach the pixels.
    const std::size_t data = static_cast<std::size_t>(header.tellg()) + 1;
    auto pixel = [&](double xMm, double yMm) {
        // Millimetres become pixels through inches: 40 / 25.4 × 72 ≈ 113.4, truncated to 113.
        const int x = static_cast<int>(xMm / 25.4 * 72), y = static_cast<int>(yMm / 25.4 * 72);
        // Rows are stored one after another, so pixel (x, y) sits at y × width + x after the
        // header.
        return static_cast<unsigned char>(pgm[data + static_cast<std::size_t>(y * width + x)]);
    };
    // The A4 width of 595.28 points renders about 595 pixels wide.
    EXPECT_NEAR(width, 595, 1);
    EXPECT_LT(pixel(40, 40), 20) << "inside the box";
    EXPECT_LT(pixel(22, 32), 20);
    EXPECT_GT(pixel(15, 40), 235) << "left of the box";
    EXPECT_GT(pixel(40, 25), 235) << "above the box";
    EXPECT_GT(pixel(40, 55), 235) << "below the box";
    EXPECT_GT(pixel(65, 40), 235) << "right of the box";
}

TEST(VellixSaving, FailedSavesLeaveThePreviousFile) {
    const std::string folder = test::TempFolder("vellix-full-disk");
    const std::string path = folder + "/out.pdf";
    test::WriteFile(path, "previous");
    TVellix engine;
    engine.NewPages(50);

    // A file-size limit makes every write past it fail, as on a full disk.
    struct rlimit old {};
    // The limits and the SIGXFSZ handler are saved first so both can be restored after the save.
    getrlimit(RLIMIT_FSIZE, &old);
    struct sigaction ignore {
    }, previous{};
    // SIGXFSZ is ignored so that writing past the limit fails with an error instead of ending the
    // process.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit small = old;
    // Only the soft limit drops, to 1024 bytes. The hard limit stays as it was, so raising the
    // soft limit back afterwards is allowed.
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    // With the cap in place, the save must fail and report 0.
    const int result = engine.SaveToFile(path);
    // The limit and handler are restored before any expectation, so a failing check cannot leave
    // the cap on later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(result, 0);
    // The earlier content is still present after the failed save.
    EXPECT_EQ(test::ReadFile(path), "previous");
    // A path inside a folder that does not exist fails with 0.
    EXPECT_EQ(engine.SaveToFile(folder + "/no/such/folder/out.pdf"), 0);
    EXPECT_EQ(engine.SaveToFile(path), 1);

    std::ostringstream failing;
    // A stream already in a bad state makes SaveToStream report 0.
    failing.setstate(std::ios::badbit);
    EXPECT_EQ(engine.SaveToStream(failing), 0);
    std::ostringstream working;
    EXPECT_EQ(engine.SaveToStream(working), 1);
    // A successful stream save begins with the %PDF-1.4 header.
    EXPECT_EQ(working.str().substr(0, 8), "%PDF-1.4");
}

}  // namespace
}  // namespace pdf
