// Layers and optional content: adding, selecting, moving and wrapping content streams, groups
// and their visibility, and what renderers show of them.
#include <gtest/gtest.h>

#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_gray_page.h"
#include "test_tools.h"

namespace pdf {
namespace {

// Reads the selected page's Contents as an array; the layer helpers below expect every page to
// keep its content streams in such an array.
TPDFArray* Contents(TVellix& engine) {
    return AsArray(engine.pages().selectedPage()->GetValue("Contents"));
}

// The decoded data of every content stream of the selected page, in order.
std::vector<std::string> Layers(TVellix& engine) {
    // The page content is flushed before the streams are read, so that what was just drawn is part
    // of the strings compared. A stream that cannot be decoded shows up as "?".
    engine.pages().FlushContent();
    std::vector<std::string> layers;
    TPDFArray* contents = Contents(engine);
    for (std::size_t i = 0; i < contents->Count(); ++i)
        layers.push_back(AsStream(contents->ResolvedItem(i))->DecodedData().value_or("?"));
    return layers;
}

// A new engine has one layer, so the first NewLayer returns 2 and two calls make 3. Each new layer
// is an empty stream marked with LC /VLXR and becomes the current layer. SelectLayer clamps
// out-of-range values and then returns 0: 0 selects layer 1 and 99 selects layer 3. Selecting a
// layer again resets the text size to 12 once a font exists, though 30 was set.
TEST(Layers, NewSelectAndClamp) {
    TVellix engine;
    const int before = engine.LayerCount();
    const int layer = engine.NewLayer();
    EXPECT_EQ(layer, before + 1);
    EXPECT_EQ(engine.CurrentLayer(), layer);
    TPDFStream* stream =
        AsStream(Contents(engine)->ResolvedItem(static_cast<std::size_t>(layer - 1)));
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->dictionary().IsName("LC", "VLXR"));
    EXPECT_TRUE(stream->data().empty());
    engine.NewLayer();
    EXPECT_EQ(engine.LayerCount(), 3);
    EXPECT_EQ(engine.SelectLayer(0), 0);
    EXPECT_EQ(engine.CurrentLayer(), 1);
    EXPECT_EQ(engine.SelectLayer(99), 0);
    EXPECT_EQ(engine.CurrentLayer(), 3);
    EXPECT_EQ(engine.SelectLayer(2), 1);
    EXPECT_EQ(engine.GetTextSize(), 0) << "no font yet";
    engine.AddStandardFont(4);
    engine.SetTextSize(30);
    EXPECT_EQ(engine.SelectLayer(1), 1);
    EXPECT_EQ(engine.GetTextSize(), 12) << "the font is selected again at 12";
}

// The loop runs once with the watermark in front of the page and once with it behind. The drawn
// page is one stream, and WrapPageContent adds "q " and " Q" streams around it, so the watermark
// layer is number 4.
TEST(Layers, WatermarkSequenceForegroundAndBackground) {
    for (bool background : {false, true}) {
        TVellix engine;
        engine.DrawBox(0, 100, 10, 10, 1);
        const std::vector<std::string> page = Layers(engine);
        ASSERT_EQ(page.size(), 1u);
        ASSERT_EQ(engine.WrapPageContent(), 1);
        const int n = engine.NewLayer();
        ASSERT_EQ(n, 4);
        ASSERT_EQ(engine.SelectLayer(n), 1);
        engine.SetTransparency(50);
        ASSERT_EQ(engine.DrawText(10, 10, "Mark"), 1);
        ASSERT_EQ(engine.EncapsulateLayer(), 1);
        if (background) {
            ASSERT_EQ(engine.MoveLayer(n, 1), 1);
            // Moving layer 4 to position 1 does not change CurrentLayer, which stays at 4, the
            // last layer.
            EXPECT_EQ(engine.CurrentLayer(), 4) << "the last layer is current after a move";
        }
        const std::vector<std::string> layers = Layers(engine);
        ASSERT_EQ(layers.size(), 4u);
        // In front, the wrapped page fills indices 0 to 2 and the watermark is index 3. Behind,
        // the watermark is index 0 and the page shifts to indices 1 to 3.
        const std::size_t mark = background ? 0 : 3, first = background ? 1 : 0;
        EXPECT_EQ(layers[first], "q ");
        EXPECT_EQ(layers[first + 1], page[0]);
        EXPECT_EQ(layers[first + 2], " Q");
        // The watermark must open with a save and its transparency graphics state (/VLXRGS), and
        // its last 10 characters must close the text object and then the encapsulating Q.
        EXPECT_EQ(layers[mark].rfind("q /VLXRGS", 0), 0u) << layers[mark];
        EXPECT_EQ(layers[mark].substr(layers[mark].size() - 10), "Tj\nET\n Q \n") << layers[mark];
    }
}

// EncapsulateLayer wraps the stored stream as "q " + content + " Q \n".
TEST(Layers, EncapsulateWrapsTheStoredContent) {
    TVellix engine;
    engine.NewLayer();
    engine.DrawLine(1, 2, 3, 4);
    const std::string content = engine.pages().CurrentContent();
    ASSERT_EQ(engine.EncapsulateLayer(), 1);
    EXPECT_EQ(engine.pages().CurrentContent(), "q " + content + " Q \n");
    engine.DrawLine(1, 2, 3, 4);
    // Because Q restores the earlier graphics state, the next line drawn must emit its stroke
    // colour (0 0 0 RG), width (1 w) and dash ([] 0 d) again before "1 2 m 3 4 l S".
    EXPECT_NE(engine.pages().CurrentContent().find(" Q 0 0 0 RG\n1 w\n[] 0 d\n1 2 m 3 4 l S\n"),
              std::string::npos)
        << "after wrapping, every state line is written again\n"
        << engine.pages().CurrentContent();
}

// A layer whose filter the engine cannot decode is never written over.
TEST(Layers, UnreadableLayerRefusesDrawingAndWrapping) {
    // Layer 1 is given raw data under an ASCIIHexDecode filter, and the test requires the engine
    // to treat it as unreadable. Every write to it (text, box, line, encapsulation and marking it
    // optional) returns 0, and EditableLayer reports 0. Layer 2 stays writable, and afterwards
    // layer 1's raw bytes and filter are checked to be unchanged.
    TVellix engine;
    TPDFStream* foreign = AsStream(Contents(engine)->ResolvedItem(0));
    ASSERT_NE(foreign, nullptr);
    foreign->SetRawData("3120302030203120726720>");
    foreign->dictionary().SetValue("Filter",
                                   engine.document().structure().NewName("ASCIIHexDecode"));
    engine.NewLayer();
    TPDFIndRef* group = engine.NewOptionalContentGroup("G");
    EXPECT_EQ(engine.SelectLayer(1), 1);
    EXPECT_EQ(engine.EditableLayer(), 0);
    EXPECT_EQ(engine.DrawText(10, 10, "x"), 0);
    EXPECT_EQ(engine.DrawBox(10, 10, 5, 5, 1), 0);
    EXPECT_EQ(engine.DrawLine(10, 10, 5, 5), 0);
    EXPECT_EQ(engine.EncapsulateLayer(), 0);
    EXPECT_EQ(engine.SetLayerOptional(group), 0);
    EXPECT_EQ(engine.SelectLayer(2), 1);
    EXPECT_EQ(engine.EditableLayer(), 1);
    EXPECT_EQ(engine.DrawText(10, 10, "x"), 1);
    EXPECT_EQ(foreign->data(), "3120302030203120726720>");
    EXPECT_TRUE(foreign->dictionary().IsName("Filter", "ASCIIHexDecode"));
}

// The first group lifts the document version to 1.5. A version already at 1.6 is not lowered. The
// catalog then lists both groups in OCGs and in the default configuration's Order.
TEST(OptionalContent, GroupsVisibilityAndPrinting) {
    TVellix engine;
    EXPECT_EQ(engine.NewOptionalContentGroup("x") != nullptr, true);
    EXPECT_EQ(engine.document().version, "1.5");
    engine.document().version = "1.6";
    TPDFIndRef* group = engine.NewOptionalContentGroup("Watermark \xc3\xa9");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(engine.document().version, "1.6");
    TPDFDictionary* properties = engine.document().Catalog()->GetDictionary("OCProperties");
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->GetArray("OCGs")->Count(), 2u);
    TPDFDictionary* d = properties->GetDictionary("D");
    EXPECT_EQ(d->GetArray("Order")->Count(), 2u);
    TPDFDictionary* dictionary = AsDictionary(group->Resolve());
    // The UTF-8 name is stored as single-byte text, as the expected value shows.
    EXPECT_EQ(AsString(dictionary->GetValue("Name"))->value, "Watermark \xe9");

