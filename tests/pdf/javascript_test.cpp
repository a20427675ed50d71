// Document JavaScript: the open action's script beside a destination, document-level scripts in
// the name tree, and document actions, as the engine reads them back and as pikepdf sees them.
#include <gtest/gtest.h>

#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_tools.h"

namespace pdf {
namespace {

// Returns the catalog's OpenAction entry read as a dictionary; every caller checks the result
// against nullptr before it follows it.
TPDFDictionary* OpenAction(TVellix& engine) {
    return engine.document().Catalog()->GetDictionary("OpenAction");
}

// With no destination set, the script action itself is the OpenAction. Setting a second script
// overwrites the JS text in place instead of chaining a Next action, so the getter returns only
// the latest script.
TEST(JavaScript, OpenActionScriptReplacesTheLastOne) {
    TVellix engine;
    EXPECT_EQ(engine.GetOpenActionJavaScript(), "");
    ASSERT_EQ(engine.SetOpenActionJavaScript("app.alert(1);"), 1);
    TPDFDictionary* action = OpenAction(engine);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetText("Type"), "Action");
    EXPECT_EQ(action->GetText("S"), "JavaScript");
    EXPECT_EQ(action->GetText("JS"), "app.alert(1);");
    ASSERT_EQ(engine.SetOpenActionJavaScript("app.alert(2);"), 1);
    EXPECT_EQ(engine.GetOpenActionJavaScript(), "app.alert(2);");
    EXPECT_FALSE(OpenAction(engine)->Has("Next"));
}

// When a GoTo destination already exists, the script goes into that action's Next dictionary and
// the destination is kept. SetOpenActionDestination(2, 150) yields a five-item D array.
TEST(JavaScript, ScriptRunsAfterTheOpeningDestination) {
    TVellix engine;
    engine.NewPages(2);
    ASSERT_EQ(engine.SetOpenActionDestination(2, 150), 1);
    ASSERT_EQ(engine.SetOpenActionJavaScript("one();"), 1);
    TPDFDictionary* action = OpenAction(engine);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetText("S"), "GoTo") << "the destination is kept";
    EXPECT_EQ(AsArray(action->GetValue("D"))->Count(), 5u);
    TPDFDictionary* next = action->GetDictionary("Next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetText("S"), "JavaScript");
    EXPECT_EQ(engine.GetOpenActionJavaScript(), "one();");
    ASSERT_EQ(engine.SetOpenActionJavaScript("one();\ntwo();"), 1);
    // The pointer comparison shows that the existing Next dictionary is reused and its JS
    // replaced, rather than a new action being appended.
    EXPECT_EQ(OpenAction(engine)->GetDictionary("Next"), next) << "the script is replaced";
    EXPECT_FALSE(next->Has("Next"));
    EXPECT_EQ(engine.GetOpenActionJavaScript(), "one();\ntwo();");
}

// A loaded document's opening script (after its own destination, or alone, direct or indirect)
// still runs when the settings give the document another opening page.
TEST(JavaScript, NewDestinationKeepsTheOpeningScript) {
    // Each case is built in one engine, saved, and loaded into a second engine, so the code under
    // test works on loaded objects rather than ones it made itself. SetOpenActionDestination(1,
    // -1) then gives a destination whose second item is /Fit.
    const struct {
        const char* name;
        bool destination;  // the document opened at a page before its script
        bool indirect;     // the script action is an indirect object
    } cases[] = {{"script alone", false, false},
                 {"script after a destination", true, false},
                 {"indirect script alone", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVellix made;
        made.NewPages(2);
        if (c.destination) {
            ASSERT_EQ(made.SetOpenActionDestination(2, 150), 1);
        }
        ASSERT_EQ(made.SetOpenActionJavaScript("fill();"), 1);
        // The indirect case moves the script dictionary into an indirect object and puts a
        // reference to it in the catalog. After the round trip the loader therefore sees a
        // reference, not an inline dictionary.
        if (c.indirect) {
            TPDFDictionary* catalog = made.document().Catalog();
            TPDFDictionary* script = catalog->GetDictionary("OpenAction");
            made.document().AddIndirect(script);
            catalog->SetValue("OpenAction", made.document().ReferenceTo(script));
        }
        TVellix engine;
        ASSERT_EQ(engine.LoadFromString(made.SaveToString()), 1);
        ASSERT_EQ(engine.SetOpenActionDestination(1, -1), 1);
        TPDFDictionary* action = OpenAction(engine);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetText("S"), "GoTo");
        EXPECT_EQ(AsName(AsArray(action->GetValue("D"))->Item(1))->value, "Fit");
        EXPECT_EQ(engine.GetOpenActionJavaScript(), "fill();");
        TPDFDictionary* next = action->GetDictionary("Next");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetText("S"), "JavaScript");
        // The Next action holds only the script; a destination the loaded action carried is not
        // copied into it.
        EXPECT_FALSE(next->Has("D")) << "the old destination goes";
        // Once more: still one script after one destination.
        ASSERT_EQ(engine.SetOpenActionDestination(2, 100), 1);
        // A second new destination leaves the same Next dictionary in place, so scripts never
        // stack up one after another.
        EXPECT_EQ(OpenAction(engine)->GetDictionary("Next"), next);
        EXPECT_EQ(engine.GetOpenActionJavaScript(), "fill();");
    }
    // A bare destination is replaced, with nothing after it.
    TVellix engine;
    // Here the OpenAction is a bare destination array with no script. Setting a new destination
    // must not invent an empty Next action.
    engine.NewPages(2);
    TPDFStructure& s = engine.document().structure();
    TPDFArray* destination = s.NewArray();
    destination->Append(engine.document().ReferenceTo(engine.pages().FindPage(2)));
    destination->Append(s.NewName("Fit"));
    engine.document().Catalog()->SetValue("OpenAction", destination);
    ASSERT_EQ(engine.SetOpenActionDestination(1, 100), 1);
    EXPECT_FALSE(OpenAction(engine)->Has("Next"));
}

