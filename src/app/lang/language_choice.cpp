/*
 * Turns the user's language choice into a file path. ReadLanguageChoice reads the setting,
 * LanguageFileName reduces it to a bare file name ending in ".lng", and FindLanguageFile searches
 * the given folders for it, then for the default file.
 */
#include "app/lang/language_choice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace picadex {

QString LanguageFileName(const QString& chosen) {
    QString name = chosen.trimmed();
    // Both separators count, whichever comes last, so "lang\de/German" becomes "German";
    // lastIndexOf gives -1 when a separator is absent, and the max stays -1 only when neither is
    // present.
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0) name = name.sliced(slash + 1);
    if (name.isEmpty()) return QString::fromLatin1(kDefaultLanguageFile);
    if (!name.endsWith(QStringLiteral(".lng"), Qt::CaseInsensitive)) name += QStringLiteral(".lng");
    return name;
}

QString FindLanguageFile(const QString& chosen, const QStringList& folders) {
    for (const QString& name :
         {LanguageFileName(chosen), QString::fromLatin1(kDefaultLanguageFile)}) {
        for (const QString& folder : folders) {
            if (folder.isEmpty()) continue;
            const QFileInfo candidate(QDir(folder), name);
            if (candidate.isFile()) return candidate.filePath();
        }
    }
    return {};
}

QStringList DefaultLanguageFolders() {
    QStringList folders;
    if (QCoreApplication::instance()) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        folders << programFolder
                << QDir(programFolder).filePath(QStringLiteral("../share/picadex"));
    }
    folders << QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    folders.removeDuplicates();
    return folders;
}

QString ReadLanguageChoice(const TSettingsLocation& location) {
    const std::unique_ptr<QSettings> settings = location.open();
    // A settings store that cannot be opened, or reports an error, gives an empty choice, which
    // LanguageFileName turns into the default file name.
    if (!settings || settings->status() != QSettings::NoError) return {};
    return settings->value(QString::fromLatin1(kLanguageSettingKey)).toString();
}

}  // namespace picadex
