// Placeholder expansion with a fixed clock, conventions and account.
#include <gtest/gtest.h>

#include "watermark/placeholders.h"

namespace picadex {
namespace {

// A fixed moment and account name make every expansion below give the same result on every run.
TExpansionEnvironment Fixed() {
    TExpansionEnvironment environment;
    environment.now = QDateTime(QDate(2026, 12, 10), QTime(15, 4, 5, 7));
    environment.accountName = QStringLiteral("ada");
    return environment;  // the default conventions: m/d/yyyy, h:nn ampm
}

// These values are used only in document mode; pageTotal 12 is what %PageTotal% expands to.
TDocumentValues Document() {
    TDocumentValues document;
    document.title = QStringLiteral("Annual Report");
    document.subject = QStringLiteral("Sales");
    document.author = QStringLiteral("Zoë");
    document.keywords = QStringLiteral("k1 k2");
    document.pageTotal = 12;
    return document;
}

// In document mode, a name is matched by its spelling. %Title% works in any case, while %Filename%
// and %FILENAME% expand but %filename% and %pagetotal% stay literal. A :U or :L suffix in either
// case changes the letter case. %Filename% drops only the last extension, giving q4.final, and
// %Foldername% gives the last folder.
TEST(Placeholders, DocumentModeTable) {
    const TDocumentValues document = Document();
    const QString path = QStringLiteral("/home/ada/Reports/q4.final.pdf");
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"no placeholders", "no placeholders"},
        {"%Title%|%title%|%TITLE:u%|%Title:L%",
         "Annual Report|Annual Report|ANNUAL REPORT|annual report"},
        {"%Subject:U% %Author% %Keywords:L%", "SALES Zoë k1 k2"},
        {"%Author:U%", "ZOë"},  // only ASCII letters change case
        {"%Filename%|%filename%|%FILENAME%|%Filename:U%", "q4.final|%filename%|Q4.FINAL|Q4.FINAL"},
        {"%Foldername%/%FileFullname:U%", "Reports//HOME/ADA/REPORTS/Q4.FINAL.PDF"},
        {"%UserAccount% %useraccount%", "ada ada"},
        {"%PageTotal% %pagetotal%", "12 %pagetotal%"},
        {"%reg%%COPYRIGHT%%copy%", "\u00ae\u00a9\u00a9"},
        {"{ch:41}{CH:a9}{ch:Z}{ch:4}", "A\u00a9Z4"},
        {"{ch:80}", "\u20ac"},
        {"}{ch:42}", "}B"},
        {"%User:shown% stays", "%User:shown% stays"},
        {"%PageNumber% %LocalDate%", "%PageNumber% %LocalDate%"},
    };
    // {ch:..} reads two hex digits as a character code, and 80 gives the euro sign. A single
    // character after ch: stands for itself. %User:...%, %PageNumber% and %LocalDate% are left
    // untouched by ExpandText; the latter two are expanded by ExpandPageNumber and ExpandDateTime
    // below.
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandText(QString::fromUtf8(c.text), &document, path, Fixed()),
                  QString::fromUtf8(c.expanded))
            << c.text;
    }
    // Two characters that are not hex digits yield the character with code 0 instead of text.
    EXPECT_EQ(ExpandText(QStringLiteral("{ch:GG}"), &document, path, Fixed()), QString(QChar(0)));
    // With an empty path, all three file placeholders expand to nothing.
    EXPECT_EQ(ExpandText(QStringLiteral("[%Filename%][%Foldername%][%FileFullname%]"), &document,
                         QString(), Fixed()),
              "[][][]");
}

// Preview mode passes neither a document nor a path. Placeholders then show their own names in the
// requested case, %PageTotal% shows "(pagetotal)" and %User:text% shows its text. An unclosed
// %User: stays as written, while the account name and {ch:} still expand.
TEST(Placeholders, PreviewModeTable) {
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"%title% %TITLE:u% %Author:L%", "Title TITLE author"},
        {"%filename% %FILENAME% %FileFullname:U%", "Filename Filename FILEFULLNAME"},
        {"%PageTotal%", "(pagetotal)"},
        {"%User:Your name% and %user:x%", "Your name and x"},
        {"%User:unclosed", "%User:unclosed"},
        {"%useraccount%{ch:41}", "adaA"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandText(QString::fromUtf8(c.text), nullptr, QString(), Fixed()),
                  QString::fromUtf8(c.expanded))
            << c.text;
    }
}

