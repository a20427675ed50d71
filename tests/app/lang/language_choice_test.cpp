// Choosing the language file: the settings value, the ".lng" ending, the folders searched.
#include "app/lang/language_choice.h"
#include "app/lang/language.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace picadex {
namespace {

// One row of the file-name table: the value read from the settings and the file name expected from
// it.
struct NameCase {
    const char* name;
    const char* chosen;
    const char* fileName;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class LanguageFileNameTest : public ::testing::TestWithParam<NameCase> {};

// The name is trimmed, and ".lng" is appended unless it already ends the name in any case.
// Anything up to the last '/' or '\' is removed, and a name left empty becomes English.lng.
TEST_P(LanguageFileNameTest, AppendsTheEndingAndDropsFolders) {
    EXPECT_EQ(LanguageFileName(QString::fromUtf8(GetParam().chosen)),
              QString::fromUtf8(GetParam().fileName));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LanguageFileNameTest,
    ::testing::Values(NameCase{"empty_is_english", "", "English.lng"},
                      NameCase{"blank_is_english", "   ", "English.lng"},
                      NameCase{"ending_appended", "Deutsch", "Deutsch.lng"},
                      NameCase{"ending_kept", "Deutsch.lng", "Deutsch.lng"},
                      NameCase{"ending_in_any_case", "Deutsch.LNG", "Deutsch.LNG"},
                      NameCase{"longer_ending", "x.lngx", "x.lngx.lng"},
                      NameCase{"other_ending", "Deutsch.txt", "Deutsch.txt.lng"},
                      NameCase{"trimmed", " Deutsch ", "Deutsch.lng"},
                      NameCase{"unix_folder_dropped", "../../etc/passwd", "passwd.lng"},
                      NameCase{"windows_folder_dropped", "C:\\Lang\\Fr.lng", "Fr.lng"},
                      NameCase{"only_a_folder", "lang/", "English.lng"},
                      NameCase{"non_ascii", "Français", "Français.lng"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Every folder and file lives under root_, which QTemporaryDir removes when the fixture ends.
class LanguageFolders : public ::testing::Test {
  protected:
    QString folder(const char* name) {
        const QString path = root_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    // QFile closes on leaving this function, so the content is on disk before the caller searches
    // for it.
    static QString put(const QString& folder, const char* name, const QByteArray& content = {}) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // Resets the installed language after each test by installing what LoadLanguage gives for an
    // empty argument, so a language installed by StartUp-style tests does not carry into the next
    // test.
    void TearDown() override { InstallLanguage(LoadLanguage({})); }
    QTemporaryDir root_;
};

// The search tries the chosen name in each folder in list order, and only then English.lng in each
// folder.
TEST_F(LanguageFolders, ChosenFileFirstThenEnglish) {
    const QString program = folder("program");
    const QString data = folder("data");
    const QString english = put(program, "English.lng");

    // Deutsch missing: English.lng of the program's folder.
    EXPECT_EQ(FindLanguageFile(QStringLiteral("Deutsch"), {program, data}), english);
    // Deutsch only in the data folder: still found before falling back.
    const QString dataDeutsch = put(data, "Deutsch.lng");
    EXPECT_EQ(FindLanguageFile(QStringLiteral("Deutsch"), {program, data}), dataDeutsch);
    // Deutsch beside the program wins over the data folder.
    const QString programDeutsch = put(program, "Deutsch.lng");
    EXPECT_EQ(FindLanguageFile(QStringLiteral("Deutsch"), {program, data}), programDeutsch);
    // An empty choice goes straight to English.lng.
    EXPECT_EQ(FindLanguageFile({}, {program, data}), english);
}

TEST_F(LanguageFolders, EnglishFromALaterFolderAndNothingAtAll) {
    const QString program = folder("program");
    const QString data = folder("data");
    // With neither file in either folder the result is an empty string.
    EXPECT_TRUE(FindLanguageFile(QStringLiteral("Deutsch"), {program, data}).isEmpty());
    const QString english = put(data, "English.lng");
    EXPECT_EQ(FindLanguageFile(QStringLiteral("Deutsch"), {program, data}), english);
    // A folder of the chosen name is not a file.
    QDir(program).mkdir(QStringLiteral("Deutsch.lng"));
    // A directory named Deutsch.lng is passed over, since only files count.
    EXPECT_EQ(FindLanguageFile(QStringLiteral("Deutsch"), {program, data}), english);
    // An empty folder entry is skipped rather than matched against the working directory.
    EXPECT_EQ(FindLanguageFile(QStringLiteral("Deutsch"), {QString(), data}), english);
}

TEST_F(LanguageFolders, ChoiceComesFromTheTopOfTheSettings) {
    const QString ini = root_.filePath(QStringLiteral("settings.ini"));
    const TSettingsLocation location = TSettingsLocation::iniFile(ini);
    // With no settings file yet, the choice is empty.
    EXPECT_TRUE(ReadLanguageChoice(location).isEmpty());
    {
        // The block closes the QSettings so its destructor writes the file before
        // ReadLanguageChoice reads it. Only the top-level Language key counts; "Setting/Language"
        // is a different key.
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Setting/Language"), QStringLiteral("NotThisOne"));
        settings.setValue(QStringLiteral("Language"), QStringLiteral("Deutsch"));
    }
    EXPECT_EQ(ReadLanguageChoice(location), QStringLiteral("Deutsch"));
}

TEST_F(LanguageFolders, StartUpLoadsTheChosenFileOrFallsBackToEnglish) {
    const QString program = folder("program");
    const QString ini = root_.filePath(QStringLiteral("settings.ini"));
    // The temporary QSettings is destroyed at the end of this statement, which writes the file.
    QSettings(ini, QSettings::IniFormat)
        .setValue(QStringLiteral("Language"), QStringLiteral("Deutsch"));
    put(program, "English.lng", "[Strings]\n5=English five\n");

    // Deutsch.lng does not exist yet, so the language falls back to English, and path records
    // which file was loaded.
    Language language = LoadChosenLanguage(TSettingsLocation::iniFile(ini), {program});
    EXPECT_EQ(language.path, QDir(program).filePath(QStringLiteral("English.lng")));
    EXPECT_EQ(language.messages.text(5), QStringLiteral("English five"));

    // In a message text "||" becomes a line break.
    put(program, "Deutsch.lng", "[Strings]\n5=Line one||Line two\n");
    language = LoadChosenLanguage(TSettingsLocation::iniFile(ini), {program});
    EXPECT_EQ(language.path, QDir(program).filePath(QStringLiteral("Deutsch.lng")));
    EXPECT_EQ(language.messages.text(5), QStringLiteral("Line one\nLine two"));
}

}  // namespace
}  // namespace picadex
