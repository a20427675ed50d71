/*
 * Maps a watermark item's published Qt properties to file elements and back. ItemProperties lists
 * each property with a kind, and SharedEnum turns enumerations declared in TWatermarkItem into
 * Enumeration. Read and Write pass those enumerations as plain int ordinals, and copying, writing
 * and reading all go through them.
 */
#include "watermark/property_xml.h"

#include <cstring>

#include "watermark/file_values.h"
#include "watermark/watermark_item.h"
#include "watermark/xml_tree.h"

namespace picadex {
namespace {

QMetaEnum SharedEnum(const QMetaProperty& meta) {
    if (meta.isEnumType()) return meta.enumerator();
    // When moc does not see an enum, only a 4-byte enumeration type is accepted, since Read and
    // Write copy exactly an int's bytes. Its bare name is then looked up in the base class:
    // "TWatermarkItem::TwmPosition" splits on ':' to a last part of "TwmPosition". A name the base
    // lacks gives an invalid QMetaEnum, and the property keeps the walker's kind.
    if (!(meta.metaType().flags() & QMetaType::IsEnumeration) || meta.metaType().sizeOf() != 4)
        return {};
    const QByteArray type = QByteArray(meta.typeName()).split(':').last();
    const QMetaObject& base = TWatermarkItem::staticMetaObject;
    const int index = base.indexOfEnumerator(type.constData());
    return index >= 0 ? base.enumerator(index) : QMetaEnum();
}

}  // namespace

QVariant TItemProperty::Read(const QObject& item) const {
    const QVariant value = meta.read(&item);
    if (kind != TPropertyKind::Enumeration || meta.isEnumType()) return value;
    int ordinal = 0;
    // The variant holds the property's own enum type, and its four bytes are taken as the ordinal.
    std::memcpy(&ordinal, value.constData(), sizeof ordinal);
    return ordinal;
}

bool TItemProperty::Write(QObject& item, const QVariant& value) const {
    if (kind != TPropertyKind::Enumeration || meta.isEnumType()) return meta.write(&item, value);
    // A default-constructed variant of the property's type receives the ordinal's bytes, so
    // meta.write gets the exact type it expects.
    QVariant typed(meta.metaType());
    const int ordinal = value.toInt();
    std::memcpy(typed.data(), &ordinal, sizeof ordinal);
    return meta.write(&item, typed);
}

QList<TItemProperty> ItemProperties(const QObject& item) {
    QList<TItemProperty> list;
    for (const TPublishedProperty& p :
         publishedProperties(*item.metaObject(), TWatermarkItem::staticMetaObject)) {
        const QMetaEnum e = SharedEnum(p.meta);
        list.append({p.meta, e.isValid() ? TPropertyKind::Enumeration : p.kind, e});
    }
    return list;
}

int CopyItemProperties(const QObject& from, QObject& to) {
    // Only the exact same class qualifies; otherwise nothing is copied and 0 is returned.
    // Properties whose write fails are not counted.
    if (from.metaObject() != to.metaObject()) return 0;
    int copied = 0;
    for (const TItemProperty& property : ItemProperties(from)) {
        if (property.kind == TPropertyKind::Unsupported) continue;
        if (property.Write(to, property.Read(from))) ++copied;
    }
    return copied;
}

bool WriteItemProperties(const QObject& item, QXmlStreamWriter& writer, QString& error) {
    for (const TItemProperty& property : ItemProperties(item)) {
        const QVariant value = property.Read(item);
        QString text;
        switch (property.kind) {
            case TPropertyKind::Boolean:
                text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
                break;
            case TPropertyKind::Integer:
            case TPropertyKind::Enumeration:
                text = QString::number(value.toInt());
                break;
            case TPropertyKind::Double:
                text = FormatFileNumber(value.toDouble());
                break;
            case TPropertyKind::String:
                text = value.toString();
                // The first string XML cannot carry ends the write, with the elements before it
                // already written.
                if (!IsXmlText(text)) {
                    error = QStringLiteral("%1 holds a character a watermark file cannot keep")
                                .arg(QLatin1String(property.name()));
                    return false;
                }
                break;
            default:
                // Kinds without a file form are left out; this continue moves on to the next
                // property.
                continue;
        }
        writer.writeTextElement(QLatin1String(property.name()), text);
    }
    return true;
}

bool ReadItemProperties(QObject& item, const TXmlElement& entry, QString& error,
                        QStringList& warnings) {
    for (const TItemProperty& property : ItemProperties(item)) {
        const TXmlElement* element = entry.Child(QLatin1String(property.name()));
        // An absent element leaves the property at its current value.
        if (!element) continue;
        QVariant value;
        switch (property.kind) {
            case TPropertyKind::Boolean:
            case TPropertyKind::Integer:
            case TPropertyKind::Enumeration: {
                const std::optional<int> number = ReadFileInteger(element->text);
                if (!number) {
                    error = QStringLiteral("line %1: %2 \"%3\" is not a whole number")
                                .arg(element->line)
                                .arg(QLatin1String(property.name()), element->text.left(40));
                    return false;
                }
                // A number with no enumerator only adds a warning and skips this property; reading
                // goes on.
                if (property.kind == TPropertyKind::Enumeration &&
                    !property.enumeration.valueToKey(*number)) {
                    warnings << QStringLiteral(
                                    "line %1: %2 %3 is out of range; the default is kept")
                                    .arg(element->line)
                                    .arg(QLatin1String(property.name()))
                                    .arg(*number);
                    continue;
                }
                // A Boolean takes any nonzero number as true, so "2" reads as true.
                value = property.kind == TPropertyKind::Boolean ? QVariant(*number != 0)
                                                                : QVariant(*number);
                break;
            }
            case TPropertyKind::Double:
                value = ReadFileNumber(element->text);
                break;
            case TPropertyKind::String:
                value = element->text;
                break;
            default:
                continue;
        }
        property.Write(item, value);
    }
    return true;
}

}  // namespace picadex
