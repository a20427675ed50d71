/*
 * Renders a date pattern by scanning it left to right, matching runs of specifier letters without
 * regard to case and copying quoted or other text. Specifiers for a whole short or long date or
 * time expand by recursing into the conventions' own formats, with a depth limit.
 * PatternFromQtFormat rewrites a Qt format into this language. FromLocale uses it to fill a
 * TDateConventions from a QLocale, so FormatDatePattern depends only on the conventions handed in.
 */
#include "watermark/date_pattern.h"

namespace picadex {
namespace {

// Nested formats (a short date format holding "ddddd") stop here instead of recursing forever.
constexpr int kMaxNesting = 3;

// The width of 2 is a minimum, so a value above 99 keeps all of its digits.
QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString Name(const QStringList& names, int index) {
    // An index outside the list gives empty text, so a short name list or an invalid date prints
    // nothing.
    return index >= 0 && index < names.size() ? names[index] : QString();
}

// The length of the run of `c` (any case) at `i`.
qsizetype RunLength(const QString& text, qsizetype i, QChar c) {
    // The caller passes `c` already in lower case; only the text side is lowered here.
    qsizetype end = i;
    while (end < text.size() && text[end].toLower() == c) ++end;
    return end - i;
}

bool StartsWithNoCase(const QString& text, qsizetype i, QLatin1String what) {
    // mid() stops at the end of the text, so a shorter tail near the end compares unequal and does
    // not match.
    return QStringView(text).mid(i, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// True when the pattern asks for a 12-hour clock (an am/pm marker outside quotes).
bool HasMarker(const QString& pattern) {
    // The whole pattern is scanned before formatting, so a marker anywhere, even after the hour,
    // switches every h to the 12-hour clock.
    QChar quote;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (StartsWithNoCase(pattern, i, QLatin1String("am/pm")) ||
                   StartsWithNoCase(pattern, i, QLatin1String("a/p")) ||
                   StartsWithNoCase(pattern, i, QLatin1String("ampm"))) {
            return true;
        }
    }
    return false;
}

QString Format(const QString& pattern, const QDateTime& moment, const TDateConventions& conv,
               int depth) {
    // Past the limit the nested format yields empty text. A short date format containing "ddddd"
    // therefore stops instead of recursing.
    if (depth > kMaxNesting) return {};
    const QDate date = moment.date();
    const QTime time = moment.time();
    const bool twelveHour = HasMarker(pattern);
    QString out;
    // Minutes and months share the letter m, so an m directly after an hour (or after an hour and
    // a separator) is read as minutes.
    bool afterHour = false;  // m right after h means minutes
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // An unclosed quote copies the rest of the pattern and ends the loop.
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out += QStringView(pattern).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lower == QLatin1Char('a')) {
            const bool pm = time.hour() >= 12;
            if (StartsWithNoCase(pattern, i, QLatin1String("am/pm"))) {
                // The marker's own letters are printed, so "AM/PM" at 13:00 gives "PM" and "am/pm"
                // at 9:00 gives "am".
                out += pm ? pattern.mid(i + 3, 2) : pattern.mid(i, 2);
                i += 5;
            } else if (StartsWithNoCase(pattern, i, QLatin1String("a/p"))) {
                out += pm ? pattern[i + 2] : pattern[i];
                i += 3;
            } else if (StartsWithNoCase(pattern, i, QLatin1String("ampm"))) {
                out += pm ? conv.pmText : conv.amText;
                i += 4;
            } else {
                // A lone a that starts no marker is copied as it is.
                out += c;
                ++i;
            }
            continue;
        }
        // Each branch consumes at most its longest form, and the rest of the run is read again on
        // the next pass. Seven d's become a long date followed by the day number.
        const qsizetype run = RunLength(pattern, i, lower);
        bool hourToken = false;
        if (lower == QLatin1Char('d')) {
            const qsizetype n = std::min<qsizetype>(run, 6);
            // dayOfWeek counts Monday as 1, which matches the Monday-first name lists.
            const int weekday = date.dayOfWeek() - 1;
            switch (n) {
                case 1:
                    out += QString::number(date.day());
                    break;
                case 2:
                    out += TwoDigits(date.day());
                    break;
                case 3:
                    out += Name(conv.shortDayNames, weekday);
                    break;
                case 4:
                    out += Name(conv.longDayNames, weekday);
                    break;
                case 5:
                    out += Format(conv.shortDateFormat, moment, conv, depth + 1);
                    break;
                default:
                    out += Format(conv.longDateFormat, moment, conv, depth + 1);
                    break;
            }
            i += n;
        } else if (lower == QLatin1Char('m')) {
            const qsizetype n = std::min<qsizetype>(run, 4);
            // "mmm" and "mmmm" after an hour still mean month names.
            if (afterHour && n <= 2) {
                out += n == 1 ? QString::number(time.minute()) : TwoDigits(time.minute());
            } else {
                switch (n) {
                    case 1:
                        out += QString::number(date.month());
                        break;
                    case 2:
                        out += TwoDigits(date.month());
                        break;
                    case 3:
                        out += Name(conv.shortMonthNames, date.month() - 1);
                        break;
                    default:
                        out += Name(conv.longMonthNames, date.month() - 1);
                        break;
                }
            }
            i += n;
        } else if (lower == QLatin1Char('y')) {
            const qsizetype n = std::min<qsizetype>(run, 4);
            // One or two y's give the last two digits (2024 gives "24"), and three or four y's
            // give four digits.
            out += n <= 2 ? TwoDigits(date.year() % 100)
                          : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            i += n;
        } else if (lower == QLatin1Char('h')) {
            const qsizetype n = std::min<qsizetype>(run, 2);
            int hour = time.hour();
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
            out += n == 1 ? QString::number(hour) : TwoDigits(hour);
            i += n;
            hourToken = true;
        } else if (lower == QLatin1Char('n') || lower == QLatin1Char('s')) {
            const qsizetype n = std::min<qsizetype>(run, 2);
            const int value = lower == QLatin1Char('n') ? time.minute() : time.second();
            out += n == 1 ? QString::number(value) : TwoDigits(value);
            i += n;
        } else if (lower == QLatin1Char('z')) {
            // Fewer than three z's are taken one at a time, each printing the milliseconds without
            // padding.
            const qsizetype n = run >= 3 ? 3 : 1;
            out += n == 1 ? QString::number(time.msec())
                          : QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
            i += n;
        } else if (lower == QLatin1Char('t')) {
            const qsizetype n = std::min<qsizetype>(run, 2);
            // A single t gives the short time format and tt gives the long one.
            out += Format(n == 1 ? conv.shortTimeFormat : conv.longTimeFormat, moment, conv,
                          depth + 1);
            i += n;
        } else if (lower == QLatin1Char('c')) {
            // Each c prints the short date, a space and the long time.
            out += Format(conv.shortDateFormat, moment, conv, depth + 1) + QLatin1Char(' ') +
                   Format(conv.longTimeFormat, moment, conv, depth + 1);
            ++i;
        } else if (c == QLatin1Char('/')) {
            // A slash or colon in the pattern prints the conventions' separator, not the character
            // itself.
            out += conv.dateSeparator;
            ++i;
        } else if (c == QLatin1Char(':')) {
            out += conv.timeSeparator;
            ++i;
            // A colon keeps the minutes reading alive only when it directly follows an hour, as in
            // "hh:mm".
            hourToken = afterHour;
        } else {
            out += c;
            ++i;
            // Spaces and separators between h and m keep m meaning minutes.
            if (!c.isLetter() && afterHour) hourToken = true;
        }
        // Any token other than an hour, or a letter that is not a specifier, clears the minutes
        // reading for the next m.
        afterHour = hourToken;
    }
    return out;
}

}  // namespace

