// Outline items: the tree's links and counts, which parents are accepted, title encodings, and
// what pikepdf reads back.
#include <gtest/gtest.h>

#include <limits>

#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_tools.h"

namespace pdf {
namespace {

// The writer's text of an object on one line: "[ 1 2 ]" becomes "[1 2]", line breaks spaces.
std::string Compact(const std::string& text) {
    // Same one-line form as in the links tests: runs of spaces and line breaks become one space,
    // with none after '[' or before ']'.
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

// A refused NewOutline returns null, which gives a null item here, so the following ASSERT_NE
// reports it instead of dereferencing.
TPDFDictionary* Item(TPDFIndRef* handle) {
    return handle ? AsDictionary(handle->Resolve()) : nullptr;
}

// Null until the first outline item creates the root in the catalog.
TPDFDictionary* Root(TVellix& engine) {
    return engine.document().Catalog()->GetDictionary("Outlines");
}

// Three top-level items on pages 1 to 3 hang directly under the root. The root becomes an indirect
// object without a Type key and counts 3, and its First and Last point at the ends of a Next/Prev
// chain whose ends have no Prev or Next.
TEST(VellixOutlines, TopLevelItemsAreChained) {
    TVellix engine;
    engine.NewPages(2);
    TPDFIndRef* handles[3];
    for (int i = 0; i < 3; ++i) {
        handles[i] = engine.NewOutline(nullptr, "Item " + std::to_string(i + 1), i + 1, 0);
        ASSERT_NE(handles[i], nullptr);
    }
    TPDFDictionary* root = Root(engine);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->indirect);
    EXPECT_FALSE(root->Has("Type"));
    EXPECT_EQ(root->GetInteger("Count", 0), 3);
    EXPECT_EQ(root->GetDictionary("First"), Item(handles[0]));
    EXPECT_EQ(root->GetDictionary("Last"), Item(handles[2]));
    EXPECT_EQ(Item(handles[0])->GetDictionary("Next"), Item(handles[1]));
    EXPECT_EQ(Item(handles[1])->GetDictionary("Next"), Item(handles[2]));
    EXPECT_EQ(Item(handles[2])->GetDictionary("Prev"), Item(handles[1]));
    EXPECT_EQ(Item(handles[1])->GetDictionary("Prev"), Item(handles[0]));
    EXPECT_FALSE(Item(handles[0])->Has("Prev"));
    EXPECT_FALSE(Item(handles[2])->Has("Next"));
    // Keys in order: the title, the parent, the destination, the previous item.
    const std::string page2 = std::to_string(engine.pages().FindPage(2)->number) + " 0 R";
    const std::string start = "<< /Title (Item 2) /Parent " + std::to_string(root->number) +
                              " 0 R /Dest [" + page2 + " /XYZ 0 0 0] /Prev ";
    EXPECT_EQ(Compact(Item(handles[1])->GetText()).substr(0, start.size()), start);
}

// Each case primes the second top-level item's Count and keeps the root's Count consistent: two
// top items plus open descendants, so 2 + 2 = 4 for an open item with two and 2 for a closed one.
// Adding a child moves a positive count up by one, a negative count down by one and an absent
// count to 1. The root grows only when the parent is open.
TEST(VellixOutlines, CountsClimbTheChain) {
    // Count of a parent before the child is added -> after; and what its own parent shows.
    const struct {
        const char* name;
        std::int64_t before;  // absent when 0
        std::int64_t after;
        std::int64_t rootAfter;
    } cases[] = {
        {"open, no children yet", 0, 1, 3},
        {"open with two", 2, 3, 5},
        {"closed with two", -2, -3, 2},  // hidden below a closed item: the root is unchanged
    };
    for (const auto& c : cases) {
        TVellix engine;
        TPDFIndRef* first = engine.NewOutline(nullptr, "a", 1, 0);
        TPDFIndRef* second = engine.NewOutline(nullptr, "b", 1, 0);
        ASSERT_NE(second, nullptr) << c.name;
        TPDFStructure& s = engine.document().structure();
        if (c.before != 0) {
            Item(second)->SetValue("Count", s.NewNumber(static_cast<double>(c.before)));
            Root(engine)->SetValue(
                "Count", s.NewNumber(c.before > 0 ? 2.0 + static_cast<double>(c.before) : 2.0));
        }
        TPDFIndRef* child = engine.NewOutline(second, "child", 1, 0);
        ASSERT_NE(child, nullptr) << c.name;
        EXPECT_EQ(Item(second)->GetInteger("Count", 0), c.after) << c.name;
        EXPECT_EQ(Root(engine)->GetInteger("Count", 0), c.rootAfter) << c.name;
        EXPECT_EQ(Item(child)->GetDictionary("Parent"), Item(second)) << c.name;
        EXPECT_EQ(Item(second)->GetDictionary("First"), Item(child)) << c.name;
        // The first item, untouched, gets no Count key.
        EXPECT_FALSE(Item(first)->Has("Count")) << c.name;
    }
    // A grandchild below an open chain counts on every level.
    TVellix engine;
    // Top, middle and bottom each count once at the root, 1 + 1 + 1 = 3, while top counts its two
    // descendants.
    TPDFIndRef* top = engine.NewOutline(nullptr, "top", 1, 0);
    TPDFIndRef* middle = engine.NewOutline(top, "middle", 1, 0);
    ASSERT_NE(engine.NewOutline(middle, "bottom", 1, 0), nullptr);
    EXPECT_EQ(Item(middle)->GetInteger("Count", 0), 1);
    EXPECT_EQ(Item(top)->GetInteger("Count", 0), 2);
    EXPECT_EQ(Root(engine)->GetInteger("Count", 0), 3);
}

// Six would-be parents must be refused, each returning null and leaving the root's text unchanged:
// a page, the root, a dictionary with Title and Parent that is not reachable from the root, one
// that is its own parent, an item from another engine, and a reference to no object.
TEST(VellixOutlines, OnlyItemsOfTheTreeAreParents) {
    TVellix engine;
    TPDFIndRef* item = engine.NewOutline(nullptr, "a", 1, 0);
    ASSERT_NE(item, nullptr);
    TPDFStructure& s = engine.document().structure();
    TPDFDocument& document = engine.document();

    TPDFDictionary* stray = s.NewDictionary();  // looks like an item, hangs nowhere
    stray->SetValue("Title", s.NewString("x"));
    stray->SetValue("Parent", document.ReferenceTo(s.NewDictionary()));
    TPDFDictionary* looped = s.NewDictionary();  // its parent chain turns in a circle
    looped->SetValue("Title", s.NewString("y"));
    TPDFIndRef* loopedRef = document.ReferenceTo(looped);
    // A second reference to the same object number makes the dictionary its own parent.
    looped->SetValue("Parent", s.NewReference(loopedRef->objectNumber, 0));

    TVellix other;
    TPDFIndRef* foreign = other.NewOutline(nullptr, "elsewhere", 1, 0);
    ASSERT_NE(foreign, nullptr);

    const struct {
        const char* name;
        TPDFIndRef* parent;
    } refused[] = {
        {"a page", document.ReferenceTo(engine.pages().FindPage(1))},
        {"the root itself", document.ReferenceTo(Root(engine))},
        {"an item of no tree", document.ReferenceTo(stray)},
        {"a circle of parents", loopedRef},
        {"an item of another document", foreign},
        {"a reference to nothing", s.NewReference(9999, 0)},
    };
    const std::string before = Root(engine)->GetText();
    for (const auto& c : refused) {
        EXPECT_EQ(engine.NewOutline(c.parent, "child", 1, 0), nullptr) << c.name;
        EXPECT_EQ(Root(engine)->GetText(), before) << c.name;
    }
    // The refused calls left the real item without children; it is then accepted as a parent.
    EXPECT_FALSE(Item(item)->Has("First"));
    EXPECT_NE(engine.NewOutline(item, "child", 1, 0), nullptr);
    // A parent handle in a document without an outline creates nothing.
    TVellix empty;
    // An engine with no outline refuses the foreign handle and does not create a root as a side
    // effect.
    EXPECT_EQ(empty.NewOutline(foreign, "child", 1, 0), nullptr);
    EXPECT_EQ(Root(empty), nullptr);
}

// Titles whose characters are all in Windows-1252 are stored in PDFDocEncoding, so é becomes E9
// and € becomes A0. Otherwise the whole title becomes UTF-16BE after FE FF, the space included.
// Input that already starts with FE FF is kept as it is.
TEST(VellixOutlines, TitlesAndDestinations) {
    const struct {
        const char* name;
        std::string title;
        std::string stored;
    } cases[] = {
        {"ASCII", "Page 1", "Page 1"},
        {"Windows-1252 to PDFDocEncoding", "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xE9 \xA0"},
        {"outside Windows-1252", "\xD0\x96 \xE2\x86\x92",
         std::string("\xFE\xFF\x04\x16\x00\x20\x21\x92", 8)},
        {"already a text string", std::string("\xFE\xFF\x00\x41", 4),
         std::string("\xFE\xFF\x00\x41", 4)},
    };
    for (const auto& c : cases) {
        TVellix engine;
        TPDFDictionary* item = Item(engine.NewOutline(nullptr, c.title, 1, 0));
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(AsString(item->GetValue("Title"))->value, c.stored) << c.name;
    }
    // A page that does not exist is named by its index; positions follow the origin.
    TVellix engine;
    engine.SetPageDimensions(200, 300);
    engine.SetOrigin(1);
    // Page 7 does not exist, so Dest names it by index 6. With a top-left origin on a 300-point
    // page, top 20 becomes 300 - 20 = 280.
    TPDFDictionary* missing = Item(engine.NewOutline(nullptr, "m", 7, 20));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(Compact(missing->GetArray("Dest")->GetText()), "[6 /XYZ 0 280 0]");
    EXPECT_EQ(engine.NewOutline(nullptr, "nan", 1, std::numeric_limits<double>::quiet_NaN()),
              nullptr);
}

// A direct Outlines dictionary in the catalog is made indirect when the first item is added, so
// the item's Parent can refer to it and the item is then accepted as a parent.
TEST(VellixOutlines, ADirectRootBecomesAnObject) {
    TVellix engine;
    TPDFStructure& s = engine.document().structure();
    engine.document().Catalog()->SetValue("Outlines", s.NewDictionary());
    TPDFIndRef* item = engine.NewOutline(nullptr, "a", 1, 0);
    ASSERT_NE(item, nullptr);
    TPDFDictionary* root = Root(engine);
    EXPECT_TRUE(root->indirect);
    EXPECT_EQ(Item(item)->GetDictionary("Parent"), root);
    EXPECT_NE(engine.NewOutline(item, "b", 1, 0), nullptr);
}

// With Last removed, adding an item walks the Next chain from First to find the end. In the
// circular case second's Next points back to first, and the walk still stops at second. The new
// item is linked after second, which replaces the loop, and becomes Last.
TEST(VellixOutlines, ALostLastIsFoundAtTheEndOfTheChain) {
    for (const bool circular : {false, true}) {
        TVellix engine;
        TPDFIndRef* first = engine.NewOutline(nullptr, "a", 1, 0);
        TPDFIndRef* second = engine.NewOutline(nullptr, "b", 1, 0);
        TPDFDictionary* root = Root(engine);
        root->RemoveKey("Last");
        if (circular) Item(second)->SetValue("Next", engine.document().ReferenceTo(Item(first)));
        TPDFIndRef* third = engine.NewOutline(nullptr, "c", 1, 0);
        ASSERT_NE(third, nullptr) << circular;
        EXPECT_EQ(root->GetDictionary("First"), Item(first)) << circular;
        EXPECT_EQ(Item(second)->GetDictionary("Next"), Item(third)) << circular;
        EXPECT_EQ(Item(third)->GetDictionary("Prev"), Item(second)) << circular;
        EXPECT_EQ(root->GetDictionary("Last"), Item(third)) << circular;
    }
}

// Three pages of 300 by 400 with a top-left origin; the script prints each item's depth, title,
// page and top, then the root's count. The child on page 2 at 50 reads back as 400 - 50 = 350, and
// both title encodings read back as the UTF-8 given. The count of 3 covers all items since none is
// closed.
TEST(VellixOutlines, PikepdfReadsTheTree) {
    ASSERT_TRUE(test::HaveTool("/usr/bin/python3"));
    const std::string folder = test::TempFolder("VellixOutlines_PikepdfReadsTheTree");
    TVellix engine;
    engine.SetPageDimensions(300, 400);
    engine.NewPages(2);
    engine.SetOrigin(1);
    TPDFIndRef* first = engine.NewOutline(nullptr, "Caf\xC3\xA9 \xE2\x82\xAC", 1, 0);
    ASSERT_NE(engine.NewOutline(first, "\xD0\xA1\xD1\x82\xD1\x80. 2", 2, 50), nullptr);
    ASSERT_NE(engine.NewOutline(nullptr, "Three", 3, 0), nullptr);
    const std::string file = folder + "/outlines.pdf";
    ASSERT_EQ(engine.SaveToFile(file), 1);
    test::ExpectQpdfClean(file);
    const test::ToolResult read = test::RunTool(
        "/usr/bin/python3 '" PICADEX_SOURCE_DIR "/tests/pdf/read_links.py' '" + file + "'");
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output,
              "outline 0 Caf\xC3\xA9 \xE2\x82\xAC -> page 1 /XYZ top 400\n"
              "outline 1 \xD0\xA1\xD1\x82\xD1\x80. 2 -> page 2 /XYZ top 350\n"
              "outline 0 Three -> page 3 /XYZ top 400\n"
              "outlines count 3\n");
}

}  // namespace
}  // namespace pdf
