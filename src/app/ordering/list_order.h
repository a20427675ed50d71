// New orders of the job list as pure functions. An order lists, for each new row, the old row
// that goes there; rows are 0-based and every function returns a permutation of 0..count-1.
#pragma once

#include <QList>

#include <functional>
#include <vector>

namespace picadex {

using TOrder = std::vector<int>;

// The unchanged order.
TOrder IdentityOrder(int count);
bool IsIdentity(const TOrder& order);

// The selected rows go to the top (MoveFirst) or the bottom (MoveLast), keeping their order.
TOrder MoveToTop(int count, const QList<int>& selected);
TOrder MoveToBottom(int count, const QList<int>& selected);

// Thumbnails: the selected rows are gathered, in ascending order, from one row above the topmost
// one ("Move Up") or ending one row below the lowest one ("Move Down"). Unchanged when the
// topmost (lowest) selected row is already the first (last).
TOrder GatherUp(int count, const QList<int>& selected);
TOrder GatherDown(int count, const QList<int>& selected);

// "List" view: every selected row moves one place up (down). Unchanged when the first (last)
// row is selected.
TOrder StepUp(int count, const QList<int>& selected);
TOrder StepDown(int count, const QList<int>& selected);

// Thumbnail drop: the selected rows, in ascending order, go just before row `target` (the drop
// line is drawn on its top edge); `target` == count puts them at the end.
TOrder DropBefore(int count, const QList<int>& selected, int target);

// Moves one row to another row, the others closing up (a drop in the "List" view).
TOrder MoveOne(int count, int from, int to);

// Ascending by `less`; rows with equal keys keep their order.
TOrder StableSortOrder(int count, const std::function<bool(int, int)>& less);

// Applies `order` to a vector.
template <class T>
std::vector<T> Reordered(const std::vector<T>& values, const TOrder& order) {
    std::vector<T> out;
    out.reserve(order.size());
    for (const int row : order) out.push_back(values.at(static_cast<size_t>(row)));
    return out;
}

// Rearranging by item identities. `ids` is the list now; `before` is the order saved before the
// rearrangement started (it is usually the same list). For each entry k of `positions` (1-based
// positions of `before`), in pattern order, the item that was at k moves to the next row from
// row from - 1 on. Items no longer in the list are skipped.
TOrder RearrangeOrder(const std::vector<quint64>& ids, const std::vector<quint64>& before, int from,
                      const QList<int>& positions);

// Undo: the items of `saved` that are still in the list take back their saved order at the top
// of the list, in their saved places; items added since keep their relative order after them.
TOrder RestoreOrder(const std::vector<quint64>& ids, const std::vector<quint64>& saved);

}  // namespace picadex