    // Hiding the group twice leaves one entry in OFF, not two, and BaseState stays ON. Showing it
    // again empties OFF.
    EXPECT_EQ(engine.SetOptionalContentGroupVisible(group, 0), 1);
    EXPECT_EQ(engine.SetOptionalContentGroupVisible(group, 0), 1);
    EXPECT_TRUE(d->IsName("BaseState", "ON"));
    EXPECT_EQ(d->GetArray("OFF")->Count(), 1u);
    EXPECT_EQ(engine.SetOptionalContentGroupVisible(group, 1), 1);
    EXPECT_EQ(d->GetArray("OFF")->Count(), 0u);

    EXPECT_EQ(engine.SetOptionalContentGroupPrintVisible(group, 0), 1);
    EXPECT_EQ(engine.SetOptionalContentGroupPrintVisible(group, 1), 1);
    // After the two print calls, AS holds 2 entries, and the group's Usage Print dictionary reads
    // PrintState /ON, from the last call.
    EXPECT_EQ(d->GetArray("AS")->Count(), 2u);
    EXPECT_EQ(dictionary->GetDictionary("Usage")->GetDictionary("Print")->GetText(),
              "<<\n/PrintState /ON\n>>\n");

    TVellix other;
    // A group from another document, an object that is not a reference, and a null group are each
    // refused with 0.
    EXPECT_EQ(engine.SetOptionalContentGroupVisible(other.NewOptionalContentGroup("o"), 0), 0)
        << "another document's group";
    EXPECT_EQ(engine.SetOptionalContentGroupVisible(dictionary, 0), 0) << "not a reference";
    EXPECT_EQ(engine.SetLayerOptional(nullptr), 0);
}

