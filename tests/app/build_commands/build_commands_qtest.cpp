// The build commands of the main window on the offscreen platform: outputs checked with qpdf,
// names, the insert password loop, cancels, e-mail through a stub mail program, the FTP build.
#include "app/build_commands/build_commands.h"
#include "app/build_commands/mail_delivery.h"
#include "app/build_commands/multi_pdf_dialog.h"
#include "app/build_commands/output_names.h"
#include "app/build_commands/window_progress.h"
#include "app/ftp/ftp_transport.h"
#include "app/joblist/job_list_model.h"
#include "app/lang/language.h"
#include "app/shell/app_folders.h"
#include "app/shell/main_window.h"
#include "app/shell/progress_window.h"
#include "build_commands/scripted_dialogs.h"
#include "local_ftp_server.h"
#include "settings/settings_session.h"
#include "shell/fixture_images.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>

namespace picadex {

using test::TScriptedDialogs;

namespace {

// Holds everything one test needs: a temporary folder with images, out and tmp subfolders, a
// settings session kept in an ini file there, scripted dialogs, and the main window made by
// open(). Members are destroyed in reverse order, so the window goes before the dialogs, folders,
// settings and the temporary folder it uses.
struct Session {
    Session() {
        root = std::make_unique<QTemporaryDir>();
        dir = QDir(root->path());
        dir.mkpath(QStringLiteral("images"));
        dir.mkpath(QStringLiteral("out"));
        dir.mkpath(QStringLiteral("tmp"));
        // Settings exist before the window, so a test can change them before calling open().
        settings = std::make_unique<TSettingsSession>(
            TSettingsLocation::iniFile(dir.filePath(QStringLiteral("settings.ini"))), nullptr);
    }
    TfrmMain& open() {
        // The folders point at data and tmp inside the temporary folder, so nothing the window
        // writes leaves it.
        folders = std::make_unique<TAppFolders>(dir.filePath(QStringLiteral("data")),
                                                dir.filePath(QStringLiteral("tmp")));
        window = std::make_unique<TfrmMain>(*settings, *folders, dialogs);
        window->show();
        window->FormShow();
        return *window;
    }
    // Images a.jpg, b.jpg, ... in the list.
    QStringList addImages(int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            // The first image is images/a.jpg and the third is c.jpg; the drawing arguments change
            // with i, so no two images are alike.
            const QString path = dir.filePath(QStringLiteral("images/%1.jpg").arg(QChar('a' + i)));
            test::MakeJpeg(path, 40 + i, 30, QColor::fromHsv(i * 40, 200, 200));
            paths << path;
        }
        window->addFiles(paths);
        return paths;
    }
    // A file with a .jpg name whose content is not a valid image, used to make a build fail on it.
    QString broken() {
        const QString path = dir.filePath(QStringLiteral("images/broken.jpg"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("\xFF\xD8\xFF\xE0 this is not a JPEG");
        return path;
    }
    QString out(const QString& name) const { return dir.filePath(QStringLiteral("out/") + name); }
    void trigger(const char* name) {
        // The name must be the object name of one of the window's actions.
        window->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    // Only file names, sorted by name, so comparisons with expected lists do not depend on
    // directory order.
    QStringList outFiles() const {
        return QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> root;
    QDir dir;
    std::unique_ptr<TSettingsSession> settings;
    std::unique_ptr<TAppFolders> folders;
    TScriptedDialogs dialogs;
    std::unique_ptr<TfrmMain> window;
};

// Checks a PDF through test::QpdfClean and shows its report when the check fails; the do/while
// makes the macro one statement.
#define VERIFY_QPDF(pdf, password)                                             \
    do {                                                                       \
        QString report;                                                        \
        QVERIFY2(test::QpdfClean(pdf, password, &report), qPrintable(report)); \
    } while (false)

// A stub "xdg-email" first on PATH: it writes its arguments, one a line, to a file and exits
// with the code in a file.
struct MailStub {
    // The stub's folder is put first on PATH so the build's mail call finds this script; the old
    // PATH is restored in the destructor.
    explicit MailStub(const QDir& dir) : folder(dir.filePath(QStringLiteral("bin"))) {
        QDir().mkpath(folder);
        const QString script = folder + QStringLiteral("/xdg-email");
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write(
            "#!/bin/sh\n"
            "log=\"$(dirname \"$0\")/arguments\"\n"
            ": > \"$log\"\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$log\"; done\n"
            "exit $(cat \"$(dirname \"$0\")/status\")\n");
        file.close();
        // The execute bit lets the shell run the script by name.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The status starts at 0, so a test that does not set it sees a successful mail call.
        setStatus(0);
        oldPath = qgetenv("PATH");
        qputenv("PATH", folder.toLocal8Bit() + ":" + oldPath);
    }
    ~MailStub() { qputenv("PATH", oldPath); }
    void setStatus(int status) const {
        QFile file(folder + QStringLiteral("/status"));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::number(status));
    }
    QStringList arguments() const {
        QFile file(folder + QStringLiteral("/arguments"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        // Drops the empty piece after the last newline; an argument that held a newline would come
        // back as two lines.
        lines.removeLast();
        return lines;
    }
    QString folder;
    QByteArray oldPath;
};

}  // namespace

// Qt test class; each private slot is one test, and a slot with a _data twin runs once per data
// row.
class BuildCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    // What a build could not do as asked (a watermark not drawn) is said once it has ended.
    void warningsAreShownWhenTheBuildEnds() {
        QWidget window;
        test::TFakeDialogs dialogs;
        TfrmAddDirProgressing progress;
        // A build of one file that reports to `dialogs`, so the test can see what it shows.
        TWindowBuildProgress build(&window, dialogs, progress, nullptr, {QStringLiteral("a.png")});
        build.Warning(QStringLiteral("watermark \"Draft\" was not drawn: no such font"));
        // Warning only collects the text; nothing is shown while the build is running.
        QVERIFY(dialogs.messages.isEmpty());
        build.Finished();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].text.contains(QStringLiteral("\"Draft\" was not drawn")));
        QCOMPARE(dialogs.messages[0].icon, TMessageIcon::Warning);
        // A second Finished shows nothing more, so the warnings are shown once.
        build.Finished();
        QCOMPARE(dialogs.messages.size(), 1);
    }

    // Runs once before all tests; the expected texts below come from LanguageText and
    // LanguageString with this language.
    void initTestCase() { InstallLanguage(LoadLanguage({})); }

    void oneFileBuildAsksToOpenIt_data() {
        QTest::addColumn<bool>("open");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    // Runs with each data row; `open` is the answer scripted for the question whether to open the
    // built PDF.
    void oneFileBuildAsksToOpenIt() {
        QFETCH(bool, open);
        Session s;
        s.open();
        s.addImages(3);
        s.dialogs.saveFiles = {s.out(QStringLiteral("all.pdf"))};
        // The one yes/no answer is used by that question; `opened` records every URL the build
        // hands to be opened.
        s.dialogs.yesNo = {open};
        s.trigger("actBuildPdf");
        VERIFY_QPDF(s.out(QStringLiteral("all.pdf")), QString());
        QCOMPARE(test::PdfPages(s.out(QStringLiteral("all.pdf"))), 3);
        // The output's folder is remembered in the settings for the next save dialog.
        QCOMPARE(s.settings->application().hSaveallpdfpath, s.dir.filePath(QStringLiteral("out")));
        QCOMPARE(s.window->buildCommands().lastOutput(), s.out(QStringLiteral("all.pdf")));
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].caption, QStringLiteral("Picadex"));
        QCOMPARE(s.dialogs.messages[0].icon, TMessageIcon::Information);
        // Message 18 is filled with the output path.
        QCOMPARE(s.dialogs.messages[0].text, LanguageText(18, {s.out(QStringLiteral("all.pdf"))}));
        QCOMPARE(s.dialogs.opened,
                 open ? QList<QUrl>{QUrl::fromLocalFile(s.out(QStringLiteral("all.pdf")))}
                      : QList<QUrl>{});
        // Both progress views are hidden once the build has ended.
        QVERIFY(!s.window->progressWindow().isVisible());
        QVERIFY(!s.window->statusProgressBar()->isVisible());
    }

