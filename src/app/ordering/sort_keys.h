// The orders of the sort commands and of the "List" view's column sorting.
#pragma once

#include "app/ordering/list_order.h"

#include <QString>

namespace picadex {

class TJobListModel;

enum class TSortKey {
    Name,        // the full path, code unit by code unit (case-sensitive)
    FileSize,    // bytes
    ImageSize,   // pixel width x height
    CreateTime,  // last write, to 2 seconds
};

// Stable ascending orders: items with equal keys keep their order. Files that cannot be read
// (missing, not an image) sort before all others.
TOrder SortCommandOrder(TSortKey key, const TJobListModel& model);

// The order of the "List" view sorted by a column of TJobListModel; stable in both directions.
// Columns without a key leave the order unchanged.
TOrder ColumnSortOrder(int column, bool ascending, const TJobListModel& model);

// The key values of one file, read from disk; exposed for tests.
qint64 FileSizeKey(const QString& path);
qint64 ImageSizeKey(const QString& path);
qint64 WriteTimeKey(const QString& path);

}  // namespace picadex
