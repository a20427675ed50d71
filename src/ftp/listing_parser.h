// Reads the text of a LIST reply: Unix ("ls -l") and DOS lines, one entry each.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace picadex::ftp {

enum class TEntryKind { Folder, File, Link };

struct TListingEntry {
    TEntryKind kind = TEntryKind::File;
    QString name;
    qint64 size = 0;
    QDateTime modified;  // invalid when the line gives none that can be read
};

struct TListing {
    std::vector<TListingEntry> entries;  // in the server's order, without "." and ".."
    QStringList refused;  // why lines were left out: unreadable, or a name we do not accept
};

// `today` fixes the year of Unix dates that give only month, day and time (a date more than a
// day ahead of it belongs to the year before).
TListing ParseListing(const QByteArray& text, const QDate& today = QDate::currentDate());

}  // namespace picadex::ftp
