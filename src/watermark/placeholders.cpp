/*
 * Expands placeholders in watermark text. ExpandText fills document values in their as-is, :U and
 * :L forms, or the placeholders' own names when no document is given. It then fills the account
 * name, fixed symbols and, last, {ch:} character codes. ExpandDateTime fills dates and times from
 * an environment captured once by TExpansionEnvironment::Current, and page numbers are expanded
 * separately for each page. All matching goes through FindFrom and ReplaceAll, which fold only
 * ASCII letters when case is ignored.
 */
#include "watermark/placeholders.h"

#include <QFileInfo>
#include <QLocale>

#include <array>

#include <pwd.h>
#include <unistd.h>

#include "pdf/vellix.h"

namespace picadex {
namespace {

// Only A to Z are folded, so matching never depends on the locale: 'É' and 'é' stay different.
bool SameAsciiNoCase(QChar a, QChar b) {
    const auto fold = [](char16_t c) -> char16_t { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    return fold(a.unicode()) == fold(b.unicode());
}

// A plain scan starting at `from`; an empty `what` returns -1, as if absent.
qsizetype FindFrom(const QString& text, QStringView what, qsizetype from, bool anyCase) {
    if (what.isEmpty()) return -1;
    for (qsizetype i = from; i + what.size() <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < what.size() &&
               (anyCase ? SameAsciiNoCase(text[i + k], what[k]) : text[i + k] == what[k]))
            ++k;
        if (k == what.size()) return i;
    }
    return -1;
}

QString AsciiUpper(QString text) {
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return text;
}

QString AsciiLower(QString text) {
    for (QChar& c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return text;
}

// The as-is, upper-cased and lower-cased forms of one document value.
void ReplaceCased(QString& text, const QString& base, const QString& value, bool anyCase) {
    // Each form is its own placeholder: with base "Title" and value "Report", "%Title%" gives
    // "Report", "%Title:U%" gives "REPORT" and "%Title:L%" gives "report".
    ReplaceAll(text, QString(QLatin1Char('%') + base + QLatin1Char('%')), value, anyCase);
    ReplaceAll(text, QString(QLatin1Char('%') + base + QStringLiteral(":U%")), AsciiUpper(value),
               anyCase);
    ReplaceAll(text, QString(QLatin1Char('%') + base + QStringLiteral(":L%")), AsciiLower(value),
               anyCase);
}

// The innermost folder of a path: the part between its last two separators once the file
// name is taken off.
QString InnermostFolder(const QString& path) {
    // For "/a/b/c.pdf" the folder is "/a/b" and the result "b"; a path without a slash gives
    // nothing, and "/c.pdf" gives an empty name.
    if (path.isEmpty()) return {};
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return {};
    const QString folder = path.left(slash);
    return folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
}

void ExpandCharacterCodes(QString& text) {
    // Each pass removes at least one "{ch:" token, so the loop ends.
    for (;;) {
        // The search ignores case, so "{CH:" opens a token as well.
        const qsizetype open = FindFrom(text, u"{ch:", 0, true);
        if (open < 0) return;
        // An unclosed token ends the expansion and stays in the text.
        const qsizetype close = text.indexOf(QLatin1Char('}'), open + 4);
        if (close < 0) return;
        const QString code = text.mid(open + 4, close - open - 4);
        // Two characters are a hexadecimal code; otherwise the first character stands for
        // itself (its code, in a text of single bytes).
        QString character(QChar(0));
        // "{ch:41}" gives CharacterOfCode(0x41); a pair that is not hexadecimal, such as "zz",
        // gives code 0.
        if (code.size() == 2) {
            bool ok = false;
            const int value = code.toInt(&ok, 16);
            character = QString(CharacterOfCode(ok && value >= 0 && value <= 255 ? value : 0));
        } else if (!code.isEmpty()) {
            const bool pair =
                code[0].isHighSurrogate() && code.size() > 1 && code[1].isLowSurrogate();
            // Longer codes yield their first character, with a surrogate pair kept whole; an empty
            // "{ch:}" keeps the NUL character set above.
            character = code.left(pair ? 2 : 1);
        }
        const QString token = text.mid(open, close - open + 1);
        // Every copy of the same token goes in one pass, so "{ch:41}{ch:41}" needs a single
        // replacement.
        ReplaceAll(text, token, character, true);
    }
}

QString AccountName() {
    // USER is preferred; the password entry of the effective user id is consulted only when USER
    // is empty.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) {
        if (const passwd* entry = ::getpwuid(::geteuid()))
            name = QString::fromLocal8Bit(entry->pw_name);
    }
    return name.left(253).trimmed();
}

}  // namespace

// The search resumes past the inserted text, so a replacement containing `what` is not expanded
// again: replacing "%a%" with "%a%%a%" ends after one replacement per original occurrence.
void ReplaceAll(QString& text, QStringView what, QStringView with, bool anyCase) {
    if (what.isEmpty()) return;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = FindFrom(text, what, from, anyCase);
        if (at < 0) return;
        text.replace(at, what.size(), with.toString());
        from = at + with.size();
    }
}

