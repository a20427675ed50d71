// The process-wide pair of settings objects: load and save together, "Recover Default
// Setting", the language choice.
#include <gtest/gtest.h>

#include "settings/settings_session.h"
#include "test_support.h"

namespace picadex {
namespace {

// Each call builds a new session on the same file and the same secrets map, standing for a new
// program run. The map outlives the sessions, so passwords carry over.
std::unique_ptr<TSettingsSession> openSession(const test::TempIni& ini,
                                              QMap<QString, QString>* secrets) {
    return std::make_unique<TSettingsSession>(ini.location(),
                                              std::make_unique<test::FakeSecretStore>(secrets));
}

TEST(SettingsSession, LoadsAndSavesBothObjectsInTheSharedGroup) {
    test::TempIni ini;
    QMap<QString, QString> secrets;
    {
        // The scope destroys this session before the file is checked, so the next reads come from
        // disk.
        auto session = openSession(ini, &secrets);
        session->conversion().pwidth = 5.5;
        session->application().FTPPort = 2121;
        session->application().FTPPassword = QStringLiteral("pw");
        ASSERT_TRUE(session->save().ok);
    }
    EXPECT_EQ(ini.value(QStringLiteral("pwidth")).toString(), QStringLiteral("5.5"));
    EXPECT_EQ(ini.value(QStringLiteral("FTPPort")).toString(), QStringLiteral("2121"));
    auto session = openSession(ini, &secrets);
    ASSERT_TRUE(session->load().ok);
    EXPECT_EQ(session->conversion().pwidth, 5.5);
    EXPECT_EQ(session->application().FTPPort, 2121);
    EXPECT_EQ(session->application().FTPPassword, QStringLiteral("pw"));
}

TEST(SettingsSession, RecoverDefaultSettingResetsConversionSettingsInMemoryAndStore) {
    test::TempIni ini;
    QMap<QString, QString> secrets;
    auto session = openSession(ini, &secrets);
    ASSERT_TRUE(session->setLanguage(QStringLiteral("Deutsch.lng")).ok);
    session->conversion().pwidth = 5.5;
    session->conversion().bmType = TImagetoPdfSettings::bm_fullname;
    session->conversion().scopenpwd = QStringLiteral("open");
    session->application().MutiOutDir = QStringLiteral("/out");
    ASSERT_TRUE(session->save().ok);
    // An unknown key in the group. Ordinary saves leave such keys alone, but RecoverDefaultSetting
    // removes it.
    ini.setValue(QStringLiteral("Leftover"), 1);

    // Resets only the conversion object, both in memory and in the file. Its password entry leaves
    // the store, while the application values and the language stay.
    ASSERT_TRUE(session->RecoverDefaultSetting().ok);
    const TImagetoPdfSettings defaults;
    for (const TPublishedProperty& p : defaults.storedProperties()) {
        EXPECT_EQ(p.meta.read(&session->conversion()), p.meta.read(&defaults)) << p.name();
    }
    EXPECT_EQ(session->application().MutiOutDir, QStringLiteral("/out"));
    EXPECT_FALSE(ini.keys().contains(QStringLiteral("Leftover")));
    EXPECT_FALSE(secrets.contains(QStringLiteral("Setting/scopenpwd")));
    EXPECT_EQ(session->language(), QStringLiteral("Deutsch.lng"));

    auto next = openSession(ini, &secrets);
    // The stale value set before loading proves that load replaces it with the stored default,
    // 8.27.
    next->conversion().pwidth = 1;  // a stale value the store must replace
    ASSERT_TRUE(next->load().ok);
    EXPECT_EQ(next->conversion().pwidth, 8.27);
    EXPECT_EQ(next->conversion().bmType, TImagetoPdfSettings::bm_namewithoutext);
    EXPECT_EQ(next->application().MutiOutDir, QStringLiteral("/out"));
}

// The default is English.lng. The choice is written as a top-level Language key outside the
// settings group, which the raw QSettings read confirms.
TEST(SettingsSession, LanguageDefaultsToEnglishAndIsKeptAtTopLevel) {
    test::TempIni ini;
    QMap<QString, QString> secrets;
    auto session = openSession(ini, &secrets);
    EXPECT_EQ(session->language(), QStringLiteral("English.lng"));
    ASSERT_TRUE(session->setLanguage(QStringLiteral("Français.lng")).ok);
    EXPECT_EQ(openSession(ini, &secrets)->language(), QStringLiteral("Français.lng"));
    QSettings raw(ini.path(), QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("Language")).toString(), QStringLiteral("Français.lng"));
}

TEST(SettingsSession, AFailedSaveIsReportedForBothObjects) {
    test::TempIni ini;
    ini.writeBytes("a file, not a folder");
    QMap<QString, QString> secrets;
    // The folder part of the path is a regular file, so save, RecoverDefaultSetting and
    // setLanguage all fail.
    TSettingsSession session(TSettingsLocation::iniFile(ini.path() + QStringLiteral("/s.ini")),
                             std::make_unique<test::FakeSecretStore>(&secrets));
    const TStorageResult r = session.save();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(session.RecoverDefaultSetting().ok);
    EXPECT_FALSE(session.setLanguage(QStringLiteral("x.lng")).ok);
}

}  // namespace
}  // namespace picadex
