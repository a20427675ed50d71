// The upload window, the folder chooser and the "FTP" settings page against a real FTP server on
// 127.0.0.1. The password must show in none of their texts.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/ftp/choose_ftp_dir.h"
#include "app/ftp/ftp_texts.h"
#include "app/ftp/ftp_transport.h"
#include "app/lang/language.h"
#include "app/settings_dialog/ftp_tab.h"
#include "local_ftp_server.h"

using namespace picadex;

namespace {

// Waits for `signal` of `object` unless it came already; false after `ms`.
template <typename Object, typename Signal>
bool WaitFor(Object* object, Signal signal, int ms = 30000) {
    // The result is what QSignalSpy::wait reports for the signal within ms milliseconds, 30000 by
    // default.
    QSignalSpy spy(object, signal);
    return spy.wait(ms);
}

// The bytes are deterministic and change with position, so a reordered or truncated transfer shows
// up in the comparison. For example, i = 7 gives 7*131 + 1 = 918, and 918 & 0xFF = 150.
QByteArray Bytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return bytes;
}

}  // namespace

class FtpWindowsTest : public QObject {
    Q_OBJECT

    test::TServerOptions options_;
    // server_ is replaced on each startServer call. options_ keeps the user and password that
    // account() and expectNoPassword read.
    std::unique_ptr<test::TLocalFtpServer> server_;
    QTemporaryDir local_;

    void startServer(const test::TServerOptions& options = {}) {
        options_ = options;
        server_ = std::make_unique<test::TLocalFtpServer>();
        QString error;
        // A failing QVERIFY2 returns only from this helper, so the calling slot goes on after the
        // failure is recorded.
        QVERIFY2(server_->start(options_, &error), qPrintable(error));
    }

    // startServer must run first, because the port is read from the running server.
    ftp::TFtpAccount account() const {
        ftp::TFtpAccount account;
        account.host = QStringLiteral("127.0.0.1");
        account.port = server_->port();
        account.user = options_.user;
        account.password = options_.password;
        return account;
    }