QChar CharacterOfCode(int code) {
    static constexpr std::array<char16_t, 32> kHigh = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Codes 0x80 to 0x9F go through the 32-entry table; any other code keeps only its low byte, so
    // 0x141 gives the same character as 0x41.
    if (code >= 0x80 && code <= 0x9F) return QChar(kHigh[static_cast<std::size_t>(code - 0x80)]);
    return QChar(static_cast<char16_t>(code & 0xFF));
}

TExpansionEnvironment TExpansionEnvironment::Current() {
    TExpansionEnvironment environment;
    environment.now = QDateTime::currentDateTime();
    environment.conventions = TDateConventions::FromLocale(QLocale::system());
    environment.accountName = AccountName();
    return environment;
}

TDocumentValues TDocumentValues::Of(pdf::TVellix& engine) {
    TDocumentValues values;
    values.author = QString::fromStdString(engine.GetInformation(1));
    values.title = QString::fromStdString(engine.GetInformation(2));
    values.subject = QString::fromStdString(engine.GetInformation(3));
    values.keywords = QString::fromStdString(engine.GetInformation(4));
    values.pageTotal = engine.PageCount();
    return values;
}

QString ExpandText(const QString& input, const TDocumentValues* document, const QString& filePath,
                   const TExpansionEnvironment& environment) {
    // Text with neither '%' nor a "{ch:" token is returned as is.
    if (!input.contains(QLatin1Char('%')) && FindFrom(input, u"{ch:", 0, true) < 0) return input;
    QString text = input;
    if (document) {
        // Document values match their placeholders in any case, while the file-based placeholders
        // and %PageTotal% below need exact case.
        ReplaceCased(text, QStringLiteral("Title"), document->title, true);
        ReplaceCased(text, QStringLiteral("Subject"), document->subject, true);
        ReplaceCased(text, QStringLiteral("Author"), document->author, true);
        ReplaceCased(text, QStringLiteral("Keywords"), document->keywords, true);
        const QString fileName =
            filePath.isEmpty() ? QString() : QFileInfo(filePath).completeBaseName();
        // The complete base name keeps inner dots: "/x/report.v2.pdf" gives "report.v2".
        // %FILENAME% is one more upper-case form, matched only in that exact case.
        ReplaceCased(text, QStringLiteral("Filename"), fileName, false);
        ReplaceAll(text, u"%FILENAME%", AsciiUpper(fileName), false);
        ReplaceAll(text, u"%UserAccount%", environment.accountName, true);
        ReplaceCased(text, QStringLiteral("Foldername"), InnermostFolder(filePath), false);
        ReplaceCased(text, QStringLiteral("FileFullname"), filePath, false);
        ReplaceAll(text, u"%PageTotal%", QString::number(document->pageTotal), false);
    } else {
        // Without a document each placeholder shows its own name, so "%Title:U%" becomes "TITLE".
        for (const char* base : {"Title", "Subject", "Author", "Keywords", "Filename"}) {
            const QString name = QString::fromLatin1(base);
            ReplaceCased(text, name, name, true);
        }
        ReplaceAll(text, u"%FILENAME%", u"FILENAME", true);
        ReplaceAll(text, u"%UserAccount%", environment.accountName, true);
        ReplaceCased(text, QStringLiteral("Foldername"), QStringLiteral("Foldername"), true);
        ReplaceCased(text, QStringLiteral("FileFullname"), QStringLiteral("FileFullname"), true);
        ReplaceAll(text, u"%PageTotal%", u"(pagetotal)", true);
        // "%User:" text "%" shows its text.
        for (;;) {
            // The scan restarts from the beginning after each replacement, and an opening without
            // a closing '%' stops it.
            const qsizetype open = FindFrom(text, u"%User:", 0, true);
            if (open < 0) break;
            const qsizetype close = text.indexOf(QLatin1Char('%'), open + 6);
            if (close < 0) break;
            text.replace(open, close - open + 1, text.mid(open + 6, close - open - 6));
        }
    }
    ReplaceAll(text, u"%reg%", QString(QChar(174)), true);
    ReplaceAll(text, u"%copyright%", QString(QChar(169)), true);
    ReplaceAll(text, u"%copy%", QString(QChar(169)), true);
    // Character codes go last, so a character they produce is never read as a placeholder by the
    // replacements above.
    ExpandCharacterCodes(text);
    return text;
}

