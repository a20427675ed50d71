/*
 * Keeps the numbered message texts in a fixed array and fills it from the "Strings" section of an
 * INI file. builtInEnglish loads the table once from a Qt resource. A language file then overrides
 * entries through overrideFrom, which refuses unknown keys and any text whose placeholder
 * signature differs from the text already in place.
 */
#include "app/lang/message_table.h"

#include "app/lang/message_format.h"

#include <QFile>

#include <optional>

namespace picadex {

namespace {

constexpr auto kStringsSection = u"Strings";
constexpr auto kBuiltInPath = ":/picadex/lang/English.lng";

// "0" to "350", written without sign, blanks or leading zeros, as the keys are looked up.
std::optional<int> MessageNumber(QStringView key) {
    // Keys longer than three characters, or with a leading zero, are refused, so "007" or "0350"
    // never alias another message; "0" itself passes.
    if (key.isEmpty() || key.size() > 3 || (key.size() > 1 && key.front() == u'0')) {
        return std::nullopt;
    }
    int n = 0;
    for (QChar c : key) {
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    if (n >= kMessageCount) return std::nullopt;
    return n;
}

MessageTable LoadBuiltIn() {
    MessageTable table;
    QFile file(QString::fromLatin1(kBuiltInPath));
    if (file.open(QIODevice::ReadOnly)) table.overrideFrom(IniFile::fromBytes(file.readAll()));
    return table;
}

}  // namespace

QString ExpandLineBreaks(QStringView text) {
    QString out = text.toString();
    out.replace(QStringLiteral("||"), QStringLiteral("\n"));
    return out;
}

QString MessageTable::text(int n) const {
    if (n < 0 || n >= kMessageCount) return {};
    return texts_[static_cast<std::size_t>(n)];
}

void MessageTable::setText(int n, const QString& text) {
    if (n < 0 || n >= kMessageCount) return;
    texts_[static_cast<std::size_t>(n)] = text;
}

void MessageTable::overrideFrom(const IniFile& file, QStringList* warnings) {
    const IniSection* strings = file.section(kStringsSection);
    if (!strings) return;
    for (const IniEntry& entry : strings->entries) {
        const std::optional<int> n = MessageNumber(entry.key);
        if (!n) {
            if (warnings) {
                warnings->append(QStringLiteral("line %1: \"%2\" is not a message number")
                                     .arg(entry.line)
                                     .arg(entry.key));
            }
            continue;
        }
        const QString text = ExpandLineBreaks(UnquoteValue(entry.value));
        if (text.isEmpty()) continue;
        QString& slot = texts_[static_cast<std::size_t>(*n)];
        // An empty slot accepts any text; only a slot that already holds text makes its
        // placeholders binding. For example, "Copy %s" (signature "s") cannot become "Copy %d".
        if (!slot.isEmpty() && PlaceholderSignature(slot) != PlaceholderSignature(text)) {
            if (warnings) {
                warnings->append(
                    QStringLiteral("line %1: message %2 must keep the placeholders \"%3\"")
                        .arg(entry.line)
                        .arg(*n)
                        .arg(PlaceholderSignature(slot)));
            }
            continue;
        }
        slot = text;
    }
}

const MessageTable& MessageTable::builtInEnglish() {
    // A function-local static, loaded once, on the first call. If the resource cannot be opened
    // the table stays empty, and later overrides then meet no placeholder check.
    static const MessageTable table = LoadBuiltIn();
    return table;
}

}  // namespace picadex
