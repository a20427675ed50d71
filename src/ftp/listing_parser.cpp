#include "ftp/listing_parser.h"

#include <QRegularExpression>

#include <optional>

#include "ftp/remote_path.h"

namespace picadex::ftp {

namespace {

// A line longer than this is no listing line.
constexpr qsizetype kMaxLine = 4096;

// Splits at runs of blanks, keeping where each field starts so a name keeps its own blanks.
struct TField {
    QString text;
    qsizetype start = 0;
};

std::vector<TField> Fields(const QString& line, int most) {
    std::vector<TField> fields;
    qsizetype i = 0;
    while (i < line.size() && static_cast<int>(fields.size()) < most) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
        if (i >= line.size()) break;
        const qsizetype start = i;
        while (i < line.size() && line[i] != u' ' && line[i] != u'\t') ++i;
        fields.push_back({line.mid(start, i - start), start});
    }
    return fields;
}

int MonthNumber(const QString& text) {
    static const QStringList kMonths{"jan", "feb", "mar", "apr", "may", "jun",
                                     "jul", "aug", "sep", "oct", "nov", "dec"};
    return static_cast<int>(kMonths.indexOf(text.toLower())) + 1;
}

std::optional<qint64> Size(const QString& text) {
    bool ok = false;
    const qint64 size = text.toLongLong(&ok);
    if (!ok || size < 0) return std::nullopt;
    return size;
}

// "Jan 5 12:30" (this year, or last when that lies ahead) or "Jan 5 2023".
QDateTime UnixDate(const QString& month, const QString& day, const QString& timeOrYear,
                   const QDate& today) {
    const int m = MonthNumber(month);
    const int d = day.toInt();
    if (timeOrYear.contains(u':')) {
        const QTime time = QTime::fromString(timeOrYear, QStringLiteral("H:mm"));
        QDate date(today.year(), m, d);
        if (date.isValid() && date > today.addDays(1)) date = QDate(today.year() - 1, m, d);
        return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
    }
    const QDate date(timeOrYear.toInt(), m, d);
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

// "drwxr-xr-x 2 owner group 4096 Jan 5 12:30 name": the date's month is found by name, so
// listings without the group or link-count columns read as well.
std::optional<TListingEntry> UnixLine(const QString& line, const QDate& today, QString& why) {
    const QChar type = line[0];
    if (type != u'd' && type != u'-' && type != u'l') {
        why = QStringLiteral("not a folder, file or link");
        return std::nullopt;
    }
    const std::vector<TField> fields = Fields(line, 10);
    for (size_t m = 2; m + 3 < fields.size(); ++m) {
        if (MonthNumber(fields[m].text) == 0) continue;
        const std::optional<qint64> size = Size(fields[m - 1].text);
        const int day = fields[m + 1].text.toInt();
        static const QRegularExpression kTimeOrYear(QStringLiteral("^(\\d{1,2}:\\d{2}|\\d{4})$"));
        if (!size || day < 1 || day > 31 || !kTimeOrYear.match(fields[m + 2].text).hasMatch())
            continue;
        TListingEntry entry;
        entry.kind = type == u'd'   ? TEntryKind::Folder
                     : type == u'l' ? TEntryKind::Link
                                    : TEntryKind::File;
        entry.size = *size;
        entry.modified = UnixDate(fields[m].text, fields[m + 1].text, fields[m + 2].text, today);
        // One blank follows the time or year; any further blanks belong to the name.
        entry.name = line.mid(fields[m + 2].start + fields[m + 2].text.size() + 1);
        if (entry.kind == TEntryKind::Link) {
            const qsizetype arrow = entry.name.indexOf(QLatin1String(" -> "));
            if (arrow > 0) entry.name.truncate(arrow);
        }
        return entry;
    }
    why = QStringLiteral("no size and date");
    return std::nullopt;
}

// "01-15-24  03:45PM  <DIR>  name" or "01-15-2024  15:45  12345 name".
std::optional<TListingEntry> DosLine(const QString& line) {
    static const QRegularExpression kDos(QStringLiteral(
        "^(\\d{2})-(\\d{2})-(\\d{2}|\\d{4})\\s+(\\d{1,2}):(\\d{2})\\s*([AaPp][Mm])?\\s+"
        "(<DIR>|\\d+)\\s(.+)$"));
    const QRegularExpressionMatch match = kDos.match(line);
    if (!match.hasMatch()) return std::nullopt;
    TListingEntry entry;
    int year = match.captured(3).toInt();
    if (match.captured(3).size() == 2) year += year < 70 ? 2000 : 1900;
    int hour = match.captured(4).toInt();
    const QString half = match.captured(6).toUpper();
    if (half == QLatin1String("PM") && hour < 12) hour += 12;
    if (half == QLatin1String("AM") && hour == 12) hour = 0;
    const QDate date(year, match.captured(1).toInt(), match.captured(2).toInt());
    const QTime time(hour, match.captured(5).toInt());
    if (date.isValid() && time.isValid()) entry.modified = QDateTime(date, time);
    if (match.captured(7) == QLatin1String("<DIR>")) {
        entry.kind = TEntryKind::Folder;
    } else {
        const std::optional<qint64> size = Size(match.captured(7));
        if (!size) return std::nullopt;
        entry.size = *size;
    }
    // One blank follows a size, further blanks belong to the name; "<DIR>" is padded.
    entry.name = match.captured(8);
    if (entry.kind == TEntryKind::Folder) {
        qsizetype blanks = 0;
        while (blanks < entry.name.size() && entry.name[blanks] == u' ') ++blanks;
        entry.name.remove(0, blanks);
    }
    return entry;
}

}  // namespace

TListing ParseListing(const QByteArray& text, const QDate& today) {
    TListing listing;
    // Lines end at LF; a CR is taken off only right before it, so one inside a name stays
    // there and the name is refused below.
    for (QByteArray raw : text.split('\n')) {
        if (raw.endsWith('\r')) raw.chop(1);
        if (raw.trimmed().isEmpty()) continue;
        if (raw.size() > kMaxLine) {
            listing.refused << QStringLiteral("a line of %1 bytes").arg(raw.size());
            continue;
        }
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QLatin1String("total "))) continue;
        QString why;
        std::optional<TListingEntry> entry = DosLine(line);
        if (!entry) entry = UnixLine(line, today, why);
        if (!entry) {
            listing.refused << QStringLiteral("an unreadable line (%1)").arg(why);
            continue;
        }
        if (entry->name == QLatin1String(".") || entry->name == QLatin1String("..")) continue;
        if (raw.contains('\0') || !NameProblem(entry->name).isEmpty()) {
            QString shown = entry->name;
            for (QChar& c : shown)
                if (c.unicode() < 32) c = u'?';
            listing.refused << QStringLiteral("\"%1\": %2").arg(shown, NameProblem(entry->name));
            continue;
        }
        listing.entries.push_back(std::move(*entry));
    }
    return listing;
}

}  // namespace picadex::ftp