QString ExpandDateTime(const QString& input, TWatermarkItem::TDateMethod dateMethod,
                       TWatermarkItem::TTimeMethod timeMethod, const QString& dateFormat,
                       const QString& timeFormat, const TExpansionEnvironment& environment) {
    if (!input.contains(QLatin1Char('%'))) return input;
    QString text = input;
    const auto format = [&](const QString& pattern) {
        return FormatDatePattern(pattern, environment.now, environment.conventions);
    };
    const QString datePattern = dateMethod == TWatermarkItem::dm_custom ? dateFormat
                                : dateMethod == TWatermarkItem::dm_sysshort
                                    ? QStringLiteral("ddddd")
                                    : QStringLiteral("dddddd");
    const QString timePattern =
        timeMethod == TWatermarkItem::tm_custom ? timeFormat : QStringLiteral("tt");
    // Each chosen pattern is formatted only when its placeholder occurs, while the two
    // fixed-layout dates below are always formatted.
    if (FindFrom(text, u"%LocalDate%", 0, true) >= 0)
        ReplaceAll(text, u"%LocalDate%", format(datePattern), true);
    if (FindFrom(text, u"%LocalTime%", 0, true) >= 0)
        ReplaceAll(text, u"%LocalTime%", format(timePattern), true);
    ReplaceAll(text, u"%LocalDate(YY-MM-DD)%", format(QStringLiteral("YY-MM-DD")), true);
    ReplaceAll(text, u"%LocalDate(DD-MM-YY)%", format(QStringLiteral("DD-MM-YY")), true);
    return text;
}

QString ExpandPageNumber(const QString& input, long long page) {
    QString text = input;
    // Only the first "%PageNumber:" decides the offset, which is the number shown on page 1.
    // Offset 5 on page 3 gives 3 + 5 - 1 = 7, and an unreadable offset counts as 1.
    const qsizetype open = FindFrom(text, u"%PageNumber:", 0, true);
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('%'), open + 12);
    if (close >= 0) {
        const QString offset = text.mid(open + 12, close - open - 12);
        bool ok = false;
        const long long start = offset.trimmed().toLongLong(&ok);
        // Offsets are small in practice; a huge one saturates instead of overflowing.
        const long long s = ok ? std::clamp<long long>(start, -(1LL << 40), 1LL << 40) : 1;
        // Only copies with this exact offset text are replaced, and a plain "%PageNumber%" in the
        // same text is left as is.
        ReplaceAll(text, QString(QStringLiteral("%PageNumber:") + offset + QLatin1Char('%')),
                   QString::number(page + s - 1), true);
        return text;
    }
    ReplaceAll(text, u"%PageNumber%", QString::number(page), true);
    return text;
}

QString WithPageNumberDigits(const QString& input) {
    QString text = input;
    for (;;) {
        const qsizetype open = FindFrom(text, u"%PageNumber:", 0, true);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('%'), open + 12);
        if (close < 0) break;
        // Each page number placeholder becomes all ten digits, so the result holds every digit any
        // page number can use.
        text.replace(open, close - open + 1, QStringLiteral("0123456789"));
    }
    ReplaceAll(text, u"%PageNumber%", u"0123456789", true);
    return text;
}

}  // namespace picadex
