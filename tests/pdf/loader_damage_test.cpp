// Files other readers take that the loader must not lose anything of: hybrid files, updates
// over object streams, freed and unreadable objects, damaged page trees; and loads that fail
// say why.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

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
using test::ObjectStreamBody;

// Writes a file piece by piece: objects, classic tables and cross-reference streams, each
// section at a known offset.
class Layout {
  public:
    // Layout keeps the growing file text and a map from object number to the offset where its
    // object starts. The default header is a version line followed by a second comment line.
    explicit Layout(std::string header = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n")
        : file_(std::move(header)) {}

    // Records the offset before appending, so the offset points at "N 0 obj". Writing the same
    // number again overwrites the map entry, so OffsetOf returns the latest copy.
    std::size_t Object(int number, const std::string& body) {
        const std::size_t offset = file_.size();
        file_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
        offsets_[number] = offset;
        return offset;
    }
    void Raw(const std::string& text) { file_ += text; }
    // Uses map::at, which throws std::out_of_range for a number that was never written with Object
    // or Stream.
    std::size_t OffsetOf(int number) const { return offsets_.at(number); }

    // A classic table: one subsection per row; offset -1 marks a free entry.
    std::size_t Table(const std::vector<std::pair<int, long>>& rows, const std::string& trailer) {
        // Always opens with the subsection "0 1" and object 0 free at generation 65535. Each row
        // then gets its own one-entry subsection. A free row is written with offset 0 and
        // generation 1, and a used row with a ten-digit zero-padded offset. The return value is
        // the table's offset, for startxref or Prev.
        const std::size_t xref = file_.size();
        file_ += "xref\n0 1\n0000000000 65535 f \n";
        for (const auto& [number, offset] : rows) {
            char row[48];
            if (offset < 0) {
                std::snprintf(row, sizeof row, "%d 1\n0000000000 00001 f \n", number);
            } else {
                std::snprintf(row, sizeof row, "%d 1\n%010ld 00000 n \n", number, offset);
            }
            file_ += row;
        }
        file_ += "trailer\n<< " + trailer + " >>\n";
        return xref;
    }

    // A cross-reference stream object `self` (W [1 4 2]) with rows {number, type, field2,
    // field3}; it lists itself.
    std::size_t Stream(int self, std::vector<std::vector<long>> rows, const std::string& entries) {
        // The rows are taken by value because the stream's own row, type 1 at its offset, is
        // appended here. Each row becomes 7 bytes: the type, field 2 as 4 big-endian bytes and
        // field 3 as 2. For example, {6, 2, 5, 0} gives 02 00 00 00 05 00 00, which places object
        // 6 in object stream 5 at index 0. Index pairs each number with a count of 1, and Length
        // is 7 times the number of rows.
        const std::size_t offset = file_.size();
        rows.push_back({self, 1, static_cast<long>(offset), 0});
        std::string data, index;
        for (const auto& row : rows) {
            index += std::to_string(row[0]) + " 1 ";
            data += static_cast<char>(row[1]);
            for (int b = 3; b >= 0; --b) data += static_cast<char>((row[2] >> (8 * b)) & 0xFF);
            data += static_cast<char>((row[3] >> 8) & 0xFF);
            data += static_cast<char>(row[3] & 0xFF);
        }
        file_ += std::to_string(self) + " 0 obj\n<< /Type /XRef /W [1 4 2] /Index [" + index +
                 "] /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" +
                 data + "\nendstream\nendobj\n";
        offsets_[self] = offset;
        return offset;
    }

    // Returns a finished copy and leaves file_ as it was, so the same layout could be finished at
    // another offset.
    std::string Finish(std::size_t startxref) const {
        return file_ + "startxref\n" + std::to_string(startxref) + "\n%%EOF\n";
    }
    const std::string& text() const { return file_; }

  private:
    std::string file_;
    std::map<int, std::size_t> offsets_;
};

// Writes the minimal objects as objects 1, 2, 3 and so on, in order.
void AddMinimal(Layout& layout) {
    const auto objects = MinimalObjects();
    for (std::size_t i = 0; i < objects.size(); ++i)
        layout.Object(static_cast<int>(i + 1), objects[i]);
}

// Builds table rows for objects 1 to 4 at their recorded offsets; OffsetOf throws if any of them
// was not written.
std::vector<std::pair<int, long>> MinimalRows(const Layout& layout) {
    std::vector<std::pair<int, long>> rows;
    for (int n = 1; n <= 4; ++n) rows.emplace_back(n, static_cast<long>(layout.OffsetOf(n)));
    return rows;
}

// A hybrid file whose information dictionary (object 6) is listed only in the XRefStm
// stream, which lies just before the classic table.
std::string HybridFile(bool brokenStream) {
    // Object 6 exists only inside object stream 5, and only stream 7 lists it, as {6, 2, 5, 0}.
    // The classic table marks 6 as free. The loader must therefore take the XRefStm entry over the
    // table's free entry for the Info dictionary to be found. In the broken variant XRefStm points
    // at object 2.
    Layout layout;
    AddMinimal(layout);
    layout.Object(5, ObjectStreamBody({{6, "<< /Title (Only in the stream) >>"}}));
    const std::size_t stream = layout.Stream(7, {{6, 2, 5, 0}}, "/Size 8");
    auto rows = MinimalRows(layout);
    rows.emplace_back(5, static_cast<long>(layout.OffsetOf(5)));
    rows.emplace_back(6, -1);
    // Broken: the offset names an object that is no cross-reference stream.
    const std::size_t xrefStm = brokenStream ? layout.OffsetOf(2) : stream;
    const std::size_t table =
        layout.Table(rows, "/Size 8 /Root 1 0 R /Info 6 0 R /XRefStm " + std::to_string(xrefStm));
    return layout.Finish(table);
}

// A cross-reference stream file updated by a classic table that gives object 6 a new text.
std::string StreamThenTableUpdate(bool overridesCompressed) {
    // The first section is a cross-reference stream for objects 1 to 5. With overridesCompressed,
    // it also places object 6 in object stream 5. A plain object 6 is then appended, with a
    // classic table whose Prev points at the stream. The newer table's entry must win, giving
    // "New".
    Layout layout;
    AddMinimal(layout);
    layout.Object(5, ObjectStreamBody({{6, "<< /Title (Old) >>"}}));
    std::vector<std::vector<long>> rows;
    for (int n = 1; n <= 5; ++n) rows.push_back({n, 1, static_cast<long>(layout.OffsetOf(n)), 0});
    if (overridesCompressed) rows.push_back({6, 2, 5, 0});
    const std::size_t first = layout.Stream(7, rows, "/Size 8 /Root 1 0 R /Info 6 0 R");
    const std::size_t update = layout.Object(6, "<< /Title (New) >>");
    const std::size_t table =
        layout.Table({{6, static_cast<long>(update)}},
                     "/Size 8 /Root 1 0 R /Info 6 0 R /Prev " + std::to_string(first));
    return layout.Finish(table);
}

// The engine's own encrypted one-page file (empty user password), with `prefix` before it.
std::string EncryptedFile(const std::string& prefix) {
    // Encrypt returns 1 on success. The prefix shifts every offset in the file by its own length.
    TVellix engine;
    engine.DrawBox(10, 10, 100, 100, 2);
    engine.SetInformation(1, "Protected");
    EXPECT_EQ(engine.Encrypt("owner", "", 0, TVellix::Permissions(1, 1, 1, 1, 1, 1, 1, 1)), 1);
    return prefix + engine.SaveToString();
}

// `file` with an update that points "Info" at `body` (object `number`), keeping the trailer.
std::string WithInfoUpdate(const std::string& file, int number, const std::string& body) {
    // "trailer" is 7 characters and "startxref\n" is 10, which is why those sizes are skipped. The
    // last trailer is copied and changed in three places: Info is pointed at the new object, a
    // Prev with the old startxref value is put before its closing ">>", and Size becomes number +
    // 1. For example, number 5 gives "/Info 5 0 R" and "/Size 6". The object and a table listing
    // only entries 0 and number are then appended.
    const std::size_t trailerAt = file.rfind("trailer");
    std::string trailer = file.substr(trailerAt + 7, file.rfind("startxref") - trailerAt - 7);
    const std::size_t info = trailer.find("/Info ");
    trailer.replace(info, trailer.find(" R", info) + 2 - info,
                    "/Info " + std::to_string(number) + " 0 R");
    const std::size_t close = trailer.rfind(">>");
    const std::string previous = file.substr(file.rfind("startxref") + 10);
    trailer.insert(close, "/Prev " + previous.substr(0, previous.find('\n')) + "\n");
    const std::size_t size = trailer.find("/Size ");
    trailer.replace(size, trailer.find_first_of("\n ", size + 6) - size,
                    "/Size " + std::to_string(number + 1));
    Layout layout(file);
    const std::size_t offset = layout.Object(number, body);
    const std::size_t xref = layout.text().size();
    char row[48];
    std::snprintf(row, sizeof row, "%d 1\n%010zu 00000 n \n", number, offset);
    layout.Raw("xref\n0 1\n0000000000 65535 f \n" + std::string(row) + "trailer\n" + trailer);
    return layout.Finish(xref);
}

// Loads through the facade as the build does (protection removed), saves, and checks the
// output with qpdf; returns the saved bytes.
std::string LoadAndSave(const std::string& name, const std::string& file) {
    // An encrypted file is unencrypted before anything is written. InsertPages(2, 1) adds one
    // page, which is why DamagedTrees expects qpdf to count one page more. On a failed save an
    // empty string is returned before qpdf runs.
    TVellix engine;
    EXPECT_EQ(engine.LoadFromString(file), 1)
        << name << ": load result " << engine.LastLoadResult();
    if (engine.Encrypted() != 0) {
        EXPECT_EQ(engine.Unencrypt(), 1) << name;
    }
    EXPECT_EQ(engine.InsertPages(2, 1), engine.PageCount()) << name;
    const std::string saved = engine.SaveToString();
    EXPECT_FALSE(saved.empty()) << name << ": save failed, error " << engine.LastErrorCode();
    if (saved.empty()) return saved;
    const std::string folder = test::TempFolder("damage-" + name);
    test::WriteFile(folder + "/out.pdf", saved);
    test::ExpectQpdfClean(folder + "/out.pdf");
    return saved;
}

// ---- cross-reference sections ------------------------------------------------------------------

TEST(LoaderSections, AHybridFileKeepsWhatOnlyItsStreamLists) {
    // The file is loaded once directly, to read the title, and once more through LoadAndSave, to
    // check that the saved output still carries it.
    TVellix engine;
    ASSERT_EQ(engine.LoadFromString(HybridFile(false)), 1) << engine.LastLoadResult();
    EXPECT_EQ(engine.GetInformation(2), "Only in the stream");
    const std::string saved = LoadAndSave("hybrid", HybridFile(false));
    EXPECT_NE(saved.find("(Only in the stream)"), std::string::npos);
}

TEST(LoaderSections, AnUnreadableXRefStmFailsTheLoadAndSaysWhere) {
    TVellix engine;
    EXPECT_EQ(engine.LoadFromString(HybridFile(true)), 0);
    // LastLoadResult must be 1 for this failure, and at least one note must mention the
    // cross-reference data.
    EXPECT_EQ(engine.LastLoadResult(), 1);
    const std::vector<std::string> notes = engine.LastLoadNotes();
    ASSERT_FALSE(notes.empty());
    bool named = false;
    for (const std::string& note : notes)
        named = named || note.find("cross-reference") != std::string::npos;
    EXPECT_TRUE(named) << notes.front();
}

TEST(LoaderSections, AStreamFollowedByATableUpdateLoads) {
    TVellix engine;
    ASSERT_EQ(engine.LoadFromString(StreamThenTableUpdate(false)), 1) << engine.LastLoadResult();
    EXPECT_EQ(engine.GetInformation(2), "New");
    LoadAndSave("stream-then-table", StreamThenTableUpdate(false));
}

TEST(LoaderSections, AnUpdateOverridesAnObjectOfAnObjectStream) {
    TVellix engine;
    // The newer table's plain object 6 replaces the compressed one listed by the older stream; the
    // old title must not appear in the output.
    ASSERT_EQ(engine.LoadFromString(StreamThenTableUpdate(true)), 1) << engine.LastLoadResult();
    EXPECT_EQ(engine.GetInformation(2), "New");
    const std::string saved = LoadAndSave("override-compressed", StreamThenTableUpdate(true));
    EXPECT_EQ(saved.find("(Old)"), std::string::npos) << "the object stream is not copied";
}

TEST(LoaderSections, AStreamWithAnIndirectLengthLoads) {
    // The offsets of objects 1 to 5 are taken from the first layout, because the second Layout
    // starts from the copied text with an empty offset map. After the stream is written, its
    // numeric Length is rewritten as a reference to object 9, which is never written, so the
    // loader cannot take the length from it.
    Layout layout;
    AddMinimal(layout);
    layout.Object(5, "<< /Title (Indirect) >>");
    std::vector<std::vector<long>> rows;
    for (int n = 1; n <= 5; ++n) rows.push_back({n, 1, static_cast<long>(layout.OffsetOf(n)), 0});
    std::string file = layout.text();
    Layout withStream(file);
    const std::size_t xref = withStream.Stream(6, rows, "/Size 7 /Root 1 0 R /Info 5 0 R");
    std::string text = withStream.Finish(xref);
    const std::size_t length = text.find("/Length ", xref);
    text.replace(length, text.find(' ', length + 8) - length, "/Length 9 0 R");
    TVellix engine;
    ASSERT_EQ(engine.LoadFromString(text), 1) << engine.LastLoadResult();
    EXPECT_EQ(engine.GetInformation(2), "Indirect");
}

TEST(LoaderSections, OffsetsCountedFromALateHeaderLoadEncryptedFiles) {
    // 201 bytes (200 letters and a newline) come before the header, and the file's offsets are
    // counted from the header. The loader must therefore shift every offset by 201, including for
    // encrypted objects.
    const std::string file = EncryptedFile(std::string(200, 'j') + "\n");
    TVellix engine;
    ASSERT_EQ(engine.LoadFromString(file), 1) << engine.LastLoadResult();
    EXPECT_EQ(engine.Unencrypt(), 1);
    EXPECT_EQ(engine.GetInformation(1), "Protected");
    LoadAndSave("late-header-encrypted", file);
}

// ---- objects that cannot be read, freed objects ------------------------------------------------

struct UnreadableCase {
    // file builds the damaged file when called, and Info refers to the object given by number, so
    // the object stays reachable and is written out.
    const char* name;
    std::function<std::string()> file;
    int number;  // the unreadable object; "Info" names it
};

// The cases are: an entry into object stream 9, which is never written; a member whose text does
// not parse; an entry whose stream number is the cross-reference stream 7 itself; an empty object
// body; and an empty object 40 in an encrypted file.
const UnreadableCase kUnreadable[] = {
    {"dangling_entry_into_missing_object_stream",
     [] {
         auto plain = std::vector<std::pair<int, std::string>>{};
         const auto objects = MinimalObjects();
         for (int n = 1; n <= 4; ++n)
             plain.emplace_back(n, objects[static_cast<std::size_t>(n - 1)]);
         return BuildXrefStreamPdf(plain, {{6, 9, 0}}, "/Root 1 0 R /Info 6 0 R");
     },
     6},
    {"object_stream_member_that_does_not_parse",
     [] {
         auto plain = std::vector<std::pair<int, std::string>>{};
         const auto objects = MinimalObjects();
         for (int n = 1; n <= 4; ++n)
             plain.emplace_back(n, objects[static_cast<std::size_t>(n - 1)]);
         plain.emplace_back(5, ObjectStreamBody({{6, ") >> endobj"}}));
         return BuildXrefStreamPdf(plain, {{6, 5, 0}}, "/Root 1 0 R /Info 6 0 R");
     },
     6},
    {"entry_into_the_cross_reference_stream_itself",
     [] {
         Layout layout;
         AddMinimal(layout);
         std::vector<std::vector<long>> rows;
         for (int n = 1; n <= 4; ++n)
             rows.push_back({n, 1, static_cast<long>(layout.OffsetOf(n)), 0});
         rows.push_back({6, 2, 7, 0});
         return layout.Finish(layout.Stream(7, rows, "/Size 8 /Root 1 0 R /Info 6 0 R"));
     },
     6},
    {"empty_object",
     [] { return WithInfoUpdate(BuildPdf(MinimalObjects(), "/Root 1 0 R /Info 4 0 R"), 5, ""); },
     5},
    {"empty_object_in_an_encrypted_file", [] { return WithInfoUpdate(EncryptedFile(""), 40, ""); },
     40},
};

class UnreadableObjects : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableObjects, BecomeNullAndTheSaveSucceeds) {
    // Each unreadable object must come out as a plain null object under its own number.
    const UnreadableCase& c = GetParam();
    const std::string saved = LoadAndSave(c.name, c.file());
    EXPECT_NE(saved.find(std::to_string(c.number) + " 0 obj\nnull\nendobj\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableObjects, ::testing::ValuesIn(kUnreadable),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(LoaderObjects, ACopiedStreamWithoutEndobjGetsOne) {
    // Raw writes object 5 with no endobj and records no offset, so its offset is found with rfind
    // instead. Object 6 follows and refers to it, and the output must end the copied stream with
    // endobj.
    Layout layout;
    AddMinimal(layout);
    layout.Raw("5 0 obj\n<< /Length 3 >>\nstream\nabc\nendstream\n");
    const std::size_t five = layout.text().rfind("5 0 obj");
    const std::size_t six = layout.Object(6, "<< /Title (After) /X 5 0 R >>");
    auto rows = MinimalRows(layout);
    rows.emplace_back(5, static_cast<long>(five));
    rows.emplace_back(6, static_cast<long>(six));
    const std::size_t xref = layout.Table(rows, "/Size 7 /Root 1 0 R /Info 6 0 R");
    const std::string saved = LoadAndSave("missing-endobj", layout.Finish(xref));
    EXPECT_NE(saved.find("abc\nendstream\nendobj\n"), std::string::npos);
}

TEST(LoaderObjects, NamesNeverCarryANulByte) {
    TPDFStructure structure;
    // The 3-byte input "A\0B" loses its NUL byte, giving "/AB".
    EXPECT_EQ(structure.NewName(std::string("A\0B", 3))->GetText(), "/AB");
}

// ---- page trees
// ----------------------------------------------------------------------------------

struct TreeCase {
    // pages replaces object 2, the Pages root. extra, when present, becomes object 5.
    // expectedPages is the count before LoadAndSave adds its page.
    const char* name;
    std::string pages;      // object 2
    std::string extra;      // object 5, when not empty
    int expectedPages = 0;  // as viewers show them
};

// A page listed twice counts twice. In the loop, object 5 lists itself and the root; those nodes
// are not walked again, so only page 3 is counted. The same holds when the root's Kids name the
// root and the catalog. A node with no Kids adds nothing, and Parent entries that point in a
// circle do not change the count.
const TreeCase kTrees[] = {
    {"page_listed_twice", "<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>", "", 2},
    {"kids_loop", "<< /Type /Pages /Kids [5 0 R] /Count 1 >>",
     "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 3 0 R 2 0 R] /Count 1 >>", 1},
    {"kids_point_back_at_root", "<< /Type /Pages /Kids [3 0 R 2 0 R 1 0 R] /Count 3 >>", "", 1},
    {"node_without_type_or_kids", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
     "<< /Type /Pages /Parent 2 0 R >>", 1},
    {"parent_points_back", "<< /Type /Pages /Kids [5 0 R] /Count 1 /Parent 5 0 R >>",
     "<< /Type /Pages /Parent 5 0 R /Kids [3 0 R] /Count 1 >>", 1},
};

class DamagedTrees : public ::testing::TestWithParam<TreeCase> {};

TEST_P(DamagedTrees, AreWrittenSound) {
    const TreeCase& c = GetParam();
    auto objects = MinimalObjects();
    objects[1] = c.pages;
    if (!c.extra.empty()) objects.push_back(c.extra);
    const std::string file = BuildPdf(objects, "/Root 1 0 R");
    TVellix engine;
    ASSERT_EQ(engine.LoadFromString(file), 1);
    EXPECT_EQ(engine.PageCount(), c.expectedPages);
    const std::string saved = LoadAndSave(c.name, file);
    const std::string folder = test::TempFolder(std::string("tree-") + c.name);
    test::WriteFile(folder + "/out.pdf", saved);
    EXPECT_EQ(test::QpdfPageCount(folder + "/out.pdf"), c.expectedPages + 1);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedTrees, ::testing::ValuesIn(kTrees),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(DamagedTrees, APageListedTwiceDrawsOnItsOwnContents) {
    // Page 3 is listed twice and takes its Contents from object 5, the array [4 0 R].
    auto objects = MinimalObjects();
    objects[1] = "<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>";
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R >>";
    objects.push_back("[4 0 R]");
    TPDFDocument document;
    ASSERT_EQ(document.LoadFromBytes(BuildPdf(objects, "/Root 1 0 R")), LoadStatus::kLoaded);
    TPDFPageTree& tree = document.pageTree();
    ASSERT_EQ(tree.PageCount(), 2);
    ASSERT_TRUE(tree.SelectPage(2));
    TPDFArray* first = AsArray(tree.FindPage(1)->GetValue("Contents"));
    TPDFArray* second = AsArray(tree.FindPage(2)->GetValue("Contents"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // After page 2 is selected, each occurrence holds its own Contents array. Both arrays still
    // name stream 4, so drawing on one cannot change the other's array.
    EXPECT_NE(first, second);
    EXPECT_EQ(AsIndRef(first->Item(0))->objectNumber, 4);
    EXPECT_EQ(AsIndRef(second->Item(0))->objectNumber, 4) << "the copy shows the same content";
}

TEST(LoaderObjects, AFileWithoutUsableTablesIsReadByItsObjectHeaders) {
    struct Case {
        const char* name;
        std::function<std::string(std::string)> damage;
    };
    // Each damage leaves no usable cross-reference table: the xref keyword is overwritten with
    // four other letters, the file is cut before startxref, or the file is cut before the table,
    // which also removes the trailer.
    const Case cases[] = {
        {"table_keyword_gone",
         [](std::string f) { return f.replace(f.rfind("\nxref\n") + 1, 4, "junk"); }},
        {"no_startxref", [](std::string f) { return f.substr(0, f.rfind("startxref")); }},
        {"no_table_and_no_trailer", [](std::string f) { return f.substr(0, f.rfind("\nxref\n")); }},
    };
    auto objects = MinimalObjects();
    objects.push_back("<< /Title (Found) >>");
    for (const Case& c : cases) {
        const std::string file = c.damage(BuildPdf(objects, "/Root 1 0 R /Info 5 0 R"));
        TVellix engine;
        ASSERT_EQ(engine.LoadFromString(file), 1) << c.name;
        // A rebuilt load leaves notes and must still find the one page. The title is checked only
        // where the trailer survives, since the trailer alone names Info.
        EXPECT_FALSE(engine.LastLoadNotes().empty()) << c.name;
        EXPECT_EQ(engine.PageCount(), 1) << c.name;
        if (std::string(c.name) != "no_table_and_no_trailer") {
            EXPECT_EQ(engine.GetInformation(2), "Found") << c.name;
        }
        LoadAndSave(c.name, file);
    }
}

TEST(LoaderObjects, PackedObjectsAreFoundThroughTheirStreamWhenTheChainIsBroken) {
    // The startxref value is replaced by 12, an offset inside the header. The cross-reference
    // chain is then unusable, and object 6 can only be found inside object stream 5.
    auto plain = std::vector<std::pair<int, std::string>>{};
    const auto objects = MinimalObjects();
    for (int n = 1; n <= 4; ++n) plain.emplace_back(n, objects[static_cast<std::size_t>(n - 1)]);
    plain.emplace_back(5, ObjectStreamBody({{6, "<< /Title (Packed) >>"}}));
    std::string file = BuildXrefStreamPdf(plain, {{6, 5, 0}}, "/Root 1 0 R /Info 6 0 R");
    const std::size_t startxref = file.rfind("startxref\n") + 10;
    file.replace(startxref, file.find('\n', startxref) - startxref, "12");
    TVellix engine;
    ASSERT_EQ(engine.LoadFromString(file), 1);
    EXPECT_EQ(engine.GetInformation(2), "Packed");
}

// ---- notes -------------------------------------------------------------------------------------

TEST(LoaderNotes, AFailedLoadSaysWhatAndWhere) {
    // The older section a "Prev" names lies beyond the end of the file.
    const std::string file = BuildPdf(MinimalObjects(), "/Root 1 0 R /Prev 99999999");
    // The note for the bad Prev must quote its offset. A file that is only a header, and a path
    // that cannot be opened, must both fail with at least one note.
    TVellix engine;
    EXPECT_EQ(engine.LoadFromString(file), 0);
    const std::vector<std::string> notes = engine.LastLoadNotes();
    ASSERT_FALSE(notes.empty());
    EXPECT_NE(notes.front().find("at offset 99999999"), std::string::npos) << notes.front();
    EXPECT_EQ(engine.LoadFromString("%PDF-1.4\n"), 0);
    EXPECT_FALSE(engine.LastLoadNotes().empty());
    EXPECT_EQ(engine.LoadFromFile("/nonexistent/file.pdf"), 0);
    EXPECT_FALSE(engine.LastLoadNotes().empty());
}

TEST(LoaderNotes, ASuccessfulLoadStartsWithNoNotes) {
    // Notes from the failed load must not survive into a later successful load.
    TVellix engine;
    EXPECT_EQ(engine.LoadFromString("not a pdf"), 0);
    ASSERT_EQ(engine.LoadFromString(BuildPdf(MinimalObjects(), "/Root 1 0 R")), 1);
    EXPECT_TRUE(engine.LastLoadNotes().empty());
}

}  // namespace
}  // namespace pdf
