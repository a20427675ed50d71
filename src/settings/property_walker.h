// Walks the published (Q_PROPERTY) properties of a class in declaration order and copies them.
#pragma once

#include <QAnyStringView>
#include <QList>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QStringList>

namespace picadex {

// What a published property holds, as far as generic storage and copying care.
enum class TPropertyKind {
    Integer,      // int, unsigned, short, char
    Boolean,      // bool
    Enumeration,  // an enum registered with Q_ENUM (its value names exist)
    Double,       // double or float
    String,       // QString
    StringList,   // QStringList
    Int64,        // qint64, quint64
    Unsupported,  // flags, variants, pointers, records: never stored or copied generically
};

struct TPublishedProperty {
    QMetaProperty meta;
    TPropertyKind kind = TPropertyKind::Unsupported;

    const char* name() const { return meta.name(); }
    // Value names of an enumeration property, in declaration order; empty for other kinds.
    QStringList enumNames() const;
    // True when `ordinal` is one of the enumeration's values.
    bool isEnumValue(int ordinal) const;
};

TPropertyKind propertyKind(const QMetaProperty& property);

// The readable and writable properties that `type` and its bases publish below `root`,
// base classes first, each class in declaration order. `root` and its own bases contribute
// nothing (by default QObject, whose objectName is not a setting).
QList<TPublishedProperty> publishedProperties(const QMetaObject& type,
                                              const QMetaObject& root = QObject::staticMetaObject);

// The property named `name` in `list`, compared without regard to case; nullptr when absent.
const TPublishedProperty* findPublishedProperty(const QList<TPublishedProperty>& list,
                                                QAnyStringView name);

// True when `name` equals one of `names`, without regard to case.
bool containsNameNoCase(const QStringList& names, QAnyStringView name);

// Copies every published property of `source` to the property of the same name and kind of
// `destination`, skipping the names in `skip` (without regard to case) and unsupported kinds.
// Returns the number of properties copied.
int copyPublishedProperties(const QObject& source, QObject& destination,
                            const QStringList& skip = {},
                            const QMetaObject& root = QObject::staticMetaObject);

}  // namespace picadex
