/*
 * Holds the language in use as a shared pointer behind a mutex, and builds Language values from
 * files. LoadLanguage starts from the built-in English table and lets a file override it,
 * collecting warnings as it goes. InstallLanguage replaces the shared slot. CurrentLanguage,
 * LanguageString and LanguageText read through that slot, and install the built-in texts on first
 * use when nothing was installed.
 */
#include "app/lang/language.h"

#include "app/lang/language_choice.h"
#include "imaging/file_names.h"

#include <mutex>
#include <vector>

namespace picadex {

namespace {

std::mutex& CurrentMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const Language>& CurrentSlot() {
    static std::shared_ptr<const Language> current;
    return current;
}

}  // namespace

Language LoadLanguage(const QString& path) {
    Language language;
    language.messages = MessageTable::builtInEnglish();
    if (path.isEmpty()) return language;
    QString error;
    std::optional<IniFile> file = IniFile::load(path, &error);
    if (!file) {
        language.warnings.append(error);
        return language;
    }
    language.path = path;
    language.file = std::move(*file);
    QStringList refused;
    language.messages.overrideFrom(language.file, &refused);
    for (const QString& line : refused)
        language.warnings.append(path + QStringLiteral(", ") + line);
    return language;
}

Language LoadChosenLanguage(const TSettingsLocation& location, const QStringList& folders) {
    return LoadLanguage(FindLanguageFile(ReadLanguageChoice(location), folders));
}

void InstallLanguage(Language language) {
    // The Language is built before the lock is taken, so the lock covers only the pointer swap;
    // readers still holding the old pointer keep it alive.
    auto installed = std::make_shared<const Language>(std::move(language));
    const std::lock_guard lock(CurrentMutex());
    CurrentSlot() = std::move(installed);
}

std::shared_ptr<const Language> CurrentLanguage() {
    {
        const std::lock_guard lock(CurrentMutex());
        if (CurrentSlot()) return CurrentSlot();
    }
    InstallLanguage(LoadLanguage({}));
    // The slot is read again rather than the default just made being returned, since another
    // thread may have installed a language in between.
    const std::lock_guard lock(CurrentMutex());
    return CurrentSlot();
}

QString LanguageString(int n) {
    return CurrentLanguage()->messages.text(n);
}

QString LanguageText(int n, std::initializer_list<FormatArg> args) {
    // The texts filled in are names: their control characters are shown, never obeyed.
    std::vector<FormatArg> shown;
    shown.reserve(args.size());
    for (const FormatArg& arg : args) {
        if (const auto* text = std::get_if<QString>(&arg.value())) {
            shown.emplace_back(imaging::DisplayFileName(*text));
        } else {
            shown.push_back(arg);
        }
    }
    return FormatMessage(LanguageString(n), shown);
}

}  // namespace picadex