// The bare array is not rebuilt. It becomes the D entry of a new GoTo action (the same object, by
// pointer), and the script is hung on that action's Next.
TEST(JavaScript, BareDestinationBecomesGoTo) {
    TVellix engine;
    TPDFStructure& s = engine.document().structure();
    TPDFArray* destination = s.NewArray();
    destination->Append(engine.document().ReferenceTo(engine.pages().FindPage(1)));
    destination->Append(s.NewName("Fit"));
    engine.document().Catalog()->SetValue("OpenAction", destination);
    ASSERT_EQ(engine.SetOpenActionJavaScript("x();"), 1);
    TPDFDictionary* action = OpenAction(engine);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetText("S"), "GoTo");
    EXPECT_EQ(AsArray(action->GetValue("D")), destination);
    EXPECT_EQ(engine.GetOpenActionJavaScript(), "x();");
}

// Actions a and b name each other through Next, so following the chain never reaches an end. The
// getter must stop and return an empty string, since neither action has JS, and the setter must
// still succeed.
TEST(JavaScript, ChainsThatLoopEnd) {
    TVellix engine;
    TPDFStructure& s = engine.document().structure();
    TPDFDictionary* a = s.NewDictionary();
    a->SetValue("S", s.NewName("GoTo"));
    TPDFDictionary* b = s.NewDictionary();
    b->SetValue("S", s.NewName("Named"));
    // AddIndirect must come before NewReference, because the references are built from the object
    // numbers it assigns.
    engine.document().AddIndirect(a);
    engine.document().AddIndirect(b);
    a->SetValue("Next", s.NewReference(b->number, 0));
    b->SetValue("Next", s.NewReference(a->number, 0));
    engine.document().Catalog()->SetValue("OpenAction", a);
    EXPECT_EQ(engine.GetOpenActionJavaScript(), "");
    EXPECT_EQ(engine.SetOpenActionJavaScript("y();"), 1);
    EXPECT_EQ(engine.GetOpenActionJavaScript(), "y();");
}

// The script holds non-ASCII UTF-8 bytes. It is stored as UTF-16 text, whose first two bytes are
// the FE FF byte order mark, and the getter converts it back to the same UTF-8 string.
TEST(JavaScript, TextOutsidePdfDocEncodingIsUtf16) {
    TVellix engine;
    const std::string script = "var s = \"\xE2\x82\xAC \xCE\xA9 \xE4\xB8\xAD\";";
    ASSERT_EQ(engine.SetOpenActionJavaScript(script), 1);
    EXPECT_EQ(OpenAction(engine)->GetText("JS").substr(0, 2), "\xFE\xFF");
    EXPECT_EQ(engine.GetOpenActionJavaScript(), script);
}

