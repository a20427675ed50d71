// SplitEscaped: keys, string lists, column and node texts of language files.
#include "app/lang/escaped_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace picadex {
namespace {

// One row: the name becomes the test's name, text is split at separator, and parts is the expected
// result in order.
struct SplitCase {
    const char* name;
    const char* text;
    const char* separator;
    std::vector<const char*> parts;
};

// googletest finds this overload for the parameter type, so a failing row is printed by its name
// rather than as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitEscapedTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitEscapedTest, GivesTheParts) {
    const SplitCase& c = GetParam();
    QStringList expected;
    // Parts and text are read as UTF-8 so the non-ASCII row compares characters, not bytes.
    for (const char* part : c.parts) expected.append(QString::fromUtf8(part));
    EXPECT_EQ(SplitEscaped(QString::fromUtf8(c.text), QString::fromUtf8(c.separator)), expected);
}

// The C++ literals double each backslash and quote; e.g. in "a|||b" the first two bars split and
// leave "|b", and in "A\\||B" the escaped bar cannot begin a separator.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitEscapedTest,
    ::testing::Values(
        SplitCase{"control_and_property", "Labeltip.Caption", ".", {"Labeltip", "Caption"}},
        SplitCase{"no_separator", "Label1", ".", {"Label1"}},
        SplitCase{"empty_text_is_one_part", "", ".", {""}},
        SplitCase{"leading_separator", ".Caption", ".", {"", "Caption"}},
        SplitCase{"trailing_separator", "a.", ".", {"a", ""}},
        SplitCase{"three_parts", "a.b.c", ".", {"a", "b", "c"}},
        SplitCase{"backslash_escapes_separator", "a\\.b.c", ".", {"a.b", "c"}},
        SplitCase{"backslash_escapes_backslash", "a\\\\.b", ".", {"a\\", "b"}},
        SplitCase{"backslash_escapes_quote", "say \\\"hi\\\".x", ".", {"say \"hi\"", "x"}},
        SplitCase{"trailing_backslash_dropped", "ab\\", ".", {"ab"}},
        SplitCase{"quotes_protect_and_vanish", "\"a.b\".c", ".", {"a.b", "c"}},
        SplitCase{"empty_quotes_vanish", "x\"\"y", ".", {"xy"}},
        SplitCase{"unterminated_quote", "\"a.b", ".", {"a.b"}},
        SplitCase{"double_bar_separator", "A||B||C", "||", {"A", "B", "C"}},
        SplitCase{"single_bar_is_text", "A|B", "||", {"A|B"}},
        SplitCase{"triple_bar", "a|||b", "||", {"a", "|b"}},
        SplitCase{"empty_parts_kept", "||x||", "||", {"", "x", ""}},
        SplitCase{"quoted_bars", "\"A||B\"||C", "||", {"A||B", "C"}},
        SplitCase{"escaped_bar_is_text", "A\\||B", "||", {"A||B"}},
        SplitCase{"empty_separator_never_splits", "a.b", "", {"a.b"}},
        SplitCase{"non_ascii", "Größe.Überschrift", ".", {"Größe", "Überschrift"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace picadex
