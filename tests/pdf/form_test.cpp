// Form fields: the form and its fonts, each setter's entries, the flags as the PDF standard
// defines them, appearance streams, and what qpdf, pikepdf, poppler and MuPDF make of a field.
#include <gtest/gtest.h>

#include "pdf/form/appearance_string.h"
#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_render.h"
#include "test_tools.h"

namespace pdf {
namespace {

// The catalogue's AcroForm dictionary, or nullptr when no form exists yet, which
// KindsAndTheirFlags relies on.
TPDFDictionary* Form(TVellix& engine) {
    return engine.document().Catalog()->GetDictionary("AcroForm");
}

// Fields entry at a 1-based index, matching the engine's field indices; nothing is null-checked,
// so call it only once a form with that many fields exists.
TPDFDictionary* Field(TVellix& engine, int index) {
    TPDFArray* fields = Form(engine)->GetArray("Fields");
    return AsDictionary(fields->ResolvedItem(static_cast<std::size_t>(index - 1)));
}

// Prints an object as text, with (none) standing for a missing entry so absent keys compare like
// any other value.
std::string Text(TPDFObject* object) {
    return object ? object->GetText() : "(none)";
}

// Decoded normal appearance of a field: (none) when it has no AP or no N stream, ? when the data
// cannot be decoded.
std::string Appearance(TVellix& engine, int index) {
    TPDFDictionary* ap = Field(engine, index)->GetDictionary("AP");
    TPDFStream* normal = ap ? ap->GetStream("N") : nullptr;
    return normal ? normal->DecodedData().value_or("?") : "(none)";
}

// The first field creates the form: one Helvetica font that becomes the selected font and is
// listed in DR, a form-level DA at size 0 and a field-level DA at size 10.
TEST(Forms, FirstFieldMakesTheFormWithHelvetica) {
    TVellix engine;
    ASSERT_TRUE(engine.document().fonts.empty());
    const int index = engine.NewFormField("a.b", 1);
    ASSERT_EQ(index, 1);
    TPDFDictionary* form = Form(engine);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->indirect);
    ASSERT_EQ(engine.document().fonts.size(), 1u);
    const std::string helv = engine.document().fonts[0]->resourceName;
    EXPECT_EQ(engine.document().fonts[0]->baseFont, "Helvetica");
    EXPECT_EQ(engine.SelectedFont(), engine.document().fonts[0].get());
    TPDFDictionary* fonts = form->GetDictionary("DR")->GetDictionary("Font");
    ASSERT_EQ(fonts->entries().size(), 1u);
    EXPECT_EQ(fonts->entries()[0].first->value, helv);
    EXPECT_EQ(form->GetText("DA"), "/" + helv + " 0 Tf 0 0 0 rg");
    EXPECT_NE(form->GetArray("CO"), nullptr);
    TPDFDictionary* field = Field(engine, 1);
    EXPECT_EQ(field->GetText("DA"), "/" + helv + " 10 Tf 0 0 0 rg");
    // The dot in a.b is dropped from /T, yet HasFormField finds the field under either spelling,
    // though not under the prefix a.
    EXPECT_EQ(field->GetText("T"), "ab");
    EXPECT_EQ(Text(field->GetValue("Type")), "/Annot");
    EXPECT_EQ(Text(field->GetValue("Subtype")), "/Widget");
    EXPECT_EQ(Text(field->GetValue("FT")), "/Tx");
    EXPECT_EQ(field->GetInteger("F", 0), 4) << "Print, bit 3";
    EXPECT_EQ(field->GetDictionary("P"), engine.pages().selectedPage());
    TPDFArray* annots = engine.pages().selectedPage()->GetArray("Annots");
    ASSERT_NE(annots, nullptr);
    EXPECT_TRUE(annots->IndexOf(field).has_value());
    EXPECT_FALSE(field->Has("Rect")) << "no bounds yet";
    EXPECT_FALSE(field->Has("AP")) << "no appearance without a size";
    EXPECT_EQ(Text(form->GetValue("NeedAppearances")), "false");
    EXPECT_TRUE(engine.HasFormField("a.b"));
    EXPECT_TRUE(engine.HasFormField("ab"));
    EXPECT_FALSE(engine.HasFormField("a"));
}

// Every kind's entries and flags, checked against ISO 32000-1 table 226 (Ff of buttons: radio
// is bit 16 = 32768, push button bit 17 = 65536) and table 165 (F 4 = Print).
TEST(Forms, KindsAndTheirFlags) {
    // One field kind: the /FT it writes, its Ff value, and whether it becomes a widget annotation
    // placed on the page.
    struct Row {
        int kind;
        const char* ft;
        std::int64_t ff;  // -1: no Ff
        bool widget, onPage;
    };
    // Kind 4 gets Ff 32768 but is neither a widget nor on the page, kind 5 writes no /FT, and kind
    // 6 writes /Sig.
    const Row rows[] = {
        {1, "/Tx", -1, true, true},    {2, "/Btn", 65536, true, true},
        {3, "/Btn", 0, true, true},    {4, "/Btn", 32768, false, false},
        {5, "(none)", -1, true, true}, {6, "/Sig", -1, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        TVellix engine;
        ASSERT_EQ(engine.NewFormField("f", row.kind), 1);
        TPDFDictionary* field = Field(engine, 1);
        EXPECT_EQ(Text(field->GetValue("FT")), row.ft);
        EXPECT_EQ(field->GetInteger("Ff", -1), row.ff);
        EXPECT_EQ(field->IsName("Subtype", "Widget"), row.widget);
        EXPECT_EQ(field->Has("P"), row.onPage);
        EXPECT_EQ(engine.pages().selectedPage()->Has("Annots"), row.onPage);
        // Kind 5 is a widget yet is left out of the Print flag check.
        if (row.widget && row.kind != 5) {
            EXPECT_EQ(field->GetInteger("F", 0), 4);
        }
        // A signature field also sets SigFlags 3 on the form.
        if (row.kind == 6) {
            EXPECT_EQ(Form(engine)->GetInteger("SigFlags", 0), 3);
        }
    }
    TVellix engine;
    // Kinds outside 1 to 6 return 0 and, as the next check shows, leave no AcroForm behind.
    EXPECT_EQ(engine.NewFormField("x", 0), 0);
    EXPECT_EQ(engine.NewFormField("x", 7), 0);
    EXPECT_EQ(Form(engine), nullptr) << "a refused kind makes no form";
}

// Each setter returns 0 without a form, for an index outside 1 to the field count, or for
// arguments out of range, and a refusal writes nothing.
TEST(Forms, SettersWithoutFormOrOutOfRange) {
    TVellix engine;
    EXPECT_EQ(engine.SetFormFieldReadOnly(1, 1), 0) << "no form";
    ASSERT_EQ(engine.NewFormField("f", 1), 1);
    EXPECT_EQ(engine.SetFormFieldReadOnly(0, 1), 0);
    EXPECT_EQ(engine.SetFormFieldReadOnly(2, 1), 0);
    // Rotation 45 is refused; the accepted values used elsewhere are 0, 90, 180 and 270.
    EXPECT_EQ(engine.SetFormFieldRotation(1, 45), 0);
    EXPECT_EQ(engine.SetFormFieldAlignment(1, -1), 0);
    EXPECT_EQ(engine.SetFormFieldAlignment(1, 3), 0) << "quadding is 0, 1 or 2";
    // Colour components must stay within 0 to 1, so 1.5 and -0.1 are both refused.
    EXPECT_EQ(engine.SetFormFieldColor(1, 1.5, 0, 0), 0);
    EXPECT_EQ(engine.SetFormFieldBackgroundColor(1, 0, -0.1, 0), 0);
    // Standard font indexes 14 and -1 are refused; 4 gives Helv and 13 gives ZaDb in the font test
    // below.
    EXPECT_EQ(engine.SetFormFieldStandardFont(1, 14), 0);
    EXPECT_EQ(engine.SetFormFieldStandardFont(1, -1), 0);
    EXPECT_EQ(engine.SetFormFieldOptional(1, nullptr), 0);
    EXPECT_FALSE(Field(engine, 1)->Has("MK")) << "refused setters change nothing";
    EXPECT_FALSE(Field(engine, 1)->Has("Q"));
}

// ReadOnly toggles only bit 1 of Ff: clearing it on a field without Ff still writes Ff 0, and with
// 4096 already present the value goes to 4097 and back to 4096.
TEST(Forms, ReadOnlyIsBitOne) {
    TVellix engine;
    ASSERT_EQ(engine.NewFormField("f", 1), 1);
    TPDFDictionary* field = Field(engine, 1);
    EXPECT_EQ(engine.SetFormFieldReadOnly(1, 0), 1);
    EXPECT_EQ(field->GetInteger("Ff", -1), 0);
    EXPECT_EQ(engine.SetFormFieldReadOnly(1, 1), 1);
    EXPECT_EQ(field->GetInteger("Ff", -1), 1);
    // Writes another bit straight into the dictionary to show that the setter keeps it.
    field->SetValue("Ff", engine.document().structure().NewNumber(4096));
    EXPECT_EQ(engine.SetFormFieldReadOnly(1, 1), 1);
    EXPECT_EQ(field->GetInteger("Ff", -1), 4097);
    EXPECT_EQ(engine.SetFormFieldReadOnly(1, 0), 1);
    EXPECT_EQ(field->GetInteger("Ff", -1), 4096);
}

TEST(Forms, BoundsStylesColoursAndRotation) {
    TVellix engine;
    ASSERT_EQ(engine.NewFormField("f", 1), 1);
    // Bounds are left, top, width, height: 100, 700, 200, 20 becomes Rect [100 680 300 700], the
    // height running down from the top.
    ASSERT_EQ(engine.SetFormFieldBounds(1, 100, 700, 200, 20), 1);
    TPDFDictionary* field = Field(engine, 1);
    EXPECT_EQ(Text(field->GetValue("Rect")), "[ 100 680 300 700 ]");
    ASSERT_EQ(engine.SetFormFieldBackgroundColor(1, 1, 0.5, 0), 1);
    ASSERT_EQ(engine.SetFormFieldBorderColor(1, 0, 0, 1), 1);
    TPDFDictionary* mk = field->GetDictionary("MK");
    ASSERT_NE(mk, nullptr);
    // MK is an indirect object, and later setters replace its entries in place rather than making
    // a second one.
    EXPECT_TRUE(mk->indirect);
    EXPECT_EQ(Text(mk->GetValue("BG")), "[ 1 0.5 0 ]");
    EXPECT_EQ(Text(mk->GetValue("BC")), "[ 0 0 1 ]");
    ASSERT_EQ(engine.SetFormFieldRotation(1, 90), 1);
    EXPECT_EQ(mk->GetInteger("R", -1), 90);
    EXPECT_EQ(field->GetDictionary("MK"), mk) << "one MK, entries replaced";
    ASSERT_EQ(engine.SetFormFieldAlignment(1, 2), 1);
    EXPECT_EQ(field->GetInteger("Q", -1), 2);

    struct Row {
        int style;
        const char* name;
    };
    for (const Row& row : {Row{0, "/S"}, Row{1, "/D"}, Row{2, "/B"}, Row{3, "/I"}, Row{4, "/U"},
                           Row{5, "/S"}, Row{-3, "/S"}}) {
        SCOPED_TRACE(row.style);
        ASSERT_EQ(engine.SetFormFieldBorderStyle(1, row.style, 2, 2, 1), 1);
        TPDFDictionary* bs = field->GetDictionary("BS");
        ASSERT_NE(bs, nullptr);
        EXPECT_TRUE(bs->indirect);
        EXPECT_EQ(Text(bs->GetValue("Type")), "/Border");
        EXPECT_EQ(bs->GetInteger("W", 0), 2);
        EXPECT_EQ(Text(bs->GetValue("S")), row.name);
        EXPECT_EQ(bs->Has("D"), row.style == 1);
    }
}

// DA edits: a size change rewrites an existing Tf or appends one named First, a font change keeps
// the size, and a colour change replaces g, rg or k with rg; an empty string is built out with a
// Tf and black for size and font edits.
TEST(Forms, AppearanceStringEdits) {
    struct Row {
        const char* before;
        const char* after;
        int op;  // 0 size 12, 1 font Helv, 2 colour red
    };
    const Row rows[] = {
        {"/F1 10 Tf 0 0 0 rg", "/F1 12 Tf 0 0 0 rg", 0},
        {"0 g", "0 g /First 12 Tf", 0},
        {"", "/First 12 Tf 0 0 0 rg", 0},
        {"/F1 12 Tf 0 0 0 rg", "/Helv 12 Tf 0 0 0 rg", 1},
        {"0 g", "0 g /Helv 0 Tf", 1},
        {"", "/Helv 0 Tf 0 0 0 rg", 1},
        {"/Helv 10 Tf 0 0 0 rg", "/Helv 10 Tf  1 0 0 rg", 2},
        {"/Helv 10 Tf 0.5 g", "/Helv 10 Tf  1 0 0 rg", 2},
        {"/Helv 10 Tf 0 0 0 1 k", "/Helv 10 Tf  1 0 0 rg", 2},
        {"", "/First 0 Tf 1 0 0 rg", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before);
        std::string got;
        if (row.op == 0) got = WithTextSize(row.before, 12, "First", 4);
        if (row.op == 1) got = WithFontName(row.before, "Helv");
        if (row.op == 2) got = WithColour(row.before, 1, 0, 0, "First");
        EXPECT_EQ(got, row.after);
    }
    // The parser splits out the font name without its slash, the size, the colour operator and its
    // components.
    const TAppearanceString parsed = ParseAppearanceString("/Helv 12.5 Tf 0.2 0.4 0.6 rg");
    EXPECT_EQ(parsed.fontName, "Helv");
    EXPECT_EQ(parsed.size, 12.5);
    EXPECT_EQ(parsed.colourOperator, "rg");
    EXPECT_EQ(parsed.colour, (std::vector<double>{0.2, 0.4, 0.6}));
    // 0.75294 comes out as 0.752, not 0.753, so digits past the third decimal are cut rather than
    // rounded.
    EXPECT_EQ(WithColour("/Helv 10 Tf 0 0 0 rg", 0.75294, 0, 1, "x"), "/Helv 10 Tf  0.752 0 1 rg")
        << "at most three decimals";
}

// Choosing a standard font renames the DA font at once, but the font enters DR's Font dictionary
// only when an appearance is drawn, which needs bounds; ZapfDingbats gets no Encoding, and
// choosing Helv again adds nothing to the document's font list.
TEST(Forms, StandardFontNamesJoinTheResourcesWhenDrawn) {
    TVellix engine;
    ASSERT_EQ(engine.NewFormField("f", 1), 1);
    TPDFDictionary* field = Field(engine, 1);
    field->SetValue("DA", engine.document().structure().NewString("/F1 12 Tf 0 0 0 rg"));
    ASSERT_EQ(engine.SetFormFieldStandardFont(1, 4), 1);
    EXPECT_EQ(field->GetText("DA"), "/Helv 12 Tf 0 0 0 rg");
    TPDFDictionary* fonts = Form(engine)->GetDictionary("DR")->GetDictionary("Font");
    EXPECT_FALSE(fonts->Has("Helv")) << "no appearance yet: the field has no size";
    ASSERT_EQ(engine.SetFormFieldBounds(1, 10, 100, 80, 20), 1);
    ASSERT_TRUE(fonts->Has("Helv"));
    EXPECT_EQ(Text(fonts->GetDictionary("Helv")->GetValue("BaseFont")), "/Helvetica");
    ASSERT_EQ(engine.SetFormFieldStandardFont(1, 13), 1);
    ASSERT_TRUE(fonts->Has("ZaDb"));
    EXPECT_EQ(Text(fonts->GetDictionary("ZaDb")->GetValue("BaseFont")), "/ZapfDingbats");
    EXPECT_FALSE(fonts->GetDictionary("ZaDb")->Has("Encoding"));
    const std::size_t count = engine.document().fonts.size();
    ASSERT_EQ(engine.SetFormFieldStandardFont(1, 4), 1);
    EXPECT_EQ(engine.document().fonts.size(), count) << "Helv is found, not made twice";
}

// Once NeedAppearances is true, the next setter removes the field's AP rather than redrawing it.
TEST(Forms, NeedAppearancesLeavesDrawingToViewers) {
    TVellix engine;
    ASSERT_EQ(engine.NewFormField("f", 1), 1);
    ASSERT_EQ(engine.SetFormFieldBounds(1, 10, 100, 80, 20), 1);
    ASSERT_TRUE(Field(engine, 1)->Has("AP"));
    Form(engine)->SetValue("NeedAppearances", engine.document().structure().NewBoolean(true));
    ASSERT_EQ(engine.SetFormFieldBackgroundColor(1, 1, 0, 0), 1);
    EXPECT_FALSE(Field(engine, 1)->Has("AP"));
}

TEST(Forms, AppearanceStreams) {
    // Expected and absent are substrings that must and must not appear in the decoded appearance
    // of an 80 by 20 field showing Hi.
    struct Row {
        const char* name;
        int style;  // -1: no border style set
        int rotation;
        int alignment;
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    };
    // The border is drawn inside the box: width 2 strokes the rectangle 1 1 78 18, half the width
    // in from each edge. Bevelled paints the upper-left band white and the lower-right band at 0.7
    // of the red background; inset uses greys 0.5 and 0.7. Underline strokes only a line at y 1,
    // no style only fills the background, and rotation adds a cm matrix, with 90 swapping the
    // rectangle to 18 by 78.
    const Row rows[] = {
        {"solid", 0, 0, 0, {"/Tx BMC q ", " Q EMC", "2  w", "1 1 78 18 re\nS"}, {"cm"}},
        {"dashed", 1, 0, 0, {"[ 2 1 ] 0 d", "1 1 78 18 re"}, {}},
        {"beveled",
         2,
         0,
         0,
         {"1 1 1 rg\n2 18 m\n78 18 l\n76 16 l\n4 16 l\n4 4 l\n2 2 l\nh\nf",
          "0.7 0 0 rg\n2 2 m\n4 4 l\n76 4 l\n76 16 l\n78 18 l\n78 2 l\nh\nf"},
         {}},
        {"inset", 3, 0, 0, {"0.5 0.5 0.5 rg\n2 18 m", "0.7 0.7 0.7 rg\n2 2 m"}, {}},
        {"underline", 4, 0, 0, {"0 1 m 80 1 l S"}, {" re\nS"}},
        {"none", -1, 0, 0, {"0 0 80 20 re\nf"}, {" re\nS"}},
        {"turned 90", 0, 90, 1, {"0 1 -1 0 80 0\ncm", "1 1 18 78 re"}, {}},
        {"turned 180", 0, 180, 2, {"-1 0 0 -1 80 20\ncm"}, {}},
        {"turned 270", 0, 270, 0, {"0 -1 1 0 0 20\ncm"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TVellix engine;
        ASSERT_EQ(engine.NewFormField("f", 1), 1);
        ASSERT_EQ(engine.SetFormFieldBackgroundColor(1, 1, 0, 0), 1);
        if (row.style >= 0) {
            ASSERT_EQ(engine.SetFormFieldBorderColor(1, 0, 0, 1), 1);
            // The last two arguments, 2 and 1, become the dash array [ 2 1 ] in the dashed row.
            ASSERT_EQ(engine.SetFormFieldBorderStyle(1, row.style, 2, 2, 1), 1);
        }
        ASSERT_EQ(engine.SetFormFieldRotation(1, row.rotation), 1);
        ASSERT_EQ(engine.SetFormFieldAlignment(1, row.alignment), 1);
        ASSERT_EQ(engine.SetFormFieldBounds(1, 10, 100, 80, 20), 1);
        ASSERT_EQ(engine.SetFormFieldValue(1, "Hi"), 1);
        const std::string content = Appearance(engine, 1);
        for (const std::string& part : row.expected)
            EXPECT_NE(content.find(part), std::string::npos) << part << " in\n" << content;
        for (const std::string& part : row.absent)
            EXPECT_EQ(content.find(part), std::string::npos) << part << " in\n" << content;
        EXPECT_NE(content.find("(Hi)Tj"), std::string::npos) << content;
        TPDFStream* normal = Field(engine, 1)->GetDictionary("AP")->GetStream("N");
        // The BBox stays 0 0 80 20 for every rotation, and the stream uses the form's DR itself as
        // its Resources.
        EXPECT_EQ(Text(normal->dictionary().GetValue("BBox")), "[ 0 0 80 20 ]");
        EXPECT_TRUE(normal->dictionary().IsName("Subtype", "Form"));
        EXPECT_TRUE(normal->dictionary().IsName("Filter", "FlateDecode"));
        EXPECT_EQ(normal->dictionary().GetDictionary("Resources"),
                  Form(engine)->GetDictionary("DR"));
    }
}

TEST(Forms, TextPlacementByAlignment) {
    // Helvetica 10, "AAA" is 20.01 wide; the box is 931 + 225 high: 11.56 at size 10.
    struct Row {
        int alignment;
        const char* matrix;
    };
    // Left places the text 2 in from the edge; centre gives (80 - 20.01) / 2 = 29.995; right gives
    // 80 - 2 - 20.01 = 57.99. The baseline 6.47 is (20 - 11.56) / 2 + 2.25, the 225 part of the
    // box at size 10.
    for (const Row& row : {Row{0, "1 0 0 1 2 6.47 Tm"}, Row{1, "1 0 0 1 29.995 6.47 Tm"},
                           Row{2, "1 0 0 1 57.99 6.47 Tm"}}) {
        SCOPED_TRACE(row.alignment);
        TVellix engine;
        ASSERT_EQ(engine.NewFormField("f", 1), 1);
        ASSERT_EQ(engine.SetFormFieldStandardFont(1, 4), 1);
        ASSERT_EQ(engine.SetFormFieldAlignment(1, row.alignment), 1);
        // The colour set here must also appear in the stream as 0 0.5 1 rg.
        ASSERT_EQ(engine.SetFormFieldColor(1, 0, 0.5, 1), 1);
        ASSERT_EQ(engine.SetFormFieldBounds(1, 0, 100, 80, 20), 1);
        ASSERT_EQ(engine.SetFormFieldValue(1, "AAA"), 1);
        const std::string content = Appearance(engine, 1);
        EXPECT_NE(content.find(row.matrix), std::string::npos) << content;
        EXPECT_NE(content.find("/Helv 10 Tf"), std::string::npos) << content;
        EXPECT_NE(content.find("0 0.5 1 rg"), std::string::npos) << content;
    }
}

// With text size 0 the appearance takes its size from the field: a box 20 high draws at 16.
TEST(Forms, SizeZeroFollowsTheFieldHeight) {
    TVellix engine;
    ASSERT_EQ(engine.NewFormField("f", 1), 1);
    ASSERT_EQ(engine.SetFormFieldTextSize(1, 0), 1);
    ASSERT_EQ(engine.SetFormFieldBounds(1, 0, 100, 80, 20), 1);
    ASSERT_EQ(engine.SetFormFieldValue(1, "x"), 1);
    EXPECT_NE(Appearance(engine, 1).find(" 16 Tf"), std::string::npos) << Appearance(engine, 1);
}

// The field's OC entry must be the same dictionary that the group reference resolves to.
TEST(Forms, OptionalContentGroup) {
    TVellix engine;
    ASSERT_EQ(engine.NewFormField("f", 1), 1);
    TPDFIndRef* group = engine.NewOptionalContentGroup("stamp");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(engine.SetFormFieldOptional(1, group), 1);
    EXPECT_EQ(Field(engine, 1)->GetDictionary("OC"), AsDictionary(group->Resolve()));
}

// A red field with a blue bevelled border on a small white page, saved and checked by qpdf,
// pikepdf and both renderers.
std::string SaveStampedPage(const std::string& folder) {
    // On a 200 by 100 page, bounds 20, 80, 160, 60 give Rect [20 20 180 80]; style 3 is inset with
    // border width 4, and read-only makes Ff 1, which the pikepdf script checks.
    TVellix engine;
    engine.SetPageDimensions(200, 100);
    EXPECT_EQ(engine.NewFormField("stamp", 1), 1);
    EXPECT_EQ(engine.SetFormFieldBackgroundColor(1, 1, 0, 0), 1);
    EXPECT_EQ(engine.SetFormFieldBorderColor(1, 0, 0, 1), 1);
    EXPECT_EQ(engine.SetFormFieldBorderStyle(1, 3, 4, 0, 0), 1);
    EXPECT_EQ(engine.SetFormFieldReadOnly(1, 1), 1);
    EXPECT_EQ(engine.SetFormFieldTextSize(1, 14), 1);
    EXPECT_EQ(engine.SetFormFieldBounds(1, 20, 80, 160, 60), 1);
    EXPECT_EQ(engine.SetFormFieldValue(1, "Today"), 1);
    const std::string path = folder + "/field.pdf";
    EXPECT_EQ(engine.SaveToFile(path), 1);
    return path;
}

TEST(Forms, SavedFieldPassesQpdfAndPikepdf) {
    const std::string folder = test::TempFolder("form_checkers");
    const std::string path = SaveStampedPage(folder);
    test::ExpectQpdfClean(path);
    const std::string script = folder + "/check.py";
    // The script checks the saved structure on its own: kind, flags, page link, appearance bounds
    // and framing, and that the first word of the form DA, slash included, names a Helvetica font
    // in DR.
    test::WriteFile(script, R"(import sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
form = pdf.Root.AcroForm
field = form.Fields[0]
assert field.T == "stamp", field.T
assert field.FT == "/Tx"
assert int(field.Ff) == 1
assert int(field.F) == 4
assert field.P.objgen == pdf.pages[0].objgen
assert field.objgen in [a.objgen for a in pdf.pages[0].Annots]
ap = field.AP.N
assert ap.Subtype == "/Form"
assert [float(x) for x in ap.BBox] == [0, 0, 160, 60], list(ap.BBox)
data = ap.read_bytes().decode("latin-1")
assert data.startswith("/Tx BMC q ") and data.endswith(" Q EMC"), data
assert "(Today)Tj" in data
assert "/Helvetica" == str(form.DR.Font[str(form.DA).split()[0]].BaseFont)
print("ok")
)");
    // Passes only when python exits 0 and the script reaches its print; a failed assert leaves its
    // message in the output.
    const test::ToolResult run = test::RunTool("/usr/bin/python3 '" + script + "' '" + path + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ok"), std::string::npos) << run.output;
}

// One RGB sample, each channel 0 to 255 as the probes compare it.
struct Pixel {
    int r, g, b;
};

// Samples are packed row-major, three bytes per pixel, so (x, y) starts at (y * width + x) * 3; x
// 22, y 50 on a 200-wide raster is 30066. The caller keeps x and y inside the raster.
Pixel At(const test::Raster& raster, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width) +
                           static_cast<std::size_t>(x)) *
                          3;
    return {raster.samples[i], raster.samples[i + 1], raster.samples[i + 2]};
}

// Inside the field: red background; in its inset band the 0.5 and 0.7 greys; the outer border
// blue; outside the field the white page.
void ExpectFieldPixels(const test::Raster& raster, const std::string& renderer) {
    SCOPED_TRACE(renderer);
    // The raster has one pixel per point of the 200 by 100 page, so the probes can use page
    // coordinates.
    ASSERT_EQ(raster.width, 200);
    ASSERT_EQ(raster.height, 100);
    struct Probe {
        int x, y;
        Pixel colour;
        const char* what;
    };
    // The field spans x 20..180, y 20..80 from the top; border 4 wide, bands 4 more.
    const Probe probes[] = {
        {5, 5, {255, 255, 255}, "page"},
        {100, 50, {255, 0, 0}, "background"},
        {22, 50, {0, 0, 255}, "left border"},
        {100, 78, {0, 0, 255}, "bottom border"},
        {26, 50, {128, 128, 128}, "upper-left band"},
        {100, 74, {178, 178, 178}, "lower-right band"},
    };
    for (const Probe& probe : probes) {
        const Pixel p = At(raster, probe.x, probe.y);
        // A tolerance of 3 absorbs rounding of the greys and small differences between renderers.
        EXPECT_NEAR(p.r, probe.colour.r, 3) << probe.what;
        EXPECT_NEAR(p.g, probe.colour.g, 3) << probe.what;
        EXPECT_NEAR(p.b, probe.colour.b, 3) << probe.what;
    }
    // Black text somewhere in the middle row band.
    bool dark = false;
    // Stops at the first pixel darker than 60 in all three channels within x 30..169 and rows
    // 40..59.
    for (int x = 30; x < 170 && !dark; ++x) {
        for (int y = 40; y < 60 && !dark; ++y) {
            const Pixel p = At(raster, x, y);
            dark = p.r < 60 && p.g < 60 && p.b < 60;
        }
    }
    EXPECT_TRUE(dark) << "the value is drawn";
}

// Both renderers read the same saved file and must each show the same pixels; the log gathers
// their output for failure messages.
TEST(Forms, RenderersDrawTheAppearance) {
    const std::string folder = test::TempFolder("form_render");
    const std::string path = SaveStampedPage(folder);
    std::string log;
    long mixed = 0;
    const test::Raster poppler = test::RenderFirstPage(path, folder, log, mixed);
    ASSERT_FALSE(poppler.empty()) << log;
    ExpectFieldPixels(poppler, "poppler");
    const test::Raster mupdf = test::RenderFirstPageMupdf(path, folder, log);
    ASSERT_FALSE(mupdf.empty()) << log;
    ExpectFieldPixels(mupdf, "mupdf");
}

}  // namespace
}  // namespace pdf
