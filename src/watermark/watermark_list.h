// TWaterMark and TWatermarkList: the named entries, their file, and applying them to a document.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "watermark/watermark_item.h"

namespace pdf {
class TVellix;
}

namespace picadex {

class TExpansionEnvironment;

// A list entry: the name (the key of the document's record), the kind, and the item.
struct TWaterMark {
    // The item of `kind` with its defaults; none for the reserved kind.
    TWaterMark(QString name, TWatermarkKind kind);
    TWaterMark(QString name, std::unique_ptr<TWatermarkItem> item);

    QString name;
    TWatermarkKind kind;
    std::unique_ptr<TWatermarkItem> item;
};

// How a load went. A file that cannot be read leaves the list as it was; a damaged entry is
// skipped and the entries after it are still read.
struct TWatermarkLoad {
    bool ok = false;  // the file was read and every entry in it
    bool fileMissing = false;
    QString error;  // why the file could not be read at all
    qint64 errorLine = 0;
    int skippedEntries = 0;
    std::vector<int> skippedPositions;  // 0-based among the file's entries, for the ticks
    QStringList warnings;               // one line each, with the file's line number
};

// How applying a list went; `ok` when every entry was drawn or was there already.
struct TWatermarkApply {
    bool ok = true;
    int drawn = 0;
    int alreadyThere = 0;
    QStringList warnings;
};

class TWatermarkList {
  public:
    static constexpr const char* kVersion = "1.1";
    // Files beyond this are refused unread (pictures and PDF pages are Base64 inside).
    static constexpr qint64 kMaxFileBytes = qint64(512) << 20;

    std::vector<std::unique_ptr<TWaterMark>> entries;
    QString version;

    void Append(std::unique_ptr<TWaterMark> entry);
    int Count() const { return static_cast<int>(entries.size()); }
    // 1 when `entry` was in the list and is removed, 0 otherwise.
    int Remove(const TWaterMark* entry);

    // Appends the entries of the file at `path`.
    TWatermarkLoad LoadFromFile(const QString& path);
    TWatermarkLoad LoadFromBytes(const QByteArray& bytes);

    // Writes the whole list atomically. Refused when the list was read from `path` with a
    // damaged entry, so that the entries it could not read are not lost.
    bool SaveToFile(const QString& path, QString* error = nullptr) const;
    bool ToBytes(QByteArray& bytes, QString* error = nullptr) const;

    // Draws every entry onto the engine's selected document, in list order; an entry whose
    // identity the document records under the entry's name already is not drawn again.
    // `filePath` feeds the file placeholders.
    TWatermarkApply Apply(pdf::TVellix& engine, const QString& filePath,
                          const TExpansionEnvironment& environment) const;

  private:
    QString damagedSource_;  // the file a damaged read came from
};

// True when no entry of `list` but `except` has `name`, compared without regard to case.
bool NameIsFree(const TWatermarkList& list, const QString& name,
                const TWaterMark* except = nullptr);

// The list with the entries of `source` whose tick is set (ticks.size() may be short).
std::unique_ptr<TWatermarkList> TickedEntries(const TWatermarkList& source,
                                              const std::vector<bool>& ticks);

}  // namespace picadex
