// Passwords go to the secret store and never into the settings file; without a store they
// live for the session only and the user is told once.
#include <gtest/gtest.h>

#include "settings/imageto_pdf_settings.h"
#include "settings/password_keeper.h"
#include "settings/security_set.h"
#include "test_support.h"

namespace picadex {
namespace {

const QString kOpen = QStringLiteral("open-Pw-7431");
const QString kPermit = QStringLiteral("permit-Pw-9902");
const QString kFtp = QStringLiteral("ftp-Pw-5518");

// Shares one temporary settings file, one fake store and one keeper among every settings object a
// test attaches. The fake store writes into entries, so a test reads what was stored straight from
// that map. store is a non-owning pointer taken before the unique_ptr moves into the keeper, so it
// is usable only while keeper lives.
struct Fixture {
    test::TempIni ini;
    QMap<QString, QString> entries;
    test::FakeSecretStore* store = nullptr;
    std::unique_ptr<TPasswordKeeper> keeper;
    int notices = 0;

    explicit Fixture(bool available) {
        auto s = std::make_unique<test::FakeSecretStore>(&entries, available);
        store = s.get();
        keeper = std::make_unique<TPasswordKeeper>(std::move(s));
        // Counts each passwordsNotRemembered emission, so a test can check that the user is told
        // exactly once.
        QObject::connect(keeper.get(), &TPasswordKeeper::passwordsNotRemembered,
                         [this](const QString&) { ++notices; });
    }
    // Puts the object in the "Setting" group of the shared temporary file and gives it the shared
    // keeper. This must happen before any save or load so that both objects use the same group and
    // the same store.
    template <class T>
    void attach(T& s) {
        s.RegistryKey = QStringLiteral("Setting");
        s.setLocation(ini.location());
        s.setPasswordKeeper(keeper.get());
    }
};

// Sets all three password properties across both classes: two on the conversion object and one on
// the security set.
void fill(TImagetoPdfSettings& c, TSecuritySet& a) {
    c.scopenpwd = kOpen;
    c.scpermitpwd = kPermit;
    a.FTPPassword = kFtp;
}

// Checks both the raw bytes, for each password value in UTF-8, and every key name, compared
// case-insensitively, so neither a value nor a key named after a password may remain. The
// non-empty assert keeps the check from passing on a file that was never written.
void expectNoPasswordInFile(const test::TempIni& ini) {
    const QByteArray bytes = ini.bytes();
    ASSERT_FALSE(bytes.isEmpty());
    for (const QString& secret : {kOpen, kPermit, kFtp}) {
        EXPECT_FALSE(bytes.contains(secret.toUtf8())) << secret.toStdString();
    }
    for (const QString& key : ini.keys()) {
        for (const char* name : {"scopenpwd", "scpermitpwd", "FTPPassword"}) {
            EXPECT_NE(key.compare(QLatin1StringView(name), Qt::CaseInsensitive), 0) << name;
        }
    }
}

TEST(SettingsPasswords, GoToTheKeeperAndComeBack) {
    Fixture f(true);
    TImagetoPdfSettings c;
    TSecuritySet a;
    f.attach(c);
    f.attach(a);
    fill(c, a);
    ASSERT_TRUE(c.SaveToRegistry().ok);
    ASSERT_TRUE(a.SaveToRegistry().ok);
    expectNoPasswordInFile(f.ini);
    // Store entries are keyed as group, slash, property name.
    EXPECT_EQ(f.entries.value(QStringLiteral("Setting/scopenpwd")), kOpen);
    EXPECT_EQ(f.entries.value(QStringLiteral("Setting/scpermitpwd")), kPermit);
    EXPECT_EQ(f.entries.value(QStringLiteral("Setting/FTPPassword")), kFtp);

    // Fresh objects with nothing set prove that the values come back from the store and not from
    // memory.
    TImagetoPdfSettings c2;
    TSecuritySet a2;
    f.attach(c2);
    f.attach(a2);
    ASSERT_TRUE(c2.LoadFromRegistry().ok);
    ASSERT_TRUE(a2.LoadFromRegistry().ok);
    EXPECT_EQ(c2.scopenpwd, kOpen);
    EXPECT_EQ(c2.scpermitpwd, kPermit);
    EXPECT_EQ(a2.FTPPassword, kFtp);
    EXPECT_FALSE(f.keeper->isSessionOnly());
    EXPECT_EQ(f.notices, 0);
}

TEST(SettingsPasswords, AnEmptyPasswordRemovesItsEntry) {
    Fixture f(true);
    TImagetoPdfSettings c;
    f.attach(c);
    c.scopenpwd = kOpen;
    ASSERT_TRUE(c.SaveToRegistry().ok);
    ASSERT_TRUE(f.entries.contains(QStringLiteral("Setting/scopenpwd")));
    // Clearing the field and saving again must delete the entry rather than store an empty string.
    c.scopenpwd.clear();
    ASSERT_TRUE(c.SaveToRegistry().ok);
    EXPECT_FALSE(f.entries.contains(QStringLiteral("Setting/scopenpwd")));
}

TEST(SettingsPasswords, PlainTextInTheFileIsIgnoredAndRemoved) {
    Fixture f(true);
    // Imitates a file holding plain-text passwords. FTPPASSWORD differs in case from the property
    // name, and hSubject shows that ordinary values still load and survive the rewrite.
    f.ini.writeBytes("[Setting]\nscopenpwd=" + kOpen.toUtf8() + "\nFTPPASSWORD=" + kFtp.toUtf8() +
                     "\nhSubject=kept\n");
    TImagetoPdfSettings c;
    TSecuritySet a;
    f.attach(c);
    f.attach(a);
    ASSERT_TRUE(c.LoadFromRegistry().ok);
    ASSERT_TRUE(a.LoadFromRegistry().ok);
    // Loading ignores the plain-text values and leaves the password fields empty.
    EXPECT_TRUE(c.scopenpwd.isEmpty());
    EXPECT_TRUE(a.FTPPassword.isEmpty());
    // Saving again strips the password keys from the file.
    ASSERT_TRUE(c.SaveToRegistry().ok);
    ASSERT_TRUE(a.SaveToRegistry().ok);
    expectNoPasswordInFile(f.ini);
    EXPECT_EQ(f.ini.value(QStringLiteral("hSubject")).toString(), QStringLiteral("kept"));
}

TEST(SettingsPasswords, WithoutAKeyringTheyLiveForTheSessionAndTheUserIsToldOnce) {
    Fixture f(false);
    TImagetoPdfSettings c;
    TSecuritySet a;
    f.attach(c);
    f.attach(a);
    fill(c, a);
    EXPECT_TRUE(c.SaveToRegistry().ok);  // the other values are saved all the same
    EXPECT_TRUE(a.SaveToRegistry().ok);
    EXPECT_TRUE(c.LoadFromRegistry().ok);
    EXPECT_TRUE(f.keeper->isSessionOnly());
    EXPECT_EQ(f.notices, 1);
    // takeNotice reports the pending notice once and then returns false.
    EXPECT_TRUE(f.keeper->takeNotice());
    EXPECT_FALSE(f.keeper->takeNotice());
    EXPECT_EQ(f.store->calls, 1);  // a silent keyring is not asked again
    // Still usable in this session; never written anywhere.
    EXPECT_EQ(c.scopenpwd, kOpen);
    EXPECT_EQ(a.FTPPassword, kFtp);
    expectNoPasswordInFile(f.ini);
    EXPECT_TRUE(f.entries.isEmpty());

    // A new object stands for the next run. The password is gone, while hJpegQ, an ordinary value,
    // still matches the saved object.
    TImagetoPdfSettings next;
    f.attach(next);
    ASSERT_TRUE(next.LoadFromRegistry().ok);
    EXPECT_TRUE(next.scopenpwd.isEmpty());
    EXPECT_EQ(next.hJpegQ, c.hJpegQ);
}

TEST(SettingsPasswords, AKeeperWithoutStoreIsSessionOnly) {
    // A keeper built with a null store behaves like one with an unavailable store: save returns
    // false, load returns no value, and the notice is still sent once.
    TPasswordKeeper keeper(nullptr);
    int notices = 0;
    QObject::connect(&keeper, &TPasswordKeeper::passwordsNotRemembered,
                     [&notices](const QString&) { ++notices; });
    EXPECT_FALSE(keeper.save(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(keeper.load(QStringLiteral("k")).has_value());
    EXPECT_TRUE(keeper.isSessionOnly());
    EXPECT_EQ(notices, 1);
}

// With no keeper set, passwords are left out of the save, and the save still succeeds.
TEST(SettingsPasswords, NoKeeperMeansNothingIsStored) {
    test::TempIni ini;
    TSecuritySet a;
    a.RegistryKey = QStringLiteral("Setting");
    a.setLocation(ini.location());
    a.FTPPassword = kFtp;
    ASSERT_TRUE(a.SaveToRegistry().ok);
    expectNoPasswordInFile(ini);
}

}  // namespace
}  // namespace picadex
