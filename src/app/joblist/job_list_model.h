// The job list: the ordered images a build converts, one model behind the thumbnail view and the
// "List" view.
#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

namespace picadex {

class TThumbnailLoader;

struct TJobItem {
    QString filePath;    // what the build reads; an edited copy after an edit
    QString sourcePath;  // where the image came from
    qint64 fileSize = -1;
    QDateTime modified;
    // Set by the model when the item enters the list and kept through edits, so the same file
    // listed twice gives two distinct items.
    quint64 id = 0;

    static TJobItem fromPath(const QString& path);
    // Paths are compared exactly: Linux file names are case-sensitive.
    bool edited() const { return filePath != sourcePath; }
};

class TJobListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { ColName, ColSize, ColModified, ColFullName, ColType, ColumnCount };
    enum Role {
        FilePathRole = Qt::UserRole + 1,
        SourcePathRole,
        EditedRole,
        PositionCaptionRole,  // "3", or "3 - Edited" for an edited image
        InfoCaptionRole,      // "640 x 480 x 24" once the thumbnail is loaded
        ThumbnailRole,        // QImage; requests loading when not cached
        ThumbnailErrorRole,   // why the thumbnail could not be made
    };

    explicit TJobListModel(QObject* parent = nullptr);

    // Thumbnails come from `loader` (not owned); without one there are none.
    void setThumbnailLoader(TThumbnailLoader* loader);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Column captions can be renamed (language files do).
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int count() const { return static_cast<int>(items_.size()); }
    const TJobItem& item(int row) const { return items_.at(static_cast<size_t>(row)); }
    QStringList filePaths() const;
    // The last row whose file path is exactly `path`, or -1.
    int lastRowOf(const QString& path) const;

    void insertItems(int row, const std::vector<TJobItem>& items);
    void appendItems(const std::vector<TJobItem>& items) { insertItems(count(), items); }
    // Removes the rows (any order, duplicates ignored).
    void removeRowList(QList<int> rows);
    void clear();
    // Replaces one item (after a rename or an edit); the item keeps its identity.
    void setItem(int row, const TJobItem& item);
    // Puts the rows into a new order: `order[newRow]` is the old row. Selections and current
    // items follow their items. Anything but a permutation of all rows is ignored.
    void reorder(const std::vector<int>& order);
    // The identities of the items in list order.
    std::vector<quint64> ids() const;
    // The row of the item with identity `id`, or -1.
    int rowOfId(quint64 id) const;

  signals:
    // Rows were added, removed, moved or replaced.
    void listChanged();

  private:
    void thumbnailReady(const QString& path);

    std::vector<TJobItem> items_;
    QStringList headers_;
    QPointer<TThumbnailLoader> loader_;
    quint64 nextId_ = 1;
};

}  // namespace picadex
