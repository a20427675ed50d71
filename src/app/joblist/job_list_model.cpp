/*
 * Table model over a vector of job items, each with a path, source path, size, time and an id
 * given on insertion. Views read columns and custom roles through data(). The thumbnail roles
 * consult the loader, which is asked to load on a miss; its ready signal later reaches
 * thumbnailReady, which raises dataChanged for the matching rows. Inserting, removing, replacing,
 * reordering and clearing change items_ inside the notifications Qt models need, refresh the
 * position captions of rows that shifted, and emit listChanged. Ids stay with their items through
 * moves and replacement, so a row can be found again with rowOfId.
 */
#include "app/joblist/job_list_model.h"

#include "app/joblist/file_rules.h"
#include "app/joblist/thumbnail_loader.h"
#include "app/lang/language.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace picadex {

namespace {

// The tool tip of a row: its path, type, size and time, one per line.
QString ItemTip(const TJobItem& item, const QString& type, const QString& size,
                const QString& modified) {
    // The multi-argument arg fills every placeholder in one pass, so a "%1" inside a path is not
    // replaced again.
    return QStringLiteral("%1: %2\n%3: %4\n%5: %6\n%7: %8")
        .arg(LanguageString(54), item.filePath, LanguageString(55), type, LanguageString(56), size,
             LanguageString(57), modified);
}

}  // namespace

TJobItem TJobItem::fromPath(const QString& path) {
    TJobItem item;
    item.filePath = path;
    item.sourcePath = path;
    const QFileInfo info(path);
    // A path that does not exist keeps the item's default size and time; data() shows a negative
    // size and an invalid time as empty text.
    if (info.exists()) {
        item.fileSize = info.size();
        item.modified = info.lastModified();
    }
    return item;
}

TJobListModel::TJobListModel(QObject* parent)
    : QAbstractTableModel(parent),
      headers_{QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Modified"),
               QStringLiteral("Full file name"), QStringLiteral("Type")} {}

void TJobListModel::setThumbnailLoader(TThumbnailLoader* loader) {
    // The old loader's ready signals must stop reaching this model; a null loader leaves every
    // thumbnail role empty.
    if (loader_) {
        disconnect(loader_, nullptr, this, nullptr);
    }
    loader_ = loader;
    if (loader_) {
        connect(loader_, &TThumbnailLoader::ready, this, &TJobListModel::thumbnailReady);
    }
}

int TJobListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

int TJobListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TJobListModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes of rows or columns out of range and any index with a parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TJobItem& job = item(index.row());
    // Upper-cased with its dot: "a.jpg" shows ".JPG".
    const QString type = FileExtension(job.filePath).toUpper();
    const QString size = job.fileSize < 0 ? QString() : KilobyteText(job.fileSize);
    const QString modified =
        job.modified.isValid() ? QLocale().toString(job.modified, QLocale::ShortFormat) : QString();
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case ColName:
                    return QFileInfo(job.filePath).fileName();
                case ColSize:
                    return size;
                case ColModified:
                    return modified;
                case ColFullName:
                    return job.filePath;
                case ColType:
                    return type;
                default:
                    return {};
            }
        case Qt::ToolTipRole:
            // An image that cannot be read says why, in the words of the reader.
            if (loader_) {
                // An error from the loader replaces the usual tip. With no loader, or no entry for
                // the path yet, the row's ItemTip is shown, and no load is requested.
                if (const TThumbnail* thumbnail = loader_->find(job.filePath);
                    thumbnail && !thumbnail->error.isEmpty()) {
                    return QStringLiteral("Cannot read %1:\n%2")
                        .arg(QDir::toNativeSeparators(job.filePath), thumbnail->error);
                }
            }
            return ItemTip(job, type, size, modified);
        case Qt::TextAlignmentRole:
            if (index.column() == ColSize) {
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            }
            return {};
        case FilePathRole:
            return job.filePath;
        case SourcePathRole:
            return job.sourcePath;
        case EditedRole:
            return job.edited();
        case PositionCaptionRole:
            // Row index 2 edited reads "3 - " plus the localised word; unedited it reads "3".
            return job.edited()
                       ? QStringLiteral("%1 - %2").arg(index.row() + 1).arg(LanguageString(13))
                       : QString::number(index.row() + 1);
        case InfoCaptionRole:
        case ThumbnailRole:
        case ThumbnailErrorRole: {
            if (!loader_) {
                return {};
            }
            const TThumbnail* thumbnail = loader_->find(job.filePath);
            // On a miss a load is requested and nothing is returned now; when the loader signals
            // ready, thumbnailReady raises dataChanged, and the view asks again and finds the
            // entry.
            if (!thumbnail) {
                loader_->request(job.filePath);
                return {};
            }
            if (role == ThumbnailRole) {
                return thumbnail->image;
            }
            if (role == ThumbnailErrorRole) {
                return thumbnail->error;
            }
            // Empty until the pixel size is known, then for example "1920 x 1080 x 24".
            if (!thumbnail->pixelSize.isValid()) {
                return {};
            }
            return QStringLiteral("%1 x %2 x %3")
                .arg(thumbnail->pixelSize.width())
                .arg(thumbnail->pixelSize.height())
                .arg(thumbnail->bitsPerPixel);
        }
        default:
            return {};
    }
}

QVariant TJobListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= headers_.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return headers_.at(section);
}

bool TJobListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                  int role) {
    // Only horizontal sections in range with Edit or Display role are stored; views learn of the
    // new text through headerDataChanged.
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) ||
        section < 0 || section >= headers_.size()) {
        return false;
    }
    headers_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags TJobListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QStringList TJobListModel::filePaths() const {
    QStringList paths;
    paths.reserve(count());
    for (const TJobItem& job : items_) {
        paths.append(job.filePath);
    }
    return paths;
}

