// The FTP client against a real server on 127.0.0.1: uploads, refusals, a server that goes away,
// stopping, TLS and hostile listings. The password must show up in no log line and no message.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include "ftp/ftp_client.h"
#include "local_ftp_server.h"

namespace picadex::ftp {
namespace {

using test::TLocalFtpServer;
using test::TServerOptions;

// The fixed seed gives the same bytes on every run, so a failed comparison can be reproduced.
QByteArray RandomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (char& b : bytes) b = static_cast<char>(generator.bounded(256));
    return bytes;
}

// The client's log callback and Noted both append to said_. TearDown can therefore check that the
// password appears neither in the logged conversation nor in any result message.
class FtpClientTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(local_.isValid()); }

    // Everything the client said or reported in this test: the password must not be in it.
    void TearDown() override {
        // Runs even when the test body stopped at a failed assertion, so early exits are checked
        // as well.
        EXPECT_FALSE(said_.contains(options_.password)) << qPrintable(said_);
    }

    void StartServer() {
        QString error;
        ASSERT_TRUE(server_.start(options_, &error)) << qPrintable(error);
    }

    // Call this once the server has started, since the port is read from the running server.
    TFtpAccount Account() const {
        TFtpAccount account;
        account.host = QStringLiteral("127.0.0.1");
        account.port = server_.port();
        account.user = options_.user;
        account.password = options_.password;
        account.idleTimeoutSeconds = 20;
        return account;
    }

    // Every line the client logs goes into said_ for the password check in TearDown.
    std::unique_ptr<TFtpClient> Client(const TFtpAccount& account) {
        auto client = std::make_unique<TFtpClient>(account);
        client->setLog([this](const QString& line) { said_ += line + u'\n'; });
        return client;
    }

    // Returns the result unchanged after recording its message and leftover name for the same
    // check.
    TFtpResult Noted(TFtpResult result) {
        said_ += result.message + u'\n' + result.leftOnServer + u'\n';
        return result;
    }

    // Writes the bytes into the test's temporary folder and returns the path. A failed open is
    // reported but does not stop the test.
    QString LocalFile(const QByteArray& bytes, const QString& name = QStringLiteral("doc.pdf")) {
        const QString path = QDir(local_.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString OnServer(const QString& relative) const {
        return QDir(server_.root()).filePath(relative);
    }

    TServerOptions options_;
    TLocalFtpServer server_;
    QTemporaryDir local_;
    QString said_;
};

// 300 KiB plus 17 bytes ends in a partial block, and the folder names contain a space and a
// non-ASCII letter. The test therefore covers both the transfer and the path encoding.
TEST_F(FtpClientTest, UploadMakesNestedFoldersAndLeavesAByteIdenticalFile) {
    StartServer();
    const QByteArray bytes = RandomBytes(300 * 1024 + 17);
    auto client = Client(Account());
    qint64 lastDone = 0;
    client->setProgress([&](qint64 done, qint64) { lastDone = done; });
    const TFtpResult result =
        Noted(client->upload(LocalFile(bytes), {"Sample", "2024 reports", "ü"}, "report 1.pdf"));
    ASSERT_TRUE(result.ok) << qPrintable(result.message);
    QFile sent(OnServer("Sample/2024 reports/ü/report 1.pdf"));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll(), bytes);
    // The data goes to a ".part" name first and is renamed with RNTO when complete, so the
    // temporary name must be gone afterwards.
    EXPECT_FALSE(QFile::exists(OnServer("Sample/2024 reports/ü/report 1.pdf.part")));
    // The last progress call must report the full size.
    EXPECT_EQ(lastDone, bytes.size());
    // The log shows the conversation with the password masked.
    EXPECT_TRUE(said_.contains("> PASS ****")) << qPrintable(said_);
    EXPECT_TRUE(said_.contains("RNTO report 1.pdf")) << qPrintable(said_);

    // A second upload over the same connection replaces the file.
    const QByteArray again = RandomBytes(1000);
    ASSERT_TRUE(
        Noted(client->upload(LocalFile(again), {"Sample", "2024 reports", "ü"}, "report 1.pdf"))
            .ok);
    QFile replaced(OnServer("Sample/2024 reports/ü/report 1.pdf"));
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), again);
}