// One group is used on two pages, and each page must name it in its Properties resources under the
// same key.
TEST(OptionalContent, SameGroupSamePropertyNameOnEveryPage) {
    TVellix engine;
    engine.NewPage();
    TPDFIndRef* group = engine.NewOptionalContentGroup("G");
    std::vector<std::string> names;
    for (int page : {1, 2}) {
        ASSERT_EQ(engine.SelectPage(page), 1);
        engine.NewLayer();
        engine.DrawBox(0, 10, 5, 5, 1);
        ASSERT_EQ(engine.SetLayerOptional(group), 1);
        const std::string content = engine.pages().CurrentContent();
        // The content must open with "q /OC /VLXROCG" and close with the marked-content end and
        // the restore.
        ASSERT_EQ(content.rfind("q /OC /VLXROCG", 0), 0u) << content;
        EXPECT_EQ(content.substr(content.size() - 10), "f\n EMC Q \n");
        // Counting from 0, "q /OC /" takes 7 characters, so substr(7, 15) is the 15-character
        // property name without its slash. That name must be a key in the page's Properties.
        names.push_back(content.substr(7, 15));
        EXPECT_NE(
            engine.pages().PageResources()->GetDictionary("Properties")->GetValue(names.back()),
            nullptr);
    }
    EXPECT_EQ(names[0], names[1]);
}

TEST(LayerCheckers, HiddenGroupsAndBackgroundLayersInBothRenderers) {
    // Both mutool and pdftoppm must be present, because the same file is rasterised by Poppler and
    // by MuPDF.
    ASSERT_TRUE(test::HaveTool("mutool") && test::HaveTool("pdftoppm"));
    const std::string folder = test::TempFolder("layer-render");
    TVellix engine;
    engine.SetOrigin(1);
    engine.SetFillColor(0, 0, 0);
    // The black square covers 100 to 300 on both axes. Both white squares lie inside it: one at
    // 150 to 200 is moved behind it, and one at 220 to 270 stays on top.
    ASSERT_EQ(engine.DrawBox(100, 100, 200, 200, 1), 1);  // page content: a black square
    // A white square drawn afterwards but moved behind the page content stays hidden.
    const int behind = engine.NewLayer();
    engine.SetFillColor(1, 1, 1);
    ASSERT_EQ(engine.DrawBox(150, 150, 50, 50, 1), 1);
    ASSERT_EQ(engine.MoveLayer(behind, 1), 1);
    // A white square on top, in front of it: visible.
    engine.NewLayer();
    engine.SetFillColor(1, 1, 1);
    ASSERT_EQ(engine.DrawBox(220, 150, 50, 50, 1), 1);
    // Text in a hidden group and text in a shown group.
    TPDFIndRef* hidden = engine.NewOptionalContentGroup("Hidden");
    TPDFIndRef* shown = engine.NewOptionalContentGroup("Shown");
    engine.NewLayer();
    engine.SetTextSize(40);
    ASSERT_EQ(engine.DrawText(100, 400, "HIDDEN"), 1);
    ASSERT_EQ(engine.SetLayerOptional(hidden), 1);
    engine.NewLayer();
    engine.SetTextSize(40);
    ASSERT_EQ(engine.DrawText(100, 500, "SHOWN"), 1);
    ASSERT_EQ(engine.SetLayerOptional(shown), 1);
    ASSERT_EQ(engine.SetOptionalContentGroupVisible(hidden, 0), 1);
    ASSERT_EQ(engine.SetOptionalContentGroupVisible(shown, 1), 1);
    const std::string path = folder + "/layers.pdf";
    ASSERT_EQ(engine.SaveToFile(path), 1);
    test::ExpectQpdfClean(path);

    for (test::Renderer renderer : {test::Renderer::Poppler, test::Renderer::MuPdf}) {
        const test::GrayPage page = test::RenderGray(path, folder, renderer);
        ASSERT_FALSE(page.empty()) << page.log;
        // Each window lies 5 units inside its white square. The moved square is covered by black,
        // so every pixel of the 40 x 40 window is dark. The top square leaves its window with no
        // dark pixels at all.
        EXPECT_EQ(page.DarkPixels(155, 155, 195, 195), 40 * 40) << "the moved layer is behind";
        EXPECT_EQ(page.DarkPixels(225, 155, 265, 195), 0) << "the top layer is in front";
        EXPECT_EQ(page.DarkPixels(100, 360, 400, 410), 0) << "the hidden group";
        EXPECT_GT(page.DarkPixels(100, 460, 400, 510), 500) << "the shown group";
    }
    // pdftotext must find the text of the visible group.
    const std::string text = test::RunTool("pdftotext '" + path + "' -").output;
    EXPECT_NE(text.find("SHOWN"), std::string::npos);
}

}  // namespace
}  // namespace pdf