    QString localFile(const QString& name, const QByteArray& bytes) {
        // The file goes into the local temporary folder, and its full path is returned for the
        // upload list.
        const QString path = QDir(local_.path()).filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // Each text is searched for the whole password as a substring.
    void expectNoPassword(const QStringList& texts) {
        for (const QString& text : texts)
            QVERIFY2(!text.contains(options_.password), qPrintable(text));
    }

  private slots:
    void sendsIntoNewFoldersAndReportsInOrder() {
        startServer();
        // The file is 200 KiB plus 3 bytes, which is 204803 bytes.
        const QByteArray bytes = Bytes(200 * 1024 + 3);
        const QString file = localFile(QStringLiteral("report.pdf"), bytes);
        // The remote folders Sample/2024 do not exist on the server beforehand. The read-back
        // below shows they are created on the way.
        TfrmFTPTransport window(account(), QStringLiteral("ftp://127.0.0.1/Sample/2024"), {file},
                                QStringLiteral("upLoad report.pdf"), {});
        window.setStartDelay(0);
        QCOMPARE(window.messageText(), QStringLiteral("upLoad report.pdf"));
        QCOMPARE(window.stopButton()->text(), LanguageString(308));
        window.show();
        QVERIFY(WaitFor(&window, &TfrmFTPTransport::runFinished));
        QCOMPARE(window.buttonState(), TfrmFTPTransport::TButtonState::Done);
        const QStringList lines = window.taskText().split(u'\n');
        // The task text has three lines in order: the connection (300, with host and user), the
        // file with its full remote URL (301), and the total size (303).
        QCOMPARE(lines, (QStringList{LanguageText(300, {"127.0.0.1", options_.user}),
                                     LanguageText(301, {"report.pdf",
                                                        "ftp://127.0.0.1/Sample/2024/report.pdf"}),
                                     LanguageText(303, {SizeText(bytes.size())})}));
        QCOMPARE(window.messageText(), LanguageText(302, {SizeText(bytes.size())}));
        // When the run is done, the stop button's text changes from string 308 to string 307.
        QCOMPARE(window.stopButton()->text(), LanguageString(307));
        QFile sent(QDir(server_->root()).filePath(QStringLiteral("Sample/2024/report.pdf")));
        QVERIFY(sent.open(QIODevice::ReadOnly));
        QCOMPARE(sent.readAll(), bytes);
        expectNoPassword({window.taskText(), window.errorText(), window.messageText()});
        // "Close" in the done state closes the window.
        window.stopButton()->click();
        QVERIFY(!window.isVisible());
    }

    void wrongPasswordThenSettingsThenRetry() {
        startServer();
        ftp::TFtpAccount wrong = account();
        wrong.password = QStringLiteral("wrong-wrong");
        const QString file = localFile(QStringLiteral("a.pdf"), Bytes(1000));
        int settingsRuns = 0;
        // The last argument is what the settings button runs. Here it counts its runs and hands
        // the window the correct account for the same folder.
        TfrmFTPTransport window(wrong, QStringLiteral("./in"), {file},
                                QStringLiteral("upLoad a.pdf"), [&](TfrmFTPTransport& w) {
                                    ++settingsRuns;
                                    w.setConnection(account(), QStringLiteral("./in"));
                                });
        window.setStartDelay(0);
        window.show();
        QVERIFY(WaitFor(&window, &TfrmFTPTransport::runFinished));
        QCOMPARE(window.buttonState(), TfrmFTPTransport::TButtonState::Stopped);
        // After a failed login, the window shows page 1 and the error mentions the server's reply
        // code 530.
        QCOMPARE(window.pages()->currentIndex(), 1);
        // LanguageText(310) with an empty argument, trimmed, gives the fixed start of the error
        // text.
        QVERIFY2(window.errorText().startsWith(LanguageText(310, {""}).trimmed()),
                 qPrintable(window.errorText()));
        QVERIFY(window.errorText().contains(QStringLiteral("530")));
        QCOMPARE(window.stopButton()->text(), LanguageString(309));
        window.settingsButton()->click();
        QCOMPARE(settingsRuns, 1);
        // In the stopped state the stop button shows string 309, and clicking it starts the run
        // again with the account set by the settings callback.
        window.stopButton()->click();  // retry
        QVERIFY(WaitFor(&window, &TfrmFTPTransport::runFinished));
        QCOMPARE(window.buttonState(), TfrmFTPTransport::TButtonState::Done);
        QVERIFY(QFile::exists(QDir(server_->root()).filePath(QStringLiteral("in/a.pdf"))));
        expectNoPassword({window.taskText(), window.errorText(), window.messageText()});
    }

    void stopInTheMiddleReportsTheTemporaryFile() {
        test::TServerOptions slow;
        // readLimit slows the server so that the 3 MiB upload is still running when stop is
        // clicked.
        slow.readLimit = 64 * 1024;
        startServer(slow);
        const QString file = localFile(QStringLiteral("big.pdf"), Bytes(3 * 1024 * 1024));
        TfrmFTPTransport window(account(), QString(), {file}, QStringLiteral("upLoad big.pdf"), {});
        window.setStartDelay(0);
        window.show();
        // Settings wait while a transfer runs.
        QTRY_VERIFY_WITH_TIMEOUT(window.busy(), 10000);
        QVERIFY(!window.settingsButton()->isEnabled());
        // Waiting until the progress bar shows some progress makes sure data is already flowing
        // before stop is clicked.
        QTRY_VERIFY_WITH_TIMEOUT(window.findChild<QProgressBar*>("ProgressBar1")->value() > 0,
                                 20000);
        QSignalSpy finished(&window, &TfrmFTPTransport::runFinished);
        window.stopButton()->click();
        QVERIFY(finished.wait(10000));
        QCOMPARE(window.buttonState(), TfrmFTPTransport::TButtonState::Stopped);
        // After stopping, the task text ends with string 306. The error names the partial file
        // big.pdf.part, and no big.pdf appears on the server.
        QVERIFY(window.taskText().endsWith(LanguageString(306)));
        QVERIFY2(window.errorText().contains(QStringLiteral("big.pdf.part")),
                 qPrintable(window.errorText()));
        QVERIFY(!QFile::exists(QDir(server_->root()).filePath(QStringLiteral("big.pdf"))));
        // Once the run has stopped, the settings button is enabled again.
        QVERIFY(window.settingsButton()->isEnabled());
    }

    void closingDuringATransferStopsAndWaits() {
        test::TServerOptions slow;
        slow.readLimit = 32 * 1024;
        startServer(slow);
        const QString file = localFile(QStringLiteral("big.pdf"), Bytes(3 * 1024 * 1024));
        auto window = std::make_unique<TfrmFTPTransport>(account(), QString(), QStringList{file},
                                                         QStringLiteral("upLoad big.pdf"), nullptr);
        window->setStartDelay(0);
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QProgressBar*>("ProgressBar1")->value() > 0,
                                 20000);
        // The timer covers both close and destruction, which together must take under 5 seconds
        // even with the slow server.
        QElapsedTimer timer;
        timer.start();
        window->close();
        // reset destroys the window while the transfer is still running.
        window.reset();
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!QFile::exists(QDir(server_->root()).filePath(QStringLiteral("big.pdf"))));
        // Events the worker had queued for the window are gone with it.
        QTest::qWait(200);
    }

    void refusedRemotePathConnectsNowhere() {
        startServer();
        // The remote path climbs above the login folder with .., so the run stops with a refusal
        // and nothing is created on the server.
        TfrmFTPTransport window(account(), QStringLiteral("./a/../../etc"),
                                {localFile(QStringLiteral("x.pdf"), "x")}, QStringLiteral("t"), {});
        window.setStartDelay(0);
        window.show();
        QVERIFY(WaitFor(&window, &TfrmFTPTransport::runFinished));
        QCOMPARE(window.buttonState(), TfrmFTPTransport::TButtonState::Stopped);
        QVERIFY(window.errorText().contains(QStringLiteral("refused")));
        QVERIFY(QDir(server_->root()).isEmpty());
    }

    void chooserBrowsesAndSelects() {
        startServer();
        QDir root(server_->root());
        QVERIFY(root.mkpath(QStringLiteral("reports/2024")));
        QVERIFY(root.mkpath(QStringLiteral("scans")));
        QFile file(root.filePath(QStringLiteral("reports/summary.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Bytes(3000));
        file.close();

        // The chooser opens on ./reports. settled marks each point where it has finished showing a
        // folder.
        TfrmChooseDir chooser(account(), QStringLiteral("./reports"));
        QSignalSpy settled(&chooser, &TfrmChooseDir::settled);
        chooser.show();
        QVERIFY(settled.wait(20000));
        QCOMPARE(chooser.currentFolders(), QStringList{QStringLiteral("reports")});
        // The path field shows the folder with a backslash as .\reports.
        QCOMPARE(chooser.pathEdit()->text(), QStringLiteral(".\\reports"));
        QTreeWidgetItem* top = chooser.folderTree()->topLevelItem(0);
        // The tree runs ROOT, then reports, then 2024. The file list shows the name in column 0,
        // the size text in column 1 and the kind in column 3.
        QCOMPARE(top->text(0), QStringLiteral("ROOT"));
        QCOMPARE(top->child(0)->text(0), QStringLiteral("reports"));
        QCOMPARE(top->child(0)->child(0)->text(0), QStringLiteral("2024"));
        QCOMPARE(chooser.fileList()->topLevelItemCount(), 1);
        QCOMPARE(chooser.fileList()->topLevelItem(0)->text(0), QStringLiteral("summary.pdf"));
        QCOMPARE(chooser.fileList()->topLevelItem(0)->text(1), SizeText(3000));
        QCOMPARE(chooser.fileList()->topLevelItem(0)->text(3), QStringLiteral("File"));

        // "Up" to the login folder, which shows both folders.
        chooser.findChild<QPushButton*>(QStringLiteral("btnUp"))->click();
        QVERIFY(settled.wait(20000));
        // Up from reports reaches the login folder, where currentFolders is empty and Up is
        // disabled.
        QVERIFY(chooser.currentFolders().isEmpty());
        QVERIFY(!chooser.findChild<QPushButton*>(QStringLiteral("btnUp"))->isEnabled());
        // At the login folder, ROOT lists both reports and scans.
        QCOMPARE(top->childCount(), 2);

        // A tree click goes to the node's folder.
        QTreeWidgetItem* year = top->child(0)->child(0);
        QVERIFY(year);
        // Emitting itemClicked directly stands for a user click on the 2024 node.
        emit chooser.folderTree()->itemClicked(year, 0);
        QVERIFY(settled.wait(20000));
        QCOMPARE(chooser.currentFolders(), (QStringList{"reports", "2024"}));
        QVERIFY(chooser.logText().contains(QStringLiteral("Change dir to: .\\reports\\2024")));

        // A typed path that climbs out is refused and changes nothing.
        chooser.pathEdit()->setText(QStringLiteral("./reports/../../etc"));
        QTest::keyClick(chooser.pathEdit(), Qt::Key_Return);
        // The refused path is checked straight after the key press, without waiting for settled:
        // the folder is unchanged and the log shows Except Error.
        QCOMPARE(chooser.currentFolders(), (QStringList{"reports", "2024"}));
        QVERIFY(chooser.logText().contains(QStringLiteral("Except Error")));
        // A typed missing folder is an error in the log, not a crash or a new folder.
        chooser.pathEdit()->setText(QStringLiteral("./nothere"));
        QTest::keyClick(chooser.pathEdit(), Qt::Key_Return);
        // A missing folder still ends in settled, with the current folder left at reports/2024.
        QVERIFY(settled.wait(20000));
        QVERIFY(!root.exists(QStringLiteral("nothere")));
        QCOMPARE(chooser.currentFolders(), (QStringList{"reports", "2024"}));

        // btnSelete accepts the dialog, and chosenPath gives the current folder in backslash form.
        chooser.findChild<QPushButton*>(QStringLiteral("btnSelete"))->click();
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.chosenPath(), QStringLiteral(".\\reports\\2024"));
        expectNoPassword({chooser.logText()});
        // The log shows the PASS command with its value masked.
        QVERIFY(chooser.logText().contains(QStringLiteral("PASS ****")));
    }

    void settingsPageTestsAndChooses() {
        startServer();
        QVERIFY(QDir(server_->root()).mkpath(QStringLiteral("out/pdf")));
        // The page is filled in through its named child widgets, as a user would type into them.
        TFtpTab tab;
        tab.findChild<QLineEdit*>(QStringLiteral("edtServer"))
            ->setText(QStringLiteral("127.0.0.1"));
        tab.findChild<QSpinBox*>(QStringLiteral("sePort"))->setValue(server_->port());
        tab.findChild<QLineEdit*>(QStringLiteral("edtUserName"))->setText(options_.user);
        tab.findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(options_.password);
        QStringList reports;
        tab.setReportHandler([&](QWidget*, const QString& text) { reports << text; });
        QPushButton* test = tab.findChild<QPushButton*>(QStringLiteral("btnTest"));
        QVERIFY(test->isEnabled());
        QSignalSpy tested(&tab, &TFtpTab::tested);
        test->click();
        // The test button is disabled while a test runs and enabled again after tested is emitted.
        QVERIFY(!test->isEnabled());
        QVERIFY(tested.wait(20000));
        // The first report is the connection text (300, with host and user) followed by "
        // Success".
        QCOMPARE(reports.value(0), LanguageText(300, {"127.0.0.1", options_.user}) + " Success");
        QVERIFY(test->isEnabled());

        tab.findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(QStringLiteral("nope"));
        test->click();
        QVERIFY(tested.wait(20000));
        // With a wrong password, the second report carries the server's 530 reply.
        QVERIFY2(reports.value(1).contains(QStringLiteral("530")), qPrintable(reports.value(1)));

        // Requiring TLS of a plain server fails before the password is sent.
        tab.findChild<QComboBox*>(QStringLiteral("cbFtpSecure"))->setCurrentIndex(2);
        test->click();
        QVERIFY(tested.wait(20000));
        QVERIFY2(reports.value(2).contains(QStringLiteral("TLS")), qPrintable(reports.value(2)));
        // Index 0 and the correct password are restored so that the chooser below can log in.
        tab.findChild<QComboBox*>(QStringLiteral("cbFtpSecure"))->setCurrentIndex(0);
        tab.findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(options_.password);

        // The folder button: the chooser opens on the typed path; its choice comes back with
        // slashes.
        tab.findChild<QLineEdit*>(QStringLiteral("edtFtpPath"))->setText(QStringLiteral("./out"));
        // The runner stands in for showing the chooser interactively. It waits for the listing at
        // ./out, clicks ROOT, then out, then pdf, waits again and selects. The function returns
        // whether the dialog was accepted.
        tab.setChooserRunner([](TfrmChooseDir& chooser) {
            QSignalSpy settled(&chooser, &TfrmChooseDir::settled);
            chooser.show();
            if (!settled.wait(20000)) return false;
            QTreeWidgetItem* pdf = chooser.folderTree()->topLevelItem(0)->child(0)->child(0);
            emit chooser.folderTree()->itemClicked(pdf, 0);
            if (!settled.wait(20000)) return false;
            chooser.findChild<QPushButton*>(QStringLiteral("btnSelete"))->click();
            return chooser.result() == QDialog::Accepted;
        });
        tab.findChild<QPushButton*>(QStringLiteral("btnFtpPath"))->click();
        // The chosen folder comes back into the path field in slash form.
        QCOMPARE(tab.findChild<QLineEdit*>(QStringLiteral("edtFtpPath"))->text(),
                 QStringLiteral("./out/pdf"));
        expectNoPassword(reports);
    }
};

// QTEST_MAIN runs each private slot in turn. The moc include is needed because this Q_OBJECT class
// is declared in the .cpp file.
QTEST_MAIN(FtpWindowsTest)
#include "ftp_windows_qtest.moc"
