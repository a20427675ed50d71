// Base of the settings objects: stores, loads and copies every published property generically.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <span>

#include "settings/property_walker.h"
#include "settings/settings_location.h"
#include "settings/storage_result.h"
#include "settings/value_rules.h"

namespace picadex {

class TPasswordKeeper;

// Adding a Q_PROPERTY to a subclass is all it takes to persist it. Subclasses declare public fields
// published with Q_PROPERTY(type name MEMBER name), set their defaults in-class or in a Q_INVOKABLE
// constructor, and may name limits and passwords.
class TBaseSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE setName)
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(QString RegistryKey MEMBER RegistryKey)
    Q_PROPERTY(bool AutoLoad MEMBER AutoLoad)

  public:
    explicit TBaseSettings(QObject* parent = nullptr);
    ~TBaseSettings() override;

    // The object's name (QObject::objectName); never stored, never copied by Assign.
    QString Name() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }

    int Tag = 0;
    // Group inside the store that holds the values; empty means the object is never stored.
    QString RegistryKey;
    // Kept for owners that load and save objects in bulk; this class never saves on its own.
    bool AutoLoad = true;

    // Where values go; the user's native store unless told otherwise.
    void setLocation(const TSettingsLocation& location) { location_ = location; }
    const TSettingsLocation& location() const { return location_; }

    // Keeps the password properties; without one they are session-only. Not owned.
    void setPasswordKeeper(TPasswordKeeper* keeper) { keeper_ = keeper; }
    TPasswordKeeper* passwordKeeper() const { return keeper_; }

    // Writes every stored property (passwords to the keeper, never to the store) and flushes.
    // Fails when the store cannot be written.
    TStorageResult SaveToRegistry();
    // Reads every stored property that has a value; values that cannot be read are skipped
    // (the property keeps its value), numbers are brought inside their limits.
    TStorageResult LoadFromRegistry();

    // Copies published properties from `source` when it is of this object's class or derived
    // from it; "Name" is not copied. Otherwise copies nothing and returns false with `error`
    // "Cannot assign a <source class> to a <destination class>".
    bool Assign(const TBaseSettings& source, QString* error = nullptr);

    // Puts the constructor defaults back into every stored property (passwords included).
    // Needs a Q_INVOKABLE constructor taking an optional parent.
    bool RestoreDefaults();

    // The published properties that are stored: all but the never-stored names.
    QList<TPublishedProperty> storedProperties() const;
    // "RegistryKey", "AutoLoad", "Name", "Tag", in any case.
    static bool isNeverStored(QAnyStringView name);
    static const QStringList& neverStoredNames();

    // Limits for loaded values, and the password properties that live in the keeper.
    virtual std::span<const TValueRule> valueRules() const { return {}; }
    virtual QStringList passwordProperties() const { return {}; }
    bool isPassword(QAnyStringView name) const;

    // Key of a password property in the keeper.
    QString passwordKey(const char* property) const;

  private:
    TSettingsLocation location_ = TSettingsLocation::native();
    TPasswordKeeper* keeper_ = nullptr;
};

}  // namespace picadex
