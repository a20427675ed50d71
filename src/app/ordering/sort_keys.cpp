/*
 * Computes the row orders for the sort commands and for the List view's column sort. The sort
 * commands read each file on disk at sort time, while the column sort uses the size and time
 * already held in the items, or the text the model displays. Both pass a vector of keys to
 * OrderByKeys, which sorts row numbers stably.
 */
#include "app/ordering/sort_keys.h"

#include "app/joblist/job_list_model.h"
#include "imaging/image_loader.h"

#include <QDateTime>
#include <QFileInfo>

#include <limits>

namespace picadex {

namespace {

// The lowest qint64, so files whose key cannot be read come first in ascending order and last in
// descending order.
constexpr qint64 kUnreadable = std::numeric_limits<qint64>::min();

template <class Key>
TOrder OrderByKeys(const std::vector<Key>& keys, bool ascending) {
    return StableSortOrder(static_cast<int>(keys.size()), [&](int a, int b) {
        const Key& ka = keys[static_cast<size_t>(a)];
        const Key& kb = keys[static_cast<size_t>(b)];
        // Descending swaps the operands instead of negating the result, so equal keys still
        // compare false both ways and keep their list order.
        return ascending ? ka < kb : kb < ka;
    });
}

}  // namespace

qint64 FileSizeKey(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? info.size() : kUnreadable;
}

qint64 ImageSizeKey(const QString& path) {
    try {
        const imaging::ImageInfo info = imaging::ProbeImageFile(path);
        // Casting before multiplying makes the pixel count a 64-bit product.
        return static_cast<qint64>(info.Width) * info.Height;
    } catch (const std::exception&) {
        return kUnreadable;
    }
}

qint64 WriteTimeKey(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return kUnreadable;
    // Two-second steps, as the directory listing the order was first defined by stores them.
    return info.lastModified().toMSecsSinceEpoch() / 2000;
}

TOrder SortCommandOrder(TSortKey key, const TJobListModel& model) {
    const int count = model.count();
    if (key == TSortKey::Name) {
        std::vector<QString> names;
        names.reserve(static_cast<size_t>(count));
        for (int row = 0; row < count; ++row) names.push_back(model.item(row).filePath);
        // Full file paths compare by QString's operator<, which is case-sensitive and works on
        // UTF-16 code units.
        return OrderByKeys(names, true);
    }
    std::vector<qint64> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row) {
        const QString& path = model.item(row).filePath;
        switch (key) {
            case TSortKey::FileSize:
                keys.push_back(FileSizeKey(path));
                break;
            case TSortKey::ImageSize:
                keys.push_back(ImageSizeKey(path));
                break;
            case TSortKey::CreateTime:
            case TSortKey::Name:
                keys.push_back(WriteTimeKey(path));
                break;
        }
    }
    return OrderByKeys(keys, true);
}

TOrder ColumnSortOrder(int column, bool ascending, const TJobListModel& model) {
    const int count = model.count();
    switch (column) {
        case TJobListModel::ColSize:
        case TJobListModel::ColModified: {
            std::vector<qint64> keys;
            keys.reserve(static_cast<size_t>(count));
            for (int row = 0; row < count; ++row) {
                const TJobItem& item = model.item(row);
                if (column == TJobListModel::ColSize) {
                    keys.push_back(item.fileSize);
                } else {
                    // An invalid time gets kUnreadable, like the disk-based keys.
                    keys.push_back(item.modified.isValid() ? item.modified.toMSecsSinceEpoch()
                                                           : kUnreadable);
                }
            }
            return OrderByKeys(keys, ascending);
        }
        case TJobListModel::ColName:
        case TJobListModel::ColFullName:
        case TJobListModel::ColType: {
            std::vector<QString> keys;
            keys.reserve(static_cast<size_t>(count));
            for (int row = 0; row < count; ++row) {
                // The name columns sort by the text the model shows for that cell.
                keys.push_back(model.index(row, column).data().toString());
            }
            return OrderByKeys(keys, ascending);
        }
        default:
            // Any other column leaves the order as it is.
            return IdentityOrder(count);
    }
}

}  // namespace picadex