QString FormatDatePattern(const QString& pattern, const QDateTime& moment,
                          const TDateConventions& conventions) {
    return Format(pattern, moment, conventions, 0);
}

// Qt letters are mapped to their equivalents here: M becomes m for months and m becomes n for
// minutes. Every other character is quoted so that Format copies it instead of reading it as a
// specifier or separator. "dd.MM.yyyy" gives dd"."mm"."yyyy.
QString PatternFromQtFormat(const QString& qtFormat) {
    QString out;
    qsizetype i = 0;
    while (i < qtFormat.size()) {
        const QChar c = qtFormat[i];
        if (c == QLatin1Char('\'')) {
            // Qt quotes with '...' and doubles a quote inside; copied as literal text.
            QString literal;
            ++i;
            while (i < qtFormat.size()) {
                if (qtFormat[i] == QLatin1Char('\'')) {
                    if (i + 1 < qtFormat.size() && qtFormat[i + 1] == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += qtFormat[i++];
            }
            // An empty literal, written '' in Qt, adds nothing.
            if (!literal.isEmpty()) out += QLatin1Char('"') + literal + QLatin1Char('"');
            continue;
        }
        qsizetype run = 1;
        while (i + run < qtFormat.size() && qtFormat[i + run] == c) ++run;
        const QString same(run, c);
        switch (c.unicode()) {
            case 'd':
                // A run is capped at four, so Qt's "dddd" never becomes the "ddddd" short-date
                // specifier.
                out += QString(std::min<qsizetype>(run, 4), QLatin1Char('d'));
                break;
            case 'M':
                out += QString(std::min<qsizetype>(run, 4), QLatin1Char('m'));
                break;
            case 'y':
                // Qt's "yy" stays two digits, and any longer run becomes four.
                out += run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
                break;
            case 'h':
            case 'H':
                // h and H both map to h; the 12- or 24-hour choice then rests on whether an ampm
                // marker follows.
                out += QString(std::min<qsizetype>(run, 2), QLatin1Char('h'));
                break;
            case 'm':
                out += QString(std::min<qsizetype>(run, 2), QLatin1Char('n'));
                break;
            case 's':
                out += QString(std::min<qsizetype>(run, 2), QLatin1Char('s'));
                break;
            case 'z':
                out += run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
                break;
            case 'A':
            case 'a':
                // "AP" / "ap" / "A" / "a": the locale's markers.
                out += QStringLiteral("ampm");
                // The p of "AP" or "ap" is consumed with the marker, so it is not quoted as a
                // stray letter.
                if (i + run < qtFormat.size() && qtFormat[i + run].toLower() == QLatin1Char('p'))
                    ++run;
                break;
            case 't':
                // The whole run of t's is dropped.
                break;  // time zones are left out
            default:
                if (c.isLetter()) {
                    out += QLatin1Char('"') + same + QLatin1Char('"');
                } else if (c == QLatin1Char('"')) {
                    // A double quote cannot sit inside double quotes, so it is wrapped in single
                    // quotes instead.
                    out += QStringLiteral("'\"'");
                } else {
                    out += QLatin1Char('"') + same + QLatin1Char('"');
                }
        }
        i += run;
    }
    return out.trimmed();
}

TDateConventions TDateConventions::FromLocale(const QLocale& locale) {
    TDateConventions c;
    c.shortDateFormat = PatternFromQtFormat(locale.dateFormat(QLocale::ShortFormat));
    c.longDateFormat = PatternFromQtFormat(locale.dateFormat(QLocale::LongFormat));
    c.shortTimeFormat = PatternFromQtFormat(locale.timeFormat(QLocale::ShortFormat));
    c.longTimeFormat = PatternFromQtFormat(locale.timeFormat(QLocale::LongFormat));
    // The separator is the first character between the fields of the short date.
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    // The scan runs over the raw Qt format: "dd.MM.yyyy" gives ".". When no such character exists,
    // the default "/" stays.
    for (QChar ch : shortDate) {
        if (!ch.isLetter() && ch != QLatin1Char('\'')) {
            c.dateSeparator = ch;
            break;
        }
    }
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    for (QChar ch : shortTime) {
        // Spaces are skipped here, so a format such as "AP h:mm" still finds ':'.
        if (!ch.isLetter() && ch != QLatin1Char('\'') && !ch.isSpace()) {
            c.timeSeparator = ch;
            break;
        }
    }
    c.amText = locale.amText();
    c.pmText = locale.pmText();
    // Qt numbers days from Monday as 1, so index 0 is Monday, as in the default lists.
    for (int day = 1; day <= 7; ++day) {
        c.shortDayNames[day - 1] = locale.dayName(day, QLocale::ShortFormat);
        c.longDayNames[day - 1] = locale.dayName(day, QLocale::LongFormat);
    }
    for (int month = 1; month <= 12; ++month) {
        c.shortMonthNames[month - 1] = locale.monthName(month, QLocale::ShortFormat);
        c.longMonthNames[month - 1] = locale.monthName(month, QLocale::LongFormat);
    }
    return c;
}

}  // namespace picadex
