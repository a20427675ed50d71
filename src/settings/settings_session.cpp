/*
 * Owns one password keeper and the two settings objects as Qt children. It points both objects at
 * the same location, group and keeper, and runs load, save, reset and the top-level language value
 * across them. merge combines the two objects' results. Direct writes to the store go through
 * syncResult, so write failures come back as a TStorageResult.
 */
#include "settings/settings_session.h"

namespace picadex {

namespace {

void merge(TStorageResult& into, const TStorageResult& from) {
    // Only the first failure's message is kept, since later errors are dropped once into.ok is
    // false; the skipped and adjusted lists always add up.
    if (!from.ok && into.ok) {
        into.ok = false;
        into.error = from.error;
    }
    into.skipped += from.skipped;
    into.adjusted += from.adjusted;
}

TStorageResult syncResult(QSettings& store) {
    TStorageResult result;
    // sync flushes pending writes so that status reflects whether the store could actually be
    // written.
    store.sync();
    if (store.status() != QSettings::NoError) {
        result.ok = false;
        result.error = QStringLiteral("Cannot write the settings to \"%1\"").arg(store.fileName());
    }
    return result;
}

}  // namespace

TSettingsSession::TSettingsSession(const TSettingsLocation& location,
                                   std::unique_ptr<ISecretStore> secrets, QObject* parent)
    : QObject(parent),
      location_(location),
      keeper_(new TPasswordKeeper(std::move(secrets), this)),
      conversion_(new TImagetoPdfSettings(this)),
      application_(new TSecuritySet(this)) {
    // Both objects are set up before any load or save. Because the keeper is shared, a keyring
    // failure seen by one object makes passwords session-only for both.
    for (TBaseSettings* s :
         {static_cast<TBaseSettings*>(conversion_), static_cast<TBaseSettings*>(application_)}) {
        s->RegistryKey = QString::fromLatin1(kSettingsGroup);
        s->setLocation(location_);
        s->setPasswordKeeper(keeper_);
    }
}

TStorageResult TSettingsSession::load() {
    // The conversion result comes first, so its error wins when both objects fail.
    TStorageResult result = conversion_->LoadFromRegistry();
    merge(result, application_->LoadFromRegistry());
    return result;
}

TStorageResult TSettingsSession::save() {
    TStorageResult result = conversion_->SaveToRegistry();
    merge(result, application_->SaveToRegistry());
    return result;
}

TStorageResult TSettingsSession::RecoverDefaultSetting() {
    {
        std::unique_ptr<QSettings> store = location_.open();
        // Removing the group clears both objects' values at once, since both use kSettingsGroup.
        // The top-level Language value lies outside the group and is kept.
        store->remove(QString::fromLatin1(kSettingsGroup));
        const TStorageResult removed = syncResult(*store);
        // On a write failure, defaults are not restored and nothing is saved.
        if (!removed.ok) return removed;
    }
    conversion_->RestoreDefaults();
    return save();
}

QString TSettingsSession::language() const {
    std::unique_ptr<QSettings> store = location_.open();
    const QVariant value = store->value(QStringLiteral("Language"));
    // A missing value, a value that is not text, or text of only whitespace all give English.lng.
    if (value.metaType().id() != QMetaType::QString || value.toString().trimmed().isEmpty()) {
        return defaultLanguage();
    }
    return value.toString();
}

TStorageResult TSettingsSession::setLanguage(const QString& fileName) {
    std::unique_ptr<QSettings> store = location_.open();
    // The value is written at the top level, outside kSettingsGroup.
    store->setValue(QStringLiteral("Language"), fileName);
    return syncResult(*store);
}

}  // namespace picadex
