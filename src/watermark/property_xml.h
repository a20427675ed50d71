// An item's published properties: listing, copying, and writing and reading them as child
// elements of its file entry.
#pragma once

#include <QList>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QXmlStreamWriter>

#include "settings/property_walker.h"

namespace picadex {

struct TXmlElement;

// A published property of an item. The shared enumerations are declared in the base class,
// where moc of a kind's own class does not look, so they are resolved here by name.
struct TItemProperty {
    QMetaProperty meta;
    TPropertyKind kind = TPropertyKind::Unsupported;
    QMetaEnum enumeration;  // valid for enumeration properties

    const char* name() const { return meta.name(); }
    // Enumerations read as their ordinal (int).
    QVariant Read(const QObject& item) const;
    // Enumerations take their ordinal; false when the value cannot be set.
    bool Write(QObject& item, const QVariant& value) const;
};

// The properties the kind's class publishes (the base's QObject ones excluded), in declaration
// order.
QList<TItemProperty> ItemProperties(const QObject& item);

// Copies every property of `from` to `to` of the same class; returns the number copied.
int CopyItemProperties(const QObject& from, QObject& to);

// One child element per published property, in declaration order; false when a string holds
// characters XML cannot carry (`error` names the property).
bool WriteItemProperties(const QObject& item, QXmlStreamWriter& writer, QString& error);

// Sets every published property that `entry` has a child element for; the others keep their
// values. A text that is not a decimal integer for an integer, Boolean or enumeration property
// fails the read (`error` says which and where); an enumeration value outside its type keeps
// the default, with a warning.
bool ReadItemProperties(QObject& item, const TXmlElement& entry, QString& error,
                        QStringList& warnings);

}  // namespace picadex
