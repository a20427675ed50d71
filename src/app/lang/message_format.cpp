/*
 * Implements a printf-like formatter for translated message texts. FormatMessage walks the pattern
 * one character at a time and hands each "%" to ParseDirective. It then either renders the
 * directive with Render against the chosen argument or copies the unparsed text unchanged.
 * PlaceholderSignature runs the same parser to list the argument kinds a pattern uses. Numbers are
 * capped at kMaxWidth while parsing, and the result at kMaxMessageLength.
 */
#include "app/lang/message_format.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace picadex {

namespace {

// Widths and precisions beyond this are typing errors, not layout.
constexpr int kMaxWidth = 1000;

struct Directive {
    qsizetype end = 0;  // index just past the directive
    std::optional<int> index;
    bool leftAlign = false;
    int width = 0;
    std::optional<int> precision;
    char kind = 's';  // 's' or 'd'
};

// Accepts ASCII digits only, because isDigit alone also accepts other scripts' digits, whose code
// minus '0' is not their value. Fails when there are no digits, or as soon as the value exceeds
// kMaxWidth, which also keeps the int from overflowing.
std::optional<int> ReadNumber(QStringView text, qsizetype& pos) {
    const qsizetype start = pos;
    int value = 0;
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128) {
        value = value * 10 + (text[pos].unicode() - u'0');
        if (value > kMaxWidth) return std::nullopt;
        ++pos;
    }
    if (pos == start) return std::nullopt;
    return value;
}

// Parses the directive whose "%" is at `start`; nothing when it is not one.
std::optional<Directive> ParseDirective(QStringView text, qsizetype start) {
    Directive d;
    qsizetype pos = start + 1;
    // An argument index is a number followed by ":".
    qsizetype probe = pos;
    if (auto number = ReadNumber(text, probe);
        number && probe < text.size() && text[probe] == u':') {
        d.index = *number;
        pos = probe + 1;
    }
    if (pos < text.size() && text[pos] == u'-') {
        d.leftAlign = true;
        ++pos;
    }
    if (pos < text.size() && text[pos].isDigit()) {
        auto width = ReadNumber(text, pos);
        if (!width) return std::nullopt;
        d.width = *width;
    }
    if (pos < text.size() && text[pos] == u'.') {
        ++pos;
        auto precision = ReadNumber(text, pos);
        if (!precision) return std::nullopt;
        d.precision = *precision;
    }
    if (pos >= text.size()) return std::nullopt;
    switch (text[pos].toLower().unicode()) {
        case u's':
            d.kind = 's';
            break;
        case u'd':
        case u'u':
            d.kind = 'd';
            break;
        default:
            return std::nullopt;
    }
    d.end = pos + 1;
    return d;
}

QString Render(const Directive& d, const FormatArg& arg) {
    QString out;
    if (d.kind == 'd' && std::holds_alternative<qint64>(arg.value())) {
        const qint64 number = std::get<qint64>(arg.value());
        // The magnitude is taken as unsigned so that even the smallest qint64 has one. With
        // "%5.3d" and -7: digits "7", padded to "007", then "-007", then one space to reach width
        // 5, giving " -007".
        QString digits = QString::number(number < 0 ? -static_cast<quint64>(number)
                                                    : static_cast<quint64>(number));
        if (d.precision && digits.size() < *d.precision) {
            digits.prepend(QString(*d.precision - digits.size(), u'0'));
        }
        out = number < 0 ? u'-' + digits : digits;
    } else {
        // A text argument given to "%d", or a number given to "%s", is shown as its text;
        // precision cuts only the text of an 's' directive.
        out = arg.text();
        if (d.kind == 's' && d.precision && out.size() > *d.precision) out.truncate(*d.precision);
    }
    if (out.size() < d.width) {
        const QString padding(d.width - out.size(), u' ');
        out = d.leftAlign ? out + padding : padding + out;
    }
    return out;
}

}  // namespace

QString FormatArg::text() const {
    if (const auto* number = std::get_if<qint64>(&value_)) return QString::number(*number);
    return std::get<QString>(value_);
}

QString FormatMessage(QStringView pattern, std::initializer_list<FormatArg> args) {
    return FormatMessage(pattern, std::span<const FormatArg>(args.begin(), args.size()));
}

QString FormatMessage(QStringView pattern, std::span<const FormatArg> values) {
    QString out;
    out.reserve(std::min(pattern.size(), kMaxMessageLength));
    std::size_t next = 0;
    qsizetype pos = 0;
    while (pos < pattern.size()) {
        // Checked on each round so that a pattern repeating a wide directive stops soon after
        // passing the limit; the tail is then cut below.
        if (out.size() > kMaxMessageLength) break;
        const QChar c = pattern[pos];
        if (c != u'%') {
            out.append(c);
            ++pos;
            continue;
        }
        if (pos + 1 < pattern.size() && pattern[pos + 1] == u'%') {
            out.append(u'%');
            pos += 2;
            continue;
        }
        const std::optional<Directive> d = ParseDirective(pattern, pos);
        // A named index also moves the sequence on: "%1:s %s" with arguments a, b, c gives "b c",
        // because index 1 sets next to 2.
        const std::size_t index = d && d->index ? static_cast<std::size_t>(*d->index) : next;
        if (!d || index >= values.size()) {
            // Not a directive, or no argument for it: keep the text as written.
            const qsizetype end = d ? d->end : pos + 1;
            out.append(pattern.sliced(pos, end - pos));
            pos = end;
            continue;
        }
        out.append(Render(*d, values[index]));
        next = index + 1;
        pos = d->end;
    }
    if (out.size() > kMaxMessageLength) {
        // The text is cut to one under the limit to leave room for the ellipsis, so the result
        // never exceeds kMaxMessageLength characters.
        out.truncate(kMaxMessageLength - 1);
        // Never leave half of a surrogate pair at the cut.
        if (!out.isEmpty() && out.back().isHighSurrogate()) out.chop(1);
        out.append(u'\u2026');
    }
    return out;
}

QString PlaceholderSignature(QStringView pattern) {
    QString kinds;
    qsizetype next = 0;
    qsizetype pos = 0;
    while (pos < pattern.size()) {
        if (pattern[pos] != u'%') {
            ++pos;
            continue;
        }
        if (pos + 1 < pattern.size() && pattern[pos + 1] == u'%') {
            pos += 2;
            continue;
        }
        const std::optional<Directive> d = ParseDirective(pattern, pos);
        if (!d) {
            ++pos;
            continue;
        }
        const qsizetype index = d->index ? *d->index : next;
        if (kinds.size() <= index) kinds.append(QString(index + 1 - kinds.size(), u'?'));
        kinds[index] = QLatin1Char(d->kind);
        next = index + 1;
        pos = d->end;
    }
    return kinds;
}

}  // namespace picadex
