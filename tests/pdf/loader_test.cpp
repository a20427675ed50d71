// The document loader: files from other tools round-trip through insertion with their pages
// unchanged, the classic edge cases load, and hostile files load or fail without harm.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include "pdf/document.h"
#include "pdf/loader.h"
#include "pdf/page_tree.h"
#include "pdf/vellix.h"
#include "test_pdf_fixtures.h"
#include "test_tools.h"

namespace pdf {
namespace {

using test::BuildPdf;
using test::BuildXrefStreamPdf;
using test::MinimalObjects;
using test::MustRun;
using test::ObjectStreamBody;
using test::Quote;

// ---- files made by other tools ---------------------------------------------------------------

struct Producer {
    const char* name;
    // Writes the foreign file `out` from the engine file `base` in `folder`.
    std::function<void(const std::string& base, const std::string& out, const std::string& folder)>
        make;
};

void Qpdf(const std::string& options, const std::string& in, const std::string& out) {
    MustRun("qpdf", "qpdf " + options + " " + Quote(in) + " " + Quote(out));
}

// An incremental update that replaces page 1's content stream with a green square.
std::string AppendUpdate(const std::string& file) {
    // Takes the last startxref so that the update chains onto the newest table. The offset written
    // after that keyword becomes the /Prev of the new section.
    const std::size_t keyword = file.rfind("startxref");
    // Skips the 10 bytes of "startxref\n" and keeps the digits up to the next newline. For
    // example, "startxref\n1234\n%%EOF" yields "1234".
    const std::string previous =
        file.substr(keyword + 10, file.find('\n', keyword + 10) - keyword - 10);
    // The size is read from the last trailer. stoi stops at the first non-digit, so "/Size 7
    // /Root" gives 7.
    const std::size_t sizeAt = file.rfind("/Size ");
    // Reused unchanged in the new trailer, because the update only redefines object 5 and adds no
    // new object number.
    const int size = std::stoi(file.substr(sizeAt + 6));
    std::string update = file;
    // Byte offset where the new object 5 will begin. It becomes the offset field of that object's
    // cross-reference entry.
    const std::size_t offset = update.size();
    const std::string content = "0 0.6 0 rg 100 100 250 250 re f";
    update += "5 0 obj\n<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
              "\nendstream\nendobj\n";
    // Start of the new section, written after startxref so that readers find this table first.
    const std::size_t xref = update.size();
    char row[32];
    // Builds a 20-byte classic entry: a ten-digit offset, a space, a five-digit generation, a
    // space, "n", a space and a newline.
    std::snprintf(row, sizeof row, "%010zu 00000 n \n", offset);
    // The section holds two subsections: "0 1" for the free list head and "5 1" for the replaced
    // object. /Prev links back to the old table, so every other object is still found there.
    update += std::string("xref\n0 1\n0000000000 65535 f \n5 1\n") + row + "trailer\n<< /Size " +
              std::to_string(size) + " /Root 3 0 R /Info 4 0 R /Prev " + previous +
              " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return update;
}

// Each entry turns the three-page engine file into a file written another way. The ForeignFiles
// suite runs once per entry, and the entry's name also names the test.
const Producer kProducers[] = {
    {"qpdf_object_streams",
     [](auto& in, auto& out, auto&) { Qpdf("--object-streams=generate", in, out); }},
    {"qpdf_linearized", [](auto& in, auto& out, auto&) { Qpdf("--linearize", in, out); }},
    {"qpdf_linearized_object_streams",
     [](auto& in, auto& out, auto&) { Qpdf("--linearize --object-streams=generate", in, out); }},
    {"qpdf_qdf", [](auto& in, auto& out, auto&) { Qpdf("--qdf", in, out); }},
    {"cairo",
     [](auto& in, auto& out, auto&) {
         // pdftocairo rewrites the whole document through cairo's PDF output, so none of the
         // engine's own file layout survives.
         MustRun("pdftocairo", "pdftocairo -pdf " + Quote(in) + " " + Quote(out));
     }},
    {"ps2pdf",
     [](auto&, auto& out, auto& folder) {
         // This producer ignores the engine file. It writes a two-page PostScript program into the
         // folder and converts it, which still satisfies the check that the file has at least two
         // pages.
         const std::string ps = folder + "/pages.ps";
         test::WriteFile(ps,
                         "%!PS\n/Helvetica findfont 24 scalefont setfont\n"
                         "0 0 1 setrgbcolor 72 72 200 300 rectfill 100 500 moveto (One) show "
                         "showpage\n1 0 0 setrgbcolor 150 150 250 120 rectfill 100 600 moveto "
                         "(Two) show showpage\n");
         MustRun("ps2pdf", "ps2pdf " + Quote(ps) + " " + Quote(out));
     }},
    {"incremental_update",
     [](auto& in, auto& out, auto&) { test::WriteFile(out, AppendUpdate(test::ReadFile(in))); }},
};

class ForeignFiles : public ::testing::TestWithParam<Producer> {};

// Inserts one page into a file from another tool, then checks three things: every old page renders
// identically, the new page differs, and the save uses one classic table.
TEST_P(ForeignFiles, InsertingAPageKeepsEveryOriginalPage) {
    // Each producer gets its own folder, so renders and outputs from different parameters cannot
    // overwrite each other.
    const std::string folder = test::TempFolder(std::string("foreign-") + GetParam().name);
    const std::string base = folder + "/base.pdf", foreign = folder + "/foreign.pdf";
    const std::string out = folder + "/out.pdf";
    // Three pages, so that inserting at position 2 leaves original pages on both sides of the new
    // one.
    test::WriteFile(base, test::EnginePdf(3));
    GetParam().make(base, foreign, folder);
    // Counted with qpdf rather than the engine, so the engine's PageCount below is compared
    // against an independent reader.
    const int pages = test::QpdfPageCount(foreign);
    ASSERT_GE(pages, 2);

    TVellix engine;
    // LoadFromFile returns 1 on success. On failure, the streamed LastLoadResult explains why.
    ASSERT_EQ(engine.LoadFromFile(foreign), 1) << "load result " << engine.LastLoadResult();
    EXPECT_EQ(engine.LastLoadResult(), 0);
    // The facade starts with one document and a successful load adds one. The edge-case test
    // expects the count to stay at 1 on failure.
    EXPECT_EQ(engine.DocumentCount(), 2);
    EXPECT_EQ(engine.SelectedPage(), 1);
    ASSERT_EQ(engine.PageCount(), pages);
    // InsertPages(2, 1) returns the new page count. Inserting one page at position 2 shifts
    // original pages 2 through n up by one.
    ASSERT_EQ(engine.InsertPages(2, 1), pages + 1);
    engine.SetFillColor(1, 0.5, 0);
    // The box gives the inserted page visible content, which the check after the loop relies on.
    ASSERT_EQ(engine.DrawBox(10, 10, 100, 100, 2), 1);
    ASSERT_EQ(engine.SaveToFile(out), 1);

    test::ExpectQpdfClean(out);
    EXPECT_EQ(test::QpdfPageCount(out), pages + 1);
    // Maps original page p to its output position. Page 1 stays put and later pages move up one:
    // with 3 pages, originals 1, 2, 3 compare with output pages 1, 3, 4.
    for (int page = 1; page <= pages; ++page) {
        const std::string before = test::RenderPage(foreign, page, folder);
        const std::string after = test::RenderPage(out, page < 2 ? page : page + 1, folder);
        // An empty render would make the comparison below pass without comparing anything.
        ASSERT_FALSE(before.empty());
        // EXPECT_TRUE keeps a mismatch report to the page number instead of printing both rendered
        // images.
        EXPECT_TRUE(before == after) << "page " << page << " changed";
    }
    EXPECT_NE(test::RenderPage(out, 2, folder), test::RenderPage(foreign, 2, folder))
        << "the inserted page shows its box";

    // Saved with one classic table: no object streams, nothing left linearized.
    const std::string xref = MustRun("qpdf", "qpdf --show-xref " + Quote(out));
    // qpdf --show-xref prints "compressed; stream" for any object kept in an object stream. Its
    // absence means every object is written directly.
    EXPECT_EQ(xref.find("compressed; stream"), std::string::npos) << xref;
    const std::string linearization =
        test::RunTool("qpdf --check-linearization " + Quote(out)).output;
    // qpdf reports "not linearized" when the saved file carries no linearization dictionary.
    EXPECT_NE(linearization.find("not linearized"), std::string::npos) << linearization;
}

// Names each instance after its producer, for example
// ForeignFiles.InsertingAPageKeepsEveryOriginalPage/qpdf_linearized.
INSTANTIATE_TEST_SUITE_P(Producers, ForeignFiles, ::testing::ValuesIn(kProducers),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(Loader, LinearizedFilesAreMarkedAndTheirParametersEmptied) {
    const std::string folder = test::TempFolder("loader-linearized");
    test::WriteFile(folder + "/base.pdf", test::EnginePdf(2));
    Qpdf("--linearize", folder + "/base.pdf", folder + "/lin.pdf");
    TPDFDocument document;
    ASSERT_EQ(document.LoadFromBytes(test::ReadFile(folder + "/lin.pdf")), LoadStatus::kLoaded);
    // The document records that its input was linearized, even though the save below writes no
    // linearization.
    EXPECT_TRUE(document.linearized);
    const std::string saved = document.SaveToString().value_or("");
    // The /Linearized key is absent from the saved bytes, matching the qpdf check in the
    // foreign-file test.
    EXPECT_EQ(saved.find("/Linearized"), std::string::npos);
}

// ---- the classic edge cases ------------------------------------------------------------------

struct EdgeCase {
    const char* name;
    std::function<std::string()> file;
    // Decides every expectation in LoadOrFailAsFilesDemand: the return value, LastLoadResult and
    // DocumentCount.
    bool loads;
};

std::string Minimal() {
    // A table of five entries (free object 0 and objects 1 through 4) with object 1 as the
    // catalog. Several cases below search for "xref\n0 5" in its output.
    return BuildPdf(MinimalObjects(), "/Root 1 0 R");
}

const EdgeCase kEdgeCases[] = {
    {"garbage_after_eof", [] { return Minimal() + "garbage \x01\x02 and more\n"; }, true},
    {"several_eof_markers", [] { return Minimal() + "%%EOF\n%%EOF\n"; }, true},
    {"startxref_without_eof",
     [] {
         // Cuts at the last %%EOF, so startxref and its offset are the final bytes of the file.
         std::string f = Minimal();
         return f.substr(0, f.rfind("%%EOF"));
     },
     true},
    {"bytes_before_header",
     [] {
         // Places 300 bytes and a newline before the %PDF-1.3 header, so the header is not at
         // offset 0.
         return BuildPdf(MinimalObjects(), "/Root 1 0 R", std::string(300, 'x') + "\n%PDF-1.3\n");
     },
     true},
    {"nineteen_byte_entries",
     [] {
         std::string f = Minimal();
         // Turns each " n \n" ending into " n\n", making every in-use row 19 bytes instead of 20.
         // Searching again from the start ends because each replacement removes one match.
         for (std::size_t at = f.find(" n \n"); at != std::string::npos; at = f.find(" n \n"))
             f.replace(at, 4, " n\n");
         return f;
     },
     true},
    {"truncated_objects_found_by_their_headers",
     [] {
         const std::string f = Minimal();
         // Drops object 4 and everything after it, including the table and trailer. Objects 1
         // through 3 can then only be found by their "N 0 obj" headers.
         return f.substr(0, f.find("4 0 obj"));
     },
     true},
    {"truncated_before_any_page",
     [] {
         const std::string f = Minimal();
         // Cut before object 3, the only page, so no page survives and the load must fail.
         return f.substr(0, f.find("3 0 obj"));
     },
     false},
    {"no_header", [] { return Minimal().substr(9); }, false},
    {"two_dots_in_version",
     [] { return BuildPdf(MinimalObjects(), "/Root 1 0 R", "%PDF-1.4.1\n"); }, false},
    {"root_is_a_number",
     [] {
         auto objects = MinimalObjects();
         // Object 5 is the bare number 42, which the trailer then names as /Root.
         objects.push_back("42");
         return BuildPdf(objects, "/Root 5 0 R");
     },
     false},
    {"root_without_pages", [] { return BuildPdf({"<< /Type /Catalog >>"}, "/Root 1 0 R"); }, false},
    {"no_root", [] { return BuildPdf(MinimalObjects(), ""); }, false},
    {"wrong_offset_found_by_its_header",
     [] {
         std::string f = Minimal();
         // Object 3 (the only page) now points at object 2's header; its own header is found.
         const std::size_t xref = f.rfind("xref\n0 5");
         // "xref\n0 5\n" is 9 bytes and each entry is 20, so xref+9+20*3 is object 3's offset
         // field and xref+9+20*2 is object 2's. The ten digits are copied across.
         f.replace(xref + 9 + 20 * 3, 10, f.substr(xref + 9 + 20 * 2, 10));
         return f;
     },
     true},
    {"offset_names_a_missing_header",
     [] {
         std::string f = Minimal();
         // Object 3 (the only page) points at object 2 and has no header of its own.
         const std::size_t header = f.find("3 0 obj");
         // Changing "obj" to "xyz" leaves object 3 with no header anywhere, so scanning for
         // headers cannot recover it.
         f.replace(header, 7, "3 0 xyz");
         const std::size_t xref = f.rfind("xref\n0 5");
         f.replace(xref + 9 + 20 * 3, 10, f.substr(xref + 9 + 20 * 2, 10));
         return f;
     },
     false},
};

class LoaderEdgeCases : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(LoaderEdgeCases, LoadOrFailAsFilesDemand) {
    TVellix engine;
    const int loaded = engine.LoadFromString(GetParam().file());
    // A failed load returns 0, sets LastLoadResult to 1 and leaves the document count at its
    // initial 1.
    EXPECT_EQ(loaded, GetParam().loads ? 1 : 0);
    EXPECT_EQ(engine.LastLoadResult(), GetParam().loads ? 0 : 1);
    EXPECT_EQ(engine.DocumentCount(), GetParam().loads ? 2 : 1);
    if (loaded) {
        // Every case that loads has exactly one page. Saving is checked as well, so a repaired
        // file must also be writable.
        EXPECT_EQ(engine.PageCount(), 1);
        EXPECT_FALSE(engine.SaveToString().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LoaderEdgeCases, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(Loader, VersionAndPageOneStreamComeWithTheLoad) {
    auto objects = MinimalObjects();
    objects.push_back("<< /Title (Untouched) >>");
    TPDFDocument document;
    ASSERT_EQ(document.LoadFromBytes(BuildPdf(objects, "/Root 1 0 R /Info 5 0 R", "%PDF-1.3\n")),
              LoadStatus::kLoaded);
    // Taken from the %PDF-1.3 header given to BuildPdf.
    EXPECT_EQ(document.version, "1.3");
    // The count includes the content stream the load adds to page 1. That stream is checked below
    // as the second item of /Contents.
    EXPECT_EQ(document.objectTable().size(), 6u) << "one new content stream for page 1";
    TPDFArray* contents = AsArray(document.pageTree().FindPage(1)->GetValue("Contents"));
    ASSERT_NE(contents, nullptr);
    // /Contents is an array of two, with the added stream at index 1.
    ASSERT_EQ(contents->Count(), 2u);
    TPDFStream* added = AsStream(contents->ResolvedItem(1));
    ASSERT_NE(added, nullptr);
    // The added stream is recognized by its /LC entry being the name VLXR.
    EXPECT_TRUE(added->dictionary().IsName("LC", "VLXR"));
    // Objects nobody asked for are copied byte for byte.
    const std::string saved = document.SaveToString().value_or("");
    EXPECT_NE(saved.find("5 0 obj\n<< /Title (Untouched) >>\nendobj\n"), std::string::npos);
}

TEST(Loader, AnObjectFreedByAnUpdateStaysDeleted) {
    auto objects = MinimalObjects();
    objects.push_back("<< /Title (Redacted paragraph) >>");
    std::string f = BuildPdf(objects, "/Root 1 0 R /Info 5 0 R");
    // Everything after "startxref\n": the old table's offset, a newline and %%EOF. Only the digits
    // are kept below.
    const std::string previous = f.substr(f.rfind("startxref") + 10);
    const std::size_t xref = f.size();
    // The update marks object 5 free with generation 1. Its /Prev points to the original table,
    // whose in-use entry for 5 it overrides.
    f += "xref\n0 1\n0000000000 65535 f \n5 1\n0000000000 00001 f \ntrailer\n<< /Size 6 /Root 1 "
         "0 R /Prev " +
         previous.substr(0, previous.find('\n')) + " >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
    TPDFDocument document;
    ASSERT_EQ(document.LoadFromBytes(f), LoadStatus::kLoaded);
    // Resolving the freed object yields null, even though its old body is still present in the
    // bytes.
    EXPECT_EQ(document.Resolve(5, 0), nullptr);
    const std::string saved = document.SaveToString().value_or("");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.find("Redacted"), std::string::npos) << "what the author removed comes back";
    EXPECT_EQ(saved.find("5 0 obj"), std::string::npos);
    EXPECT_GT(document.HighestNumber(), 5) << "the freed number is not handed out again";
}

TEST(Loader, ObjectStreamsAreReadAndWrittenAsOrdinaryObjects) {
    const std::string content = "1 0 0 rg 0 0 50 50 re f";
    // Objects 1, 2, 3 and 6 live inside object stream 5 at indexes 0 to 3. Only objects 4 and 5
    // are stored directly. Each triple reads as object number, containing stream, index.
    const std::string file = BuildXrefStreamPdf(
        {{4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                 "\nendstream"},
         {5, ObjectStreamBody({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                               {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                               {3,
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 99 99] "
                                "/Contents 4 0 R >>"},
                               {6, "<< /Title (In a stream) >>"}})}},
        {{1, 5, 0}, {2, 5, 1}, {3, 5, 2}, {6, 5, 3}}, "/Root 1 0 R /Info 6 0 R");
    const std::string folder = test::TempFolder("loader-objstm");
    test::WriteFile(folder + "/in.pdf", file);
    // The input is checked by qpdf first, so a later failure points at the engine and not at the
    // built file.
    test::ExpectQpdfClean(folder + "/in.pdf");

    TVellix engine;
    ASSERT_EQ(engine.LoadFromString(file), 1) << engine.LastLoadResult();
    // This value comes from object 6, so it exercises resolving an object stored inside a stream.
    EXPECT_EQ(engine.GetInformation(2), "In a stream");
    ASSERT_EQ(engine.SaveToFile(folder + "/out.pdf"), 1);
    test::ExpectQpdfClean(folder + "/out.pdf");
    const std::string saved = test::ReadFile(folder + "/out.pdf");
    // Object 6 is written out of its stream as a direct object, with its dictionary written as
    // "<<\n/Title".
    EXPECT_NE(saved.find("6 0 obj\n<<\n/Title (In a stream)"), std::string::npos);
    // A classic table starting at subsection 0 must appear, and no /XRef stream may appear.
    EXPECT_NE(saved.find("\nxref\n0 "), std::string::npos);
    EXPECT_EQ(saved.find("/XRef"), std::string::npos) << "cross-reference streams are dropped";
    // Identical renders show that the page, whose objects came from the object stream, survived
    // the rewrite.
    EXPECT_EQ(test::RenderPage(folder + "/in.pdf", 1, folder),
              test::RenderPage(folder + "/out.pdf", 1, folder));
}

// ---- hostile files ---------------------------------------------------------------------------

// Deflates `size` zero bytes without holding them in memory.
std::string ZeroBomb(std::size_t size) {
    // The return value of deflateInit is not checked here. z starts zeroed so zlib uses its
    // default allocators.
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    // One 1 MiB block of zeros is fed repeatedly. Input memory stays at 1 MiB plus a 64 KiB output
    // buffer however large size is.
    std::string zeros(std::size_t{1} << 20, '\0'), out, buffer(std::size_t{1} << 16, '\0');
    std::size_t left = size;
    int result = Z_OK;
    do {
        // The last chunk may be short. For example, 300 << 20 bytes takes exactly 300 full chunks.
        const std::size_t chunk = std::min(left, zeros.size());
        left -= chunk;
        z.next_in = reinterpret_cast<Bytef*>(zeros.data());
        z.avail_in = static_cast<uInt>(chunk);
        // Z_FINISH is passed only with the final chunk, so the stream is ended exactly once. With
        // size 0 the first pass already finishes.
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = static_cast<uInt>(buffer.size());
            result = deflate(&z, flush);
            out.append(buffer.data(), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    } while (left > 0 || result != Z_STREAM_END);
    deflateEnd(&z);
    return out;
}

// Two sections whose "Prev" entries name each other.
std::string WithPrevLoop() {
    std::string f = Minimal();
    // The original table. Its trailer gains a /Prev pointing to the update, and the update's /Prev
    // points back here.
    const std::size_t first = f.rfind("xref\n0 5");
    const std::size_t size = f.find("/Size 5", first);
    // Ten X characters reserve room for a ten-digit offset. Filling them in later then shifts no
    // byte, including the update offset measured afterwards.
    f.insert(size, "/Prev XXXXXXXXXX ");
    const std::size_t update = f.size();
    f += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 5 /Root 1 0 R /Prev " +
         std::to_string(first) + " >>\nstartxref\n" + std::to_string(update) + "\n%%EOF\n";
    char digits[16];
    // Zero-pads the update offset to the ten reserved characters. For example, 812 becomes
    // 0000000812.
    std::snprintf(digits, sizeof digits, "%010zu", update);
    f.replace(f.find("XXXXXXXXXX"), 10, digits);
    return f;
}

// A table whose extra subsection names the largest 32-bit object number.
std::string WithHugeObjectNumber() {
    const std::string f = Minimal();
    const std::size_t xref = f.rfind("xref\n0 5");
    // Keeps everything before the last table. The new object is then written where that table used
    // to begin.
    std::string out = f.substr(0, xref);
    const std::size_t offset = out.size();
    out += "2147483647 0 obj\n<< /Title (big) >>\nendobj\n";
    const std::size_t newXref = out.size();
    char row[32];
    std::snprintf(row, sizeof row, "%010zu 00000 n \n", offset);
    // Copies the old table up to its trailer and adds a subsection "2147483647 1" with one entry.
    // The new trailer names that object as /Info while /Size stays 5.
    out += f.substr(xref, f.rfind("trailer") - xref) + "2147483647 1\n" + row +
           "trailer\n<< /Size 5 /Root 1 0 R /Info 2147483647 0 R >>\nstartxref\n" +
           std::to_string(newXref) + "\n%%EOF\n";
    return out;
}

std::string WithPage(const std::string& pageEntries) {
    auto objects = MinimalObjects();
    // Replaces object 3, the page, and appends pageEntries after the fixed keys. A key given here
    // therefore appears twice in the dictionary, as parent_loop does with /Parent.
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R " +
                 pageEntries + " >>";
    return BuildPdf(objects, "/Root 1 0 R");
}

std::vector<std::pair<int, std::string>> PlainMinimal() {
    const auto objects = MinimalObjects();
    // Numbers MinimalObjects' four objects 1 to 4, in the form BuildXrefStreamPdf takes.
    return {{1, objects[0]}, {2, objects[1]}, {3, objects[2]}, {4, objects[3]}};
}

struct HostileCase {
    const char* name;
    std::function<std::string()> file;
    int loadResult;  // expected LastLoadResult
    bool saves;      // whether a loaded file saves
    int pages;       // pages of a loaded file
    // Whether the output must pass qpdf.
    bool clean = true;
};

// Every entry expects loadResult 0, a save and one page. So each case runs the full path: save,
// reload and the qpdf check.
const HostileCase kHostile[] = {
    {"prev_loop", WithPrevLoop, 0, true, 1},
    {"deep_nesting_in_info",
     [] {
         auto objects = MinimalObjects();
         // One hundred thousand nested arrays inside the info dictionary, with the page objects
         // left untouched.
         objects.push_back("<< /Deep " + std::string(100000, '[') + std::string(100000, ']') +
                           " >>");
         return BuildPdf(objects, "/Root 1 0 R /Info 5 0 R");
     },
     0, true, 1},
    {"damaged_dictionary_in_an_untouched_object",
     [] {
         auto objects = MinimalObjects();
         // The array is left open before ">>", so object 5 cannot be parsed while the page tree
         // stays intact.
         objects.push_back("<< /Title (x) /Bad [1 2 /Stray >>");
         return BuildPdf(objects, "/Root 1 0 R /Info 5 0 R");
     },
     0, true, 1},
    {"kids_loop",
     [] {
         auto objects = MinimalObjects();
         objects[1] = "<< /Type /Pages /Kids [5 0 R] /Count 1 >>";
         // Object 5 is a Pages node whose kids are itself, the page and the root. The root lists
         // 5, giving cycles both ways.
         objects.push_back("<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 3 0 R 2 0 R] /Count 1 >>");
         return BuildPdf(objects, "/Root 1 0 R");
     },
     0, true, 1},
    {"kids_point_back_at_root",
     [] {
         auto objects = MinimalObjects();
         // The root's kids include the root itself and the catalog beside the real page. /Count
         // claims 3 although one page is expected.
         objects[1] = "<< /Type /Pages /Kids [3 0 R 2 0 R 1 0 R] /Count 3 >>";
         return BuildPdf(objects, "/Root 1 0 R");
     },
     0, true, 1},
    {"parent_loop", [] { return WithPage("/Parent 3 0 R"); }, 0, true, 1},
    {"count_2_31_minus_1",
     [] {
         auto objects = MinimalObjects();
         // /Count claims 2147483647 pages for a tree holding one.
         objects[1] = "<< /Type /Pages /Kids [3 0 R] /Count 2147483647 >>";
         return BuildPdf(objects, "/Root 1 0 R");
     },
     0, true, 1},
    {"w_all_zero", [] { return BuildXrefStreamPdf(PlainMinimal(), {}, "/Root 1 0 R", "[0 0 0]"); },
     0, true, 1},
    {"w_wider_than_8",
     [] { return BuildXrefStreamPdf(PlainMinimal(), {}, "/Root 1 0 R", "[1 9 2]"); }, 0, true, 1},
    {"xref_stream_size_huge",
     [] {
         std::string f = BuildXrefStreamPdf(PlainMinimal(), {}, "/Root 1 0 R");
         const std::size_t at = f.find("/Size 6");
         // Replaces the 7 characters "/Size 6" of the cross-reference stream, so the size claims
         // 2147483647 entries.
         return f.replace(at, 7, "/Size 2147483647");
     },
     0, true, 1},
    {"xref_stream_index_huge",
     [] { return BuildXrefStreamPdf(PlainMinimal(), {}, "/Root 1 0 R /Index [0 2147483647]"); }, 0,
     true, 1},
    {"subsection_count_beyond_file",
     [] {
         std::string f = Minimal();
         const std::size_t at = f.rfind("xref\n0 5");
         // The 8 replaced characters are "xref\n0 5". The subsection then claims 99999999 entries,
         // far more than the file holds.
         return f.replace(at, 8, "xref\n0 99999999");
     },
     0, true, 1},
    {"self_referencing_length",
     [] {
         auto objects = MinimalObjects();
         // /Length refers to object 4, the very stream whose length it gives.
         objects[3] = "<< /Length 4 0 R >>\nstream\n0 0 1 rg 10 10 100 100 re f\nendstream";
         return BuildPdf(objects, "/Root 1 0 R");
     },
     0, true, 1},
    {"length_past_the_end",
     [] {
         auto objects = MinimalObjects();
         // /Length reaches far beyond the end of the file.
         objects[3] = "<< /Length 99999999 >>\nstream\n0 0 1 rg 10 10 100 100 re f\nendstream";
         return BuildPdf(objects, "/Root 1 0 R");
     },
     0, true, 1},
    {"flate_bomb_in_object_stream",
     [] {
         // Deflates 300 MiB of zeros into a small stream that is declared to hold a single object.
         const std::string bomb = ZeroBomb(std::size_t{300} << 20);
         auto plain = PlainMinimal();
         plain.emplace_back(5, "<< /Type /ObjStm /N 1 /First 4 /Filter /FlateDecode /Length " +
                                   std::to_string(bomb.size()) + " >>\nstream\n" + bomb +
                                   "\nendstream");
         return BuildXrefStreamPdf(plain, {{6, 5, 0}}, "/Root 1 0 R /Info 6 0 R");
     },
     0, true, 1},
    {"nested_object_streams",
     [] {
         auto plain = PlainMinimal();
         // Object 7 is an object stream stored inside object stream 5, and object 6 sits inside
         // object 7.
         plain.emplace_back(5, ObjectStreamBody({{7, ObjectStreamBody({{6, "<< >>"}})}}));
         return BuildXrefStreamPdf(plain, {{7, 5, 0}, {6, 7, 0}}, "/Root 1 0 R /Info 6 0 R");
     },
     0, true, 1},
    {"object_stream_index_lies",
     [] {
         auto plain = PlainMinimal();
         // The stream's own index lists object 9, while the table places object 6 at index 0 of
         // stream 5.
         plain.emplace_back(5, ObjectStreamBody({{9, "<< /Title (x) >>"}}));
         return BuildXrefStreamPdf(plain, {{6, 5, 0}}, "/Root 1 0 R /Info 6 0 R");
     },
     0, true, 1},
    {"object_number_2_31_minus_1", WithHugeObjectNumber, 0, true, 1},
};

class HostileFiles : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, LoadOrFailWithoutHarm) {
    const HostileCase& c = GetParam();
    TVellix engine;
    const int loaded = engine.LoadFromString(c.file());
    EXPECT_EQ(engine.LastLoadResult(), c.loadResult);
    // A load returns 1 exactly when LastLoadResult is 0.
    EXPECT_EQ(loaded, c.loadResult == 0 ? 1 : 0);
    if (!loaded) return;
    EXPECT_EQ(engine.PageCount(), c.pages);
    const std::string saved = engine.SaveToString();
    EXPECT_EQ(!saved.empty(), c.saves) << "an object that cannot be read becomes null";
    if (saved.empty()) {
        // An empty save must be explained by the kSaveProducedNothing error code.
        EXPECT_EQ(engine.LastErrorCode(), TVellix::kSaveProducedNothing);
        return;
    }
    TVellix again;
    // Reloading the output checks that the engine's own loader accepts everything the engine
    // writes.
    EXPECT_EQ(again.LoadFromString(saved), 1) << "what we write we can read";
    // Only outputs marked clean are written to a per-case folder and checked by qpdf.
    if (!c.clean) return;
    const std::string folder = test::TempFolder(std::string("hostile-") + c.name);
    test::WriteFile(folder + "/out.pdf", saved);
    test::ExpectQpdfClean(folder + "/out.pdf");
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFiles, ::testing::ValuesIn(kHostile),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(Loader, SelfReferencingLengthFindsTheDataByItsEnd) {
    auto objects = MinimalObjects();
    objects[3] = "<< /Length 4 0 R >>\nstream\nq 1 0 0 rg Q\nendstream";
    TPDFDocument document;
    // The stream's /Length names the stream itself, so the data can only be located by its
    // endstream keyword.
    ASSERT_EQ(document.LoadFromBytes(BuildPdf(objects, "/Root 1 0 R")), LoadStatus::kLoaded);
    TPDFStream* stream = AsStream(document.Resolve(4, 0));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->data(), "q 1 0 0 rg Q");
    // /Length holds the real data size: "q 1 0 0 rg Q" is 12 bytes.
    EXPECT_EQ(stream->dictionary().GetInteger("Length", 0), 12);
}

TEST(Loader, AFailedLoadKeepsTheFacadeAsItWas) {
    TVellix engine;
    // The selected document pointer is compared before and after, so a failed load must neither
    // replace nor clear it.
    TPDFDocument* before = engine.SelectedDocument();
    EXPECT_EQ(engine.LoadFromString("not a pdf"), 0);
    EXPECT_EQ(engine.LastLoadResult(), 1);
    EXPECT_EQ(engine.SelectedDocument(), before);
    EXPECT_EQ(engine.LoadFromFile("/nonexistent/file.pdf"), 0);
    // /dev/zero never ends, so refusing anything but a regular file keeps this load from reading
    // forever.
    EXPECT_EQ(engine.LoadFromFile("/dev/zero"), 0) << "only regular files are read";
}

}  // namespace
}  // namespace pdf