    void cancelledSaveDialogChangesNothing() {
        // With no save answer scripted, the save dialog counts as cancelled.
        Session s;
        s.settings->application().hSaveallpdfpath = QStringLiteral("/previous");
        s.open();
        s.addImages(2);
        s.trigger("actBuildPdf");
        // lastFolder records where the save dialog started: the remembered folder.
        QCOMPARE(s.dialogs.lastFolder, QStringLiteral("/previous"));
        QCOMPARE(s.settings->application().hSaveallpdfpath, QStringLiteral("/previous"));
        QVERIFY(s.dialogs.messages.isEmpty());
        QVERIFY(s.outFiles().isEmpty());
    }

    void aFailedImageAbandonsTheBuild() {
        Session s;
        s.open();
        s.addImages(1);
        // The list is a.jpg followed by the broken file, so the build fails on the second image.
        s.window->addFiles({s.broken()});
        s.dialogs.saveFiles = {s.out(QStringLiteral("all.pdf"))};
        // The progress window is gone before the message, so it cannot cover its button.
        bool progressShown = true;
        // Runs as each message is shown, so it sees whether a progress view was still visible at
        // that moment.
        s.dialogs.onMessage = [&](const test::ShownMessage&) {
            progressShown = s.window->progressWindow().isVisible() ||
                            s.window->statusProgressBar()->isVisible();
        };
        s.trigger("actBuildPdf");
        QVERIFY(!progressShown);
        QCOMPARE(s.dialogs.messages.size(), 1);
        // Message 60 names the failing file by its file name only.
        QCOMPARE(s.dialogs.messages[0].text, LanguageText(60, {"broken.jpg"}));
        QCOMPARE(s.dialogs.messages[0].icon, TMessageIcon::Question);
        // The message carries the question icon but asks no yes/no question.
        QVERIFY(!s.dialogs.messages[0].question);
        QVERIFY(s.outFiles().isEmpty());
        QVERIFY(s.window->buildCommands().lastOutput().isEmpty());
    }

