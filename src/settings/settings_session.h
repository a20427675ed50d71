// The process's two settings objects with their store and password keeper.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "settings/imageto_pdf_settings.h"
#include "settings/password_keeper.h"
#include "settings/security_set.h"
#include "settings/settings_location.h"
#include "settings/storage_result.h"

namespace picadex {

class ISecretStore;

class TSettingsSession : public QObject {
    Q_OBJECT

  public:
    // Both objects use `location` and the group "Setting"; passwords go to `secrets`
    // (nullptr: passwords are kept for the session only).
    TSettingsSession(const TSettingsLocation& location, std::unique_ptr<ISecretStore> secrets,
                     QObject* parent = nullptr);

    TImagetoPdfSettings& conversion() { return *conversion_; }
    TSecuritySet& application() { return *application_; }
    TPasswordKeeper& passwords() { return *keeper_; }

    // Loads, then saves, both objects; the results of the two are merged.
    TStorageResult load();
    TStorageResult save();

    // "Recover Default Setting": removes every stored value of both objects, puts the
    // constructor defaults back into the conversion settings and saves both objects (the
    // application settings keep their current values).
    TStorageResult RecoverDefaultSetting();

    // The language file chosen by the user: the top-level value "Language".
    QString language() const;
    TStorageResult setLanguage(const QString& fileName);
    static QString defaultLanguage() { return QStringLiteral("English.lng"); }

  private:
    TSettingsLocation location_;
    TPasswordKeeper* keeper_;
    TImagetoPdfSettings* conversion_;
    TSecuritySet* application_;
};

}  // namespace picadex