// An empty script name is refused with 0. The name tree's Names array alternates key and value, so
// three scripts give 6 items with the keys at indices 0, 2 and 4. They are sorted, although the
// scripts were added as zeta, alpha, mid. Setting an empty script removes that pair, which takes 6
// items down to 4.
TEST(JavaScript, DocumentLevelScriptsSortedByName) {
    TVellix engine;
    EXPECT_EQ(engine.SetDocumentJavaScript("", "x"), 0);
    ASSERT_EQ(engine.SetDocumentJavaScript("zeta", "z();"), 1);
    ASSERT_EQ(engine.SetDocumentJavaScript("alpha", "a();"), 1);
    ASSERT_EQ(engine.SetDocumentJavaScript("mid", "m();"), 1);
    EXPECT_EQ(engine.GetDocumentJavaScript("alpha"), "a();");
    EXPECT_EQ(engine.GetDocumentJavaScript("zeta"), "z();");
    EXPECT_EQ(engine.GetDocumentJavaScript("none"), "");
    TPDFDictionary* tree =
        engine.document().Catalog()->GetDictionary("Names")->GetDictionary("JavaScript");
    ASSERT_NE(tree, nullptr);
    TPDFArray* names = tree->GetArray("Names");
    ASSERT_EQ(names->Count(), 6u);
    EXPECT_EQ(AsString(names->Item(0))->value, "alpha");
    EXPECT_EQ(AsString(names->Item(2))->value, "mid");
    EXPECT_EQ(AsString(names->Item(4))->value, "zeta");
    ASSERT_EQ(engine.SetDocumentJavaScript("mid", ""), 1);
    EXPECT_EQ(engine.GetDocumentJavaScript("mid"), "");
    EXPECT_EQ(engine.document()
                  .Catalog()
                  ->GetDictionary("Names")
                  ->GetDictionary("JavaScript")
                  ->GetArray("Names")
                  ->Count(),
              4u);
}

// The unknown trigger "XX" is refused with 0, while "WP" is accepted. A trigger that was never set
// reads back as "", and setting "" clears a script so that it also reads back as "".
TEST(JavaScript, DocumentActions) {
    TVellix engine;
    EXPECT_EQ(engine.SetDocumentActionJavaScript("XX", "x"), 0);
    ASSERT_EQ(engine.SetDocumentActionJavaScript("WP", "before();"), 1);
    EXPECT_EQ(engine.GetDocumentActionJavaScript("WP"), "before();");
    EXPECT_EQ(engine.GetDocumentActionJavaScript("DP"), "");
    ASSERT_EQ(engine.SetDocumentActionJavaScript("WP", ""), 1);
    EXPECT_EQ(engine.GetDocumentActionJavaScript("WP"), "");
}

// The engine starts with one page, so NewPages(1) makes page 2 reachable as the opening
// destination. The Python script checks that D[0] is the second page (pages[1]). It also checks
// that the JS text, which holds a quote, parentheses and two backslashes, comes back unchanged
// through PDF string escaping.
TEST(JavaScript, SavedAndReadByPikepdf) {
    const std::string folder = test::TempFolder("javascript_pikepdf");
    const std::string path = folder + "/js.pdf";
    {
        TVellix engine;
        engine.NewPages(1);
        ASSERT_EQ(engine.SetOpenActionDestination(2, 100), 1);
        ASSERT_EQ(engine.SetOpenActionJavaScript("var a = \"(x)\\\\\";"), 1);
        ASSERT_EQ(engine.SetDocumentJavaScript("stamp", "var b = 1;"), 1);
        ASSERT_EQ(engine.SetDocumentActionJavaScript("WP", "var c = 2;"), 1);
        ASSERT_EQ(engine.SaveToFile(path), 1);
    }
    test::ExpectQpdfClean(path);
    const std::string script = folder + "/check.py";
    test::WriteFile(script, R"(import sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
oa = pdf.Root.OpenAction
assert oa.S == "/GoTo", oa.S
assert oa.D[0].objgen == pdf.pages[1].objgen
assert oa.Next.S == "/JavaScript"
assert str(oa.Next.JS) == 'var a = "(x)\\\\";', str(oa.Next.JS)
names = pdf.Root.Names.JavaScript.Names
assert str(names[0]) == "stamp" and str(names[1].JS) == "var b = 1;"
assert str(pdf.Root.AA.WP.JS) == "var c = 2;"
print("ok")
)");
    // Both a zero exit status and the printed "ok" are required; a failing assert in the script
    // exits non-zero and prints its message into the output.
    const test::ToolResult run = test::RunTool("/usr/bin/python3 '" + script + "' '" + path + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ok"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace pdf