// The folder "b c" and the five-byte file give one entry of each kind. The order of the server's
// listing is not fixed, so the entries are sorted by name before checking.
TEST_F(FtpClientTest, LoginCheckAndListing) {
    StartServer();
    ASSERT_TRUE(QDir(server_.root()).mkpath("a/b c"));
    QFile file(OnServer("a/x.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    auto client = Client(Account());
    EXPECT_TRUE(Noted(client->checkLogin()).ok);
    TListing listing;
    ASSERT_TRUE(Noted(client->list({"a"}, listing)).ok);
    ASSERT_EQ(listing.entries.size(), 2u);
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const auto& l, const auto& r) { return l.name < r.name; });
    EXPECT_EQ(listing.entries[0].name.toStdString(), "b c");
    EXPECT_EQ(listing.entries[0].kind, TEntryKind::Folder);
    EXPECT_EQ(listing.entries[1].name.toStdString(), "x.pdf");
    EXPECT_EQ(listing.entries[1].size, 5);
    EXPECT_TRUE(listing.entries[1].modified.isValid());
    // Entering folders makes the missing ones only when asked to.
    EXPECT_FALSE(Noted(client->enterFolders({"new", "deeper"}, false)).ok);
    EXPECT_FALSE(QDir(OnServer("new")).exists());
    EXPECT_TRUE(Noted(client->enterFolders({"new", "deeper"}, true)).ok);
    EXPECT_TRUE(QDir(OnServer("new/deeper")).exists());
}

// A bare log-in check and a full upload must fail the same way. Neither is marked stopped, and
// each message carries the server's 530 code. Nothing is left behind, and no folder "a" is made.
TEST_F(FtpClientTest, WrongPasswordIsRefusedWithTheServersReason) {
    StartServer();
    TFtpAccount account = Account();
    account.password = QStringLiteral("not-the-password-xyz");
    auto client = Client(account);
    for (const TFtpResult& result :
         {Noted(client->checkLogin()), Noted(client->upload(LocalFile("x"), {"a"}, "x.pdf"))}) {
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.stopped);
        EXPECT_TRUE(result.message.contains("refused the log-in")) << qPrintable(result.message);
        EXPECT_TRUE(result.message.contains("530")) << qPrintable(result.message);
        EXPECT_TRUE(result.leftOnServer.isEmpty());
    }
    EXPECT_FALSE(said_.contains(account.password));
    EXPECT_FALSE(QDir(OnServer("a")).exists());
}

