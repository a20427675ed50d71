// The new-document template and the file writer: byte layout and independent checkers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "pdf/document.h"
#include "pdf/page_tree.h"
#include "test_tools.h"

namespace pdf {
namespace {

// Checks the bytes TPDFDocument writes for its new-document template: the header, object offsets,
// cross-reference table and trailer. The same output is then run through qpdf and pdfinfo. Further
// tests cover freed numbers, reference cycles, the object-number limit, failed saves and frozen
// entries. NewDocumentBytes builds a fresh template on each call and returns its saved bytes, or
// an empty string when saving fails, so a failure shows up as a failed check.
std::string NewDocumentBytes() {
    TPDFDocument document;
    document.NewDocumentTemplate();
    std::optional<std::string> bytes = document.SaveToString();
    return bytes.value_or("");
}

TEST(DocumentWriter, NewDocumentFollowsTheFileLayout) {
    const std::string bytes = NewDocumentBytes();
    ASSERT_FALSE(bytes.empty());
    // A nine-byte version line, then a comment line of four bytes and a newline, make 15 bytes, so
    // object 1 begins at offset 15.
    EXPECT_EQ(bytes.substr(0, 15), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    EXPECT_EQ(bytes.substr(15, 24), "1 0 obj\n<<\n/Type /Pages\n");
    // The +1 skips the newline, so xref is the offset of the keyword itself, which startxref must
    // state exactly.
    const std::size_t xref = bytes.rfind("\nxref\n") + 1;
    const std::size_t startxref = bytes.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    EXPECT_EQ(std::stoul(bytes.substr(startxref + 10)), xref);
    EXPECT_EQ(bytes.substr(xref, 12), "xref\n0 6\n000");
    // The keyword line and the subsection line take 9 bytes, and every entry is exactly 20 bytes,
    // so entry i starts at i * 20 within table.
    const std::string table = bytes.substr(xref + 9, 6 * 20);
    // Entry 0 is the head of the free list, with generation 65535.
    EXPECT_EQ(table.substr(0, 20), "0000000000 65535 f \n");
    for (int i = 1; i < 6; ++i) {
        const std::string line = table.substr(static_cast<std::size_t>(i) * 20, 20);
        EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]{10} 00000 n \n"))) << line;
        const std::size_t offset = std::stoul(line.substr(0, 10));
        // Each in-use offset must land on its own object header, e.g. for i = 3 the 7 bytes "3 0
        // obj".
        EXPECT_EQ(bytes.substr(offset, std::to_string(i).size() + 6), std::to_string(i) + " 0 obj")
            << i;
    }
    // Size 6 covers object numbers 0 to 5, and the template's catalog and Information dictionary
    // are objects 3 and 4.
    EXPECT_NE(bytes.find("trailer\n<<\n/Size 6\n/Root 3 0 R\n/Info 4 0 R\n/ID [ <"),
              std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\n");
}

TEST(DocumentWriter, NewDocumentPassesTheCheckers) {
    const std::string folder = test::TempFolder("writer-checkers");
    TPDFDocument document;
    document.NewDocumentTemplate();
    const std::string path = folder + "/new.pdf";
    ASSERT_TRUE(document.SaveToFile(path));
    test::ExpectQpdfClean(path);
    ASSERT_TRUE(test::HaveTool("pdfinfo"));
    const test::ToolResult info = test::RunTool("pdfinfo '" + path + "'");
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Pages:           1"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("612 x 792"), std::string::npos) << info.output;
}

TEST(DocumentWriter, IdentifiersDifferBetweenDocumentsMadeAtOnce) {
    // Forty bytes span the keyword and the start of the first ID string, which is enough to tell
    // two IDs apart.
    auto idOf = [](const std::string& bytes) { return bytes.substr(bytes.find("/ID [ <"), 40); };
    EXPECT_NE(idOf(NewDocumentBytes()), idOf(NewDocumentBytes()));
}

TEST(DocumentWriter, RemovedNumbersBecomeFreeEntriesAndSizeCoversTheHighest) {
    TPDFDocument document;
    document.NewDocumentTemplate();
    TPDFStructure& structure = document.structure();
    TPDFDictionary* dropped = structure.NewDictionary();
    ASSERT_NE(document.AddIndirect(dropped), nullptr);                    // 6
    ASSERT_NE(document.AddIndirect(structure.NewDictionary()), nullptr);  // 7
    // Object 6 is freed while object 7 stays, so the table must still run to 7 and list 6 as free.
    structure.Release(dropped, true);
    // A stale Size and an XRefStm that points nowhere must be replaced and dropped, not copied
    // into the written trailer.
    document.trailer().SetValue("Size", structure.NewNumber(3));
    document.trailer().SetValue("XRefStm", structure.NewNumber(99));
    const std::string bytes = document.SaveToString().value_or("");
    EXPECT_NE(bytes.find("xref\n0 8\n"), std::string::npos);
    // Freed object 6 appears as a free entry with generation 0. Size is recomputed as the highest
    // number plus one.
    EXPECT_NE(bytes.find("0000000000 00000 f \n"), std::string::npos);
    EXPECT_NE(bytes.find("/Size 8\n"), std::string::npos);
    EXPECT_EQ(bytes.find("XRefStm"), std::string::npos);
}

TEST(DocumentWriter, AnObjectThatCannotBeWrittenFailsTheSave) {
    TPDFDocument document;
    document.NewDocumentTemplate();
    TPDFStructure& structure = document.structure();
    // Two arrays that hold each other form a loop the writer cannot print out, so the whole save
    // must fail instead of returning partial bytes.
    TPDFArray* a = structure.NewArray();
    TPDFArray* b = structure.NewArray();
    a->Append(b);
    b->Append(a);
    document.Information()->SetValue("Loop", a);
    EXPECT_FALSE(document.SaveToString().has_value());
}

TEST(DocumentWriter, ObjectNumbersStopAtTheTableLimit) {
    Limits limits;
    // With the limit at 6, the template's five objects leave room for exactly one more.
    limits.maxObjectNumber = 6;
    TPDFDocument document(limits);
    document.NewDocumentTemplate();  // objects 1..5
    EXPECT_NE(document.AddIndirect(document.structure().NewNull()), nullptr);
    EXPECT_EQ(document.AddIndirect(document.structure().NewNull()), nullptr);
}

TEST(DocumentWriter, FailedSavesKeepThePreviousFile) {
    const std::string folder = test::TempFolder("writer-failures");
    TPDFDocument document;
    document.NewDocumentTemplate();
    // A folder that does not exist makes the save fail.
    EXPECT_FALSE(document.SaveToFile(folder + "/missing/sub/out.pdf"));

    const std::string path = folder + "/keep.pdf";
    test::WriteFile(path, "old contents");
    chmod(path.c_str(), 0640);
    TPDFArray* a = document.structure().NewArray();
    // The same kind of loop as above, built through the array's owner, so the next save into an
    // existing file fails.
    a->Append(a->owner().NewArray());
    AsArray(a->Item(0))->Append(a);
    document.Information()->SetValue("Loop", a);
    EXPECT_FALSE(document.SaveToFile(path));
    // The failed save must leave the earlier file's contents untouched.
    EXPECT_EQ(test::ReadFile(path), "old contents");

    document.Information()->RemoveKey("Loop");
    ASSERT_TRUE(document.SaveToFile(path));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
    EXPECT_EQ(test::ReadFile(path).substr(0, 8), "%PDF-1.4");
}

TEST(DocumentWriter, FrozenObjectsAreWrittenAndReadBack) {
    TPDFDocument document;
    document.NewDocumentTemplate();
    TPDFDictionary* info = document.Information();
    info->SetValue("Title", document.structure().NewString("Frozen"));
    TPDFIndObj* entry = document.FindEntry(info->number, 0);
    ASSERT_NE(entry, nullptr);
    // The Information dictionary is object 4 in the template. Once frozen, it must still be
    // written out and still be readable through Information().
    ASSERT_TRUE(document.FreezeEntry(*entry));
    const std::string bytes = document.SaveToString().value_or("");
    EXPECT_NE(bytes.find("4 0 obj\n<<\n/Title (Frozen)\n>>\nendobj\n"), std::string::npos);
    EXPECT_EQ(document.Information()->GetText("Title"), "Frozen");
}

TEST(DocumentWriter, FrozenStreamsKeepTheirData) {
    TPDFDocument document;
    document.NewDocumentTemplate();
    TPDFStream* stream = document.structure().NewStream("0 0 m 10 10 l S");
    ASSERT_NE(document.AddIndirect(stream), nullptr);
    const std::int32_t number = stream->number;
    ASSERT_TRUE(document.FreezeEntry(*document.FindEntry(number, 0)));
    TPDFStream* back = AsStream(document.Resolve(number, 0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->data(), "0 0 m 10 10 l S");
    // Length is 15, the byte count of the content text, so the frozen stream keeps its data and
    // dictionary in step.
    EXPECT_EQ(back->dictionary().GetInteger("Length", -1), 15);
}

}  // namespace
}  // namespace pdf
