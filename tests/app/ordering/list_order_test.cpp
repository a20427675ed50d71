// New orders of the list: moves, drops, sorts, rearranging and its undo.
#include "app/ordering/list_order.h"
#include "app/ordering/rearrange_pattern.h"

#include <gtest/gtest.h>

namespace picadex {
namespace {

// 1-based positions, as the user sees them, for readable tables.
TOrder OneBased(std::initializer_list<int> positions) {
    TOrder order;
    for (const int p : positions) order.push_back(p - 1);
    return order;
}

// Same conversion as OneBased, but gives a QList for the selected rows, so {6, 8} becomes {5, 7}.
QList<int> Rows(std::initializer_list<int> positions) {
    QList<int> rows;
    for (const int p : positions) rows.append(p - 1);
    return rows;
}

// One table row for a move command. move takes the item count and the 0-based selected rows. It
// returns the new order, where entry i is the old index of the item that now sits at place i.
struct MoveCase {
    const char* name;
    TOrder (*move)(int, const QList<int>&);
    int count;
    QList<int> selected;  // 1-based
    TOrder expected;      // 1-based old positions in new order
};

class MoveCommand : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveCommand, GivesTheOrder) {
    const MoveCase& c = GetParam();
    QList<int> rows;
    // Both the selection and the expected order are written 1-based in the table, so both are
    // shifted to 0-based here.
    for (const int p : c.selected) rows.append(p - 1);
    TOrder expected;
    for (const int p : c.expected) expected.push_back(p - 1);
    EXPECT_EQ(c.move(c.count, rows), expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MoveCommand,
    ::testing::Values(
        // Thumbnails: 3 and 5 become 2 and 3; the former 2 moves to 4.
        MoveCase{"gather up", GatherUp, 6, {3, 5}, {1, 3, 5, 2, 4, 6}},
        MoveCase{"gather up, first selected", GatherUp, 4, {1, 3}, {1, 2, 3, 4}},
        MoveCase{"gather down", GatherDown, 7, {3, 5}, {1, 2, 4, 6, 3, 5, 7}},
        MoveCase{"gather down, last selected", GatherDown, 4, {2, 4}, {1, 2, 3, 4}},
        // "List" view: each selected row one place.
        MoveCase{"step up", StepUp, 6, {3, 5}, {1, 3, 2, 5, 4, 6}},
        MoveCase{"step up, neighbours", StepUp, 5, {2, 3}, {2, 3, 1, 4, 5}},
        MoveCase{"step up, first selected", StepUp, 3, {1, 3}, {1, 2, 3}},
        MoveCase{"step down", StepDown, 6, {3, 5}, {1, 2, 4, 3, 6, 5}},
        MoveCase{"step down, neighbours", StepDown, 5, {3, 4}, {1, 2, 5, 3, 4}},
        MoveCase{"step down, last selected", StepDown, 3, {1, 3}, {1, 2, 3}},
        MoveCase{"to top", MoveToTop, 5, {4, 2}, {2, 4, 1, 3, 5}},
        MoveCase{"to bottom", MoveToBottom, 5, {4, 2}, {1, 3, 5, 2, 4}},
        MoveCase{"nothing selected", GatherUp, 3, {}, {1, 2, 3}},
        MoveCase{"rows outside ignored", MoveToTop, 3, {3, 9, 0}, {3, 1, 2}}));

// The third argument is the 0-based row to drop before, and passing the count drops at the end. In
// the first case, 6 and 8 are dropped before row 2 (item 3).
TEST(DropBefore, PutsTheSelectionBeforeTheTarget) {
    // Up: 6 and 8 dropped on 3.
    EXPECT_EQ(DropBefore(10, Rows({6, 8}), 2), OneBased({1, 2, 6, 8, 3, 4, 5, 7, 9, 10}));
    // Down: 2 and 3 dropped on 7 land just above it.
    EXPECT_EQ(DropBefore(10, Rows({2, 3}), 6), OneBased({1, 4, 5, 6, 2, 3, 7, 8, 9, 10}));
    // Below the last item: to the end.
    EXPECT_EQ(DropBefore(4, Rows({1, 3}), 4), OneBased({2, 4, 1, 3}));
    // On a selected item: the block closes up around it.
    EXPECT_EQ(DropBefore(5, Rows({2, 4}), 3), OneBased({1, 3, 2, 4, 5}));
}

// MoveOne(count, from, to) takes one row out and puts it at index to: row 0 to index 3 gives
// 2,3,4,1,5. A from outside the list gives the identity order.
TEST(MoveOne, MovesASingleRow) {
    EXPECT_EQ(MoveOne(5, 0, 3), OneBased({2, 3, 4, 1, 5}));
    EXPECT_EQ(MoveOne(5, 4, 1), OneBased({1, 5, 2, 3, 4}));
    EXPECT_EQ(MoveOne(3, 7, 0), IdentityOrder(3));
}

// The keys 3,1,2,1,3,0 sort to index 5 (key 0), then 1 and 3 (key 1, kept in index order), then 2,
// then 0 and 4 (key 3).
TEST(StableSortOrder, KeepsEqualKeysInOrder) {
    const std::vector<int> keys{3, 1, 2, 1, 3, 0};
    const TOrder order = StableSortOrder(6, [&](int a, int b) {
        return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
    });
    EXPECT_EQ(order, (TOrder{5, 1, 3, 2, 0, 4}));
}

// Distinct ids 100, 101, … so that each item can be told apart by id.
std::vector<quint64> Ids(int count) {
    std::vector<quint64> ids;
    for (int i = 0; i < count; ++i) ids.push_back(static_cast<quint64>(100 + i));
    return ids;
}

// from and to form the 1-based inclusive range given to GeneratePattern.
struct RearrangeCase {
    TRearrangeMode mode;
    int count;
    int from;
    int to;
    TOrder expected;  // 1-based
};

class Rearrange : public ::testing::TestWithParam<RearrangeCase> {};

TEST_P(Rearrange, FollowsThePatternAndUndoRestores) {
    const RearrangeCase& c = GetParam();
    const std::vector<quint64> ids = Ids(c.count);
    // The same id list is passed as both the current and the earlier list. The pattern text is
    // turned into 1-based positions before being applied from "from".
    const TOrder order =
        RearrangeOrder(ids, ids, c.from, PatternPositions(GeneratePattern(c.mode, c.from, c.to)));
    TOrder expected;
    for (const int p : c.expected) expected.push_back(p - 1);
    EXPECT_EQ(order, expected);
    // Applies the order, then applies RestoreOrder against the original ids, which must bring the
    // first list back exactly.
    const std::vector<quint64> after = Reordered(ids, order);
    EXPECT_EQ(Reordered(after, RestoreOrder(after, ids)), ids);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Rearrange,
    ::testing::Values(
        RearrangeCase{TRearrangeMode::Mode1, 10, 1, 10, {1, 3, 5, 7, 9, 2, 4, 6, 8, 10}},
        RearrangeCase{TRearrangeMode::Mode4, 9, 1, 9, {1, 6, 2, 7, 3, 8, 4, 9, 5}},
        RearrangeCase{TRearrangeMode::Mode5, 9, 1, 9, {1, 9, 2, 8, 3, 7, 4, 6, 5}},
        // Only the range moves.
        RearrangeCase{TRearrangeMode::Mode1, 8, 4, 6, {1, 2, 3, 5, 4, 6, 7, 8}},
        RearrangeCase{TRearrangeMode::Mode3, 7, 2, 7, {1, 3, 5, 7, 6, 4, 2}}));

TEST(RearrangeOrder, PartialManualPatternMovesOnlyItsImages) {
    const std::vector<quint64> ids = Ids(5);
    // The pattern names only items 3 and 1. They take the first places of the range, and item 2,
    // which the pattern does not name, follows in its old order.
    EXPECT_EQ(RearrangeOrder(ids, ids, 1, {3, 1}), OneBased({3, 1, 2, 4, 5}));
}

TEST(RearrangeOrder, SkipsItemsNoLongerListed) {
    const std::vector<quint64> before = Ids(4);
    std::vector<quint64> now = before;
    now.erase(now.begin() + 1);  // the second item was removed meanwhile
    // The positions refer to the earlier list 100..103. Position 2 (id 101) is gone and skipped.
    // Position 4 (id 103) is now at index 2 and position 1 (id 100) at index 0. The remaining id
    // 102, at index 1, follows.
    EXPECT_EQ(RearrangeOrder(now, before, 1, {2, 4, 1}), (TOrder{2, 0, 1}));
}

TEST(RestoreOrder, SkipsRemovedItemsAndKeepsNewOnesAfter) {
    const std::vector<quint64> saved{1, 2, 3, 4};
    const std::vector<quint64> now{4, 9, 1, 3};  // 2 removed, 9 added
    // The saved order is kept for 1, 3 and 4. The missing 2 is skipped, and the new 9 goes after
    // them.
    EXPECT_EQ(Reordered(now, RestoreOrder(now, saved)), (std::vector<quint64>{1, 3, 4, 9}));
}

}  // namespace
}  // namespace picadex
