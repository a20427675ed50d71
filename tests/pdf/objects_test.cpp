// Object text forms and the parser: what is written parses back to the same object.
#include <gtest/gtest.h>

#include <string>

#include "pdf/objects.h"
#include "pdf/rectangle.h"
#include "pdf/structure.h"

namespace pdf {
namespace {

std::string Reparse(TPDFStructure& structure, const std::string& text) {
    TPDFObject* object = structure.ParseText(text);
    return object ? object->GetText() : "<none>";
}

struct TextCase {
    const char* input;
    const char* written;
};

class ParseAndWrite : public testing::TestWithParam<TextCase> {};

// The second parse checks that written text is stable: parsing it and writing again must give the
// same text.
TEST_P(ParseAndWrite, WritesTheExpectedTextAndRoundTrips) {
    TPDFStructure structure;
    const TextCase& c = GetParam();
    const std::string written = Reparse(structure, c.input);
    EXPECT_EQ(written, c.written) << c.input;
    EXPECT_EQ(Reparse(structure, written), written) << "second round of " << c.input;
}

// A "#" not followed by two hex digits is kept as a plain character and written "#23". Balanced
// inner parentheses are accepted but written escaped. An unknown escape such as \8 or \q keeps
// only the character, and backslash-newline vanishes. CR and CRLF become \n, and an odd hex digit
// count is padded with 0 ("<4>" gives "<40>"). A repeated key keeps its last value, a key with no
// value is dropped, and "12 0 obj" yields only 12.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseAndWrite,
    testing::Values(
        TextCase{"/A#20B", "/A#20B"}, TextCase{"/Name#2Fwith#23hash", "/Name#2Fwith#23hash"},
        TextCase{"/a#zz", "/a#23zz"}, TextCase{"(a\\(b\\)c\\\\)", "(a\\(b\\)c\\\\)"},
        TextCase{"(nested (parens) ok)", "(nested \\(parens\\) ok)"},
        TextCase{"(tab\\there)", "(tab\\there)"}, TextCase{"(\\101\\102C)", "(ABC)"},
        TextCase{"(\\8)", "(8)"}, TextCase{"(\\q)", "(q)"},
        TextCase{"(line\\\ncontinued)", "(linecontinued)"},
        TextCase{"(cr\rlf\r\nend)", "(cr\\nlf\\nend)"},
        TextCase{"<48 65 6c 6C 6f>", "<48656C6C6F>"}, TextCase{"<4>", "<40>"},
        TextCase{"[1 2 [3]]", "[ 1 2 [ 3 ] ]"}, TextCase{"12 0 R", "12 0 R"},
        TextCase{"12 0 obj", "12"}, TextCase{"-0", "0"}, TextCase{"5.", "5"},
        TextCase{"-.5", "-0.5"}, TextCase{"+7", "7"}, TextCase{"3.14159265", "3.1415"},
        TextCase{"true", "true"}, TextCase{"null", "null"}, TextCase{"2147483648", "2147483648"},
        TextCase{"1000000000000000", "0"}, TextCase{"<</A 1 /A 2>>", "<<\n/A 2\n>>\n"},
        TextCase{"<</K [1 2] /D <</X (y)>>>>", "<<\n/K [ 1 2 ]\n/D <<\n/X (y)\n>>\n>>\n"},
        TextCase{"<<>>", "<<\n>>\n"}, TextCase{"<</Key>>", "<<\n>>\n"}));

// The text is made at write time from structure.precision, so raising it after the number exists
// changes the digits: 1/3 gives 0.3333, then 0.33333333.
TEST(Objects, RealsKeepTheDocumentPrecision) {
    TPDFStructure structure;
    TPDFNumeric* third = structure.NewNumber(1.0 / 3);
    EXPECT_EQ(third->GetText(), "0.3333");
    structure.precision = 8;
    EXPECT_EQ(third->GetText(), "0.33333333");
    EXPECT_NEAR(AsNumeric(structure.ParseText(third->GetText()))->value, 1.0 / 3, 1e-8);
}

// Octal escapes take at most three digits, so "\0537" is the byte from \053 followed by a plain
// "7". The test expects that to read "+7".
TEST(Objects, ParsedStringsAndNamesHoldDecodedBytes) {
    TPDFStructure structure;
    TPDFString* hex = AsString(structure.ParseText("<48 65 6c 6C 6f>"));
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->value, "Hello");
    EXPECT_TRUE(hex->hex);
    TPDFName* name = AsName(structure.ParseText("/A#20B"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->value, "A B");
    TPDFString* literal = AsString(structure.ParseText("(\\0537)"));
    ASSERT_NE(literal, nullptr);
    EXPECT_EQ(literal->value, "+7");
}

// "R" after two integers makes a reference only as a separate word, so "12 0 Rx" stays a number.
// Position 2 shows the parser reads "12" alone and leaves " 0 obj" unread. 4294967296 checks that
// integers wider than 32 bits survive.
TEST(Objects, ReferencesAndIntegersAreToldApart) {
    TPDFStructure structure;
    TPDFIndRef* ref = AsIndRef(structure.ParseText("12 0 R"));
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->objectNumber, 12);
    std::size_t position = 0;
    TPDFNumeric* number = AsNumeric(structure.ParseText("12 0 obj", &position));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->AsInt64(), 12);
    EXPECT_EQ(position, 2u);
    EXPECT_NE(AsNumeric(structure.ParseText("12 0 Rx")), nullptr) << "R must stand alone";
    EXPECT_EQ(AsNumeric(structure.ParseText("4294967296"))->AsInt64(), 4294967296LL);
}

