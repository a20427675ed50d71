// IniFile: sections and lines in file order, comments, line ends, encodings, limits.
#include "app/lang/ini_file.h"
#include "app/lang/text_decoding.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace picadex {
namespace {

// "[name]key=value,key=value" for every section, in order.
QString Dump(const IniFile& file) {
    QString out;
    for (const IniSection& section : file.sections()) {
        // A section with no entries still shows as "[name]", and the unnamed section that holds
        // lines before any header shows as "[]". Entries are joined with ',' and sections follow
        // each other with no separator, so an empty file dumps to an empty string.
        out += u'[' + section.name + u']';
        QStringList entries;
        for (const IniEntry& entry : section.entries)
            entries.append(entry.key + u'=' + entry.value);
        out += entries.join(u',');
    }
    return out;
}

// One row of the parse table: name becomes the test's name through the lambda at the end of the
// instantiation, text is the UTF-8 input, and dump is the expected Dump output.
struct ParseCase {
    const char* name;
    const char* text;
    const char* dump;
};

// Googletest calls this overload when it prints a parameter, so a failure shows the case name and
// not the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class IniParseTest : public ::testing::TestWithParam<ParseCase> {};

// Comparing the whole dump checks entry order, the merging of repeated sections and the dropping
// of ignored lines in one expectation.
TEST_P(IniParseTest, KeepsLinesInFileOrder) {
    EXPECT_EQ(Dump(IniFile::parse(QString::fromUtf8(GetParam().text))),
              QString::fromUtf8(GetParam().dump));
}

// Rows to note: "[s]" continues "[S]" under the first spelling; ';' and '#' mark a comment only at
// the start of a line after blanks, so "x;y # z" stays in the value; only the first '=' splits; a
// line whose key is empty after trimming is dropped; an unclosed "[S" still names S. Every name is
// letters, digits and '_', as googletest requires of test names.
INSTANTIATE_TEST_SUITE_P(
    Table, IniParseTest,
    ::testing::Values(
        ParseCase{"sections_and_entries", "[A]\nx=1\ny=2\n[B]\nz=3\n", "[A]x=1,y=2[B]z=3"},
        ParseCase{"order_is_file_order", "[S]\nb=1\na=2\nc=3", "[S]b=1,a=2,c=3"},
        ParseCase{"comments_and_blank_lines", "; note\n[S]\n# also\n\n  ; indented\nk=v", "[S]k=v"},
        ParseCase{"crlf_lf_and_cr", "[S]\r\na=1\rb=2\nc=3\r\n", "[S]a=1,b=2,c=3"},
        ParseCase{"duplicate_keys_kept", "[S]\nk=1\nk=2\nK=3", "[S]k=1,k=2,K=3"},
        ParseCase{"repeated_section_is_continued", "[S]\na=1\n[T]\nb=2\n[s]\nc=3",
                  "[S]a=1,c=3[T]b=2"},
        ParseCase{"lines_before_any_section", "top=1\n[S]\na=2", "[]top=1[S]a=2"},
        ParseCase{"lines_without_key_ignored", "[S]\njunk\n=nokey\n  = x\na=1", "[S]a=1"},
        ParseCase{"first_equals_splits", "[S]\na=b=c", "[S]a=b=c"},
        ParseCase{"blanks_trimmed", "[ S ]\n  key  =  a value  \n", "[S]key=a value"},
        ParseCase{"empty_value", "[S]\nk=", "[S]k="},
        ParseCase{"unclosed_section_header", "[S\na=1", "[S]a=1"},
        ParseCase{"text_after_header", "[S] ; c\na=1", "[S]a=1"},
        ParseCase{"semicolon_in_value_kept", "[S]\na=x;y # z", "[S]a=x;y # z"},
        ParseCase{"dotted_keys", "[frmMain]\nLabeltip.Caption=Empty",
                  "[frmMain]Labeltip.Caption=Empty"},
        ParseCase{"empty_file", "", ""}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Section and key lookups ignore case. With duplicate keys, value returns the last line, so "5"
// gives "two". A missing key or section gives std::nullopt, and section gives nullptr for an
// unknown name.
TEST(IniFile, ValueFindsTheLastLineIgnoringCase) {
    const IniFile file = IniFile::parse(u"[Strings]\n5=one\n5=two\n[Font]\nSize=9");
    EXPECT_EQ(file.value(u"strings", u"5"), QStringLiteral("two"));
    EXPECT_EQ(file.value(u"FONT", u"size"), QStringLiteral("9"));
    EXPECT_EQ(file.value(u"Font", u"Name"), std::nullopt);
    EXPECT_EQ(file.value(u"Missing", u"Size"), std::nullopt);
    EXPECT_NE(file.section(u"sTrInGs"), nullptr);
    EXPECT_EQ(file.section(u"Nope"), nullptr);
}

TEST(IniFile, EntriesRememberTheirLineNumbers) {
    const IniFile file = IniFile::parse(u"[S]\r\n\r\na=1\r\n; c\r\nb=2");
    ASSERT_EQ(file.sections().size(), 1u);
    ASSERT_EQ(file.sections()[0].entries.size(), 2u);
    EXPECT_EQ(file.sections()[0].entries[0].line, 3);
    EXPECT_EQ(file.sections()[0].entries[1].line, 5);
}

// bytes is a std::string so that it can hold zero bytes. The UTF-16 rows pass an explicit length
// of 8 because a plain literal would stop at its first "\0".
struct DecodeCase {
    const char* name;
    std::string bytes;
    const char16_t* text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// The view spans the string's full size, so embedded zero bytes reach the decoder.
TEST_P(DecodeTest, DecodesWhatEditorsWrite) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(
        DecodeTextFile(QByteArrayView(c.bytes.data(), static_cast<qsizetype>(c.bytes.size()))),
        QString::fromUtf16(c.text));
}

// Literals are split after "\xDF" or "\x9F" because a hex escape keeps eating hex digits and 'e'
// is one. Invalid UTF-8, including a truncated sequence, makes the whole input fall back to the
// single-byte code page: "ab\xC3" gives "abÃ". A byte order mark chooses UTF-16 of either order
// and, like the UTF-8 mark, is dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeTest,
    ::testing::Values(DecodeCase{"ascii", "a=b", u"a=b"},
                      DecodeCase{"utf8",
                                 "Gr\xC3\xB6\xC3\x9F"
                                 "e",
                                 u"Größe"},
                      DecodeCase{"utf8_bom_dropped", "\xEF\xBB\xBF[S]", u"[S]"},
                      DecodeCase{"latin1_fallback",
                                 "Gr\xF6\xDF"
                                 "e",
                                 u"Größe"},
                      DecodeCase{"windows1252_euro_and_quotes", "\x80 \x93x\x94", u"€ “x”"},
                      DecodeCase{"windows1252_undefined_bytes", "\x81\x8D", u"\u0081\u008D"},
                      DecodeCase{"truncated_utf8_falls_back", "ab\xC3", u"abÃ"},
                      DecodeCase{"utf16le_bom",
                                 std::string("\xFF\xFE"
                                             "a\0=\0\xE9\0",
                                             8),
                                 u"a=é"},
                      DecodeCase{"utf16be_bom", std::string("\xFE\xFF\0a\0=\0\xE9", 8), u"a=é"}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct UnquoteCase {
    const char* name;
    const char* value;
    const char* result;
};

void PrintTo(const UnquoteCase& c, std::ostream* os) {
    *os << c.name;
}

class UnquoteTest : public ::testing::TestWithParam<UnquoteCase> {};

// Exactly one pair is removed, and only when the value both starts and ends with a quote and has
// two characters or more. Blanks inside the quotes survive because nothing is trimmed.
TEST_P(UnquoteTest, DropsOnePairOfEnclosingQuotes) {
    EXPECT_EQ(UnquoteValue(QString::fromUtf8(GetParam().value)),
              QString::fromUtf8(GetParam().result));
}

INSTANTIATE_TEST_SUITE_P(Table, UnquoteTest,
                         ::testing::Values(UnquoteCase{"plain", "Zoom", "Zoom"},
                                           UnquoteCase{"keeps_blanks", "\"Zoom \"", "Zoom "},
                                           UnquoteCase{"one_pair_only", "\"\"x\"\"", "\"x\""},
                                           UnquoteCase{"lone_quote", "\"", "\""},
                                           UnquoteCase{"empty_quotes", "\"\"", ""},
                                           UnquoteCase{"inner_quotes_kept", "a \"b\" c",
                                                       "a \"b\" c"},
                                           UnquoteCase{"opening_only", "\"abc", "\"abc"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The file is written in the single-byte code page with CRLF endings, so load must decode it
// through the fallback before parsing.
TEST(IniFileLoad, ReadsAFileInTheOldCodePage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Deutsch.lng"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "[Strings]\r\n56=Gr\xF6\xDF"
        "e\r\n");
    file.close();
    QString error;
    const std::optional<IniFile> ini = IniFile::load(path, &error);
    // On failure the loader's error text is streamed into the assertion message.
    ASSERT_TRUE(ini.has_value()) << error.toStdString();
    EXPECT_EQ(ini->value(u"Strings", u"56"), QStringLiteral("Größe"));
}

// The path is never created. The error text must name the file that was asked for.
TEST(IniFileLoad, MissingFileIsAnErrorWithItsPath) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.lng"));
    QString error;
    EXPECT_FALSE(IniFile::load(path, &error).has_value());
    EXPECT_TRUE(error.contains(path));
}

// QFile::resize fills the new bytes with zeros. One byte over the limit is refused with "too
// large".
TEST(IniFileLoad, OversizedFileIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.lng"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(IniFile::kMaxFileBytes + 1));
    file.close();
    QString error;
    EXPECT_FALSE(IniFile::load(path, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("too large")));

    // Exactly kMaxFileBytes still loads, so the limit includes its own value. The error pointer is
    // optional, as the call below shows.
    ASSERT_TRUE(QFile::resize(path, IniFile::kMaxFileBytes));
    EXPECT_TRUE(IniFile::load(path).has_value());
}

// Sections are found by name whatever their number (the time this takes is in the benchmark).
TEST(IniFile, ManySectionsAreEachFoundAndRepeatsContinue) {
    QString text;
    constexpr int kSections = 20000;
    // arg replaces both "%1" markers, so section Form12 holds k=12.
    for (int i = 0; i < kSections; ++i) text += QStringLiteral("[Form%1]\nk=%1\n").arg(i);
    // This repeat appears after all the others and must continue Form7, so the section count stays
    // 20000 and not 20001.
    text += QStringLiteral("[FORM7]\nk=again\n");
    const IniFile file = IniFile::parse(text);
    ASSERT_EQ(file.sections().size(), std::size_t{kSections});
    // A stride of 997 samples 21 sections, from 0 up to 19940, each looked up with a lower-case
    // name and an upper-case key.
    for (int i = 0; i < kSections; i += 997) {
        EXPECT_EQ(file.value(QStringLiteral("form%1").arg(i), u"K"), QString::number(i));
    }
    // The last line wins across the whole file, so the repeat's value "again" replaces 7.
    EXPECT_EQ(file.value(u"Form7", u"k"), QStringLiteral("again"));
    EXPECT_EQ(file.section(u"Form7")->entries.size(), 2u);
    EXPECT_EQ(file.section(u"nosuch"), nullptr);
    // Names differing only in case beyond ASCII are one section too.
    const IniFile umlauts = IniFile::parse(u"[\u00c4rger]\na=1\n[\u00e4RGER]\nb=2");
    ASSERT_EQ(umlauts.sections().size(), 1u);
    // The merged section answers a lookup in a third spelling of the name.
    EXPECT_EQ(umlauts.value(u"\u00e4rger", u"b"), QStringLiteral("2"));
}

}  // namespace
}  // namespace picadex
