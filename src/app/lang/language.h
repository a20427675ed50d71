// The language in use: its file and message table, and the calls that read message texts.
#pragma once

#include "app/lang/ini_file.h"
#include "app/lang/message_format.h"
#include "app/lang/message_table.h"
#include "settings/settings_location.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

namespace picadex {

struct Language {
    QString path;  // the language file read; empty when only the built-in texts serve
    IniFile file;  // its sections, for localising windows
    MessageTable messages;
    QStringList warnings;  // what was wrong with the file (unreadable, refused lines)
};

// The built-in English texts overridden by the file at `path` (no file when `path` is empty).
// An unreadable file leaves the built-in texts and a warning.
Language LoadLanguage(const QString& path);

// The start-up step: the user's choice from the settings, looked up in `folders`, loaded.
Language LoadChosenLanguage(const TSettingsLocation& location, const QStringList& folders);

// Makes `language` the one LanguageString and the windows use. Before any call, the built-in
// English texts are in use.
void InstallLanguage(Language language);
// The language in use; the pointer stays valid even if another language is installed meanwhile.
std::shared_ptr<const Language> CurrentLanguage();

// Message text number `n` of the language in use; empty for a number outside 0..350.
QString LanguageString(int n);
// Message text number `n` with its placeholders filled (see FormatMessage); control characters
// in the texts filled in are shown escaped (see DisplayFileName).
QString LanguageText(int n, std::initializer_list<FormatArg> args);

}  // namespace picadex