// 100 entries of 123456 come to about 700 characters, so the writer must break lines. No line may
// exceed 90 characters, and the broken text must still parse back to all 100 entries.
TEST(Objects, ArraysBreakLongLines) {
    TPDFStructure structure;
    TPDFArray* array = structure.NewArray();
    for (int i = 0; i < 100; ++i) array->Append(structure.NewNumber(123456));
    const std::string text = array->GetText();
    std::size_t longest = 0, start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        longest = std::max(longest, end - start);
    }
    EXPECT_LE(longest, 90u);
    EXPECT_EQ(AsArray(structure.ParseText(text))->Count(), 100u);
}

TEST(Objects, DictionaryWritesOneEntryALine) {
    TPDFStructure structure;
    TPDFDictionary* dictionary = structure.NewDictionary();
    dictionary->SetValue("Type", structure.CommonName("Page"));
    EXPECT_EQ(dictionary->GetText(), "<<\n/Type /Page\n>>\n");
    dictionary->SetValue("Type", structure.CommonName("Pages"));
    EXPECT_EQ(dictionary->entries().size(), 1u) << "SetValue replaces in place";
    // Setting the dictionary as its own value is refused, so it cannot come to hold itself.
    dictionary->SetValue("Self", dictionary);
    EXPECT_FALSE(dictionary->Has("Self"));
}

// A known name gives one shared object per structure. An unknown name gives a new object on each
// call, though it is still flagged common. Releasing a shared name returns false.
TEST(Objects, CommonNamesAreShared) {
    TPDFStructure structure;
    EXPECT_EQ(structure.CommonName("Type"), structure.CommonName("Type"));
    EXPECT_NE(structure.CommonName("Unusual"), structure.CommonName("Unusual"));
    EXPECT_TRUE(structure.CommonName("Unusual")->common);
    EXPECT_FALSE(structure.Release(structure.CommonName("Type")));
}

// The shared array stays alive while b still holds it, and it is released only once the last
// holder deletes its key.
TEST(Objects, ReleaseKeepsWhatAnotherContainerHolds) {
    TPDFStructure structure;
    TPDFArray* shared = structure.NewArray({1, 2});
    TPDFDictionary* a = structure.NewDictionary();
    TPDFDictionary* b = structure.NewDictionary();
    a->SetValue("X", shared);
    b->SetValue("X", shared);
    a->DeleteKey("X");
    EXPECT_FALSE(shared->released());
    EXPECT_EQ(b->GetText(), "<<\n/X [ 1 2 ]\n>>\n");
    b->DeleteKey("X");
    EXPECT_TRUE(shared->released());
}

