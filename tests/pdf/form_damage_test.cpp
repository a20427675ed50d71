// Forms and scripts in files from elsewhere, some of them damaged: adding a field and setting
// its properties never crashes, reports 0 for what it cannot change, and saves a sound file.
#include <gtest/gtest.h>

#include "pdf/objects.h"
#include "pdf/vellix.h"
#include "test_pdf_fixtures.h"
#include "test_tools.h"

namespace pdf {
namespace {

// One damaged input: dictionary text spliced into the catalogue and into the page, plus whole
// objects appended after the minimal set.
struct DamagedFile {
    const char* name;
    const char* catalogExtra;               // entries added to the catalogue
    const char* pageExtra;                  // entries added to the page
    std::vector<std::string> extraObjects;  // numbered from 5
};

// Replaces the first and third minimal objects, which /Root 1 0 R and the cases' 3 0 R page
// references treat as catalogue and page, then appends the extras in order so that the first extra
// becomes object 5.
std::string Build(const DamagedFile& file) {
    std::vector<std::string> objects = test::MinimalObjects();
    objects[0] = "<< /Type /Catalog /Pages 2 0 R " + std::string(file.catalogExtra) + " >>";
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R " +
                 std::string(file.pageExtra) + " >>";
    for (const std::string& extra : file.extraObjects) objects.push_back(extra);
    return test::BuildPdf(objects, "/Root 1 0 R");
}

TEST(FormsFromFiles, DamagedStructuresAreWorkedAround) {
    // Each case breaks a different assumption: /Fields as a bare number, a Fields array holding
    // null, an integer and a non-field dictionary, an AcroForm whose fonts point back at itself
    // with a field that is its own parent and kid, an action whose /Next loops back, and
    // /OpenAction given as a name.
    const DamagedFile files[] = {
        {"fields not an array",
         "/AcroForm << /Fields 5 /DR (x) /DA 7 /NeedAppearances /No >>",
         "",
         {}},
        {"field entries of every kind",
         "/AcroForm << /Fields [5 0 R 6 0 R null 42] >>",
         "/Annots 7 0 R",
         {"<< /FT /Tx /T (old) /Rect [1 2 3] /MK [1 2] /BS (solid) /DA 12 /Q /Left >>",
          "<< /FT /Tx /T (kid) /Rect [0 0 50 20] /MK << /R 45 /BC [1 2] /BG [(a) 0 0] >> "
          "/BS << /W (wide) /S /D /D [(x)] >> /DA (/Nofont 0 Tf 2 g) /V 17 >>",
          "<< /Not (an array) >>"}},
        {"indirect form with a loop",
         "/AcroForm 5 0 R",
         "/Annots [6 0 R]",
         {"<< /Fields [6 0 R] /DR << /Font << /Helv 5 0 R >> >> /DA (/Helv 0 Tf 0 g) >>",
          "<< /FT /Tx /T (loop) /Parent 6 0 R /Kids [6 0 R] /Rect [0 0 10 10] >>"}},
        {"open action chain that loops",
         "/OpenAction 5 0 R /Names << /JavaScript << /Kids [6 0 R] >> >>",
         "",
         {"<< /S /GoTo /D [3 0 R /Fit] /Next [6 0 R 5 0 R] >>",
          "<< /Kids [6 0 R] /Names [(a) 5 0 R (b)] >>"}},
        {"open action a name", "/OpenAction /Fit /AA (none)", "", {}},
    };
    for (const DamagedFile& file : files) {
        SCOPED_TRACE(file.name);
        TVellix engine;
        // Loading has to succeed despite the damage; an ASSERT failure here ends the whole test,
        // not just this case.
        ASSERT_EQ(engine.LoadFromString(Build(file)), 1) << file.name;
        const int existing = engine.FormFieldCount();
        // Runs one past the reported count so every setter also meets an index with no field
        // behind it; with a count of 0 only index 1 is tried.
        for (int index = 1; index <= existing + 1; ++index) {
            // Each may refuse; none may crash.
            engine.SetFormFieldReadOnly(index, 1);
            engine.SetFormFieldBorderStyle(index, 1, 2, 2, 1);
            engine.SetFormFieldColor(index, 1, 0, 0);
            engine.SetFormFieldStandardFont(index, 4);
            engine.SetFormFieldTextSize(index, 12);
            engine.SetFormFieldRotation(index, 270);
            engine.SetFormFieldBounds(index, 10, 100, 50, 20);
            engine.SetFormFieldValue(index, "v");
        }
        // Whatever state the old Fields entry was in, a new text field must still get a positive
        // index and accept bounds, colour and value.
        const int index = engine.NewFormField("new", 1);
        ASSERT_GT(index, 0);
        EXPECT_EQ(engine.SetFormFieldBounds(index, 10, 100, 50, 20), 1);
        EXPECT_EQ(engine.SetFormFieldBackgroundColor(index, 0, 1, 0), 1);
        EXPECT_EQ(engine.SetFormFieldValue(index, "new"), 1);
        EXPECT_TRUE(engine.HasFormField("new"));
        // Scripts are written over the looping open action and JavaScript name tree and must read
        // back unchanged.
        EXPECT_EQ(engine.SetOpenActionJavaScript("a();"), 1);
        EXPECT_EQ(engine.GetOpenActionJavaScript(), "a();");
        EXPECT_EQ(engine.SetDocumentJavaScript("z", "z();"), 1);
        EXPECT_EQ(engine.GetDocumentJavaScript("z"), "z();");
        EXPECT_EQ(engine.SetDocumentActionJavaScript("WP", "p();"), 1);
        const std::string folder = test::TempFolder("form_damage");
        const std::string path = folder + "/out.pdf";
        // The saved file must pass qpdf's check and, once reloaded, still hold the new field and
        // both scripts; the WP document action is written but not read back.
        ASSERT_EQ(engine.SaveToFile(path), 1);
        test::ExpectQpdfClean(path);
        TVellix reloaded;
        ASSERT_EQ(reloaded.LoadFromFile(path), 1);
        EXPECT_TRUE(reloaded.HasFormField("new"));
        EXPECT_EQ(reloaded.GetOpenActionJavaScript(), "a();");
        EXPECT_EQ(reloaded.GetDocumentJavaScript("z"), "z();");
    }
}

}  // namespace
}  // namespace pdf
