// Passwords against a real Secret Service keyring (RealKeyring, run inside a private D-Bus
// session by run-with-keyring.sh), with no session bus at all (NoKeyring), and with a keyring
// that never answers (SilentKeyring, in a private bus of its own).
#include <QElapsedTimer>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include "settings/keyring/keychain_store.h"
#include "settings/settings_session.h"
#include "test_support.h"

namespace picadex {
namespace {

// Distinct texts, so expectNoPasswordInFile can search the saved file's raw bytes for them.
const QString kOpen = QStringLiteral("kr-open-4471");
const QString kFtp = QStringLiteral("kr-ftp-8820");

// A service name of its own, so runs never see each other's entries.
QString freshService() {
    // A random UUID per call keeps each test's keyring entries apart.
    return QStringLiteral("Picadex test ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::unique_ptr<TSettingsSession> openSession(const test::TempIni& ini, const QString& service,
                                              int timeoutMs) {
    // The session owns the store, which waits at most timeoutMs for the keyring.
    return std::make_unique<TSettingsSession>(ini.location(),
                                              std::make_unique<TKeychainStore>(service, timeoutMs));
}

void expectNoPasswordInFile(const test::TempIni& ini) {
    // The file must hold something, contain neither password text, and have no key named like a
    // password property in any letter case.
    const QByteArray bytes = ini.bytes();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.contains(kOpen.toUtf8()));
    EXPECT_FALSE(bytes.contains(kFtp.toUtf8()));
    for (const QString& key : ini.keys()) {
        for (const char* name : {"scopenpwd", "scpermitpwd", "FTPPassword"}) {
            EXPECT_NE(key.compare(QLatin1StringView(name), Qt::CaseInsensitive), 0) << name;
        }
    }
}

TEST(RealKeyring, StoreReadsWritesAndRemoves) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        << "run through run-with-keyring.sh";
    // A fresh service has no entry, and write then read round-trips non-ASCII text. Removing twice
    // succeeds both times, so removing an absent entry is not an error.
    TKeychainStore store(freshService(), 20000);
    const QString key = QStringLiteral("Setting/probe");
    EXPECT_EQ(store.read(key).status, TSecretResult::Status::NotFound);
    const TSecretResult written = store.write(key, QStringLiteral("värde ✓"));
    ASSERT_TRUE(written.ok()) << written.error.toStdString();
    const TSecretResult read = store.read(key);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.text, QStringLiteral("värde ✓"));
    EXPECT_TRUE(store.remove(key).ok());
    EXPECT_EQ(store.read(key).status, TSecretResult::Status::NotFound);
    EXPECT_TRUE(store.remove(key).ok());
}

TEST(RealKeyring, PasswordsLiveInTheKeyringNotInTheFile) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        << "run through run-with-keyring.sh";
    test::TempIni ini;
    const QString service = freshService();
    {
        // This first session lives only in the block, so it is gone before the file is checked and
        // a second session opens.
        auto session = openSession(ini, service, 20000);
        int notices = 0;
        QObject::connect(&session->passwords(), &TPasswordKeeper::passwordsNotRemembered,
                         [&notices](const QString&) { ++notices; });
        session->conversion().scopenpwd = kOpen;
        session->application().FTPPassword = kFtp;
        ASSERT_TRUE(session->save().ok);
        // isSessionOnly false means the keyring took the passwords, and no notice was sent.
        ASSERT_FALSE(session->passwords().isSessionOnly())
            << session->passwords().lastError().toStdString();
        EXPECT_EQ(notices, 0);
    }
    expectNoPasswordInFile(ini);

    auto session = openSession(ini, service, 20000);
    ASSERT_TRUE(session->load().ok);
    EXPECT_FALSE(session->passwords().isSessionOnly());
    EXPECT_EQ(session->conversion().scopenpwd, kOpen);
    EXPECT_EQ(session->application().FTPPassword, kFtp);
    // scpermitpwd was never set and stays empty.
    EXPECT_TRUE(session->conversion().scpermitpwd.isEmpty());

    // Cleared passwords leave the keyring.
    session->conversion().scopenpwd.clear();
    session->application().FTPPassword.clear();
    ASSERT_TRUE(session->save().ok);
    // The entries are looked up under "Setting/" followed by the property name, and both must be
    // gone.
    TKeychainStore probe(service, 20000);
    EXPECT_EQ(probe.read(QStringLiteral("Setting/scopenpwd")).status,
              TSecretResult::Status::NotFound);
    EXPECT_EQ(probe.read(QStringLiteral("Setting/FTPPassword")).status,
              TSecretResult::Status::NotFound);
}

