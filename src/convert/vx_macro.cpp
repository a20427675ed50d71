/*
 * Expands name patterns through a table of macro names and values. Add and AddNumber fill the
 * table. Expand then replaces each name in table order, without regard to case. "%date%" and
 * "%time%" are stored as placeholders, resolved when Expand runs. ExpandNamePattern builds one
 * table for file names, with cleaned values for the date, time and base name.
 */
#include "convert/vx_macro.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace picadex {

TVXMacro::TVXMacro() {
    // A value equal to its own name is what Expand recognises as "resolve now".
    Add("%date%", "%date%");
    Add("%time%", "%time%");
}

void TVXMacro::Add(const QString& name, const QString& value) {
    // The test lowers the name but not the filter.
    if (!filter.isEmpty() && !name.toLower().contains(filter)) return;
    // A repeated name changes its value and keeps its place in the order.
    for (auto& entry : entries_) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    entries_.emplace_back(name, value);
}

QString NumberAsLetters(long long number) {
    if (number < 1) return {};
    // The letter cycles A..Z and repeats once more every 26: 27 gives "AA", and 53 gives "AAA".
    const QChar letter(static_cast<char16_t>(u'A' + (number - 1) % 26));
    // Pages beyond a few thousand would give absurdly long names; the repetition is bounded.
    const long long repeat = std::min<long long>((number - 1) / 26 + 1, 1000);
    return QString(static_cast<qsizetype>(repeat), letter);
}

QString NumberAsRoman(long long number) {
    static const std::pair<int, const char*> kNumerals[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString text;
    // At most 100 "M"s. Zero or a negative number gives an empty string.
    number = std::min<long long>(number, 100000);  // bounded, like the letters
    for (const auto& [value, numeral] : kNumerals) {
        while (number >= value) {
            text += QLatin1String(numeral);
            number -= value;
        }
    }
    return text;
}

void TVXMacro::AddNumber(const QString& prefix, const QString& suffix, int largestWidth,
                         long long number) {
    const QString letters = NumberAsLetters(number), roman = NumberAsRoman(number);
    // For number 7 and w 3: "{#:000}" gives "007", "{#:AAA}" gives "  G", and "{#:RRR}" gives
    // "VII". Longer values are not cut. The closing suffix keeps "{#:0}" from matching inside
    // "{#:00}". A width below 1 adds nothing.
    for (int w = 1; w <= largestWidth; ++w) {
        Add(prefix + QString(w, '0') + suffix, QString::number(number).rightJustified(w, '0'));
        Add(prefix + QString(w, 'A') + suffix, letters.rightJustified(w, ' '));
        Add(prefix + QString(w, 'B') + suffix, letters.toLower().rightJustified(w, ' '));
        Add(prefix + QString(w, 'R') + suffix, roman.rightJustified(w, ' '));
        Add(prefix + QString(w, 'M') + suffix, roman.toLower().rightJustified(w, ' '));
    }
}

QString TVXMacro::Expand(const QString& text) const {
    QString result = text;
    // Replacements run in order over the growing result, so text put in by an earlier macro is
    // searched again for the later names.
    for (const auto& [name, stored] : entries_) {
        QString value = stored;
        if (value.compare("%date%", Qt::CaseInsensitive) == 0) {
            value = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
        } else if (value.compare("%time%", Qt::CaseInsensitive) == 0) {
            value = QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat);
        }
        result.replace(name, value, Qt::CaseInsensitive);
    }
    return result;
}

QString CleanFileNamePart(QString text) {
    static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : text) {
        // Characters below 32 also become "_": "a/b:c" gives "a_b_c".
        if (kForbidden.contains(c) || c.unicode() < 32) c = '_';
    }
    return text;
}

QString ExpandNamePattern(const QString& pattern, const QString& baseName, long long number) {
    TVXMacro macro;
    // These two Adds replace the constructor's placeholders in place. Expand therefore uses the
    // cleaned text, and any "/" or ":" in the short formats becomes "_".
    macro.Add("%date%", CleanFileNamePart(QLocale::system().toString(QDate::currentDate(),
                                                                     QLocale::ShortFormat)));
    macro.Add("%time%", CleanFileNamePart(QLocale::system().toString(QTime::currentTime(),
                                                                     QLocale::ShortFormat)));
    macro.Add("{basename}", CleanFileNamePart(baseName));
    macro.Add("{#}", QString::number(number));
    macro.AddNumber("{#:", "}", 10, number);
    return macro.Expand(pattern);
}

}  // namespace picadex