// With compression, the Length entry follows the compressed size, not the 5000 input bytes, and
// DecodedData inflates back to the input. Writing plain data drops the Filter entry.
TEST(Objects, StreamDataSetsLengthAndFilter) {
    TPDFStructure structure;
    TPDFStream* stream = structure.NewStream("abc");
    EXPECT_EQ(stream->dictionary().GetInteger("Length", -1), 3);
    std::string text(5000, 'x');
    stream->SetData(text, true);
    EXPECT_TRUE(stream->dictionary().IsName("Filter", "FlateDecode"));
    EXPECT_EQ(stream->dictionary().GetInteger("Length", -1),
              static_cast<std::int64_t>(stream->data().size()));
    EXPECT_EQ(stream->DecodedData(), text);
    stream->SetData("plain", false);
    EXPECT_FALSE(stream->dictionary().Has("Filter"));
    EXPECT_EQ(stream->GetText(), "<<\n/Length 5\n>>\nstream\nplain\nendstream");
}

// A DCTDecode stream is not decoded: DecodedData hands back the stored bytes unchanged.
TEST(Objects, ImageFilterDataIsReturnedAsItIs) {
    TPDFStructure structure;
    TPDFStream* stream = structure.NewStream("\xFF\xD8jpeg");
    stream->dictionary().SetValue("Filter", structure.NewName("DCTDecode"));
    EXPECT_EQ(stream->DecodedData(), "\xFF\xD8jpeg");
}

// Corners given in either order are sorted, so [612 0 0 792] gives left 0 and right 612. Fewer
// than four entries, or an entry that is not a number, make the rectangle invalid.
TEST(Objects, RectangleNormalisesCorners) {
    TPDFStructure structure;
    TPDFRectangle box(structure.ParseText("[612 0 0 792]"));
    ASSERT_TRUE(box.valid());
    EXPECT_EQ(box.left(), 0);
    EXPECT_EQ(box.bottom(), 0);
    EXPECT_EQ(box.right(), 612);
    EXPECT_EQ(box.top(), 792);
    EXPECT_FALSE(TPDFRectangle(structure.ParseText("[0 0 612]")).valid());
    EXPECT_FALSE(TPDFRectangle(structure.ParseText("[0 0 612 /x]")).valid());
}

// 100000 open brackets or dictionaries give nullptr while 400 levels still parse, so the depth
// limit lies between the two.
TEST(ParserHostile, DeepNestingIsRefusedQuickly) {
    TPDFStructure structure;
    EXPECT_EQ(structure.ParseText(std::string(100000, '[') + std::string(100000, ']')), nullptr);
    std::string dictionaries;
    for (int i = 0; i < 100000; ++i) dictionaries += "<</A ";
    EXPECT_EQ(structure.ParseText(dictionaries), nullptr);
    std::string fine = std::string(400, '[') + std::string(400, ']');
    EXPECT_NE(structure.ParseText(fine), nullptr);
}

// a and b hold each other, so AppendText reports failure and GetText gives an empty string rather
// than recursing without end.
TEST(ParserHostile, CyclesCannotBeWritten) {
    TPDFStructure structure;
    TPDFArray* a = structure.NewArray();
    TPDFArray* b = structure.NewArray();
    a->Append(b);
    b->Append(a);
    std::string out;
    EXPECT_FALSE(a->AppendText(out));
    EXPECT_EQ(a->GetText(), "");
}

// Text with no complete object gives nullptr. A partial container keeps what was read before
// parsing stopped: "obj" ends the array after two items, and an unclosed dictionary still holds
// /A.
TEST(ParserHostile, MalformedTextGivesNoObjectOrAShortOne) {
    TPDFStructure structure;
    for (const char* text :
         {"", "   ", "obj", "(unbalanced", "<abc", "]", ")", "%only a comment"}) {
        EXPECT_EQ(structure.ParseText(text), nullptr) << text;
    }
    TPDFArray* cut = AsArray(structure.ParseText("[1 2 obj 3]"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Count(), 2u);
    TPDFDictionary* dictionary = AsDictionary(structure.ParseText("<< /A 1 /B"));
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->GetInteger("A", 0), 1);
}

}  // namespace
}  // namespace pdf
