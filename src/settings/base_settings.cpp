/*
 * Stores, loads and copies the published properties of any TBaseSettings subclass by walking its
 * meta-object. The stored set is every supported property except the never-stored names, and the
 * values live in the QSettings group named by RegistryKey, in the store that the location opens.
 * Properties named as passwords skip that store and go through the password keeper. Loaded numbers
 * pass through the class's value rules before being written back through the meta-property. Assign
 * and RestoreDefaults copy values between two objects with the same property walk.
 */
#include "settings/base_settings.h"

#include <QMetaObject>

#include <cmath>
#include <memory>

#include "settings/password_keeper.h"
#include "settings/stored_value.h"

namespace picadex {

namespace {

// Class name without its namespace, as the user knows it.
QLatin1StringView shortClassName(const QMetaObject* type) {
    const QLatin1StringView full(type->className());
    // Cuts at the last "::", so nested namespaces go too: "picadex::TImagetoPdfSettings" gives
    // "TImagetoPdfSettings", and a name without "::" is returned whole.
    const qsizetype colon = full.lastIndexOf(QLatin1StringView("::"));
    return colon < 0 ? full : full.sliced(colon + 2);
}

// Turns a QSettings failure into a message naming the file; NoError gives an empty string.
QString statusText(QSettings::Status status, const QString& file) {
    switch (status) {
        case QSettings::AccessError:
            return QStringLiteral("Cannot write the settings to \"%1\"").arg(file);
        case QSettings::FormatError:
            return QStringLiteral("The settings file \"%1\" is damaged").arg(file);
        case QSettings::NoError:
            break;
    }
    return {};
}

// Brings a loaded number inside its rule; reports whether it changed.
QVariant limitValue(const TPublishedProperty& p, const TValueRule& rule, const QVariant& v,
                    bool* changed) {
    if (p.kind == TPropertyKind::Integer) {
        // Integers go through the rule as doubles and are rounded back with lround, so a
        // fractional result from the rule still yields an int; changed compares the rule's result
        // before rounding.
        const double limited = applyValueRule(rule, v.toInt());
        *changed = limited != v.toInt();
        return QVariant(static_cast<int>(std::lround(limited)));
    }
    if (p.kind == TPropertyKind::Double) {
        const double limited = applyValueRule(rule, v.toDouble());
        *changed = limited != v.toDouble();
        return QVariant(limited);
    }
    *changed = false;
    // Other kinds pass through untouched, so a rule on them has no effect.
    return v;
}

}  // namespace

TBaseSettings::TBaseSettings(QObject* parent) : QObject(parent) {}

// Saving is explicit: a save from a destructor could run after the application object and
// the keyring connection are gone, and its failure could not be reported.
TBaseSettings::~TBaseSettings() = default;

// A function-local static, built once on first use, so its use does not depend on the order in
// which static objects in different files are initialised.
const QStringList& TBaseSettings::neverStoredNames() {
    static const QStringList names{QStringLiteral("RegistryKey"), QStringLiteral("AutoLoad"),
                                   QStringLiteral("Name"), QStringLiteral("Tag")};
    return names;
}

bool TBaseSettings::isNeverStored(QAnyStringView name) {
    return containsNameNoCase(neverStoredNames(), name);
}

QList<TPublishedProperty> TBaseSettings::storedProperties() const {
    QList<TPublishedProperty> stored;
    for (const TPublishedProperty& p : publishedProperties(*metaObject())) {
        // Leaves out properties of an Unsupported kind and the base class's bookkeeping
        // properties, so save, load and passwords all work on the same set.
        if (p.kind != TPropertyKind::Unsupported && !isNeverStored(QLatin1StringView(p.name()))) {
            stored.append(p);
        }
    }
    return stored;
}

bool TBaseSettings::isPassword(QAnyStringView name) const {
    return containsNameNoCase(passwordProperties(), name);
}

QString TBaseSettings::passwordKey(const char* property) const {
    // For example, RegistryKey "Convert" and property "scopenpwd" give "Convert/scopenpwd".
    return RegistryKey + QLatin1Char('/') + QLatin1StringView(property);
}

TStorageResult TBaseSettings::SaveToRegistry() {
    TStorageResult result;
    // With no group name there is nowhere to write, and the default-constructed result comes back
    // unchanged.
    if (RegistryKey.isEmpty()) return result;
    std::unique_ptr<QSettings> store = location_.open();
    store->beginGroup(RegistryKey);
    // Passwords never go into the store; clear any left there by hand or by an old version.
    for (const QString& key : store->childKeys()) {
        if (isPassword(key)) store->remove(key);
    }
    for (const TPublishedProperty& p : storedProperties()) {
        const QVariant value = p.meta.read(this);
        if (isPassword(QLatin1StringView(p.name()))) {
            // Without a keeper the password is written nowhere, so it lasts only for the session.
            if (keeper_ != nullptr) keeper_->save(passwordKey(p.name()), value.toString());
            continue;
        }
        store->setValue(QLatin1StringView(p.name()), toStoredValue(p, value));
    }
    store->endGroup();
    // sync writes to the file, so the status checked next reports whether the whole group was
    // actually stored.
    store->sync();
    if (store->status() != QSettings::NoError) {
        result.ok = false;
        result.error = statusText(store->status(), store->fileName());
    }
    return result;
}

TStorageResult TBaseSettings::LoadFromRegistry() {
    TStorageResult result;
    if (RegistryKey.isEmpty()) return result;
    std::unique_ptr<QSettings> store = location_.open();
    // Checked before any read, so an unreadable or damaged file is reported rather than loaded as
    // if it were empty.
    if (store->status() != QSettings::NoError) {
        result.ok = false;
        result.error = statusText(store->status(), store->fileName());
        return result;
    }
    store->beginGroup(RegistryKey);
    const std::span<const TValueRule> rules = valueRules();
    for (const TPublishedProperty& p : storedProperties()) {
        const QLatin1StringView name(p.name());
        if (isPassword(name)) {
            // A missing keeper or a missing entry leaves the password property at its current
            // value.
            if (keeper_ == nullptr) continue;
            if (const std::optional<QString> text = keeper_->load(passwordKey(p.name()))) {
                p.meta.write(this, *text);
            }
            continue;
        }
        // Keys absent from the store leave the property alone, so a property newly added to a
        // subclass keeps its default.
        if (!store->contains(name)) continue;
        std::optional<QVariant> value = fromStoredValue(p, store->value(name));
        // A stored value that cannot be converted is listed as skipped, and the property keeps its
        // value.
        if (!value) {
            result.skipped.append(name);
            continue;
        }
        // Rules are found by property name. When the rule changes the value, the name is listed as
        // adjusted and the changed value is the one written.
        if (const TValueRule* rule = findValueRule(rules, p.name())) {
            bool changed = false;
            value = limitValue(p, *rule, *value, &changed);
            if (changed) result.adjusted.append(name);
        }
        // A value the meta-property refuses to take also counts as skipped.
        if (!p.meta.write(this, *value)) result.skipped.append(name);
    }
    store->endGroup();
    return result;
}

bool TBaseSettings::Assign(const TBaseSettings& source, QString* error) {
    // inherits accepts this object's own class and any subclass of it, so a derived source can be
    // copied into a base object but not the reverse.
    if (!source.metaObject()->inherits(metaObject())) {
        if (error != nullptr) {
            *error = QStringLiteral("Cannot assign a %1 to a %2")
                         .arg(shortClassName(source.metaObject()), shortClassName(metaObject()));
        }
        return false;
    }
    // Name is excluded, so the destination keeps its own object name.
    copyPublishedProperties(source, *this, {QStringLiteral("Name")});
    return true;
}

bool TBaseSettings::RestoreDefaults() {
    // newInstance needs a Q_INVOKABLE constructor and gives null without one; the class comparison
    // makes sure the defaults come from an object of exactly this class.
    std::unique_ptr<QObject> fresh(metaObject()->newInstance());
    if (!fresh || fresh->metaObject() != metaObject()) return false;
    // Skipping the never-stored names keeps this object's RegistryKey, AutoLoad, Name and Tag, so
    // it stays bound to the same store group.
    copyPublishedProperties(*fresh, *this, neverStoredNames());
    return true;
}

}  // namespace picadex