TEST(NoKeyring, PasswordsFallBackToTheSessionWithOneNotice) {
    // The bus address names nothing, so every keyring call fails.
    ASSERT_TRUE(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(u"nonexistent"))
        << "run with DBUS_SESSION_BUS_ADDRESS pointing at no bus";
    test::TempIni ini;
    const QString service = freshService();
    auto session = openSession(ini, service, 10000);
    int notices = 0;
    QObject::connect(&session->passwords(), &TPasswordKeeper::passwordsNotRemembered,
                     [&notices](const QString&) { ++notices; });
    ASSERT_TRUE(session->load().ok);
    session->conversion().scopenpwd = kOpen;
    session->application().FTPPassword = kFtp;
    session->conversion().hSubject = QStringLiteral("saved anyway");
    ASSERT_TRUE(session->save().ok);
    // Saving twice still sends only one notice, and takeNotice hands it out once, then reports
    // none.
    ASSERT_TRUE(session->save().ok);
    EXPECT_TRUE(session->passwords().isSessionOnly());
    EXPECT_FALSE(session->passwords().lastError().isEmpty());
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(session->passwords().takeNotice());
    EXPECT_FALSE(session->passwords().takeNotice());
    EXPECT_EQ(session->conversion().scopenpwd, kOpen);  // usable for this session
    expectNoPasswordInFile(ini);

    // A new session finds no passwords, yet the ordinary value saved in the file survives.
    auto next = openSession(ini, service, 10000);
    ASSERT_TRUE(next->load().ok);
    EXPECT_TRUE(next->conversion().scopenpwd.isEmpty());
    EXPECT_TRUE(next->application().FTPPassword.isEmpty());
    EXPECT_EQ(next->conversion().hSubject, QStringLiteral("saved anyway"));
}

TEST(SilentKeyring, AHungKeyringTimesOutAndPasswordsStayInTheSession) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        << "run inside dbus-run-session";
    QProcess service;
    // Starts a keyring service that never answers; its "ready" line on standard output is awaited
    // before the session makes its first call.
    service.start(QStringLiteral(PICADEX_SILENT_SECRET_SERVICE), {});
    ASSERT_TRUE(service.waitForReadyRead(10000)) << service.readAllStandardError().toStdString();
    ASSERT_TRUE(service.readAllStandardOutput().startsWith("ready"));

    test::TempIni ini;
    // The store's own default wait, as the program uses it.
    TSettingsSession session(ini.location(), std::make_unique<TKeychainStore>(freshService()));
    session.conversion().scopenpwd = kOpen;
    QElapsedTimer clock;
    clock.start();
    // Save and load both succeed while the keyring hangs.
    EXPECT_TRUE(session.save().ok);
    EXPECT_TRUE(session.load().ok);
    // One wait of a few seconds for the first call; the keeper does not ask a silent keyring
    // again.
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_TRUE(session.passwords().isSessionOnly());
    // The error text mentions the timeout, and the password stays usable in memory and absent from
    // the file.
    EXPECT_TRUE(session.passwords().lastError().contains(u"in time"))
        << session.passwords().lastError().toStdString();
    EXPECT_EQ(session.conversion().scopenpwd, kOpen);
    expectNoPasswordInFile(ini);

    // Killed and awaited so that the silent service does not outlive the test.
    service.kill();
    service.waitForFinished();
}

}  // namespace
}  // namespace picadex
