/*
 * Converts property values to the forms written into a QSettings store and back, accepting looser
 * forms when reading. toStoredValue writes booleans and enumerations as int, doubles through
 * formatDecimal, 64-bit integers as text, and string lists as UTF-8 bytes joined by CRLF.
 * fromStoredValue reads each kind from whatever type the store returns. It returns nothing for
 * values of the wrong type, unparsable text, out-of-range integers or unknown ordinals. The
 * helpers in the anonymous namespace handle integer widening and narrowing and rebuild text that
 * an INI store split at commas.
 */
#include "settings/stored_value.h"

#include <QByteArray>
#include <QMetaEnum>
#include <QStringList>

#include <cmath>
#include <limits>

#include "settings/decimal_text.h"

namespace picadex {

namespace {

// Char types are not listed, so a stored char value is not treated as an integer.
bool isIntegerType(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            return true;
        default:
            return false;
    }
}

// An INI store reads an unquoted value containing commas as a list; put the text back.
std::optional<QString> storedText(const QVariant& stored, QStringView listSeparator) {
    if (stored.metaType().id() == QMetaType::QString) return stored.toString();
    if (stored.metaType().id() == QMetaType::QStringList) {
        // Joining with the caller's separator rebuilds the text; with ", " the list ["a", "b"]
        // becomes "a, b".
        return stored.toStringList().join(listSeparator);
    }
    return std::nullopt;
}

std::optional<qint64> storedInt64(const QVariant& stored) {
    // ULongLong is checked first because values above the qint64 maximum would turn negative in
    // toLongLong; they are rejected instead.
    if (stored.metaType().id() == QMetaType::ULongLong) {
        const qulonglong u = stored.toULongLong();
        if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(u);
    }
    if (isIntegerType(stored)) return stored.toLongLong();
    if (stored.metaType().id() == QMetaType::QString) {
        bool ok = false;
        // Text such as " 42 " is trimmed and parsed; text with a fraction, such as "4.5", fails
        // and gives nothing.
        const qint64 v = stored.toString().trimmed().toLongLong(&ok);
        if (ok) return v;
    }
    return std::nullopt;
}

std::optional<int> storedInt(const QVariant& stored) {
    const std::optional<qint64> v = storedInt64(stored);
    // Narrows to int by rejecting, not truncating; for example, 3000000000 gives nothing.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

// Integer properties narrower than int must not wrap silently.
bool fitsIntegerProperty(const QMetaProperty& meta, int v) {
    // For example, a stored 70000 fails for a UShort property because it exceeds 65535. Int and
    // any type not listed accept every int.
    switch (meta.metaType().id()) {
        case QMetaType::UInt:
            return v >= 0;
        case QMetaType::Short:
            return v >= std::numeric_limits<short>::min() && v <= std::numeric_limits<short>::max();
        case QMetaType::UShort:
            return v >= 0 && v <= std::numeric_limits<unsigned short>::max();
        case QMetaType::Char:
        case QMetaType::SChar:
            return v >= -128 && v <= 127;
        case QMetaType::UChar:
            return v >= 0 && v <= 255;
        default:
            return true;
    }
}

}  // namespace

QVariant toStoredValue(const TPublishedProperty& property, const QVariant& value) {
    switch (property.kind) {
        case TPropertyKind::Boolean:
            // Booleans are written as 1 or 0.
            return QVariant(value.toBool() ? 1 : 0);
        case TPropertyKind::Integer:
        case TPropertyKind::Enumeration:
            return QVariant(value.toInt());
        case TPropertyKind::Double:
            return QVariant(formatDecimal(value.toDouble()));
        case TPropertyKind::String:
            return QVariant(value.toString());
        case TPropertyKind::StringList:
            // Lines are joined with CRLF and stored as UTF-8 bytes, so ["a", "b"] is stored as the
            // bytes a\r\nb, which fromStoredValue splits back.
            return QVariant(value.toStringList().join(QStringLiteral("\r\n")).toUtf8());
        case TPropertyKind::Int64:
            // 64-bit values are written as decimal text, which storedInt64 parses back.
            return QVariant(QString::number(value.toLongLong()));
        case TPropertyKind::Unsupported:
            break;
    }
    // Unsupported kinds give an invalid QVariant.
    return {};
}

std::optional<QVariant> fromStoredValue(const TPublishedProperty& property,
                                        const QVariant& stored) {
    switch (property.kind) {
        case TPropertyKind::Boolean: {
            if (stored.metaType().id() == QMetaType::Bool) return QVariant(stored.toBool());
            // Any integer counts, nonzero as true. Text "1" parses through storedInt first, while
            // text such as "yes" or "2.0" reaches the word check and gives nothing.
            if (const std::optional<int> v = storedInt(stored)) return QVariant(*v != 0);
            if (stored.metaType().id() != QMetaType::QString) return std::nullopt;
            const QString t = stored.toString().trimmed();
            if (t.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (t.compare(QLatin1StringView("false"), Qt::CaseInsensitive) == 0) {
                return QVariant(false);
            }
            return std::nullopt;
        }
        case TPropertyKind::Integer: {
            const std::optional<int> v = storedInt(stored);
            // A stored 300 for a UChar property is rejected here rather than wrapped.
            if (!v || !fitsIntegerProperty(property.meta, *v)) return std::nullopt;
            return QVariant(*v);
        }
        case TPropertyKind::Enumeration: {
            std::optional<int> v = storedInt(stored);
            // A name is tried only when the integer parse failed. For ScanSupport, the text
            // "ieaWIA" gives ordinal 1.
            if (!v && stored.metaType().id() == QMetaType::QString) {
                // A value name written by hand is as good as its ordinal.
                bool ok = false;
                const QByteArray key = stored.toString().trimmed().toLatin1();
                const int byName = property.meta.enumerator().keyToValue(key.constData(), &ok);
                if (ok) v = byName;
            }
            // Whether it came as a number or a name, the ordinal must belong to the enum, so 5 for
            // ScanSupport is rejected.
            if (!v || !property.isEnumValue(*v)) return std::nullopt;
            return QVariant(*v);
        }
        case TPropertyKind::Double: {
            if (stored.metaType().id() == QMetaType::Double || isIntegerType(stored)) {
                const double d = stored.toDouble();
                // Native numbers are accepted only when finite; NaN and infinity give nothing.
                if (!std::isfinite(d)) return std::nullopt;
                return QVariant(d);
            }
            // Text split into a list at commas is rejoined with a bare comma, so text such as
            // "1,5" is handed whole to parseDecimal to judge.
            const std::optional<QString> text = storedText(stored, u",");
            if (!text) return std::nullopt;
            const std::optional<double> v = parseDecimal(*text);
            if (!v) return std::nullopt;
            return QVariant(*v);
        }
        case TPropertyKind::String: {
            // Rejoined with ", ", unlike the bare comma used for doubles.
            const std::optional<QString> text = storedText(stored, u", ");
            if (!text) return std::nullopt;
            return QVariant(*text);
        }
        case TPropertyKind::StringList: {
            QString text;
            // QByteArray is the form toStoredValue writes; plain text or a list from the store is
            // also accepted.
            if (stored.metaType().id() == QMetaType::QByteArray) {
                text = QString::fromUtf8(stored.toByteArray());
            } else if (const std::optional<QString> t = storedText(stored, u"\r\n")) {
                text = *t;
            } else {
                return std::nullopt;
            }
            // CRLF is turned into LF first so that both line endings split alike; the bytes a\r\nb
            // give ["a", "b"].
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            QStringList lines = text.split(QLatin1Char('\n'));
            // Splitting an empty text yields one empty item, so an empty stored value is turned
            // into an empty list here.
            if (text.isEmpty()) lines.clear();
            return QVariant(lines);
        }
        case TPropertyKind::Int64: {
            // Accepts native integers or decimal text; a ULongLong above the qint64 maximum is
            // rejected.
            const std::optional<qint64> v = storedInt64(stored);
            if (!v) return std::nullopt;
            return QVariant(*v);
        }
        case TPropertyKind::Unsupported:
            break;
    }
    return std::nullopt;
}

}  // namespace picadex
