// Date and time patterns ("dd/mm/yyyy hh:nn", "dddddd", "am/pm") with the conventions of a
// locale handed in, so that results do not depend on the machine.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace picadex {

// The regional conventions a pattern refers to. The four formats are patterns themselves.
struct TDateConventions {
    QString shortDateFormat = QStringLiteral("m/d/yyyy");
    QString longDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    QString shortTimeFormat = QStringLiteral("h:nn ampm");
    QString longTimeFormat = QStringLiteral("h:nn:ss ampm");
    QString dateSeparator = QStringLiteral("/");
    QString timeSeparator = QStringLiteral(":");
    QString amText = QStringLiteral("AM");
    QString pmText = QStringLiteral("PM");
    QStringList shortDayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};  // Monday first
    QStringList longDayNames{"Monday", "Tuesday",  "Wednesday", "Thursday",
                             "Friday", "Saturday", "Sunday"};
    QStringList shortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QStringList longMonthNames{"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

    // The conventions of `locale`, its formats turned into this pattern language.
    static TDateConventions FromLocale(const QLocale& locale);
};

// `pattern` applied to `moment`; specifiers are matched without regard to case, quoted text
// is copied, other characters are copied.
QString FormatDatePattern(const QString& pattern, const QDateTime& moment,
                          const TDateConventions& conventions);

// A Qt date or time format ("dd.MM.yyyy", "h:mm AP") in this pattern language.
QString PatternFromQtFormat(const QString& qtFormat);

}  // namespace picadex