int TJobListModel::lastRowOf(const QString& path) const {
    // Searched from the end, so with the same path in several rows the last row wins; -1 when
    // absent.
    for (int row = count() - 1; row >= 0; --row) {
        if (item(row).filePath == path) {
            return row;
        }
    }
    return -1;
}

void TJobListModel::insertItems(int row, const std::vector<TJobItem>& items) {
    if (items.empty()) {
        return;
    }
    // Out-of-range rows are clamped: -5 inserts at the top, a row past the end appends.
    row = std::clamp(row, 0, count());
    const int last = row + static_cast<int>(items.size()) - 1;
    beginInsertRows({}, row, last);
    const auto first = items_.insert(items_.begin() + row, items.begin(), items.end());
    for (auto it = first; it != first + static_cast<qsizetype>(items.size()); ++it) {
        // Every inserted item gets a fresh id from the counter, whatever id it came with.
        it->id = nextId_++;
    }
    endInsertRows();
    // Positions after the insertion changed their captions.
    if (last + 1 < count()) {
        emit dataChanged(index(last + 1, 0), index(count() - 1, 0), {PositionCaptionRole});
    }
    emit listChanged();
}

void TJobListModel::removeRowList(QList<int> rows) {
    // Sorted and deduplicated so a row listed twice is removed once and runs of neighbours can be
    // found.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty()) {
        return;
    }
    int first = count();
    // From the last to the first, in runs of neighbouring rows.
    for (qsizetype i = rows.size() - 1; i >= 0;) {
        const int end = rows[i];
        int start = end;
        while (i > 0 && rows[i - 1] == start - 1) {
            --i;
            --start;
        }
        --i;
        // A run that reaches outside 0..count()-1 is skipped as a whole.
        if (start < 0 || end >= count()) {
            continue;
        }
        beginRemoveRows({}, start, end);
        items_.erase(items_.begin() + start, items_.begin() + end + 1);
        endRemoveRows();
        first = start;
    }
    // first is still count() when nothing was removed, so no captions are refreshed; listChanged
    // is emitted anyway.
    if (first < count()) {
        emit dataChanged(index(first, 0), index(count() - 1, 0), {PositionCaptionRole});
    }
    emit listChanged();
}

void TJobListModel::clear() {
    if (items_.empty()) {
        return;
    }
    // A model reset replaces removing rows one by one; pending thumbnail loads are then cancelled.
    beginResetModel();
    items_.clear();
    endResetModel();
    if (loader_) {
        loader_->cancelPending();
    }
    emit listChanged();
}

void TJobListModel::setItem(int row, const TJobItem& job) {
    if (row < 0 || row >= count()) {
        return;
    }
    // The row keeps its own id, and the id in `job` is ignored, so rowOfId still finds this row.
    const quint64 id = items_[static_cast<size_t>(row)].id;
    items_[static_cast<size_t>(row)] = job;
    items_[static_cast<size_t>(row)].id = id;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    emit listChanged();
}

void TJobListModel::reorder(const std::vector<int>& order) {
    // order[newRow] names the old row: {2, 0, 1} turns A, B, C into C, A, B, with newRowOf = {1,
    // 2, 0}. A wrong size or a repeated or out-of-range row leaves the list unchanged.
    if (order.size() != items_.size()) {
        return;
    }
    std::vector<int> newRowOf(order.size(), -1);
    for (size_t newRow = 0; newRow < order.size(); ++newRow) {
        const int old = order[newRow];
        if (old < 0 || old >= count() || newRowOf[static_cast<size_t>(old)] != -1) {
            return;
        }
        newRowOf[static_cast<size_t>(old)] = static_cast<int>(newRow);
    }
    bool same = true;
    for (size_t i = 0; i < order.size() && same; ++i) {
        same = order[i] == static_cast<int>(i);
    }
    // The identity order changes nothing, so no layout signals are sent.
    if (same) {
        return;
    }
    emit layoutAboutToBeChanged();
    std::vector<TJobItem> moved;
    moved.reserve(items_.size());
    for (const int old : order) {
        moved.push_back(std::move(items_[static_cast<size_t>(old)]));
    }
    items_ = std::move(moved);
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList updated;
    updated.reserve(persistent.size());
    for (const QModelIndex& old : persistent) {
        updated.append(index(newRowOf[static_cast<size_t>(old.row())], old.column()));
    }
    // Persistent indexes, such as a view's selection, are moved to their items' new rows so they
    // follow the items.
    changePersistentIndexList(persistent, updated);
    emit layoutChanged();
    // Any row may have a new position after a reorder, so every caption is refreshed.
    emit dataChanged(index(0, 0), index(count() - 1, 0), {PositionCaptionRole});
    emit listChanged();
}

std::vector<quint64> TJobListModel::ids() const {
    std::vector<quint64> result;
    result.reserve(items_.size());
    for (const TJobItem& job : items_) {
        result.push_back(job.id);
    }
    return result;
}

int TJobListModel::rowOfId(quint64 id) const {
    // A linear scan; -1 once the item has been removed.
    for (int row = 0; row < count(); ++row) {
        if (item(row).id == id) {
            return row;
        }
    }
    return -1;
}

void TJobListModel::thumbnailReady(const QString& path) {
    // Each row with this path is refreshed, since the same file can be listed more than once; only
    // column 0 is reported.
    for (int row = 0; row < count(); ++row) {
        if (item(row).filePath == path) {
            emit dataChanged(index(row, 0), index(row, 0),
                             {ThumbnailRole, InfoCaptionRole, ThumbnailErrorRole});
        }
    }
}

}  // namespace picadex
