// Which language file the program reads: the user's choice, else "English.lng".
#pragma once

#include "settings/settings_location.h"

#include <QString>
#include <QStringList>

namespace picadex {

inline constexpr auto kDefaultLanguageFile = "English.lng";
// The top-level settings value that names the language file.
inline constexpr auto kLanguageSettingKey = "Language";

// The file name to look for: `chosen` without any folder part (the choice names a file beside
// the program, never a path elsewhere), ".lng" appended unless it ends so (in any case);
// "English.lng" for an empty choice.
QString LanguageFileName(const QString& chosen);

// The first folder of `folders` holding the chosen file, else the first holding "English.lng";
// empty when neither is found (the compiled-in English texts then serve).
QString FindLanguageFile(const QString& chosen, const QStringList& folders);

// The folders searched, in order: the program's folder, the installed data folder beside it
// ("../share/picadex"), then the per-user and system application-data folders.
QStringList DefaultLanguageFolders();

// The user's choice, the value "Language" at the top of the settings; empty when there is none.
QString ReadLanguageChoice(const TSettingsLocation& location);

}  // namespace picadex
