// The generated patterns and the check of hand-typed ones.
#include "app/ordering/rearrange_pattern.h"

#include <gtest/gtest.h>

namespace picadex {
namespace {

// from and to are the 1-based inclusive range, and expected is the comma-separated pattern text.
struct PatternCase {
    TRearrangeMode mode;
    int from;
    int to;
    const char* expected;
};

class GeneratedPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(GeneratedPattern, GivesTheSequence) {
    const PatternCase& c = GetParam();
    EXPECT_EQ(GeneratePattern(c.mode, c.from, c.to).toStdString(), c.expected);
}

using M = TRearrangeMode;
INSTANTIATE_TEST_SUITE_P(
    OneToTenNineAndFourToSix, GeneratedPattern,
    ::testing::Values(PatternCase{M::Mode1, 1, 10, "1,3,5,7,9,2,4,6,8,10"},
                      PatternCase{M::Mode2, 1, 10, "2,4,6,8,10,1,3,5,7,9"},
                      PatternCase{M::Mode3, 1, 10, "1,3,5,7,9,10,8,6,4,2"},
                      PatternCase{M::Mode4, 1, 10, "1,6,2,7,3,8,4,9,5,10"},
                      PatternCase{M::Mode5, 1, 10, "1,10,2,9,3,8,4,7,5,6"},
                      PatternCase{M::Manual, 1, 10, "1,2,3,4,5,6,7,8,9,10"},
                      PatternCase{M::Mode1, 1, 9, "1,3,5,7,9,2,4,6,8"},
                      PatternCase{M::Mode2, 1, 9, "2,4,6,8,1,3,5,7,9"},
                      PatternCase{M::Mode3, 1, 9, "1,3,5,7,9,8,6,4,2"},
                      PatternCase{M::Mode4, 1, 9, "1,6,2,7,3,8,4,9,5"},
                      PatternCase{M::Mode5, 1, 9, "1,9,2,8,3,7,4,6,5"},
                      // Parity is the number's own, not its place in the range.
                      PatternCase{M::Mode1, 4, 6, "5,4,6"}, PatternCase{M::Mode2, 4, 6, "4,6,5"},
                      PatternCase{M::Mode3, 4, 6, "5,6,4"}, PatternCase{M::Mode4, 4, 6, "4,6,5"},
                      PatternCase{M::Mode5, 4, 6, "4,6,5"}, PatternCase{M::Mode1, 7, 7, "7"},
                      PatternCase{M::Mode4, 3, 2, ""}, PatternCase{M::Manual, 5, 4, ""}));

// offending is the entry text that is reported. positions is the accepted list, and is filled only
// when ok is true.
struct ManualCase {
    const char* text;
    int from;
    int to;
    bool ok;
    const char* offending;
    QList<int> positions;
};

class ManualPattern : public ::testing::TestWithParam<ManualCase> {};

TEST_P(ManualPattern, IsCheckedEntryByEntry) {
    const ManualCase& c = GetParam();
    const TManualPattern result = ValidateManualPattern(QString::fromUtf8(c.text), c.from, c.to);
    EXPECT_EQ(result.ok, c.ok);
    if (c.ok) {
        EXPECT_EQ(result.positions, c.positions);
    } else {
        EXPECT_EQ(result.offending.toStdString(), c.offending);
        // A rejected pattern gives no positions at all, not the entries read before the bad one.
        EXPECT_TRUE(result.positions.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ManualPattern,
    ::testing::Values(
        ManualCase{"1,2,2", 1, 3, false, "2", {}}, ManualCase{"0,1", 1, 5, false, "0", {}},
        ManualCase{"1,6", 1, 5, false, "6", {}}, ManualCase{"3,x,1", 1, 5, false, "x", {}},
        ManualCase{"1,,2", 1, 5, false, "", {}}, ManualCase{"", 1, 5, false, "", {}},
        ManualCase{"99999999999999999999", 1, 5, false, "99999999999999999999", {}},
        // Entries are checked in string order: "10" comes before "9".
        ManualCase{"9,10", 1, 5, false, "10", {}}, ManualCase{",3,1,", 1, 5, true, "", {3, 1}},
        ManualCase{"  2 , 5 ,4 ", 1, 5, true, "", {2, 5, 4}},
        ManualCase{"5,4,6", 4, 6, true, "", {5, 4, 6}}));

// Reads every number in order, without checking it against a range. An empty string gives an empty
// list.
TEST(PatternPositions, ReadsEveryNumber) {
    EXPECT_EQ(PatternPositions(QStringLiteral("1,3,5,2,4")), (QList<int>{1, 3, 5, 2, 4}));
    EXPECT_TRUE(PatternPositions(QString()).isEmpty());
}

}  // namespace
}  // namespace picadex
