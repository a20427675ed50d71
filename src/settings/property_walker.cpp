/*
 * Sorts Qt meta-properties into the kinds that settings storage handles, lists the readable and
 * writable ones a class adds below a root class, and copies them between objects by name.
 * publishedProperties builds the lists that findPublishedProperty searches without regard to case.
 * copyPublishedProperties uses both to pair source and destination properties of the same kind. It
 * then reads and writes those values through QMetaProperty.
 */
#include "settings/property_walker.h"

#include <QMetaEnum>
#include <QMetaType>

namespace picadex {

QStringList TPublishedProperty::enumNames() const {
    QStringList names;
    // Non-enumeration kinds give an empty list, not an error.
    if (kind != TPropertyKind::Enumeration) return names;
    const QMetaEnum e = meta.enumerator();
    for (int i = 0; i < e.keyCount(); ++i) names << QString::fromLatin1(e.key(i));
    return names;
}

bool TPublishedProperty::isEnumValue(int ordinal) const {
    // valueToKey returns null for an ordinal that no key carries. For example, 7 for an enum whose
    // values are 0 and 1 is rejected.
    return kind == TPropertyKind::Enumeration && meta.enumerator().valueToKey(ordinal) != nullptr;
}

TPropertyKind propertyKind(const QMetaProperty& property) {
    // Flag types are left out because their values can combine several keys, which the single-key
    // check in isEnumValue would reject.
    if (property.isEnumType()) {
        return property.isFlagType() ? TPropertyKind::Unsupported : TPropertyKind::Enumeration;
    }
    // Types not listed here, such as Long, ULong, QVariant or pointers, fall through to
    // Unsupported.
    switch (property.metaType().id()) {
        case QMetaType::Bool:
            return TPropertyKind::Boolean;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return TPropertyKind::Integer;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return TPropertyKind::Int64;
        case QMetaType::Double:
        case QMetaType::Float:
            return TPropertyKind::Double;
        case QMetaType::QString:
            return TPropertyKind::String;
        case QMetaType::QStringList:
            return TPropertyKind::StringList;
        default:
            return TPropertyKind::Unsupported;
    }
}

QList<TPublishedProperty> publishedProperties(const QMetaObject& type, const QMetaObject& root) {
    QList<TPublishedProperty> list;
    // QMetaObject numbers properties base first, each class in declaration order.
    const int first = type.inherits(&root) ? root.propertyCount() : 0;
    for (int i = first; i < type.propertyCount(); ++i) {
        const QMetaProperty p = type.property(i);
        // A property that cannot be both read and written could not be stored and restored, so it
        // is left out of the list.
        if (!p.isReadable() || !p.isWritable()) continue;
        list.append(TPublishedProperty{p, propertyKind(p)});
    }
    return list;
}

const TPublishedProperty* findPublishedProperty(const QList<TPublishedProperty>& list,
                                                QAnyStringView name) {
    for (const TPublishedProperty& p : list) {
        // The first property whose name matches without regard to case is returned, so "ftpport"
        // finds FTPPort.
        if (QAnyStringView::compare(name, QLatin1StringView(p.name()), Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

bool containsNameNoCase(const QStringList& names, QAnyStringView name) {
    for (const QString& n : names) {
        if (QAnyStringView::compare(name, n, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

int copyPublishedProperties(const QObject& source, QObject& destination, const QStringList& skip,
                            const QMetaObject& root) {
    const QList<TPublishedProperty> from = publishedProperties(*source.metaObject(), root);
    const QList<TPublishedProperty> to = publishedProperties(*destination.metaObject(), root);
    int copied = 0;
    for (const TPublishedProperty& s : from) {
        // Unsupported kinds and names in skip are never written to the destination.
        if (s.kind == TPropertyKind::Unsupported ||
            containsNameNoCase(skip, QLatin1StringView(s.name()))) {
            continue;
        }
        const TPublishedProperty* d = findPublishedProperty(to, QLatin1StringView(s.name()));
        // A destination property that is missing, or of another kind (for example an Integer
        // source and an Int64 destination), is passed over rather than converted.
        if (d == nullptr || d->kind != s.kind) continue;
        QVariant value = s.meta.read(&source);
        // Enumerations of different types still copy by ordinal.
        if (s.kind == TPropertyKind::Enumeration) value = QVariant(value.toInt());
        // Only writes that QMetaProperty reports as done are counted, so the result can be lower
        // than the number of matched names.
        if (d->meta.write(&destination, value)) ++copied;
    }
    return copied;
}

}  // namespace picadex