// The upload fails at the folder step with the server's 550, and nothing appears under the root.
TEST_F(FtpClientTest, RefusedFolderSendsNothing) {
    options_.perm = QStringLiteral("elrw");  // no MKD
    StartServer();
    auto client = Client(Account());
    const TFtpResult result = Noted(client->upload(LocalFile("data"), {"nope"}, "x.pdf"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains("550")) << qPrintable(result.message);
    EXPECT_TRUE(result.leftOnServer.isEmpty());
    EXPECT_TRUE(QDir(server_.root()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(FtpClientTest, StopInTheMiddleLeavesOnlyTheTemporaryFile) {
    // The read limit on the server keeps the 4 MiB upload in progress when the callback fires at
    // 100 KiB.
    options_.readLimit = 64 * 1024;
    StartServer();
    std::atomic<bool> stop{false};
    auto client = Client(Account());
    // The client is given the flag, and the progress callback sets it once 100 KiB have gone.
    client->setStopFlag(&stop);
    client->setProgress([&](qint64 done, qint64) {
        if (done >= 100 * 1024) stop = true;
    });
    QElapsedTimer timer;
    timer.start();
    const TFtpResult result =
        Noted(client->upload(LocalFile(RandomBytes(4 * 1024 * 1024)), {"up"}, "big.pdf"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.stopped);
    // The stop must end the call within 15 seconds. It must leave only the ".part" file, which
    // result.leftOnServer names.
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_EQ(result.leftOnServer.toStdString(), "big.pdf.part");
    EXPECT_FALSE(QFile::exists(OnServer("up/big.pdf")));
    // A stop flag already set stops the next call before it connects.
    EXPECT_TRUE(Noted(client->checkLogin()).stopped);
}

// The server is killed from a separate thread because the progress callback runs inside upload.
// The exchange ensures that only the first call past 64 KiB starts that thread.
TEST_F(FtpClientTest, ServerGoneMidTransferFailsSoon) {
    options_.readLimit = 64 * 1024;
    StartServer();
    auto client = Client(Account());
    std::atomic<bool> killed{false};
    std::thread killer;
    client->setProgress([&](qint64 done, qint64) {
        if (done >= 64 * 1024 && !killed.exchange(true))
            killer = std::thread([this] { server_.kill(); });
    });
    QElapsedTimer timer;
    timer.start();
    const TFtpResult result =
        Noted(client->upload(LocalFile(RandomBytes(4 * 1024 * 1024)), {}, "big.pdf"));
    // The thread is joined before the checks, because destroying a joinable std::thread calls
    // std::terminate.
    if (killer.joinable()) killer.join();
    EXPECT_TRUE(killed);
    EXPECT_FALSE(result.ok);
    // A server that disappears gives a failure, not a stop, yet the partial ".part" name is still
    // reported.
    EXPECT_FALSE(result.stopped);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_EQ(result.leftOnServer.toStdString(), "big.pdf.part");
    EXPECT_LT(timer.elapsed(), 15000);
    // Nothing answers any more.
    EXPECT_FALSE(Noted(client->checkLogin()).ok);
}

// Four inputs are refused: a ".." folder, CR LF in a file name, a slash inside one folder element,
// and a host with a slash and an at sign. Each is refused before any connection, so no USER line
// is ever logged.
TEST_F(FtpClientTest, RefusedPathsAndHostsNeverReachTheServer) {
    StartServer();
    auto client = Client(Account());
    EXPECT_FALSE(Noted(client->upload(LocalFile("x"), {".."}, "x.pdf")).ok);
    EXPECT_FALSE(Noted(client->upload(LocalFile("x"), {"a"}, "x\r\nDELE y")).ok);
    EXPECT_FALSE(Noted(client->upload(LocalFile("x"), {"a/b"}, "x.pdf")).ok);
    TFtpAccount account = Account();
    account.host = QStringLiteral("127.0.0.1/evil@other");
    EXPECT_TRUE(Noted(Client(account)->checkLogin()).message.contains("not a server name"));
    // Nothing was sent: no connection was even logged.
    EXPECT_FALSE(said_.contains("> USER")) << qPrintable(said_);
}

// The fake listing mixes ordinary names with ones that climb folders, carry a command after a lone
// CR, or contain a backslash.
TEST_F(FtpClientTest, HostileListingNamesAreLeftOut) {
    QByteArray listing;
    listing += "drwxr-xr-x 2 u g 4096 Jun 01 10:00 good folder\r\n";
    listing += "drwxr-xr-x 2 u g 4096 Jun 01 10:00 ../../../etc\r\n";
    listing += "drwxr-xr-x 2 u g 4096 Jun 01 10:00 ..\r\n";
    listing += "-rw-r--r-- 1 u g 5 Jun 01 10:00 evil\rDELE important\r\n";
    listing += "-rw-r--r-- 1 u g 5 Jun 01 10:00 back\\slash\r\n";
    listing += "-rw-r--r-- 1 u g 5 Jun 01 10:00 fine.pdf\r\n";
    QString error;
    ASSERT_TRUE(server_.startFake(listing, &error)) << qPrintable(error);
    auto client = Client(Account());
    TListing read;
    // The listing succeeds as a whole, and rejected lines are collected in refused instead of
    // failing the call.
    ASSERT_TRUE(Noted(client->list({"x"}, read)).ok);
    // libcurl turns a lone CR of a text transfer into a line end, so "evil" comes out as a
    // name of its own and "DELE important" as an unreadable line.
    QStringList names;
    for (const TListingEntry& entry : read.entries) names << entry.name;
    // Only three names survive, and three lines are counted in refused.
    EXPECT_EQ(names, (QStringList{"good folder", "evil", "fine.pdf"}));
    EXPECT_EQ(read.refused.size(), 3) << qPrintable(read.refused.join(u'\n'));
}

// Adds a certificate, made by test::MakeCertificate in the local folder, to the server options.
// Authority returns the cert.pem path that a client is given as its certificate authority.
class FtpTlsTest : public FtpClientTest {
  protected:
    void SetUp() override {
        FtpClientTest::SetUp();
        QString error;
        options_.certificate = test::MakeCertificate(local_.path(), &error);
        ASSERT_FALSE(options_.certificate.isEmpty()) << qPrintable(error);
    }
    QString Authority() const { return QDir(local_.path()).filePath("cert.pem"); }
};

// The server requires TLS, so both client modes must upgrade with AUTH TLS. With the certificate
// as their authority, both must deliver the file intact.
TEST_F(FtpTlsTest, TrustedCertificateCarriesTheUpload) {
    options_.tlsRequired = true;
    StartServer();
    for (TFtpSecure secure : {TFtpSecure::TlsWhenOffered, TFtpSecure::TlsRequired}) {
        TFtpAccount account = Account();
        account.secure = secure;
        account.caFile = Authority();
        const QByteArray bytes = RandomBytes(70000);
        const TFtpResult result =
            Noted(Client(account)->upload(LocalFile(bytes), {"tls"}, "s.pdf"));
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        QFile sent(OnServer("tls/s.pdf"));
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
        EXPECT_EQ(sent.readAll(), bytes);
    }
    EXPECT_TRUE(said_.contains("> AUTH TLS")) << qPrintable(said_);
}

// No caFile is set, so verification falls back to the system store and fails in both modes. The
// refusal comes before log-in, so PASS is never sent.
TEST_F(FtpTlsTest, UntrustedCertificateIsRefusedClearly) {
    StartServer();
    for (TFtpSecure secure : {TFtpSecure::TlsWhenOffered, TFtpSecure::TlsRequired}) {
        TFtpAccount account = Account();
        account.secure = secure;  // the system's store does not know the test's certificate
        const TFtpResult result = Noted(Client(account)->checkLogin());
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.contains("certificate was refused"))
            << qPrintable(result.message);
    }
    // The password never went out.
    EXPECT_FALSE(said_.contains("> PASS")) << qPrintable(said_);
}

// TlsRequired fails with "does not offer TLS" before the password is sent. TlsWhenOffered falls
// back to a plain log-in on the same server.
TEST_F(FtpClientTest, TlsRequiredRefusesAPlainServer) {
    StartServer();
    TFtpAccount account = Account();
    account.secure = TFtpSecure::TlsRequired;
    const TFtpResult result = Noted(Client(account)->checkLogin());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains("does not offer TLS")) << qPrintable(result.message);
    EXPECT_FALSE(said_.contains("> PASS")) << qPrintable(said_);
    // When offered is enough, a plain server still takes the log-in.
    account.secure = TFtpSecure::TlsWhenOffered;
    EXPECT_TRUE(Noted(Client(account)->checkLogin()).ok);
}

}  // namespace
}  // namespace picadex::ftp
