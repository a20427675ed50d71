// Merging documents: pages appended with their objects renumbered, forms, hostile sources,
// encrypted sources, and a failed merge leaving the target as it was.
#include <gtest/gtest.h>

#include <regex>

#include "pdf/document.h"
#include "pdf/merge.h"
#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_pdf_fixtures.h"
#include "test_tools.h"

namespace pdf {
namespace {

// A classic file with objects under any numbers: one cross-reference subsection each.
std::string SparsePdf(const std::vector<std::pair<int, std::string>>& objects, int root) {
    // Each object's offset is taken before its text is appended, so it points at its "N 0 obj"
    // header, and objects land in the file in the order given, not sorted by number.
    std::string file = "%PDF-1.4\n";
    std::vector<std::pair<int, std::size_t>> offsets;
    // /Size must be one past the largest number, not the object count: objects 5 and 8000001 give
    // /Size 8000002 although only two entries exist.
    int highest = 0;
    for (const auto& [number, body] : objects) {
        offsets.emplace_back(number, file.size());
        file += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
        highest = std::max(highest, number);
    }
    const std::size_t xref = file.size();
    // This is the free head entry for object 0 in a subsection of its own. Every entry is exactly
    // 20 bytes: ten offset digits, a space, five generation digits, a space, the type letter, a
    // space and a newline.
    file += "xref\n0 1\n0000000000 65535 f \n";
    for (const auto& [number, offset] : offsets) {
        char row[32];
        // %010zu left-pads the offset with zeros to ten digits, which keeps the 20-byte row; 32
        // bytes leave room for it and the terminator.
        std::snprintf(row, sizeof row, "%010zu 00000 n \n", offset);
        // A subsection header "N 1" per object means the numbers need neither be contiguous nor
        // ascending.
        file += std::to_string(number) + " 1\n" + row;
    }
    // startxref carries the offset of the "xref" keyword, captured before the table was written.
    file += "trailer\n<< /Size " + std::to_string(highest + 1) + " /Root " + std::to_string(root) +
            " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return file;
}

// /Length counts only the data bytes; the newline before endstream is outside it. extra is pasted
// straight after the length, so it must begin with a space. For example, Stream("abc") gives "<<
// /Length 3 >>\nstream\nabc\nendstream".
std::string Stream(const std::string& data, const std::string& extra = {}) {
    return "<< /Length " + std::to_string(data.size()) + extra + " >>\nstream\n" + data +
           "\nendstream";
}

// Selects the page, then concatenates the decoded data of every stream in its /Contents array.
// When /Contents does not come back as an array, the loop never runs and the result is empty.
std::string PageContent(TVellix& engine, int page) {
    engine.SelectPage(page);
    // Flushing first writes any drawing the engine still holds for the page into its streams, so
    // the comparison sees all of it.
    engine.pages().FlushContent();
    std::string all;
    TPDFArray* contents = AsArray(engine.pages().selectedPage()->GetValue("Contents"));
    for (std::size_t i = 0; contents && i < contents->Count(); ++i) {
        if (TPDFStream* s = AsStream(contents->ResolvedItem(i))) all += s->DecodedData().value();
    }
    return all;
}

TEST(Merge, AppendsThePagesAndKeepsTheTargetsNumbers) {
    TVellix engine;
    // LoadFromString leaves the loaded document selected, which is why SelectedDocument right
    // after it yields the new one.
    ASSERT_EQ(engine.LoadFromString(test::EnginePdf(2)), 1);
    TPDFDocument* source = engine.SelectedDocument();
    // The source pages are read now because the merge closes the source document.
    const std::string sourceFirst = PageContent(engine, 1);
    const std::string sourceSecond = PageContent(engine, 2);
    ASSERT_EQ(engine.LoadFromString(test::EnginePdf(5)), 1);
    TPDFDocument* target = engine.SelectedDocument();
    // Each target entry is remembered as a pair of number and object pointer, to prove afterwards
    // that the target's objects were neither renumbered nor replaced.
    std::vector<std::pair<std::int32_t, const TPDFObject*>> before;
    for (const auto& entry : target->objectTable())
        before.emplace_back(entry->number, entry->object);
    const std::int32_t highest = target->HighestNumber();
    const int documents = engine.DocumentCount();

    // Restructure value 0 is the only one accepted.
    ASSERT_EQ(engine.MergeDocument(source, 0), 1) << engine.lastMergeError();
    // A successful merge consumes the source handle.
    EXPECT_EQ(engine.DocumentCount(), documents - 1) << "the merged document is closed";
    EXPECT_EQ(engine.SelectedDocument(), target);
    // 5 target pages followed by the 2 source pages, in order.
    EXPECT_EQ(engine.PageCount(), 7);
    EXPECT_EQ(PageContent(engine, 6), sourceFirst);
    EXPECT_EQ(PageContent(engine, 7), sourceSecond);
    // Every old target number still resolves to the very same object. Entries whose object was
    // null are checked only for existence. Source objects must therefore have taken new numbers.
    for (const auto& [number, object] : before) {
        TPDFIndObj* entry = target->FindEntry(number, 0);
        ASSERT_NE(entry, nullptr) << number;
        if (object) {
            EXPECT_EQ(entry->object, object) << number;
        }
    }
    // The source's objects were numbered above the target's previous highest.
    EXPECT_GT(target->HighestNumber(), highest);
    EXPECT_EQ(engine.GetInformation(6), "Picadex PDF engine");

    // The saved file is checked by qpdf for structure and for its page count, not only by the
    // engine.
    const std::string folder = test::TempFolder("merge_basic");
    ASSERT_EQ(engine.SaveToFile(folder + "/merged.pdf"), 1);
    test::ExpectQpdfClean(folder + "/merged.pdf");
    EXPECT_EQ(test::QpdfPageCount(folder + "/merged.pdf"), 7);
}

// A target whose page tree root hands its pages a rotation, resources and a crop box: the merged
// pages do not take them, and a capture of them comes out as their own document shows them.
TEST(Merge, MergedPagesDoNotInheritFromTheTargetsRoot) {
    // The source has two pages. The first brings its own 200 x 100 media box and no resources. The
    // second brings /Rotate 180, a crop box and a /ProcSet resource.
    TVellix engine;
    const std::string sourceContent = "0 0 0 rg 0 0 200 100 re f";
    ASSERT_EQ(engine.LoadFromString(SparsePdf(
                  {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                   {2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>"},
                   {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>"},
                   {4, Stream(sourceContent)},
                   {5,
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Rotate 180 "
                    "/CropBox [10 10 190 90] /Resources << /ProcSet [/PDF] >> >>"}},
                  1)),
              1);
    TPDFDocument* source = engine.SelectedDocument();
    // The target's root /Pages node carries /Rotate 90, a media box, a 300 x 300 crop box and a
    // /Font resource; its only page defines none of them itself.
    ASSERT_EQ(engine.LoadFromString(SparsePdf(
                  {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                   {2,
                    "<< /Type /Pages /Kids [3 0 R] /Count 1 /Rotate 90 /MediaBox [0 0 612 792] "
                    "/CropBox [0 0 300 300] /Resources << /Font << /F1 4 0 R >> >> >>"},
                   {3, "<< /Type /Page /Parent 2 0 R >>"},
                   {4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}},
                  1)),
              1);
    // After the merge, page 1 is the target's and pages 2 and 3 are the source's, in source order.
    ASSERT_EQ(engine.MergeDocument(source, 0), 1) << engine.lastMergeError();
    ASSERT_EQ(engine.PageCount(), 3);
    const struct {
        int page, rotation;
        double width, height;
        bool ownResources;
    } expected[] = {{1, 90, 300, 300, false}, {2, 0, 200, 100, false}, {3, 180, 180, 80, true}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.page);
        ASSERT_EQ(engine.SelectPage(e.page), 1);
        EXPECT_EQ(engine.PageRotation(), e.rotation);
        EXPECT_EQ(engine.GetPageBox(2, 2), e.width);
        EXPECT_EQ(engine.GetPageBox(2, 3), e.height);
        TPDFDictionary* resources = engine.pages().selectedPage()->GetDictionary("Resources");
        // The target's own page has no /Resources of its own and keeps reading them from the root.
        if (e.page == 1) {
            EXPECT_EQ(resources, nullptr) << "the target's own page still inherits";
        } else {
            // Both merged pages come out with a /Resources dictionary of their own, even page 2,
            // whose source page had none; that dictionary shuts out the root's /Font.
            ASSERT_NE(resources, nullptr);
            EXPECT_FALSE(resources->Has("Font")) << "the target's fonts stay with its pages";
            EXPECT_EQ(resources->Has("ProcSet"), e.ownResources);
        }
    }
    // The captured page is upright and as large as its own document shows it.
    TPDFCapturedPage* captured = engine.CapturePageEx(2, 1);
    ASSERT_NE(captured, nullptr);
    EXPECT_EQ(captured->pageWidth, 200);
    EXPECT_EQ(captured->pageHeight, 100);
    // The capture's form object is resolved by its number with generation 0. An identity /Matrix
    // shows that the target root's /Rotate 90 did not turn it.
    TPDFDictionary* form = DictionaryOf(engine.document().Resolve(captured->formNumber, 0));
    ASSERT_NE(form, nullptr);
    TPDFArray* matrix = form->GetArray("Matrix");
    ASSERT_NE(matrix, nullptr);
    std::vector<double> numbers;
    for (std::size_t i = 0; i < matrix->Count(); ++i)
        numbers.push_back(AsNumeric(matrix->ResolvedItem(i))->value);
    EXPECT_EQ(numbers, (std::vector<double>{1, 0, 0, 1, 0, 0})) << "upright, not turned";
}

// A source stripped to its pages brings neither its form, its name trees nor its actions, but
// keeps its optional content.
TEST(Merge, StrippedSourceBringsOnlyItsPages) {
    TVellix engine;
    // The document the engine starts with becomes the merge target.
    TPDFDocument* target = engine.SelectedDocument();
    engine.NewPages(1);
    ASSERT_GT(engine.NewFormField("mine", 1), 0);
    ASSERT_GT(engine.SetFormFieldReadOnly(1, 1), 0);  // the form now draws appearances itself
    TPDFDocument* source = engine.NewDocument();
    // Selecting the source makes the following field, layer and JavaScript calls act on it.
    ASSERT_EQ(engine.SelectDocument(source), 1);
    engine.NewPages(1);
    ASSERT_GT(engine.NewFormField("theirs", 1), 0);
    TPDFDictionary* sourceCatalog = source->Catalog();
    // The source's /NeedAppearances is forced to true so that the target's false value can be told
    // apart after the merge.
    sourceCatalog->GetDictionary("AcroForm")
        ->SetValue("NeedAppearances", source->structure().NewBoolean(true));
    ASSERT_NE(engine.NewOptionalContentGroup("layer"), nullptr);
    ASSERT_EQ(engine.SetDocumentJavaScript("theirs", "app.alert(1);"), 1);
    ASSERT_EQ(engine.SetDocumentActionJavaScript("WP", "app.alert(2);"), 1);
    ASSERT_EQ(engine.SetOpenActionJavaScript("app.alert(3);"), 1);
    // Stripping removes the form, the name trees and both kinds of actions from the catalog, but
    // leaves OCProperties.
    ASSERT_EQ(engine.StripToPages(), 1);
    for (const char* key : {"AcroForm", "Names", "AA", "OpenAction"})
        EXPECT_FALSE(sourceCatalog->Has(key)) << key;
    EXPECT_TRUE(sourceCatalog->Has("OCProperties"));

    ASSERT_EQ(engine.SelectDocument(target), 1);
    ASSERT_EQ(engine.MergeDocument(source, 0), 1) << engine.lastMergeError();
    EXPECT_EQ(engine.PageCount(), 4);
    // Only the target's field remains; the stripped source brought none.
    EXPECT_EQ(engine.FormFieldCount(), 1);
    EXPECT_TRUE(engine.HasFormField("mine"));
    const TPDFObject* need =
        target->Catalog()->GetDictionary("AcroForm")->GetValue("NeedAppearances");
    ASSERT_TRUE(need && need->kind() == Kind::Boolean);
    // The target's false setting survives; the source's true was removed before the merge.
    EXPECT_FALSE(static_cast<const TPDFBoolean*>(need)->value);
    // An empty string means the script is absent from the merged document.
    EXPECT_EQ(engine.GetDocumentJavaScript("theirs"), "");
    EXPECT_EQ(engine.GetDocumentActionJavaScript("WP"), "");
    EXPECT_EQ(engine.GetOpenActionJavaScript(), "");
    EXPECT_TRUE(target->Catalog()->Has("OCProperties"));
}

TEST(Merge, RefusesItselfAndStrangers) {
    TVellix engine;
    // Each refusal returns 0: a document merged into itself, a null pointer, and a document the
    // engine never opened.
    EXPECT_EQ(engine.MergeDocument(engine.SelectedDocument(), 0), 0);
    EXPECT_EQ(engine.MergeDocument(nullptr, 0), 0);
    TPDFDocument stranger;
    EXPECT_EQ(engine.MergeDocument(&stranger, 0), 0);
    TPDFDocument* target = engine.SelectedDocument();
    TPDFDocument* other = engine.NewDocument();
    engine.SelectDocument(target);
    // The restructure argument is refused when it is not 0, even for a document that could
    // otherwise be merged.
    EXPECT_EQ(engine.MergeDocument(other, 1), 0) << "only restructure 0 is offered";
    EXPECT_EQ(engine.MergeDocument(other, 0), 1);
    // RemoveDocument returns 0 because the successful merge already closed that handle.
    EXPECT_EQ(engine.RemoveDocument(other), 0) << "the merged handle is gone";
}

// Sources built to hurt: far-apart numbers, long chains, loops, missing objects, deep nesting.
TEST(Merge, HostileSourcesStayBounded) {
    const std::string content = "0 0 1 rg 10 10 100 100 re f";
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> objects;
        int root;
    };
    std::vector<Case> cases;
    // The source's numbers sit around 8 million and are not in ascending order in the file; the
    // check below requires the merged numbers to follow closely on the target's.
    cases.push_back({"numbers far apart",
                     {{8000001, "<< /Type /Catalog /Pages 8000300 0 R >>"},
                      {8000300, "<< /Type /Pages /Kids [7999999 0 R] /Count 1 >>"},
                      {7999999,
                       "<< /Type /Page /Parent 8000300 0 R /MediaBox [0 0 200 200] /Contents "
                       "5 0 R >>"},
                      {5, Stream(content)}},
                     8000001});
    {
        // A chain of 3000 objects hanging from the page, each naming the next.
        Case chain{"long chain of references",
                   {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                    {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                    {3,
                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                     "/Chain 10 0 R >>"},
                    {4, Stream(content)}},
                   1};
        // Objects 10 to 3009 each point to the next one. Object 3010 points back to 10, closing a
        // loop, and also back to the page.
        for (int i = 10; i < 3010; ++i)
            chain.objects.push_back({i, "<< /Next " + std::to_string(i + 1) + " 0 R >>"});
        chain.objects.push_back({3010, "<< /Next 10 0 R /Back 3 0 R >>"});
        cases.push_back(std::move(chain));
    }
    // Objects 99 and 7000000 are referenced but never written to the file.
    cases.push_back({"missing objects",
                     {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                      {3,
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                       "/Resources << /XObject << /Gone 99 0 R >> >> /Other 7000000 0 R >>"},
                      {4, Stream(content)}},
                     1});
    // 450 empty arrays are nested directly inside the page dictionary, with no indirect objects in
    // between.
    cases.push_back({"deep direct nesting",
                     {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                      {3,
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                       "/Deep " +
                           std::string(450, '[') + std::string(450, ']') + " >>"},
                      {4, Stream(content)}},
                     1});
    const std::string folder = test::TempFolder("merge_hostile");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case gives every case the same starting target and numbering.
        TVellix engine;
        engine.NewPage();
        TPDFDocument* target = engine.SelectedDocument();
        const std::int32_t highest = target->HighestNumber();
        ASSERT_EQ(engine.LoadFromString(SparsePdf(c.objects, c.root)), 1);
        TPDFDocument* source = engine.SelectedDocument();
        engine.SelectDocument(target);
        ASSERT_EQ(engine.MergeDocument(source, 0), 1) << engine.lastMergeError();
        EXPECT_EQ(engine.PageCount(), 3);
        // The bound is the target's old highest plus the number of source objects. In the
        // far-apart case that is highest + 4, nowhere near 8000001.
        EXPECT_LE(target->HighestNumber(), highest + static_cast<std::int32_t>(c.objects.size()))
            << "numbers follow on from the target's, however far apart the source's are";
        ASSERT_EQ(engine.SaveToFile(folder + "/merged.pdf"), 1);
        test::ExpectQpdfClean(folder + "/merged.pdf");
        EXPECT_EQ(test::QpdfPageCount(folder + "/merged.pdf"), 3);
    }
}

// RC4 keys depend on object numbers: a source still encrypted is refused, a decrypted one
// merges with its content readable.
TEST(Merge, EncryptedSourceMustBeDecryptedFirst) {
    // A second engine builds a one-page document with the text and saves it encrypted, so the
    // loaded source arrives encrypted.
    TVellix maker;
    maker.AddStandardFont(4);
    maker.DrawText(50, 50, "secret stamp text");
    ASSERT_EQ(maker.Encrypt("owner", "user", 0, TVellix::Permissions(1, 1, 1, 1, 1, 1, 1, 1)), 1);
    const std::string encrypted = maker.SaveToString();
    ASSERT_FALSE(encrypted.empty());

    TVellix engine;
    TPDFDocument* target = engine.SelectedDocument();
    // Opened with the user password; the engine still decrypts content on reading, which lets the
    // text be found.
    ASSERT_EQ(engine.LoadFromString(encrypted, "user"), 1);
    TPDFDocument* source = engine.SelectedDocument();
    ASSERT_EQ(engine.Encrypted(), 1);
    const std::string content = PageContent(engine, 1);
    EXPECT_NE(content.find("secret stamp text"), std::string::npos);
    engine.SelectDocument(target);
    const std::int32_t highest = target->HighestNumber();
    // The refusal must leave no trace: the page count and highest number match those taken before
    // the attempt.
    EXPECT_EQ(engine.MergeDocument(source, 0), 0);
    EXPECT_NE(engine.lastMergeError().find("encrypted"), std::string::npos);
    EXPECT_EQ(engine.PageCount(), 1);
    EXPECT_EQ(target->HighestNumber(), highest);

    // Unencrypt acts on the selected document, so the source is selected first and the target
    // reselected before merging.
    engine.SelectDocument(source);
    ASSERT_EQ(engine.Unencrypt(), 1);
    engine.SelectDocument(target);
    ASSERT_EQ(engine.MergeDocument(source, 0), 1) << engine.lastMergeError();
    EXPECT_EQ(PageContent(engine, 2), content);
    const std::string folder = test::TempFolder("merge_encrypted");
    ASSERT_EQ(engine.SaveToFile(folder + "/merged.pdf"), 1);
    test::ExpectQpdfClean(folder + "/merged.pdf");
    // pdftotext reads only page 2 and writes it to standard output, showing that another reader
    // can decode the merged, decrypted content.
    const std::string text = test::MustRun(
        "pdftotext", "pdftotext -f 2 -l 2 " + test::Quote(folder + "/merged.pdf") + " -");
    EXPECT_NE(text.find("secret stamp text"), std::string::npos) << text;
}

// The references are written for the six bodies numbered 1 to 6 in the order listed. Object 5 is
// both the text field and its widget, tied to page 3 by /Annots and /P. /DR names Helvetica,
// object 6, as /Helv.
std::string FormSource(const std::string& name) {
    return test::BuildPdf(
        {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] /NeedAppearances true "
         "/DR << /Font << /Helv 6 0 R >> >> >> >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R] "
         ">>",
         Stream("0 0 1 rg 10 10 100 100 re f"),
         "<< /FT /Tx /T (" + name +
             ") /Type /Annot /Subtype /Widget /Rect [10 10 90 30] /P 3 0 R "
             ">>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        "/Root 1 0 R");
}

// Returns the /T text of the field at index in /AcroForm /Fields. It returns an empty string when
// the form, the array or a dictionary at that index is missing.
std::string FieldName(TPDFDocument& document, std::size_t index) {
    TPDFDictionary* form = document.Catalog()->GetDictionary("AcroForm");
    TPDFArray* fields = form ? form->GetArray("Fields") : nullptr;
    TPDFDictionary* field = fields ? AsDictionary(fields->ResolvedItem(index)) : nullptr;
    return field ? field->GetText("T") : std::string();
}

TEST(Merge, FieldNamesGetOneUniqueSuffix) {
    // regex_match needs the whole name to match: the original name, "_VLXR_", then exactly 32
    // lowercase hex digits. A second suffix stacked on the first would therefore fail.
    const std::regex once("N_VLXR_[0-9a-f]{32}");
    TVellix engine;
    TPDFDocument* target = engine.SelectedDocument();
    ASSERT_EQ(engine.LoadFromString(FormSource("N")), 1);
    TPDFDocument* source = engine.SelectedDocument();
    engine.SelectDocument(target);
    ASSERT_EQ(engine.MergeDocument(source, 0), 1) << engine.lastMergeError();
    const std::string first = FieldName(*target, 0);
    EXPECT_TRUE(std::regex_match(first, once)) << first;
    TPDFDictionary* form = target->Catalog()->GetDictionary("AcroForm");
    ASSERT_NE(form, nullptr);
    // The target had no form, so the source's /NeedAppearances true and its /DR font come across
    // with the field.
    EXPECT_EQ(form->GetValue("NeedAppearances")->GetText(), "true");
    EXPECT_NE(form->GetDictionary("DR")->GetDictionary("Font")->GetValue("Helv"), nullptr);
    const std::string saved = engine.SaveToString();

    // A fresh engine merges the saved result again. The name must still carry a single suffix, now
    // a different one.
    TVellix again;
    TPDFDocument* second = again.SelectedDocument();
    ASSERT_EQ(again.LoadFromString(saved), 1);
    TPDFDocument* merged = again.SelectedDocument();
    again.SelectDocument(second);
    ASSERT_EQ(again.MergeDocument(merged, 0), 1) << again.lastMergeError();
    const std::string renamed = FieldName(*second, 0);
    EXPECT_TRUE(std::regex_match(renamed, once)) << renamed << ": the suffix is replaced";
    EXPECT_NE(renamed, first);
    const std::string folder = test::TempFolder("merge_fields");
    ASSERT_EQ(again.SaveToFile(folder + "/merged.pdf"), 1);
    test::ExpectQpdfClean(folder + "/merged.pdf");
}

// A source with a layer and a named destination, merged into a target with and without its own.
TEST(Merge, OptionalContentAndNameTreesAreJoined) {
    // The source holds one layer, object 5, listed in both /OCGs and /D /Order, and a /Dests name
    // tree with one key-value pair.
    const std::string source = test::BuildPdf(
        {"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] /D << /Order [5 0 R] >> "
         ">> /Names << /Dests << /Names [(there) [3 0 R /Fit]] >> >> >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
         Stream("0 0 1 rg 10 10 100 100 re f"), "<< /Type /OCG /Name (Source layer) >>"},
        "/Root 1 0 R");
    // The merge is run twice: once into a bare target, and once into a target with its own layer
    // and its own destination.
    for (bool targetHasThem : {false, true}) {
        SCOPED_TRACE(targetHasThem);
        TVellix engine;
        TPDFDocument* target = engine.SelectedDocument();
        if (targetHasThem) {
            ASSERT_NE(engine.NewOptionalContentGroup("Own layer"), nullptr);
            TPDFStructure& s = target->structure();
            TPDFDictionary* names = s.NewDictionary();
            TPDFDictionary* dests = s.NewDictionary();
            TPDFArray* pairs = s.NewArray();
            // A name-tree /Names array alternates keys and values, so one entry takes two items:
            // "here" with a null value.
            pairs->Append(s.NewString("here"));
            pairs->Append(s.NewNull());
            dests->SetValue("Names", pairs);
            // The target's /Dests is reached through an indirect reference, so the join must
            // follow a reference on the target side.
            names->SetValue("Dests", target->ReferenceTo(dests));
            target->Catalog()->SetValue("Names", names);
        }
        ASSERT_EQ(engine.LoadFromString(source), 1);
        TPDFDocument* loaded = engine.SelectedDocument();
        engine.SelectDocument(target);
        ASSERT_EQ(engine.MergeDocument(loaded, 0), 1) << engine.lastMergeError();
        TPDFDictionary* oc = target->Catalog()->GetDictionary("OCProperties");
        ASSERT_NE(oc, nullptr);
        const std::size_t groups = targetHasThem ? 2 : 1;
        EXPECT_EQ(oc->GetArray("OCGs")->Count(), groups);
        EXPECT_EQ(oc->GetDictionary("D")->GetArray("Order")->Count(), groups);
        TPDFDictionary* dests = target->Catalog()->GetDictionary("Names")->GetDictionary("Dests");
        ASSERT_NE(dests, nullptr);
        // Two items per destination: the source's one pair alone, or joined with the target's
        // pair.
        EXPECT_EQ(dests->GetArray("Names")->Count(), targetHasThem ? 4u : 2u);
        const std::string folder = test::TempFolder("merge_names");
        ASSERT_EQ(engine.SaveToFile(folder + "/merged.pdf"), 1);
        test::ExpectQpdfClean(folder + "/merged.pdf");
    }
}

// Numbers run out after the objects are in but before the form can be added: everything the
// merge did is taken back.
TEST(Merge, FailedMergeLeavesTheTargetAsItWas) {
    // A trial merge of the same source into the same template measures how many new numbers a
    // merge takes.
    TPDFDocument trial;
    trial.NewDocumentTemplate();
    TPDFDocument source;
    ASSERT_EQ(source.LoadFromBytes(FormSource("F")), LoadStatus::kLoaded);
    std::string error;
    const std::int32_t start = trial.HighestNumber();
    ASSERT_TRUE(MergeDocuments(trial, source, error)) << error;
    // For example, if start were 10 and the merge took 8 numbers, the limit below would be 17, one
    // short of what the merge needs.
    const std::int32_t needed = trial.HighestNumber() - start;  // objects and the new form

    Limits tight = DefaultLimits();
    tight.maxObjectNumber = start + needed - 1;
    TPDFDocument target(tight);
    target.NewDocumentTemplate();
    ASSERT_EQ(target.HighestNumber(), start);
    // The saved bytes from before the merge are compared afterwards, so any leftover change, even
    // an unused number, would show.
    const std::string before = target.SaveToString().value();
    TPDFDocument again;
    ASSERT_EQ(again.LoadFromBytes(FormSource("F")), LoadStatus::kLoaded);
    // Failing at the last step, the form, exercises rollback of the objects that were already
    // copied in.
    EXPECT_FALSE(MergeDocuments(target, again, error));
    EXPECT_NE(error.find("form"), std::string::npos) << error;
    EXPECT_EQ(target.HighestNumber(), start);
    EXPECT_EQ(target.pageTree().PageCount(), 1);
    // Byte-for-byte equality shows that every object, page and number the merge added was taken
    // back.
    EXPECT_EQ(target.SaveToString().value(), before);
}

}  // namespace
}  // namespace pdf
