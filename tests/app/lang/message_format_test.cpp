// FormatMessage and PlaceholderSignature: the placeholders of message texts.
#include "app/lang/message_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace picadex {
namespace {

// The case holds a std::function so that each row can pass its own argument list, mixing text and
// integers, to FormatMessage.
struct FormatCase {
    const char* name;
    const char* pattern;
    std::function<QString(const QString&)> format;
    const char* result;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class FormatMessageTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatMessageTest, FillsPlaceholders) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(c.format(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.result));
}

// Plain placeholders take arguments in order, and "%%" prints one '%'. "%n:" picks argument n, and
// the next unindexed placeholder continues after it: in "%1:s %s %0:s", %1:s takes b, %s takes c
// and %0:s takes a.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatMessageTest,
    ::testing::Values(
        FormatCase{"text", "Open \"%s\"?",
                   [](const QString& p) { return FormatMessage(p, {"a.pdf"}); }, "Open \"a.pdf\"?"},
        FormatCase{"status_bar", " %s %d /%d",
                   [](const QString& p) {
                       return FormatMessage(p, {"Image", 3, 10});
                   },
                   " Image 3 /10"},
        FormatCase{"two_numbers_in_order", "Processing image %d of %d",
                   [](const QString& p) {
                       return FormatMessage(p, {2, 7});
                   },
                   "Processing image 2 of 7"},
        FormatCase{"percent_sign", "100%% of %s",
                   [](const QString& p) { return FormatMessage(p, {"x"}); }, "100% of x"},
        FormatCase{"reordered_by_index", "%1:s <- %0:s",
                   [](const QString& p) {
                       return FormatMessage(p, {"from", "to"});
                   },
                   "to <- from"},
        FormatCase{"index_then_sequence", "%1:s %s %0:s",
                   [](const QString& p) {
                       return FormatMessage(p, {"a", "b", "c"});
                   },
                   "b c a"},
        FormatCase{"missing_argument_stays", "%s and %s",
                   [](const QString& p) { return FormatMessage(p, {"one"}); }, "one and %s"},
        FormatCase{"index_out_of_range_stays", "%5:s!",
                   [](const QString& p) { return FormatMessage(p, {"one"}); }, "%5:s!"},
        FormatCase{"lone_percent", "50% done",
                   [](const QString& p) { return FormatMessage(p, {}); }, "50% done"},
        FormatCase{"percent_at_end", "100%", [](const QString& p) { return FormatMessage(p, {1}); },
                   "100%"},
        FormatCase{"unknown_type_stays", "%x %s",
                   [](const QString& p) { return FormatMessage(p, {"a"}); }, "%x a"},
        FormatCase{"width_right_aligned", "[%5d]",
                   [](const QString& p) { return FormatMessage(p, {42}); }, "[   42]"},
        FormatCase{"width_left_aligned", "[%-4s]",
                   [](const QString& p) { return FormatMessage(p, {"ab"}); }, "[ab  ]"},
        FormatCase{"precision_pads_digits", "%.3d",
                   [](const QString& p) { return FormatMessage(p, {7}); }, "007"},
        FormatCase{"precision_negative", "%.3d",
                   [](const QString& p) { return FormatMessage(p, {-5}); }, "-005"},
        FormatCase{"precision_cuts_text", "%.2s",
                   [](const QString& p) { return FormatMessage(p, {"abc"}); }, "ab"},
        FormatCase{"huge_width_stays", "%99999999s",
                   [](const QString& p) { return FormatMessage(p, {"a"}); }, "%99999999s"},
        FormatCase{"text_for_number", "%d",
                   [](const QString& p) { return FormatMessage(p, {"seven"}); }, "seven"},
        FormatCase{"number_for_text", "%s KB",
                   [](const QString& p) { return FormatMessage(p, {1024}); }, "1024 KB"},
        FormatCase{"large_number", "%d",
                   [](const QString& p) { return FormatMessage(p, {qint64{1} << 40}); },
                   "1099511627776"},
        FormatCase{"upper_case_type", "%S/%D",
                   [](const QString& p) {
                       return FormatMessage(p, {"a", 1});
                   },
                   "a/1"},
        FormatCase{"placeholder_in_argument_not_expanded", "%s %s",
                   [](const QString& p) {
                       return FormatMessage(p, {"%s", "x"});
                   },
                   "%s x"}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct SignatureCase {
    const char* name;
    const char* pattern;
    const char* signature;
};

void PrintTo(const SignatureCase& c, std::ostream* os) {
    *os << c.name;
}

class SignatureTest : public ::testing::TestWithParam<SignatureCase> {};

// One letter per argument slot in index order: s for text, d for numbers with %u counted as d, and
// '?' for a slot no placeholder uses. "%%" and a '%' that starts no directive add nothing.
TEST_P(SignatureTest, ListsArgumentKinds) {
    EXPECT_EQ(PlaceholderSignature(QString::fromUtf8(GetParam().pattern)),
              QString::fromUtf8(GetParam().signature));
}

INSTANTIATE_TEST_SUITE_P(Table, SignatureTest,
                         ::testing::Values(SignatureCase{"none", "Plain text", ""},
                                           SignatureCase{"one_text", "File %s", "s"},
                                           SignatureCase{"text_and_numbers", "%s %d /%d", "sdd"},
                                           SignatureCase{"unsigned_is_number", "%u", "d"},
                                           SignatureCase{"reordered", "%1:d then %0:s", "sd"},
                                           SignatureCase{"gap", "%2:s", "??s"},
                                           SignatureCase{"escaped_percent", "100%% %%s", ""},
                                           SignatureCase{"width_and_precision", "%-8.2s", "s"},
                                           SignatureCase{"not_a_directive", "50% off", ""}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace picadex

namespace picadex {
namespace {

// A hostile translation cannot blow a message up: widths repeated, or a huge argument.
TEST(FormatMessageLimit, ExpandedLengthIsCapped) {
    QString repeated;
    // Each copy would expand to 999 characters, about 99.9 million in all, far past the cap.
    for (int i = 0; i < 100000; ++i) repeated += QStringLiteral("%0:999s");
    const QString widths = FormatMessage(repeated, {"x"});
    // The result is exactly kMaxMessageLength long, and its last character is the ellipsis U+2026
    // that marks the cut.
    EXPECT_EQ(widths.size(), kMaxMessageLength);
    EXPECT_TRUE(widths.endsWith(u'\u2026'));

    // A single argument four times the cap is cut too, while the text before it is kept.
    const QString huge = FormatMessage(u"File %s", {QString(kMaxMessageLength * 4, u'a')});
    EXPECT_EQ(huge.size(), kMaxMessageLength);
    EXPECT_TRUE(huge.startsWith(QStringLiteral("File aaa")));

    // A cut never splits a character made of two UTF-16 units.
    QString emoji;
    // Each emoji takes two UTF-16 units, so this text is twice the cap.
    for (int i = 0; i < kMaxMessageLength; ++i) emoji += QStringLiteral("\U0001F600");
    const QString cut = FormatMessage(emoji, {});
    EXPECT_LE(cut.size(), kMaxMessageLength);
    // EXPECT_LE allows the result to come out one short when a pair would straddle the cut. The
    // character before the ellipsis must not be a lone high surrogate.
    EXPECT_FALSE(cut.chopped(1).back().isHighSurrogate());

    // Below the cap, widths apply normally and nothing is added.
    const QString normal = FormatMessage(u"%-5s|%3d", {"ab", 7});
    EXPECT_EQ(normal, QStringLiteral("ab   |  7"));
}

}  // namespace
}  // namespace picadex
