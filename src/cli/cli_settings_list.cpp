/*
 * Builds the --list-settings text. Each stored property of the conversion settings, then of the
 * application settings, becomes one row of name, type, range and current value. Unsupported kinds
 * are left out. The columns are padded to the widest entry of each so they line up.
 */
#include "cli/cli_settings_list.h"

#include <QStringList>

#include "settings/base_settings.h"
#include "settings/property_walker.h"
#include "settings/value_rules.h"

namespace picadex::cli {

namespace {

QString TypeName(TPropertyKind kind) {
    switch (kind) {
        case TPropertyKind::Integer:
        case TPropertyKind::Int64:
            return QStringLiteral("integer");
        case TPropertyKind::Boolean:
            return QStringLiteral("boolean");
        case TPropertyKind::Enumeration:
            return QStringLiteral("choice");
        case TPropertyKind::Double:
            return QStringLiteral("number");
        case TPropertyKind::String:
            return QStringLiteral("text");
        case TPropertyKind::StringList:
            return QStringLiteral("list");
        case TPropertyKind::Unsupported:
            break;
    }
    return {};
}

// Uses up to 12 significant digits and drops trailing zeros, so 2.5 prints as "2.5" and 100.0 as
// "100".
QString Number(double value) {
    return QString::number(value, 'g', 12);
}

QString Range(const TBaseSettings& settings, const TPublishedProperty& property) {
    if (property.kind == TPropertyKind::Boolean) return QStringLiteral("true|false");
    if (property.kind == TPropertyKind::Enumeration) return property.enumNames().join('|');
    const TValueRule* rule = findValueRule(settings.valueRules(), property.name());
    if (!rule) return QStringLiteral("-");
    QStringList parts;
    // A range is shown only when min <= max. With min 1, max 100 and allowed {0}, the text is
    // "1..100|0".
    if (rule->min <= rule->max)
        parts << Number(rule->min) + QStringLiteral("..") + Number(rule->max);
    for (const int allowed : rule->allowed) parts << QString::number(allowed);
    return parts.join('|');
}

QString Value(const TBaseSettings& settings, const TPublishedProperty& property) {
    // Password values are never printed.
    if (settings.isPassword(property.name())) return QStringLiteral("(from a password file)");
    const QVariant value = property.meta.read(&settings);
    switch (property.kind) {
        case TPropertyKind::Boolean:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case TPropertyKind::Enumeration: {
            // valueToKey returns null for a value with no enumerator name, and then the raw number
            // is shown.
            const char* key = property.meta.enumerator().valueToKey(value.toInt());
            return key ? QString::fromLatin1(key) : value.toString();
        }
        case TPropertyKind::StringList:
            return value.toStringList().join(',');
        case TPropertyKind::String:
            // The quotes make an empty text setting visible as "".
            return '"' + value.toString() + '"';
        default:
            return value.toString();
    }
}

}  // namespace

QString SettingsListing(const TBaseSettings& conversion, const TBaseSettings& application) {
    struct Row {
        QString name, type, range, value;
    };
    QList<Row> rows;
    for (const TBaseSettings* settings : {&conversion, &application}) {
        for (const TPublishedProperty& property : settings->storedProperties()) {
            if (property.kind == TPropertyKind::Unsupported) continue;
            rows.append({QString::fromLatin1(property.name()), TypeName(property.kind),
                         Range(*settings, property), Value(*settings, property)});
        }
    }
    qsizetype nameWidth = 0, typeWidth = 0, rangeWidth = 0;
    for (const Row& row : rows) {
        nameWidth = std::max(nameWidth, row.name.size());
        typeWidth = std::max(typeWidth, row.type.size());
        // The range column is capped at 40 characters for the width, so one long choice list does
        // not push every value far to the right. A longer range only shifts the rest of its own
        // row.
        rangeWidth = std::max(rangeWidth, std::min<qsizetype>(row.range.size(), 40));
    }
    QString text;
    for (const Row& row : rows) {
        // Each padded column is followed by two spaces of gap. The value column is not padded.
        text += row.name.leftJustified(nameWidth + 2) + row.type.leftJustified(typeWidth + 2) +
                row.range.leftJustified(rangeWidth + 2) + row.value + '\n';
    }
    return text;
}

}  // namespace picadex::cli
