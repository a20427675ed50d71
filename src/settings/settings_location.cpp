/*
 * Builds settings locations and opens a new QSettings on one: an INI file when a path was given,
 * otherwise the user-scope native store named by the organisation and application constants.
 */
#include "settings/settings_location.h"

namespace picadex {

TSettingsLocation TSettingsLocation::native() {
    return TSettingsLocation();
}

TSettingsLocation TSettingsLocation::iniFile(const QString& path) {
    TSettingsLocation location;
    // An empty path leaves isIniFile false, so open falls back to the native store.
    location.iniPath_ = path;
    return location;
}

std::unique_ptr<QSettings> TSettingsLocation::open() const {
    if (isIniFile()) return std::make_unique<QSettings>(iniPath_, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QString::fromLatin1(kOrganisationName),
                                       QString::fromLatin1(kApplicationName));
}

}  // namespace picadex