// The number after the colon is an offset counted from 1: page 3 with 10 gives 3 + 10 - 1 = 12,
// and page 1 with -1 gives -1. A non-numeric offset leaves the plain page number. Once one offset
// form has expanded, any later PageNumber form stays literal.
TEST(Placeholders, PageNumbers) {
    const struct {
        const char* text;
        long long page;
        const char* expanded;
    } cases[] = {
        {"%PageNumber:10%", 3, "12"},
        {"%PageNumber:x%", 3, "3"},
        {"%pagenumber%/%PageNumber%", 4, "4/4"},
        {"%PageNumber:5% %PageNumber%", 2, "6 %PageNumber%"},  // only the offset form
        {"%PageNumber:5% %PageNumber:7%", 2, "6 %PageNumber:7%"},
        {"%PageNumber:-1%", 1, "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandPageNumber(QString::fromLatin1(c.text), c.page), c.expanded) << c.text;
    // WithPageNumberDigits puts all ten digits in place of every page-number form, whether or not
    // it has an offset.
    EXPECT_EQ(WithPageNumberDigits(QStringLiteral("p%PageNumber:10%/%pagenumber%")),
              "p0123456789/0123456789");
}

// A pattern in parentheses after %LocalDate% overrides the date method, in any case of the name,
// and both MM and mm there mean the month. Without one, the long and short system methods or the
// custom formats decide.
TEST(Placeholders, DateAndTime) {
    const TExpansionEnvironment environment = Fixed();
    const auto expand = [&](const char* text, TWatermarkItem::TDateMethod date,
                            TWatermarkItem::TTimeMethod time, const char* dateFormat = "",
                            const char* timeFormat = "") {
        return ExpandDateTime(QString::fromLatin1(text), date, time,
                              QString::fromLatin1(dateFormat), QString::fromLatin1(timeFormat),
                              environment);
    };
    EXPECT_EQ(
        expand("%LocalDate(YY-MM-DD)%", TWatermarkItem::dm_syslong, TWatermarkItem::tm_systime),
        "26-12-10");
    EXPECT_EQ(
        expand("%localdate(dd-mm-yy)%", TWatermarkItem::dm_syslong, TWatermarkItem::tm_systime),
        "10-12-26");
    EXPECT_EQ(expand("%LocalDate%", TWatermarkItem::dm_syslong, TWatermarkItem::tm_systime),
              "Thursday, December 10, 2026");
    EXPECT_EQ(expand("%LocalDate%", TWatermarkItem::dm_sysshort, TWatermarkItem::tm_systime),
              "12/10/2026");
    EXPECT_EQ(expand("%LocalDate% %LocalTime%", TWatermarkItem::dm_custom,
                     TWatermarkItem::tm_custom, "yyyy-mm-dd", "hh:nn:ss.zzz"),
              "2026-12-10 15:04:05.007");
    // The name matches in upper case too. The default time shows the hour without a leading zero
    // and ends with an upper-case marker.
    EXPECT_EQ(expand("%LOCALTIME%", TWatermarkItem::dm_syslong, TWatermarkItem::tm_systime),
              "3:04:05 PM");
}

// Repeating a letter selects a longer form, and m directly after h means minutes. The am/pm
// markers keep the case they are written in. Quoted text is copied as is, and an unclosed quote
// runs to the end. ddddd, dddddd, t, tt and c expand to the conventions' short date, long date,
// short time, long time and short date with long time.
TEST(DatePatterns, SpecifierTable) {
    const TDateConventions conventions;
    const QDateTime morning(QDate(2026, 3, 7), QTime(9, 5, 3, 45));
    const struct {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"d dd ddd dddd", "7 07 Sat Saturday"},
        {"m mm mmm mmmm", "3 03 Mar March"},
        {"yy yyyy YYYY", "26 2026 2026"},
        {"h hh n nn s ss z zzz", "9 09 5 05 3 03 45 045"},
        {"hh:mm", "09:05"},  // m after h is the minute
        {"h am/pm A/P AMPM", "9 am A AM"},
        {"'d' \"mm\" x", "d mm x"},
        {"ddddd", "3/7/2026"},
        {"dddddd", "Saturday, March 7, 2026"},
        {"t|tt", "9:05 AM|9:05:03 AM"},
        {"c", "3/7/2026 9:05:03 AM"},
        {"dd/mm", "07/03"},
        {"'unclosed", "unclosed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDatePattern(QString::fromLatin1(c.pattern), morning, conventions), c.text)
            << c.pattern;
    }
    // Hour 0 shows as 12 in twelve-hour form.
    const QDateTime evening(QDate(2026, 3, 7), QTime(0, 30));
    EXPECT_EQ(FormatDatePattern(QStringLiteral("h:nn am/pm"), evening, conventions), "12:30 am");
    // A format that names itself ends instead of recursing.
    TDateConventions looping;
    looping.shortDateFormat = QStringLiteral("ddddd");
    // The brackets survive while the self-referring ddddd yields nothing.
    EXPECT_EQ(FormatDatePattern(QStringLiteral("[ddddd]"), morning, looping), "[]");
}

TEST(DatePatterns, LocaleConventions) {
    const QDateTime moment(QDate(2026, 12, 10), QTime(15, 4, 5));
    const TDateConventions german =
        TDateConventions::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatDatePattern(QStringLiteral("ddddd"), moment, german), "10.12.26");
    EXPECT_EQ(FormatDatePattern(QStringLiteral("dddd mmmm"), moment, german),
              "Donnerstag Dezember");
    EXPECT_EQ(FormatDatePattern(QStringLiteral("t"), moment, german), "15:04");
    const TDateConventions us =
        TDateConventions::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString usText = FormatDatePattern(QStringLiteral("ddddd t"), moment, us);
    // The space before the marker differs between releases of the locale data.
    EXPECT_TRUE(usText.startsWith("12/10/26 3:04") && usText.endsWith("PM"))
        << usText.toStdString();
    // Qt tokens are translated: MM becomes mm, mm becomes nn and HH becomes hh. Every literal
    // character, including the quoted word, is wrapped in double quotes.
    EXPECT_EQ(PatternFromQtFormat(QStringLiteral("dd.MM.yyyy 'um' HH:mm")),
              "dd\".\"mm\".\"yyyy\" \"\"um\"\" \"hh\":\"nn");
}

}  // namespace
}  // namespace picadex
