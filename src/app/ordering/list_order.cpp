/*
 * Computes new row orders for list edits without touching the list. The order functions return a
 * TOrder whose position i holds the old row that goes there, built from the identity. Selections
 * are normalised first. Most moves then either place the selected block among the unselected rows
 * with BlockAt or swap neighbours. RearrangeOrder and RestoreOrder match rows by item id rather
 * than by row number.
 */
#include "app/ordering/list_order.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace picadex {

namespace {

// The selected rows, ascending, without duplicates or rows outside the list.
std::vector<int> Normalised(int count, const QList<int>& selected) {
    std::vector<int> rows;
    for (const int row : selected) {
        if (row >= 0 && row < count) rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::vector<bool> Marks(int count, const std::vector<int>& rows) {
    std::vector<bool> marks(static_cast<size_t>(count), false);
    for (const int row : rows) marks[static_cast<size_t>(row)] = true;
    return marks;
}

// The unselected rows in order, with the selected block inserted at `at` of them.
TOrder BlockAt(int count, const std::vector<int>& rows, int at) {
    const std::vector<bool> marks = Marks(count, rows);
    TOrder rest;
    for (int row = 0; row < count; ++row) {
        if (!marks[static_cast<size_t>(row)]) rest.push_back(row);
    }
    // Clamping lets MoveToBottom pass `count`, which exceeds the number of unselected rows; the
    // block then lands at the end.
    at = std::clamp(at, 0, static_cast<int>(rest.size()));
    rest.insert(rest.begin() + at, rows.begin(), rows.end());
    return rest;
}

void MoveWithin(TOrder& order, int from, int to) {
    if (from == to) return;
    const int value = order[static_cast<size_t>(from)];
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, value);
}

}  // namespace

TOrder IdentityOrder(int count) {
    TOrder order(static_cast<size_t>(std::max(count, 0)));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

bool IsIdentity(const TOrder& order) {
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] != static_cast<int>(i)) return false;
    }
    return true;
}

TOrder MoveToTop(int count, const QList<int>& selected) {
    return BlockAt(count, Normalised(count, selected), 0);
}

TOrder MoveToBottom(int count, const QList<int>& selected) {
    return BlockAt(count, Normalised(count, selected), count);
}

TOrder GatherUp(int count, const QList<int>& selected) {
    const std::vector<int> rows = Normalised(count, selected);
    if (rows.empty() || rows.front() == 0) return IdentityOrder(count);
    // The block starts where the row above the topmost selected one was.
    return BlockAt(count, rows, rows.front() - 1);
}

TOrder GatherDown(int count, const QList<int>& selected) {
    const std::vector<int> rows = Normalised(count, selected);
    if (rows.empty() || rows.back() == count - 1) return IdentityOrder(count);
    // The block ends where the row below the lowest selected one was: the unselected rows up to
    // and including that one come first.
    const int below = rows.back() + 1;
    // Example: count 6, rows {1,2}. below is 3, and the unselected rows 0 and 3 come first, so the
    // block goes at 2 and the order becomes 0,3,1,2,4,5.
    const int unselectedUpTo = below + 1 - static_cast<int>(rows.size());
    return BlockAt(count, rows, unselectedUpTo);
}

TOrder StepUp(int count, const QList<int>& selected) {
    const std::vector<int> rows = Normalised(count, selected);
    TOrder order = IdentityOrder(count);
    if (rows.empty() || rows.front() == 0) return order;
    // Ascending order makes a run of selected rows move up together. For rows {2,3}, row 2 swaps
    // with 1, then row 3 swaps with what is now at 2 (old row 1), giving 0,2,3,1.
    for (const int row : rows) std::swap(order[static_cast<size_t>(row - 1)], order[row]);
    return order;
}

TOrder StepDown(int count, const QList<int>& selected) {
    const std::vector<int> rows = Normalised(count, selected);
    TOrder order = IdentityOrder(count);
    if (rows.empty() || rows.back() == count - 1) return order;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        std::swap(order[static_cast<size_t>(*it)], order[static_cast<size_t>(*it + 1)]);
    }
    return order;
}

TOrder DropBefore(int count, const QList<int>& selected, int target) {
    const std::vector<int> rows = Normalised(count, selected);
    if (rows.empty()) return IdentityOrder(count);
    target = std::clamp(target, 0, count);
    // The block goes after the unselected rows above the target.
    const auto above = std::lower_bound(rows.begin(), rows.end(), target) - rows.begin();
    return BlockAt(count, rows, target - static_cast<int>(above));
}

TOrder MoveOne(int count, int from, int to) {
    TOrder order = IdentityOrder(count);
    if (from < 0 || from >= count) return order;
    // `to` is a position in the order after the moved row is taken out, since MoveWithin erases
    // before it inserts.
    MoveWithin(order, from, std::clamp(to, 0, count - 1));
    return order;
}

TOrder StableSortOrder(int count, const std::function<bool(int, int)>& less) {
    TOrder order = IdentityOrder(count);
    std::stable_sort(order.begin(), order.end(), less);
    return order;
}

TOrder RearrangeOrder(const std::vector<quint64>& ids, const std::vector<quint64>& before, int from,
                      const QList<int>& positions) {
    const int count = static_cast<int>(ids.size());
    TOrder order = IdentityOrder(count);
    std::unordered_map<quint64, int> oldRow;
    for (int row = 0; row < count; ++row) oldRow.emplace(ids[static_cast<size_t>(row)], row);
    // Entries whose item is gone take no row, so the others still close up from `from`.
    int target = from - 1;
    for (const int k : positions) {
        if (k < 1 || k > static_cast<int>(before.size())) continue;
        const auto found = oldRow.find(before[static_cast<size_t>(k - 1)]);
        if (found == oldRow.end()) continue;
        // Stops once the target runs past the last row; any remaining positions are dropped.
        if (target < 0 || target >= count) break;
        // The row is searched for by value because earlier moves have shifted rows; it moves to
        // the target, and the rows in between shift by one.
        const auto at = std::find(order.begin(), order.end(), found->second);
        MoveWithin(order, static_cast<int>(at - order.begin()), target);
        ++target;
    }
    return order;
}

TOrder RestoreOrder(const std::vector<quint64>& ids, const std::vector<quint64>& saved) {
    const int count = static_cast<int>(ids.size());
    std::unordered_map<quint64, int> row;
    for (int r = 0; r < count; ++r) row.emplace(ids[static_cast<size_t>(r)], r);
    std::vector<bool> placed(static_cast<size_t>(count), false);
    TOrder order;
    order.reserve(static_cast<size_t>(count));
    for (const quint64 id : saved) {
        const auto found = row.find(id);
        // Ids not present now, and repeats in `saved`, are skipped. Rows not named in `saved`
        // follow in their current order, so the result lists each row exactly once.
        if (found == row.end() || placed[static_cast<size_t>(found->second)]) continue;
        placed[static_cast<size_t>(found->second)] = true;
        order.push_back(found->second);
    }
    for (int r = 0; r < count; ++r) {
        if (!placed[static_cast<size_t>(r)]) order.push_back(r);
    }
    return order;
}

}  // namespace picadex