    void anOutputThatIsAListedImageIsRefused() {
        Session s;
        s.open();
        const QStringList images = s.addImages(2);
        QFile image(images[1]);
        QVERIFY(image.open(QIODevice::ReadOnly));
        const QByteArray before = image.readAll();
        image.close();
        // The save dialog's answer reaches the image through a link.
        const QString link = s.out(QStringLiteral("photo.pdf"));
        // A symbolic link in the output folder pointing at b.jpg; the build has to see through it
        // and refuse to write there.
        QVERIFY(QFile::link(images[1], link));
        s.dialogs.saveFiles = {link};
        s.trigger("actBuildPdf");
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].icon, TMessageIcon::Error);
        QVERIFY2(s.dialogs.messages[0].text.contains(images[1]),
                 qPrintable(s.dialogs.messages[0].text));
        QVERIFY(image.open(QIODevice::ReadOnly));
        // The image's bytes are unchanged after the refusal.
        QCOMPARE(image.readAll(), before);
        QVERIFY(s.window->buildCommands().lastOutput().isEmpty());
    }

    void aFailedSaveIsNoSuccess() {
        Session s;
        s.open();
        s.addImages(1);
        const QString unreachable = s.dir.filePath(QStringLiteral("no/such/folder/x.pdf"));
        s.dialogs.saveFiles = {unreachable};
        // Each failure asks whether to retry, so two answers give two messages.
        s.dialogs.yesNo = {true, false};  // retry once, then give up
        s.trigger("actBuildPdf");
        QCOMPARE(s.dialogs.messages.size(), 2);
        for (const test::ShownMessage& message : s.dialogs.messages) {
            QCOMPARE(message.caption, QStringLiteral("Warnning"));
            // The system's own words say why.
            QCOMPARE(message.text, QStringLiteral("cannot save file \"%1\": %2, retry?")
                                       .arg(unreachable, QString::fromLocal8Bit(strerror(ENOENT))));
        }
        QVERIFY(s.dialogs.opened.isEmpty());
        QVERIFY(s.window->buildCommands().lastOutput().isEmpty());
    }

    void dir2PdfOpensTheBatchDialog() {
        Session s;
        s.open();
        QString caption;
        // The dialog is only looked at and rejected, so the command ends without adding anything.
        s.dialogs.onDialog = [&](QDialog& dialog) {
            caption = dialog.windowTitle();
            dialog.reject();
        };
        s.trigger("actDir2PDF");
        QCOMPARE(caption, QStringLiteral("Convert a folder of images files to PDF..."));
        // The job list stays empty after the rejected dialog.
        QCOMPARE(s.window->jobList().count(), 0);
    }

    void stopWritesNothing() {
        Session s;
        TfrmMain& w = s.open();
        s.addImages(3);
        s.dialogs.saveFiles = {s.out(QStringLiteral("all.pdf"))};
        // "&Stop" pressed while the first image is shown.
        QTimer::singleShot(0, &w, [&w] { w.progressWindow().requestStop(); });
        s.trigger("actBuildPdf");
        QVERIFY(s.outFiles().isEmpty());
        QVERIFY(s.dialogs.messages.isEmpty());
        QVERIFY(!w.buildCommands().running());
    }

    void closingDuringABuildStopsItFirst() {
        Session s;
        TfrmMain& w = s.open();
        s.addImages(3);
        s.dialogs.saveFiles = {s.out(QStringLiteral("all.pdf"))};
        bool stillOpen = false;
        QTimer::singleShot(0, &w, [&] {
            // close() during the build is run from inside it; the window must still be visible
            // right after.
            w.close();
            stillOpen = w.isVisible();
        });
        s.trigger("actBuildPdf");
        QVERIFY2(stillOpen, "the window waits for the build");
        // QTRY_VERIFY keeps processing events until the window has closed once the build stopped.
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(s.outFiles().isEmpty());
    }

    void selectedImagesOnly() {
        Session s;
        TfrmMain& w = s.open();
        const QStringList images = s.addImages(5);
        // Rows 1 and 4 are b.jpg and e.jpg.
        w.selectRows({1, 4});
        s.dialogs.saveFiles = {s.out(QStringLiteral("selected.pdf"))};
        s.dialogs.yesNo = {false};
        s.trigger("actBuildSelectedPdf");
        QVERIFY(s.dialogs.lastFolder.isEmpty());
        VERIFY_QPDF(s.out(QStringLiteral("selected.pdf")), QString());
        QCOMPARE(test::PdfPages(s.out(QStringLiteral("selected.pdf"))), 2);
        // The last progress label counts the selection and names its second image.
        QVERIFY2(w.progressWindow().text().endsWith(QStringLiteral("(2/2): e.jpg")),
                 qPrintable(w.progressWindow().text()));
        QCOMPARE(s.settings->application().MLastBuildType, 4);
    }

    void multiPdfNamesFollowThePattern() {
        Session s;
        s.open();
        s.addImages(4);
        const QString folder = s.dir.filePath(QStringLiteral("out"));
        QString example;
        s.dialogs.onDialog = [&](QDialog& dialog) {
            auto* pattern = dialog.findChild<QComboBox*>(QStringLiteral("edtfilename"));
            // The counter with a three-digit format gives 001.pdf to 004.pdf for four images.
            pattern->setEditText(QStringLiteral("{#:000}"));
            dialog.findChild<QLineEdit*>(QStringLiteral("edtpath"))->setText(folder);
            example = dialog.findChild<QLabel*>(QStringLiteral("lblExample"))->text();
            QVERIFY(test::Click(dialog, "btnBuild"));
        };
        s.dialogs.okCancel = {true, false};
        s.trigger("actBuildMutiPdf");
        QCOMPARE(example, QStringLiteral("001.pdf"));
        QCOMPARE(s.outFiles(), (QStringList{"001.pdf", "002.pdf", "003.pdf", "004.pdf"}));
        for (const QString& name : s.outFiles()) VERIFY_QPDF(s.out(name), QString());
        QCOMPARE(s.dialogs.opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
        QCOMPARE(s.settings->application().MutiOutPatton, QStringLiteral("{#:000}"));
        QCOMPARE(s.settings->application().MutiOutDir, folder);
        // Again: the files there are never overwritten.
        s.trigger("actBuildMutiPdf");
        QCOMPARE(s.outFiles().size(), 8);
        QVERIFY(s.outFiles().contains(QStringLiteral("001(1).pdf")));
        QVERIFY(s.outFiles().contains(QStringLiteral("004(1).pdf")));
    }

    void multiPdfDialogRefusesMissingFolderAndEmptyPattern() {
        struct Case {
            QString pattern, folder, message;
        };
        Session s;
        s.open();
        s.addImages(1);
        const QString folder = s.dir.filePath(QStringLiteral("out"));
        // The first case has a folder that does not exist; the second has a pattern of blanks
        // only.
        for (const Case& c : {Case{"{#}", s.dir.filePath(QStringLiteral("missing")),
                                   "The target directory not exists !"},
                              Case{"  ", folder, "Please fill out the target PDF base name !"}}) {
            s.dialogs.messages.clear();
            bool accepted = true;
            s.dialogs.onDialog = [&](QDialog& dialog) {
                dialog.findChild<QComboBox*>(QStringLiteral("edtfilename"))->setEditText(c.pattern);
                dialog.findChild<QLineEdit*>(QStringLiteral("edtpath"))->setText(c.folder);
                test::Click(dialog, "btnBuild");
                // Read right after the click: a refused entry leaves the dialog open, so it is not
                // accepted.
                accepted = dialog.result() == QDialog::Accepted;
            };
            s.trigger("actBuildMutiPdf");
            QVERIFY(!accepted);
            QCOMPARE(s.dialogs.messages.size(), 1);
            QCOMPARE(s.dialogs.messages[0].text, c.message);
            QCOMPARE(s.dialogs.messages[0].caption, QStringLiteral("Information"));
        }
        QVERIFY(s.outFiles().isEmpty());
    }

    void insertPasswordLoop_data() {
        QTest::addColumn<QList<QString>>("answers");  // "" stands for Cancel
        QTest::addColumn<bool>("opens");
        QTest::newRow("wrong, then right") << QList<QString>{"wrong", "user"} << true;
        QTest::newRow("wrong, wrong, right") << QList<QString>{"x", "y", "user"} << true;
        QTest::newRow("wrong, then Cancel") << QList<QString>{"wrong", ""} << false;
    }
    void insertPasswordLoop() {
        QFETCH(QList<QString>, answers);
        QFETCH(bool, opens);
        Session s;
        s.open();
        s.addImages(2);
        // A two-page PDF, protected by qpdf with RC4 128.
        s.dialogs.saveFiles = {s.out(QStringLiteral("plain.pdf"))};
        s.trigger("actBuildPdf");
        const QString locked = s.out(QStringLiteral("locked.pdf"));
        QProcess qpdf;
        // qpdf encrypts with user password "user" and owner password "owner" at 128 bits without
        // AES, so RC4, which qpdf writes only with --allow-weak-crypto.
        qpdf.start(QStringLiteral("qpdf"),
                   {"--allow-weak-crypto", "--encrypt", "user", "owner", "128", "--use-aes=n", "--",
                    s.out(QStringLiteral("plain.pdf")), locked});
        QVERIFY(qpdf.waitForFinished() && qpdf.exitCode() == 0);
        // The list is emptied and one image added, so a successful append gives 2 + 1 = 3 pages.
        s.window->jobList().clear();
        s.addImages(1);

        s.dialogs.messages.clear();
        for (const QString& answer : answers) {
            // An empty answer becomes nullopt, which the scripted dialogs treat as Cancel.
            s.dialogs.passwords.push_back(answer.isEmpty() ? std::nullopt
                                                           : std::optional<QString>(answer));
        }
        s.dialogs.openFiles = {{locked}};
        s.dialogs.yesNo = {false};
        QString position;
        s.dialogs.onDialog = [&](QDialog& dialog) {
            // Browse opens the scripted PDF, which asks for passwords until one is right or the
            // prompt is cancelled.
            QVERIFY(test::Click(dialog, "btnBrowse"));
            position = dialog.findChild<QLabel*>(QStringLiteral("lblPosition"))->text();
            // These choices are what the settings are checked for at the end, whether the dialog
            // was accepted or rejected.
            dialog.findChild<QComboBox*>(QStringLiteral("cbPage"))->setCurrentIndex(1);
            dialog.findChild<QRadioButton*>(QStringLiteral("rbAfter"))->setChecked(true);
            if (opens) {
                QVERIFY(test::Click(dialog, "btnAppend"));
            } else {
                dialog.reject();
            }
        };
        s.trigger("actBuildInsertPdf");
        // One prompt for each scripted answer: every wrong password asks again.
        QCOMPARE(s.dialogs.passwordPrompts, static_cast<int>(answers.size()));
        if (opens) {
            // The position label shows the opened PDF's page count.
            QCOMPARE(position, QStringLiteral("&Position:(total:2)"));
            QCOMPARE(test::PdfPages(locked, QStringLiteral("user")), 3);
            VERIFY_QPDF(locked, QStringLiteral("user"));
            QCOMPARE(s.dialogs.messages.last().text, LanguageString(69));
        } else {
            QCOMPARE(s.dialogs.messages.size(), 1);
            // Message 35 names the locked file when its password prompt was cancelled.
            QCOMPARE(s.dialogs.messages[0].text, LanguageText(35, {locked}));
            QCOMPARE(test::PdfPages(locked, QStringLiteral("user")), 2);
        }
        // The dialog's choices are kept however it closed.
        QCOMPARE(s.settings->conversion().APappendPage, -1);
        QCOMPARE(s.settings->conversion().ApappendPosition, TImagetoPdfSettings::ap_after);
    }

    void aMissingProtectionPasswordIsAskedFor_data() {
        QTest::addColumn<QString>("typed");  // "" stands for Cancel
        QTest::newRow("typed") << QStringLiteral("typed-pw");
        QTest::newRow("Cancel") << QString();
    }
    void aMissingProtectionPasswordIsAskedFor() {
        QFETCH(QString, typed);
        Session s;
        s.settings->load();  // no keyring: the passwords stay empty, with one notice
        s.open();
        s.addImages(1);
        // What a keyring that did not answer leaves behind: protection on, no password.
        TImagetoPdfSettings& conversion = s.settings->conversion();
        // Protection and an open password are on, but the password is empty.
        conversion.scencrypt = true;
        conversion.scisopenpwd = true;
        conversion.scopenpwd.clear();
        const QString out = s.out(QStringLiteral("all.pdf"));
        s.dialogs.saveFiles = {out};
        // In the Cancel row no password is scripted, so the prompt is cancelled.
        if (!typed.isEmpty()) s.dialogs.passwords = {typed};
        s.dialogs.yesNo = {false};
        s.trigger("actBuildPdf");
        QCOMPARE(s.dialogs.passwordPrompts, 1);
        QVERIFY2(s.dialogs.passwordTexts[0].contains(QStringLiteral("an open password")),
                 qPrintable(s.dialogs.passwordTexts[0]));
        QVERIFY2(s.dialogs.passwordTexts[0].contains(QStringLiteral("keyring")),
                 qPrintable(s.dialogs.passwordTexts[0]));
        // The typed password is not written back into the settings.
        QVERIFY(conversion.scopenpwd.isEmpty());  // typed for this build only
        if (typed.isEmpty()) {
            QVERIFY(s.outFiles().isEmpty());
            QCOMPARE(s.dialogs.messages.size(), 1);
            QVERIFY(s.dialogs.messages[0].text.contains(QStringLiteral("No PDF was built")));
            return;
        }
        VERIFY_QPDF(out, typed);
        // Opening without a password must fail, which shows the file really is protected.
        QVERIFY2(!test::QpdfClean(out), "the empty password must not open it");
        QCOMPARE(test::PdfPages(out, typed), 1);

        // The next build asks again; the keyring is not mentioned twice.
        s.dialogs.saveFiles = {s.out(QStringLiteral("again.pdf"))};
        s.dialogs.passwords = {typed};
        s.dialogs.yesNo = {false};
        s.trigger("actBuildPdf");
        // The second build prompts again, and this time without the keyring notice.
        QCOMPARE(s.dialogs.passwordPrompts, 2);
        QVERIFY(!s.dialogs.passwordTexts[1].contains(QStringLiteral("keyring")));
        VERIFY_QPDF(s.out(QStringLiteral("again.pdf")), typed);
    }

    void aPasswordRc4CannotHoldWritesNothing() {
        Session s;
        s.open();
        s.addImages(1);
        TImagetoPdfSettings& conversion = s.settings->conversion();
        conversion.scencrypt = true;
        conversion.scisopenpwd = true;
        conversion.scopenpwd = QStringLiteral("пароль");
        // A Cyrillic password under RC4 is refused before any prompt, and the error names the
        // first character that cannot be written together with its code point.
        conversion.sclevel = 2;  // RC4 128-bit: PDFDocEncoding only
        s.dialogs.saveFiles = {s.out(QStringLiteral("all.pdf"))};
        s.trigger("actBuildPdf");
        QCOMPARE(s.dialogs.passwordPrompts, 0);
        QVERIFY(s.outFiles().isEmpty());
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].icon, TMessageIcon::Error);
        QVERIFY2(s.dialogs.messages[0].text.contains(QStringLiteral("\"п\" (U+043F)")),
                 qPrintable(s.dialogs.messages[0].text));
        QVERIFY(s.window->buildCommands().lastOutput().isEmpty());
    }

    void aPdfThatCannotBeReadSaysWhy() {
        Session s;
        s.open();
        s.addImages(1);
        s.dialogs.saveFiles = {s.out(QStringLiteral("base.pdf"))};
        s.trigger("actBuildPdf");
        QFile base(s.out(QStringLiteral("base.pdf")));
        QVERIFY(base.open(QIODevice::ReadOnly));
        QByteArray bytes = base.readAll();
        base.close();
        // The older section a "Prev" names lies beyond the end of the file.
        bytes.insert(bytes.lastIndexOf("trailer\n<<") + 10, "\n/Prev 99999999");
        const QString damaged = s.out(QStringLiteral("damaged.pdf"));
        QFile out(damaged);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        out.close();

        s.dialogs.messages.clear();
        s.dialogs.openFiles = {{damaged}};
        s.dialogs.onDialog = [&](QDialog& dialog) {
            QVERIFY(test::Click(dialog, "btnBrowse"));
            dialog.reject();
        };
        s.trigger("actBuildInsertPdf");
        QVERIFY(!s.dialogs.messages.isEmpty());
        const QString text = s.dialogs.messages[0].text;
        // The message is text 34 for the file, followed by the reader's reason with the offset it
        // could not reach.
        QVERIFY2(text.startsWith(LanguageText(34, {damaged})), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("at offset 99999999")), qPrintable(text));
    }

    void insertSaveAsAndAbandonedAppend() {
        Session s;
        s.open();
        s.addImages(2);
        s.dialogs.saveFiles = {s.out(QStringLiteral("base.pdf"))};
        s.trigger("actBuildPdf");
        const QString base = s.out(QStringLiteral("base.pdf"));
        QFile original(base);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();

        // An image that fails abandons the append: the PDF is left as it was.
        s.window->addFiles({s.broken()});
        s.dialogs.messages.clear();
        bool accepted = true;
        s.dialogs.onDialog = [&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("edtInpdf"))->setText(base);
            test::Click(dialog, "btnAppend");
            accepted = dialog.result() == QDialog::Accepted;
            // The result is read before reject, so it shows whether Append closed the dialog.
            dialog.reject();
        };
        s.trigger("actBuildInsertPdf");
        QVERIFY(!accepted);
        QCOMPARE(s.dialogs.messages[0].text, LanguageText(60, {"broken.jpg"}));
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The PDF's bytes are unchanged after the abandoned append.
        QCOMPARE(original.readAll(), bytes);
        original.close();

        // "Append && Save As..." offers the first free "(n)" name and leaves the original alone.
        s.window->jobList().removeRowList({2});
        s.dialogs.messages.clear();
        s.dialogs.saveFiles = {s.out(QStringLiteral("base(1).pdf"))};
        s.dialogs.yesNo = {true};
        s.dialogs.onDialog = [&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("edtInpdf"))->setText(base);
            QVERIFY(test::Click(dialog, "btnAppendSaveAs"));
        };
        s.trigger("actBuildInsertPdf");
        // The save dialog was offered base(1).pdf, the first free "(n)" name.
        QCOMPARE(s.dialogs.lastFolder, s.out(QStringLiteral("base(1).pdf")));
        QCOMPARE(test::PdfPages(s.out(QStringLiteral("base(1).pdf"))), 4);
        VERIFY_QPDF(s.out(QStringLiteral("base(1).pdf")), QString());
        // The original still has its 2 pages.
        QCOMPARE(test::PdfPages(base), 2);
        QCOMPARE(s.dialogs.opened, QList<QUrl>{QUrl::fromLocalFile(s.out("base(1).pdf"))});
    }

    void insertRefusesAMissingFile() {
        Session s;
        s.open();
        s.addImages(1);
        s.dialogs.onDialog = [&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("edtInpdf"))
                ->setText(s.out(QStringLiteral("none.pdf")));
            test::Click(dialog, "btnAppend");
        };
        s.trigger("actBuildInsertPdf");
        QCOMPARE(s.dialogs.messages.size(), 1);
        // Message 68 is shown as a warning, and nothing is written.
        QCOMPARE(s.dialogs.messages[0].text, LanguageString(68));
        QCOMPARE(s.dialogs.messages[0].icon, TMessageIcon::Warning);
        QVERIFY(s.outFiles().isEmpty());
    }

    void emailCallsTheMailProgram() {
        Session s;
        MailStub stub(s.dir);
        s.settings->conversion().hRecipients = QStringLiteral("ann@example.org; -x@example.org");
        s.settings->conversion().hSubject = QStringLiteral("Scans");
        s.settings->conversion().hEmaiBody = QStringLiteral("Here they are");
        // The base name tries to climb out of the mail folder; the attachment must stay inside it
        // with a name that does not start with a dot.
        s.settings->conversion().htmpbasename = QStringLiteral("../../escape");
        s.open();
        s.addImages(2);
        s.trigger("actBuildPdfEmail");
        const QString attachment = s.window->buildCommands().lastOutput();
        QCOMPARE(QFileInfo(attachment).absolutePath(), s.window->buildCommands().mailFolder());
        QVERIFY(QFileInfo(attachment).fileName().endsWith(QStringLiteral("escape.pdf")));
        QVERIFY(!QFileInfo(attachment).fileName().startsWith('.'));
        VERIFY_QPDF(attachment, QString());
        // One --attach pair, then a mailto link with the recipients joined by commas and the
        // body's spaces encoded as %20.
        QCOMPARE(
            stub.arguments(),
            (QStringList{
                "--attach", attachment,
                "mailto:ann@example.org,-x@example.org?subject=Scans&body=Here%20they%20are"}));
        QVERIFY(s.dialogs.messages.isEmpty());
        // Only the user reads the attachment, and it goes when the program ends.
        constexpr auto kGroupAndOthers = QFile::Permissions(0x00FF);
        QCOMPARE(QFileInfo(attachment).permissions() & ~QFile::Permissions(0x0F00),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFileInfo(QFileInfo(attachment).absolutePath()).permissions() & kGroupAndOthers,
                 QFile::Permissions());
        // Closing the window keeps the attachment; destroying the window removes it.
        s.window->close();
        QVERIFY(QFileInfo::exists(attachment));
        s.window.reset();
        QVERIFY(!QFileInfo::exists(attachment));
    }

    void emailAttachmentLeftByACrashGoesAtTheNextStart() {
        Session s;
        // An attachment in data/Mail from an earlier run is deleted when the window opens.
        const QString mail = s.dir.filePath(QStringLiteral("data/Mail"));
        QVERIFY(QDir().mkpath(mail));
        QFile left(mail + QStringLiteral("/Attachment.pdf"));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();
        s.open();
        QVERIFY(!left.exists());
    }

    void emailRefusesAnAddressThatCannotBeOne() {
        Session s;
        MailStub stub(s.dir);
        // One address carrying extra mailto fields among valid ones refuses the whole send and
        // names that address.
        s.settings->conversion().hRecipients = QStringLiteral(
            "ann@example.org; -x@y?attach=/etc/shadow&bcc=eve@evil, bob@example.org");
        s.open();
        s.addImages(1);
        s.trigger("actBuildPdfEmail");
        QVERIFY(stub.arguments().isEmpty());  // nothing went out, and nothing rode in
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].text,
                 QStringLiteral("Uuknown recipient!\n-x@y?attach=/etc/shadow&bcc=eve@evil"));
    }

    void mailtoLinksAreEncoded() {
        // Reserved characters in names, subject and body are percent-encoded, line breaks become
        // %0D%0A, and non-ASCII text is encoded as UTF-8 bytes.
        QCOMPARE(
            MailtoLink({QStringLiteral("ann@example.org"), QStringLiteral("a+b@x.org")},
                       QStringLiteral("R&D: 100% ?#"), QStringLiteral("one\ntwo\r\nthr\u00e9e")),
            QStringLiteral("mailto:ann@example.org,a%2Bb@x.org?subject=R%26D%3A%20100%25%20%3F%23"
                           "&body=one%0D%0Atwo%0D%0Athr%C3%A9e"));
        // An empty body is left out, and no recipients leave nothing between "mailto:" and "?".
        QCOMPARE(MailtoLink({}, QStringLiteral("s"), QString()),
                 QStringLiteral("mailto:?subject=s"));
        QCOMPARE(MailtoLink({QStringLiteral("q=x@y.org")}, {}, {}),
                 QStringLiteral("mailto:q%3Dx@y.org"));
        TMailMessage empty;
        empty.attachments = {QStringLiteral("/a.pdf")};
        // A message with only an attachment gives only the --attach arguments.
        QCOMPARE(MailArguments(empty), (QStringList{"--attach", "/a.pdf"}));
    }

    void mailAddressesAreChecked_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "ann@example.org" << true;
        QTest::newRow("dash first") << "-x@example.org" << true;
        QTest::newRow("signs") << "a.b+c_d=e?f@mail-1.example" << true;
        QTest::newRow("international") << QStringLiteral("j\u00f6rg@b\u00fccher.de") << true;
        QTest::newRow("injection") << "-x@y?attach=/etc/shadow&bcc=eve@evil" << false;
        QTest::newRow("two ats") << "a@b@c" << false;
        QTest::newRow("no at") << "example.org" << false;
        QTest::newRow("no local part") << "@example.org" << false;
        QTest::newRow("blank inside") << "a b@example.org" << false;
        QTest::newRow("newline") << "a@example.org\nBcc: eve@evil" << false;
        QTest::newRow("angle brackets") << "<a@example.org>" << false;
        QTest::newRow("double dot") << "a..b@example.org" << false;
        QTest::newRow("empty label") << "a@example..org" << false;
        QTest::newRow("dash label") << "a@-example.org" << false;
        // 250 letters plus "@x.org" make 256 characters in all, which must be refused.
        QTest::newRow("too long") << QString(250, u'a') + QStringLiteral("@x.org") << false;
    }
    void mailAddressesAreChecked() {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(IsMailAddress(address), valid);
    }

    void emailResultsAreReported_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("0 sent") << 0 << QString();
        QTest::newRow("2 file missing") << 2 << QStringLiteral("Attachment not found!");
        QTest::newRow("3 no mail program")
            << 3
            << QStringLiteral(
                   "Can not send e-mail, make certain you have configured your email client!");
        QTest::newRow("4 failed")
            << 4
            << QStringLiteral(
                   "Can not send e-mail, make certain you have configured your email client!");
        // -1 means the mail program cannot be started at all.
        QTest::newRow("cannot start")
            << -1
            << QStringLiteral(
                   "Can not send e-mail, make certain you have configured your email client!");
    }
    void emailResultsAreReported() {
        QFETCH(int, status);
        QFETCH(QString, message);
        Session s;
        MailStub stub(s.dir);
        // The stub's status cannot be negative, so the -1 row gives it 0 and sets a mail program
        // path that does not exist instead.
        stub.setStatus(qMax(status, 0));
        s.open();
        s.addImages(1);
        if (status < 0) s.window->buildCommands().mailProgram = s.dir.filePath("no-such-mailer");
        s.trigger("actBuildPdfEmail");
        if (message.isEmpty()) {
            QVERIFY(s.dialogs.messages.isEmpty());
        } else {
            QCOMPARE(s.dialogs.messages.size(), 1);
            QCOMPARE(s.dialogs.messages[0].text, message);
            QCOMPARE(s.dialogs.messages[0].caption, LanguageString(10));
        }
        // The attachment is built and kept whatever the mail program answered.
        QVERIFY(QFileInfo::exists(s.window->buildCommands().lastOutput()));
    }

    void emailNotSentAfterAFailedBuild() {
        Session s;
        MailStub stub(s.dir);
        s.open();
        s.window->addFiles({s.broken()});
        s.trigger("actBuildPdfEmail");
        // After the failed build the mail program is never run.
        QVERIFY(stub.arguments().isEmpty());
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].text, LanguageText(60, {"broken.jpg"}));
    }

    void ftpNameIsCheckedAndTheFileBuiltAndSent() {
        test::TLocalFtpServer server;
        const test::TServerOptions options;
        QString error;
        QVERIFY2(server.start(options, &error), qPrintable(error));
        Session s;
        TSecuritySet& application = s.settings->application();
        application.FTPServer = QStringLiteral("127.0.0.1");
        application.FTPPort = server.port();
        application.FTPUserName = options.user;
        application.FTPPassword = options.password;
        application.FTPPath = QStringLiteral("./in/pdf");
        s.open();
        s.addImages(2);
        // The first two names are refused with message 87 each, and the third is used.
        s.dialogs.texts = {QStringLiteral("a:b"), QStringLiteral("../up"),
                           QStringLiteral("report")};
        bool settingsWaited = false;
        QString task;
        s.dialogs.onDialog = [&](QDialog& dialog) {
            auto* upload = qobject_cast<TfrmFTPTransport*>(&dialog);
            QVERIFY(upload);
            // While the upload window is open nothing else builds and the settings stay.
            settingsWaited = !s.window->findChild<QAction*>("actSetting")->isEnabled() &&
                             !s.window->findChild<QAction*>("actBuildPdf")->isEnabled();
            // No start delay, and up to 30 seconds for the upload to finish.
            upload->setStartDelay(0);
            upload->show();
            QSignalSpy finished(upload, &TfrmFTPTransport::runFinished);
            QVERIFY(finished.wait(30000));
            task = upload->taskText();
            upload->stopButton()->click();  // "Close" once done
        };
        s.trigger("actBuildPdfFtp");
        QCOMPARE(s.dialogs.messages.size(), 2);
        QCOMPARE(s.dialogs.messages[0].text, LanguageString(87));
        QCOMPARE(s.dialogs.messages[1].text, LanguageString(87));
        QVERIFY(settingsWaited);
        QVERIFY2(task.contains(LanguageText(300, {"127.0.0.1", options.user})), qPrintable(task));
        // The task text names the server and user but never the password.
        QVERIFY(!task.contains(options.password));
        const QString built = QDir(s.folders->workFolder()).filePath(QStringLiteral("report.pdf"));
        VERIFY_QPDF(built, QString());
        QFile local(built);
        // The file sent to in/pdf on the server must match the built one byte for byte.
        QFile sent(QDir(server.root()).filePath(QStringLiteral("in/pdf/report.pdf")));
        QVERIFY(local.open(QIODevice::ReadOnly) && sent.open(QIODevice::ReadOnly));
        QCOMPARE(sent.readAll(), local.readAll());
        // The refused "../up" name left no file outside the work folder.
        QVERIFY(!QFileInfo::exists(s.dir.filePath(QStringLiteral("up.pdf"))));
        // The upload is the build button's command now, and everything is back on.
        QCOMPARE(s.window->buildButtonAction(), s.window->findChild<QAction*>("actBuildPdfFtp"));
        // Once the upload window is closed, the settings command is enabled again.
        QVERIFY(s.window->findChild<QAction*>("actSetting")->isEnabled());
        QCOMPARE(application.MLastBuildType, 7);
    }

    void closingDuringAnUploadStopsItFirst() {
        test::TLocalFtpServer server;
        test::TServerOptions options;
        options.readLimit = 256;  // the server takes the PDF slowly
        QString error;
        QVERIFY2(server.start(options, &error), qPrintable(error));
        Session s;
        TSecuritySet& application = s.settings->application();
        application.FTPServer = QStringLiteral("127.0.0.1");
        application.FTPPort = server.port();
        application.FTPUserName = options.user;
        application.FTPPassword = options.password;
        TfrmMain& w = s.open();
        s.addImages(2);
        s.dialogs.texts = {QStringLiteral("slow")};
        bool stillOpen = false;
        s.dialogs.onDialog = [&](QDialog& dialog) {
            auto* upload = qobject_cast<TfrmFTPTransport*>(&dialog);
            QVERIFY(upload);
            upload->setStartDelay(0);
            upload->show();
            // Waits until the task text names slow.pdf, so the upload is under way when the window
            // is closed.
            QTRY_VERIFY_WITH_TIMEOUT(upload->taskText().contains(QStringLiteral("slow.pdf")),
                                     20000);
            w.close();
            stillOpen = w.isVisible();
            // Closing the main window hides the upload window, and the main window waits for the
            // upload to stop.
            QVERIFY(!upload->isVisible());
        };
        s.trigger("actBuildPdfFtp");
        QVERIFY2(stillOpen, "the window waits for the upload");
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(!w.buildCommands().running());
        // No slow.pdf is left at the server's root after the stopped upload.
        QVERIFY(!QFileInfo::exists(QDir(server.root()).filePath(QStringLiteral("slow.pdf"))));
    }

    void outputNames() {
        // Each character a file name cannot hold becomes an underscore, and the tab is dropped.
        QCOMPARE(CleanTypedFileName(QStringLiteral("a:b/c*d?e<f>g|h\\i\"j\tk")),
                 QStringLiteral("a_b_c_d_e_f_g_h_i_jk"));
        QCOMPARE(UploadFileName(QStringLiteral("report")), QStringLiteral("report.pdf"));
        // An existing .pdf extension is kept in its own case.
        QCOMPARE(UploadFileName(QStringLiteral("Report.PDF")), QStringLiteral("Report.PDF"));
        // A blank name or ".." falls back to Attachment.pdf.
        QCOMPARE(AttachmentFileName(QStringLiteral("  ")), QStringLiteral("Attachment.pdf"));
        QCOMPARE(AttachmentFileName(QStringLiteral("..")), QStringLiteral("Attachment.pdf"));
        QVERIFY(!AttachmentFileName(QStringLiteral("a/../../b")).contains('/'));
        QCOMPARE(MultiOutputPattern(QStringLiteral("/o"), QStringLiteral("{#}")),
                 QStringLiteral("/o/{#}.pdf"));
        QCOMPARE(MultiOutputPattern(QStringLiteral("/o"), QStringLiteral("x.PDF")),
                 QStringLiteral("/o/x.PDF"));
        QCOMPARE(MailResultText(14), QStringLiteral("Uuknown recipient!"));
        for (const char* good : {"{#:000}", "{#:AA}_{basename}", "scan {#}", "{#:r}x"}) {
            QVERIFY2(IsValidNamePattern(QString::fromLatin1(good)), good);
        }
        // Refused patterns include path separators, a parent step, an unclosed brace, a blank
        // pattern and an unknown counter format.
        for (const char* bad : {"a:b", "../x", "x/{#}", "{#:000", "  ", "a|b", "{#:9}"}) {
            QVERIFY2(!IsValidNamePattern(QString::fromLatin1(bad)), bad);
        }
        QVERIFY(MailResultText(0).isEmpty() && MailResultText(1).isEmpty());
        // A missing attachment is found before any program starts.
        TMailMessage message;
        message.attachments = {QStringLiteral("/no/such/attachment.pdf")};
        // The missing attachment is reported without starting the mail program, whose path does
        // not exist either.
        QCOMPARE(SendMail(message, QStringLiteral("/no/such/mailer")), mail_attachment_not_found);
    }
};

}  // namespace picadex

QTEST_MAIN(picadex::BuildCommandsTest)
#include "build_commands_qtest.moc"
