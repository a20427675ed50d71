// Link annotations: keys and values as written, the page's annotation list, and what qpdf and
// pikepdf read back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_tools.h"

namespace pdf {
namespace {

// The writer's text of an object on one line: "[ 1 2 ]" becomes "[1 2]", line breaks spaces.
std::string Compact(const std::string& text) {
    // Collapses each run of spaces and line breaks to one space and drops spaces at the start,
    // after '[' and before ']', then trims the end, so "[ 1 2 ]\n" becomes "[1 2]". Spaces inside
    // string literals are collapsed the same way.
    std::string out;
    for (char c : text) {
        if (c == '\n') c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '[')) continue;
        if (c == ']' && !out.empty() && out.back() == ' ') out.pop_back();
        out += c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The text of the selected page's annotation `index`, or "" when there is none.
std::string Annotation(TVellix& engine, std::size_t index) {
    // ResolvedItem follows an indirect item to its object. With no Annots array or no item at that
    // index the result is empty, which is what the refused cases expect.
    TPDFArray* annotations = engine.pages().selectedPage()->GetArray("Annots");
    TPDFObject* link = annotations ? annotations->ResolvedItem(index) : nullptr;
    return link ? Compact(link->GetText()) : std::string();
}

std::size_t AnnotationCount(TVellix& engine) {
    // A page without an Annots array counts as having no annotations.
    TPDFArray* annotations = engine.pages().selectedPage()->GetArray("Annots");
    return annotations ? annotations->Count() : 0;
}

// A reference to page n as the writer spells it.
std::string PageReference(TVellix& engine, int n) {
    // Callers pass only pages that exist; the generation is included so the text matches what the
    // writer prints for a reference.
    const TPDFDictionary* page = engine.pages().FindPage(n);
    return std::to_string(page->number) + " " + std::to_string(page->generation) + " R";
}

// Each case adds one link to page 1 of a two-page document and gives the exact dictionary text, or
// empty for a refused call. For x 10, y 20, width 100, height 15 the rectangle is 10, 20, 10 + 100
// = 110, 20 - 15 = 5. Only bit 0 of the border argument counts, so 6 draws no border. A link to
// another file names its page by zero-based index and carries the new-window flag.
TEST(VellixLinks, AnnotationsAsWritten) {
    // Bottom-left origin, 600 by 800 points: the rectangle's top edge comes second.
    const std::string web = "<< /Type /Annot /Subtype /Link /Rect [10 20 110 5] ";
    const struct {
        const char* name;
        int (*add)(TVellix&);
        std::string text;  // empty: nothing is added
    } cases[] = {
        {"web, no border", [](TVellix& e) { return e.AddLinkToWeb(10, 20, 100, 15, "x:a", 0); },
         web + "/Border [0 0 0] /A << /Type /Action /S /URI /URI (x:a) >> >>"},
        {"web, border", [](TVellix& e) { return e.AddLinkToWeb(10, 20, 100, 15, "x:a", 1); },
         web + "/Border [0 0 1] /A << /Type /Action /S /URI /URI (x:a) >> >>"},
        {"only bit 0 shows a border",
         [](TVellix& e) { return e.AddLinkToWeb(10, 20, 100, 15, "x:a", 6); },
         web + "/Border [0 0 0] /A << /Type /Action /S /URI /URI (x:a) >> >>"},
        {"page", [](TVellix& e) { return e.AddLinkToPage(10, 20, 100, 15, 2, 300, 1); },
         web + "/Border [0 0 1] /A << /Type /Action /S /GoTo /D [PAGE2 /XYZ 0 300 0] >> >>"},
        {"page that does not exist",
         [](TVellix& e) { return e.AddLinkToPage(10, 20, 100, 15, 3, 0, 0); }, ""},
        {"page 0", [](TVellix& e) { return e.AddLinkToPage(10, 20, 100, 15, 0, 0, 0); }, ""},
        {"file, page 3 is index 2",
         [](TVellix& e) { return e.AddLinkToFile(10, 20, 100, 15, "b.pdf", 3, 40, 1, 0); },
         web + "/Border [0 0 0] /A << /Type /Action /S /GoToR /F (b.pdf) /NewWindow true "
               "/D [2 /XYZ 0 40 0] >> >>"},
        {"file, same window",
         [](TVellix& e) { return e.AddLinkToFile(10, 20, 100, 15, "b.pdf", 1, 0, 0, 0); },
         web + "/Border [0 0 0] /A << /Type /Action /S /GoToR /F (b.pdf) /NewWindow false "
               "/D [0 /XYZ 0 0 0] >> >>"},
        {"file, page 0",
         [](TVellix& e) { return e.AddLinkToFile(10, 20, 100, 15, "b", 0, 0, 1, 0); }, ""},
        {"a size that cannot be written",
         [](TVellix& e) {
             return e.AddLinkToWeb(10, 20, std::numeric_limits<double>::infinity(), 15, "x", 0);
         },
         ""},
        {"a position that cannot be written",
         [](TVellix& e) {
             return e.AddLinkToPage(10, 20, 100, 15, 1, std::numeric_limits<double>::quiet_NaN(),
                                    0);
         },
         ""},
    };
    for (const auto& c : cases) {
        TVellix engine;
        engine.SetPageDimensions(600, 800);
        engine.NewPage();
        engine.SelectPage(1);
        // The object number of page 2 is known only once the engine has built it, so the PAGE2
        // mark is replaced here.
        std::string expected = c.text;
        if (const auto at = expected.find("PAGE2"); at != std::string::npos)
            expected.replace(at, 5, PageReference(engine, 2));
        EXPECT_EQ(c.add(engine), expected.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(Annotation(engine, 0), expected) << c.name;
        // A refused link must not leave even an empty Annots array behind.
        if (expected.empty()) {
            EXPECT_FALSE(engine.pages().selectedPage()->Has("Annots")) << c.name;
        }
    }
}

// By the expectations below, page 1 ends up 400 points high and page 2 900. With a top-left origin
// the rectangle uses the selected page: 400 - 20 = 380 and 380 - 15 = 365. The destination's top 0
// becomes 900 on page 2, and the file link's page 2 becomes index 1 with top 0 becoming 400.
TEST(VellixLinks, TopLeftOriginMeasuresTheTargetPage) {
    TVellix engine;
    engine.SetPageDimensions(300, 400);
    engine.NewPage();
    engine.SetPageDimensions(300, 900);
    engine.SelectPage(1);
    engine.SetOrigin(1);
    ASSERT_EQ(engine.AddLinkToPage(10, 20, 100, 15, 2, 0, 0), 1);
    ASSERT_EQ(engine.AddLinkToFile(10, 20, 100, 15, "b.pdf", 2, 0, 1, 0), 1);
    // The rectangle is on the selected page (400 high); the view's top on the target page.
    EXPECT_NE(Annotation(engine, 0).find("/Rect [10 380 110 365]"), std::string::npos)
        << Annotation(engine, 0);
    EXPECT_NE(Annotation(engine, 0).find("/XYZ 0 900 0]"), std::string::npos)
        << Annotation(engine, 0);
    // Another file's page height is unknown: the selected page's is taken.
    EXPECT_NE(Annotation(engine, 1).find("/D [1 /XYZ 0 400 0]"), std::string::npos)
        << Annotation(engine, 1);
}

// An Annots value that is not an array (a number, a dictionary or a reference to no object) is
// replaced by a new list holding only the new link. An existing array, direct or reached through a
// reference, keeps its item and gets the new one appended after it.
TEST(VellixLinks, TheAnnotationListIsKeptOrReplaced) {
    const struct {
        const char* name;
        // Puts something under "Annots" first; returns how many annotations it holds.
        std::size_t (*prepare)(TVellix&);
    } cases[] = {
        {"none", [](TVellix&) -> std::size_t { return 0; }},
        {"a number",
         [](TVellix& e) -> std::size_t {
             e.pages().selectedPage()->SetValue("Annots", e.document().structure().NewNumber(7));
             return 0;
         }},
        {"a dictionary",
         [](TVellix& e) -> std::size_t {
             e.pages().selectedPage()->SetValue("Annots", e.document().structure().NewDictionary());
             return 0;
         }},
        {"a reference to nothing",
         [](TVellix& e) -> std::size_t {
             e.pages().selectedPage()->SetValue("Annots",
                                                e.document().structure().NewReference(9999, 0));
             return 0;
         }},
        {"an array with one item",
         [](TVellix& e) -> std::size_t {
             e.AddLinkToWeb(0, 0, 5, 5, "first", 0);
             return 1;
         }},
        {"an indirect array",
         [](TVellix& e) -> std::size_t {
             TPDFArray* array = e.document().structure().NewArray();
             e.pages().selectedPage()->SetValue("Annots", e.document().ReferenceTo(array));
             e.AddLinkToWeb(0, 0, 5, 5, "first", 0);
             return 1;
         }},
    };
    for (const auto& c : cases) {
        TVellix engine;
        // prepare returns how many links were there before, so the new one is expected at that
        // index.
        const std::size_t before = c.prepare(engine);
        ASSERT_EQ(engine.AddLinkToWeb(0, 0, 10, 10, "second", 0), 1) << c.name;
        EXPECT_EQ(AnnotationCount(engine), before + 1) << c.name;
        EXPECT_NE(Annotation(engine, before).find("(second)"), std::string::npos) << c.name;
    }
}

// Page 1's list is made an indirect object, and page 2 gets a second reference to it. Adding on
// page 1 then gives page 1 two links while page 2 still sees only the first, so the shared array
// is not appended to in place.
TEST(VellixLinks, AListSharedByPagesStaysWithTheOthers) {
    TVellix engine;
    engine.NewPage();
    engine.SelectPage(1);
    ASSERT_EQ(engine.AddLinkToWeb(0, 0, 5, 5, "first", 0), 1);
    TPDFDocument& document = engine.document();
    TPDFArray* shared = engine.pages().selectedPage()->GetArray("Annots");
    TPDFIndRef* reference = document.ReferenceTo(shared);
    engine.pages().selectedPage()->SetValue("Annots", reference);
    engine.pages().FindPage(2)->SetValue(
        "Annots", document.structure().NewReference(reference->objectNumber, 0));

    ASSERT_EQ(engine.AddLinkToWeb(0, 0, 5, 5, "second", 0), 1);
    EXPECT_EQ(AnnotationCount(engine), 2u);
    EXPECT_NE(Annotation(engine, 0).find("(first)"), std::string::npos);
    EXPECT_NE(Annotation(engine, 1).find("(second)"), std::string::npos);
    engine.SelectPage(2);
    EXPECT_EQ(AnnotationCount(engine), 1u);
    EXPECT_NE(Annotation(engine, 0).find("(first)"), std::string::npos);
    const std::string file = test::TempFolder("VellixLinks_AListShared") + "/shared.pdf";
    ASSERT_EQ(engine.SaveToFile(file), 1);
    test::ExpectQpdfClean(file);
}

// The stored string value must equal the input byte for byte: UTF-8 with a space, bytes starting
// with FE FF, and string syntax characters are neither escaped nor re-encoded in the object.
TEST(VellixLinks, AddressesAndFileNamesAreStoredAsGiven) {
    const std::string addresses[] = {
        "https://example.org/a b?q=\xC3\xA9&r=\xE2\x82\xAC",  // UTF-8, a space
        "\xFE\xFF\x00h\x00i",                                 // looks like a text string
        "mailto:(x)\\y",                                      // string syntax characters
    };
    for (const std::string& address : addresses) {
        TVellix engine;
        ASSERT_EQ(engine.AddLinkToWeb(0, 0, 10, 10, address, 0), 1);
        // The file link takes the same string as its file name, with page 1 and a new window.
        ASSERT_EQ(engine.AddLinkToFile(0, 0, 10, 10, address, 1, 0, 1, 0), 1);
        TPDFArray* annotations = engine.pages().selectedPage()->GetArray("Annots");
        // Resolves annotation i and returns its action dictionary under A.
        const auto action = [&](std::size_t i) {
            return AsDictionary(annotations->ResolvedItem(i))->GetDictionary("A");
        };
        EXPECT_EQ(AsString(action(0)->GetValue("URI"))->value, address);
        EXPECT_EQ(AsString(action(1)->GetValue("F"))->value, address);
    }
}

// Three pages of 300 by 400 with a top-left origin get links on page 2, and a Python script from
// the source tree reads them back one line per link. The rectangles step down by 20: 380 to 365,
// then 360 to 345, then 340 to 325. GoTo's top 0 becomes 400 on page 3, and the remote page 4
// becomes index 3 with top 100 becoming 300. Only the first link asked for a border.
TEST(VellixLinks, CheckersReadTheLinks) {
    ASSERT_TRUE(test::HaveTool("/usr/bin/python3"));
    const std::string folder = test::TempFolder("VellixLinks_CheckersReadTheLinks");
    TVellix engine;
    engine.SetPageDimensions(300, 400);
    engine.NewPages(2);
    engine.SetOrigin(1);
    engine.SelectPage(2);
    ASSERT_EQ(engine.AddLinkToWeb(10, 20, 100, 15, "https://example.org/\xC3\xA9", 1), 1);
    ASSERT_EQ(engine.AddLinkToPage(10, 40, 100, 15, 3, 0, 0), 1);
    ASSERT_EQ(engine.AddLinkToFile(10, 60, 100, 15, "other.pdf", 4, 100, 0, 0), 1);
    const std::string file = folder + "/links.pdf";
    ASSERT_EQ(engine.SaveToFile(file), 1);
    test::ExpectQpdfClean(file);
    const test::ToolResult read = test::RunTool(
        "/usr/bin/python3 '" PICADEX_SOURCE_DIR "/tests/pdf/read_links.py' '" + file + "'");
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output,
              "p2 border 0 0 1 rect 10 380 110 365 URI https://example.org/\xC3\xA9\n"
              "p2 border 0 0 0 rect 10 360 110 345 GoTo page 3 /XYZ top 400\n"
              "p2 border 0 0 0 rect 10 340 110 325 GoToR other.pdf new False index 3 /XYZ top "
              "300\n");
}

}  // namespace
}  // namespace pdf
