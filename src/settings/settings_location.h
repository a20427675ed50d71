// Where settings objects are stored: the user's native store or one INI file (tests, portable use).
#pragma once

#include <QSettings>
#include <QString>

#include <memory>

namespace picadex {

class TSettingsLocation {
  public:
    // The current user's native store of organisation "Zentrova", application "Picadex".
    static TSettingsLocation native();
    // An INI file at `path`.
    static TSettingsLocation iniFile(const QString& path);

    // Opens a QSettings on this location; each caller gets its own instance.
    std::unique_ptr<QSettings> open() const;

    bool isIniFile() const { return !iniPath_.isEmpty(); }
    const QString& iniPath() const { return iniPath_; }

  private:
    TSettingsLocation() = default;
    QString iniPath_;
};

inline constexpr const char* kOrganisationName = "Zentrova";
inline constexpr const char* kApplicationName = "Picadex";
// Group that holds the conversion and the application settings side by side.
inline constexpr const char* kSettingsGroup = "Setting";

}  // namespace picadex
