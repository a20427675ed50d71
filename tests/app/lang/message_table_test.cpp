// MessageTable and Language: the "Strings" section, the built-in English texts, the table in use.
#include "app/lang/message_table.h"
#include "app/lang/language.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace picadex {
namespace {

IniFile Parse(const char* text) {
    return IniFile::parse(QString::fromUtf8(text));
}

// A double bar inside a value becomes one newline, so "Line one||Line two" is read back as two
// lines.
TEST(MessageTable, DoubleBarIsALineBreak) {
    MessageTable table;
    table.overrideFrom(Parse("[Strings]\n5=Line one||Line two"));
    EXPECT_EQ(table.text(5), QStringLiteral("Line one\nLine two"));
}

// Key 7 is given an empty value and key 8 is not in the file at all; both keep the text set
// before. Only key 9, which has a real value, takes the file's text.
TEST(MessageTable, EmptyOrMissingValuesKeepTheText) {
    MessageTable table;
    table.setText(7, QStringLiteral("kept"));
    table.setText(8, QStringLiteral("also kept"));
    table.overrideFrom(Parse("[Strings]\n7=\n9=new"));
    EXPECT_EQ(table.text(7), QStringLiteral("kept"));
    EXPECT_EQ(table.text(8), QStringLiteral("also kept"));
    EXPECT_EQ(table.text(9), QStringLiteral("new"));
}

TEST(MessageTable, LaterLineWinsAndQuotesKeepBlanks) {
    MessageTable table;
    // Both "28=" lines are in [Strings], and the second one is the one kept. Its quotes keep the
    // trailing blank, so the text is "Zoom " and not "Zoom". The "28=" under [Other] is not read
    // as a message.
    table.overrideFrom(Parse("[Strings]\n28=Zoom\n28=\"Zoom \"\n[Other]\n28=ignored"));
    EXPECT_EQ(table.text(28), QStringLiteral("Zoom "));
}

TEST(MessageTable, KeysOutsideTheTableAreReportedAndIgnored) {
    MessageTable table;
    QStringList warnings;
    // Of the seven keys, five are rejected, each with its own warning: 351 and 1000 are above the
    // top key 350, -1 is below 0, "05" has a leading zero and "x" is not a number. The ends 0 and
    // 350 are accepted. Text 5 stays empty, which shows that "05" was not read as key 5.
    table.overrideFrom(Parse("[Strings]\n351=a\n-1=b\n05=c\nx=d\n1000=e\n350=last\n0=first"),
                       &warnings);
    EXPECT_EQ(warnings.size(), 5);
    EXPECT_EQ(table.text(350), QStringLiteral("last"));
    EXPECT_EQ(table.text(0), QStringLiteral("first"));
    EXPECT_TRUE(table.text(5).isEmpty());
    EXPECT_TRUE(table.text(351).isEmpty());
    EXPECT_TRUE(table.text(-1).isEmpty());
}

TEST(MessageTable, TranslationMustKeepThePlaceholders) {
    MessageTable table;
    table.setText(18, QStringLiteral("Open %s?"));
    table.setText(73, QStringLiteral("Image %d of %d"));
    table.setText(300, QStringLiteral("Connecting to %s as %s"));
    QStringList warnings;
    // The translation for 18 drops the "%s" of "Open %s?", so it is refused and the English stays.
    // Text 73 keeps both "%d", and text 300 uses numbered "%1:s"/"%0:s" in swapped order; both are
    // accepted without a warning.
    table.overrideFrom(Parse("[Strings]\n18=Nothing to fill\n73=Bild %d von %d\n"
                             "300=Benutzer %1:s an %0:s"),
                       &warnings);
    EXPECT_EQ(table.text(18), QStringLiteral("Open %s?"));
    EXPECT_EQ(table.text(73), QStringLiteral("Bild %d von %d"));
    EXPECT_EQ(table.text(300), QStringLiteral("Benutzer %1:s an %0:s"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("18")));
}

class LanguageFiles : public ::testing::Test {
  protected:
    // Writes the bytes to a file in the temporary directory and returns its path. A failed open is
    // recorded by EXPECT_TRUE, but the test goes on.
    QString write(const QString& name, const QByteArray& content) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // Loading from an empty path gives the built-in texts (see the end of the last test).
    // Installing them after each test keeps one test's language from reaching the next.
    void TearDown() override { InstallLanguage(LoadLanguage({})); }
    QTemporaryDir dir_;
};

TEST_F(LanguageFiles, FileTextsReplaceTheBuiltInOnesAndTheRestStays) {
    const Language language =
        LoadLanguage(write(QStringLiteral("Deutsch.lng"), "[Strings]\n9=Die Liste ist leer.\n"));
    EXPECT_TRUE(language.warnings.isEmpty());
    EXPECT_EQ(language.messages.text(9), QStringLiteral("Die Liste ist leer."));
    EXPECT_EQ(language.messages.text(10), MessageTable::builtInEnglish().text(10));
    EXPECT_FALSE(language.messages.text(10).isEmpty());
}

TEST_F(LanguageFiles, UnreadableFileLeavesTheBuiltInTexts) {
    // A file that does not exist gives exactly one warning and an empty path, and every text stays
    // the built-in English one.
    const Language language = LoadLanguage(dir_.filePath(QStringLiteral("gone.lng")));
    EXPECT_EQ(language.warnings.size(), 1);
    EXPECT_TRUE(language.path.isEmpty());
    EXPECT_EQ(language.messages.text(75), MessageTable::builtInEnglish().text(75));
}

TEST_F(LanguageFiles, InstalledLanguageServesLanguageString) {
    InstallLanguage(LoadLanguage(
        write(QStringLiteral("Test.lng"), "[Strings]\n5=Line one||Line two\n73=Bild %d von %d\n")));
    EXPECT_EQ(LanguageString(5), QStringLiteral("Line one\nLine two"));
    // LanguageText fills the "%d" markers in order from its list, so 2 and 9 give "Bild 2 von 9".
    EXPECT_EQ(LanguageText(73, {2, 9}), QStringLiteral("Bild 2 von 9"));
    // Text 58 is not in the file, so LanguageText formats the built-in English text with the same
    // argument.
    EXPECT_EQ(LanguageText(58, {"/x/clip.avi"}),
              FormatMessage(MessageTable::builtInEnglish().text(58), {"/x/clip.avi"}));
    EXPECT_TRUE(LanguageText(58, {"/x/clip.avi"}).contains(QStringLiteral("/x/clip.avi")));
    // A name filled in never brings its control characters into the message.
    const QString shown = LanguageText(58, {QStringLiteral("/x/red\x1b[31m\n.avi")});
    EXPECT_TRUE(shown.contains(QStringLiteral("/x/red\\x1b[31m\\x0a.avi"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QChar(0x1b)));
    // 351 is past the table, so LanguageString gives an empty string.
    EXPECT_TRUE(LanguageString(351).isEmpty());

    // Installing the built-in language again puts the English back for text 5.
    InstallLanguage(LoadLanguage({}));
    EXPECT_EQ(LanguageString(5), MessageTable::builtInEnglish().text(5));
}

}  // namespace
}  // namespace picadex
