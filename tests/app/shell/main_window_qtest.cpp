// The main window on the offscreen platform: start-up, tabs, recovery, and the list commands
// with their messages. Every test uses its own settings file and data and work folders.
#include "app/joblist/job_list_model.h"
#include "app/joblist/list_files.h"
#include "app/lang/language.h"
#include "app/shell/app_folders.h"
#include "app/shell/image_file_types.h"
#include "app/shell/main_window.h"
#include "app/shell/progress_window.h"
#include "settings/settings_session.h"
#include "shell/fake_dialogs.h"
#include "shell/fixture_images.h"
#include "support/tiff_chain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <sys/stat.h>

#include <memory>

namespace picadex {

using test::TFakeDialogs;

namespace {

// One run of the program: settings, folders, scripted dialogs and a window.
struct Session {
    // Each session gets a fresh temporary root with images and tmp folders and its own INI
    // settings file, so no test reads or changes another test's settings.
    Session() {
        root = std::make_unique<QTemporaryDir>();
        QVERIFY(root->isValid());
        dir = QDir(root->path());
        dir.mkpath(QStringLiteral("images"));
        dir.mkpath(QStringLiteral("tmp"));
        settings = std::make_unique<TSettingsSession>(
            TSettingsLocation::iniFile(dir.filePath(QStringLiteral("settings.ini"))), nullptr);
    }
    // The window opens once the test has prepared the settings and files.
    TfrmMain& open() {
        // Folders and window are built only here, so a test can first plant a recovery list or
        // work-folder record under data and change settings the window reads at start-up.
        folders = std::make_unique<TAppFolders>(dir.filePath(QStringLiteral("data")),
                                                dir.filePath(QStringLiteral("tmp")));
        // The window keeps the settings, folders and dialogs it is given. The members are declared
        // so that window is destroyed first, before the objects it refers to, and root is
        // destroyed last.
        window = std::make_unique<TfrmMain>(*settings, *folders, dialogs);
        window->resize(959, 600);
        window->show();
        // FormShow runs the start-up work the tests check, such as the recovery question, so
        // open() returns only after it is done.
        window->FormShow();
        return *window;
    }
    QString image(const QString& name) const {
        return dir.filePath(QStringLiteral("images/") + name);
    }
    QString jpeg(const QString& name) const {
        const QString path = image(name);
        // An existing file is kept as it is, so asking twice for one name gives the same file.
        if (!QFileInfo::exists(path)) {
            test::MakeJpeg(path);
        }
        return path;
    }
    QString recoveryList() const { return dir.filePath(QStringLiteral("data/tmplist.dat")); }
    QStringList recoveryLines() const {
        // A missing or unreadable list gives an empty list, so tests can compare it to an expected
        // list without checking for failure.
        return ReadListFile(recoveryList()).value_or(QStringList{});
    }
    QAction* action(const char* name) const {
        // Actions are found by object name, so each name passed here must match the window's
        // object names exactly as written; a wrong name gives null.
        return window->findChild<QAction*>(QString::fromLatin1(name));
    }

    std::unique_ptr<QTemporaryDir> root;
    QDir dir;
    std::unique_ptr<TSettingsSession> settings;
    std::unique_ptr<TAppFolders> folders;
    TFakeDialogs dialogs;
    std::unique_ptr<TfrmMain> window;
};

}  // namespace

// Each test slot builds its own Session; a slot ending in _data supplies rows that the slot of the
// same name reads with QFETCH.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // The default language is installed once for all slots, so captions and messages compare
    // against the built-in English texts.
    void initTestCase() { InstallLanguage(LoadLanguage({})); }

    // Stored build types outside the known range, such as 9 and -2, are expected to show the same
    // caption as type 0.
    void buildButtonShowsTheStoredCommand_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("caption");
        QTest::newRow("0") << 0 << "Build to One PDF";
        QTest::newRow("3") << 3 << "Build to Insert PDF";
        QTest::newRow("7 the upload") << 7 << "Build to One PDF and Upload to FTP";
        QTest::newRow("9 counts as 0") << 9 << "Build to One PDF";
        QTest::newRow("-2 counts as 0") << -2 << "Build to One PDF";
    }
    void buildButtonShowsTheStoredCommand() {
        QFETCH(int, stored);
        QFETCH(QString, caption);
        Session s;
        // The value is set before open() because the window reads it only at start-up.
        s.settings->application().MLastBuildType = stored;
        TfrmMain& w = s.open();
        QCOMPARE(w.buildButtonAction()->text(), caption);
    }

    void buildCommandBecomesTheButtonsCommand() {
        Session s;
        TfrmMain& w = s.open();
        w.addFiles({s.jpeg(QStringLiteral("a.jpg"))});
        // The chosen command becomes the button's action and is stored as build type 6 even though
        // the file dialog is cancelled.
        s.action("actBuildMutiTiff")->trigger();
        QCOMPARE(w.buildButtonAction(), s.action("actBuildMutiTiff"));
        QCOMPARE(s.settings->application().MLastBuildType, 6);
        // It asks for the TIFF file; Cancel ends it without a message.
        QCOMPARE(s.dialogs.lastFilter, QStringLiteral("TIFF File (*.tiff);;All Files (*)"));
        QVERIFY(s.dialogs.messages.isEmpty());
    }

    void toolbarShowsOutputProfileAndLayout() {
        Session s;
        // With these stored values the output label must read the monochrome small-file profile,
        // and the layout without image-sized pages, 4 pages per sheet and order 0 must show as
        // layout index 6.
        s.settings->application().hOutputtype = 2;
        s.settings->conversion().pImagesize = false;
        s.settings->conversion().LayoutPageNum = 4;
        s.settings->conversion().ordering = 0;
        TfrmMain& w = s.open();
        auto* output = w.findChild<QLabel*>(QStringLiteral("LabelOutputType"));
        QVERIFY(output);
        QCOMPARE(output->text(), QStringLiteral("Small File Size (Monochrome)"));
        auto* layout = w.findChild<QLabel*>(QStringLiteral("Imagelayout"));
        QCOMPARE(layout->property("layoutIndex").toInt(), 6);
        // "Recover Default Setting" puts the defaults back: image-sized pages.
        s.action("actRecoverDefault")->trigger();
        QCOMPARE(layout->property("layoutIndex").toInt(), 0);
    }

    void crashRecoveryPrompt_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    // A recovery list left in data stands for a run that did not close normally, and the window
    // asks about it once at start-up. Yes brings back the files that still exist, so gone.jpg is
    // dropped; No leaves the list empty. Either way, closing the window deletes the recovery list.
    void crashRecoveryPrompt() {
        QFETCH(bool, answer);
        Session s;
        const QString a = s.jpeg(QStringLiteral("a.jpg"));
        const QString b = s.jpeg(QStringLiteral("b.jpg"));
        s.dir.mkpath(QStringLiteral("data"));
        QVERIFY(WriteListFile(s.recoveryList(), {a, s.image(QStringLiteral("gone.jpg")), b}));
        // There is one scripted answer for each yes/no question the window is expected to ask.
        s.dialogs.yesNo = {answer};
        TfrmMain& w = s.open();
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].caption, LanguageString(53));
        QCOMPARE(s.dialogs.messages[0].text, LanguageString(52));
        QCOMPARE(s.dialogs.messages[0].icon, TMessageIcon::Warning);
        QCOMPARE(w.jobList().filePaths(), (answer ? QStringList{a, b} : QStringList{}));
        w.close();
        QVERIFY(!QFile::exists(s.recoveryList()));
    }

    // A crashed run left its work folder, with an edited copy the recovered list still needs.
    void leftoverWorkFoldersGoOnceTheRecoveryQuestionIsAnswered_data() {
        QTest::addColumn<int>("answer");  // 1 Yes, 0 No, -1 no recovery list, so no question
        QTest::newRow("Yes") << 1;
        QTest::newRow("No") << 0;
        QTest::newRow("no question") << -1;
    }
    // A recovered item can point into a crashed run's work folder. The test checks that the
    // leftover folder is still removed at start-up while the recovered list keeps a working copy
    // of the edited image.
    void leftoverWorkFoldersGoOnceTheRecoveryQuestionIsAnswered() {
        QFETCH(int, answer);
        Session s;
        const QString a = s.jpeg(QStringLiteral("a.jpg"));
        // This folder is named like a work folder under tmp, so the start-up clean-up must remove
        // it.
        const QString crashed = s.dir.filePath(QStringLiteral("tmp/picadex-Ab12Cd"));
        QVERIFY(QDir().mkpath(crashed));
        const QString edited = crashed + QStringLiteral("/a_edited.jpg");
        QVERIFY(QFile::copy(a, edited));
        // Not a work folder by its name: listed in the record, yet never deleted.
        const QString images = s.dir.filePath(QStringLiteral("images"));
        s.dir.mkpath(QStringLiteral("data"));
        QFile record(s.dir.filePath(QStringLiteral("data/workfolders.dat")));
        QVERIFY(record.open(QIODevice::WriteOnly));
        // The record lists one folder per line; images is listed but must survive, because only
        // folders named as work folders are deleted.
        record.write((crashed + "\n" + images + "\n").toUtf8());
        record.close();
        if (answer >= 0) QVERIFY(WriteListFile(s.recoveryList(), {a, edited}));
        s.dialogs.yesNo = {answer == 1};

        TfrmMain& w = s.open();
        QCOMPARE(s.dialogs.messages.size(), answer >= 0 ? 1 : 0);
        // The crashed folder is gone in every case; with Yes the edited image must live on as a
        // byte-identical file of the same name in this run's own work folder.
        QVERIFY(!QFileInfo::exists(crashed));
        QVERIFY(QFileInfo::exists(a));
        QVERIFY(QFileInfo(images).isDir());
        const QStringList files = w.jobList().filePaths();
        if (answer == 1) {
            QCOMPARE(files.size(), 2);
            QCOMPARE(files[0], a);
            QCOMPARE(QFileInfo(files[1]).absolutePath(), s.folders->workFolder());
            QCOMPARE(QFileInfo(files[1]).fileName(), QStringLiteral("a_edited.jpg"));
            QFile copy(files[1]), original(a);
            QVERIFY(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), original.readAll());
        } else {
            QVERIFY(files.isEmpty());
        }
        w.close();
        // The next start finds nothing left over.
        s.window.reset();
        s.folders.reset();
        QVERIFY(!QFileInfo::exists(s.dir.filePath(QStringLiteral("data/workfolders.dat"))));
        QCOMPARE(QDir(s.dir.filePath(QStringLiteral("tmp")))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{});
    }

    void noRecoveryPromptAfterANormalClose() {
        Session s;
        s.open().addFiles({s.jpeg(QStringLiteral("a.jpg"))});
        QVERIFY(QFile::exists(s.recoveryList()));
        s.window->close();
        // The old window is destroyed before open() builds the next one; assigning in open() alone
        // would build the new window while the old one still exists.
        s.window.reset();
        s.open();
        QVERIFY(s.dialogs.messages.isEmpty());
    }

    void tabSwitchingAndPreview() {
        Session s;
        TfrmMain& w = s.open();
        QVERIFY(!w.isListTab());
        QVERIFY(w.previewVisible());
        // 190 pixels is the left panel width the preview tab is expected to start with, and the
        // width it must return to.
        QCOMPARE(w.leftPanelWidth(), 190);
        w.addFiles({s.jpeg(QStringLiteral("a.jpg")), s.jpeg(QStringLiteral("b.jpg"))});
        // An edited image keeps its way back through a tab switch (one model for both views).
        TJobItem edited = w.jobList().item(1);
        edited.filePath = s.jpeg(QStringLiteral("edited_copy.jpg"));
        w.jobList().setItem(1, edited);

        // Switching tabs stores the view type: 1 for the list tab, 0 for the preview tab.
        w.setListTab(true);
        QVERIFY(!w.previewVisible());
        QCOMPARE(s.settings->application().hViewType, 1);
        // After the switch, sourcePath still names the original b.jpg while filePath names the
        // edited copy set above.
        QCOMPARE(w.jobList().item(1).sourcePath, s.image(QStringLiteral("b.jpg")));
        QVERIFY(w.jobList().item(1).edited());

        w.setListTab(false);
        QVERIFY(w.previewVisible());
        // The width may settle only after events are processed, so it is polled rather than
        // compared once.
        QTRY_COMPARE(w.leftPanelWidth(), 190);
        QCOMPARE(s.settings->application().hViewType, 0);
        QVERIFY(w.jobList().item(1).edited());
    }

    void storedViewTypeOpensTheListTab() {
        Session s;
        s.settings->application().hViewType = 1;
        TfrmMain& w = s.open();
        QVERIFY(w.isListTab());
        QVERIFY(!w.previewVisible());
        // On the list tab the hint panel shows while the list is empty and hides as soon as a file
        // is added.
        auto* hint = w.findChild<QWidget*>(QStringLiteral("PanelHint"));
        QVERIFY(hint && hint->isVisible());
        w.addFiles({s.jpeg(QStringLiteral("a.jpg"))});
        QVERIFY(!hint->isVisible());
    }

    // Choosing the row that is already current must not load the preview again; moving to another
    // row loads it exactly once.
    void previewLoadsASelectedFileOnce() {
        Session s;
        TfrmMain& w = s.open();
        w.addFiles({s.jpeg(QStringLiteral("a.jpg")), s.jpeg(QStringLiteral("b.jpg"))});
        QCOMPARE(w.previewFile(), s.image(QStringLiteral("a.jpg")));
        const int loads = w.previewLoads();
        w.setCurrentRow(0);
        w.setCurrentRow(0);
        QCOMPARE(w.previewLoads(), loads);
        s.action("actNext")->trigger();
        QCOMPARE(w.currentRow(), 1);
        QCOMPARE(w.previewFile(), s.image(QStringLiteral("b.jpg")));
        QCOMPARE(w.previewLoads(), loads + 1);
        // At the last row Next is disabled and Prior enabled.
        QVERIFY(!s.action("actNext")->isEnabled());
        QVERIFY(s.action("actPrior")->isEnabled());
    }

    void statusPanels() {
        Session s;
        TfrmMain& w = s.open();
        w.addFiles({s.jpeg(QStringLiteral("a.jpg")), s.jpeg(QStringLiteral("b.jpg"))});
        // With nothing chosen by hand, the first panel shows the total; once a row is current it
        // shows the position and the second panel shows the file name.
        QCOMPARE(w.statusPanelText(0), QStringLiteral(" Total images: 2"));
        w.setCurrentRow(1);
        QCOMPARE(w.statusPanelText(0), QStringLiteral(" Image 2 /2"));
        QCOMPARE(w.statusPanelText(1), QStringLiteral("b.jpg"));
        w.setListTab(true);
        // The two tabs are expected to format the position as written in each check. An empty
        // selection must clear the panel.
        QCOMPARE(w.statusPanelText(0), QStringLiteral(" Image 2 / 2"));
        w.selection()->clearSelection();
        QCOMPARE(w.statusPanelText(0), QString());
    }

    void commandStatesFollowTheList() {
        Session s;
        TfrmMain& w = s.open();
        // With an empty list only the commands that add files are enabled, and the output button
        // is disabled.
        for (const char* name : {"actAddImage", "actInsertImage", "actAddDir"}) {
            QVERIFY2(s.action(name)->isEnabled(), name);
        }
        for (const char* name : {"actRemove", "actClear", "actExportList", "actBuildPdf",
                                 "actRename", "actSelectAll", "actImageReload"}) {
            QVERIFY2(!s.action(name)->isEnabled(), name);
        }
        QVERIFY(!w.findChild<QToolButton*>(QStringLiteral("sbtoutput"))->isEnabled());
        w.addFiles({s.jpeg(QStringLiteral("a.jpg")), s.jpeg(QStringLiteral("b.jpg"))});
        for (const char* name : {"actRemove", "actClear", "actExportList", "actBuildPdf",
                                 "actRename", "actSelectAll", "actMoveDown"}) {
            QVERIFY2(s.action(name)->isEnabled(), name);
        }
        QVERIFY(!s.action("actMoveUp")->isEnabled());  // the first item is selected
        QVERIFY(!s.action("actImageReload")->isEnabled());
        // Once every row is selected, Select All disables itself and the output button becomes
        // enabled.
        s.action("actSelectAll")->trigger();
        QVERIFY(!s.action("actSelectAll")->isEnabled());
        QVERIFY(w.findChild<QToolButton*>(QStringLiteral("sbtoutput"))->isEnabled());
    }

    void addImages() {
        Session s;
        TfrmMain& w = s.open();
        const QString a = s.jpeg(QStringLiteral("a.jpg"));
        const QString png = s.image(QStringLiteral("p.png"));
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(png));
        const QString video = s.image(QStringLiteral("clip.avi"));
        QFile(video).open(QIODevice::WriteOnly);

        const QString notes = s.image(QStringLiteral("notes.txt"));
        QFile(notes).open(QIODevice::WriteOnly);

        // Every image type the list takes is offered, all of them first.
        s.dialogs.openFiles = {{notes}};
        s.action("actAddImage")->trigger();
        QVERIFY(s.dialogs.lastFilter.startsWith(QLatin1String("All supported images (")));
        for (const char* mask : {"*.jpg", "*.jpeg", "*.png", "*.tif", "*.tiff", "*.bmp", "*.gif"}) {
            QVERIFY2(s.dialogs.lastFilter.section(QStringLiteral(";;"), 0, 0)
                         .contains(QLatin1String(mask)),
                     mask);
        }
        QVERIFY(s.dialogs.lastFilter.contains(QLatin1String(";;PNG images (*.png)")));
        // A file of another kind is named and nothing else happens.
        QCOMPARE(w.jobList().count(), 0);
        QCOMPARE(s.dialogs.messages.size(), 1);
        QVERIFY(s.dialogs.messages[0].text.contains(QLatin1String("notes.txt")));
        QCOMPARE(s.dialogs.messages[0].icon, TMessageIcon::Warning);
        // The folder of the chosen file is remembered even when nothing is added, and the next
        // open dialog starts there, as lastFolder shows below.
        QCOMPARE(s.settings->application().hloadpdfpath, s.dir.filePath(QStringLiteral("images")));

        s.dialogs.messages.clear();
        s.dialogs.openFiles = {{a, video, png}};
        s.action("actAddImage")->trigger();
        QCOMPARE(s.dialogs.lastFolder, s.dir.filePath(QStringLiteral("images")));
        // clip.avi is left out and named in message 58 under caption 19. The accepted files keep
        // the order they were chosen in and are written to the recovery list.
        QCOMPARE(w.jobList().filePaths(), (QStringList{a, png}));
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].caption, LanguageString(19));
        QCOMPARE(s.dialogs.messages[0].text, LanguageText(58, {video}));
        QCOMPARE(w.statusPanelText(0), QStringLiteral(" Total images: 2"));
        QCOMPARE(s.recoveryLines(), (QStringList{a, png}));
    }

    void insertImagesAtTheCurrentOne() {
        Session s;
        TfrmMain& w = s.open();
        const QString a = s.jpeg(QStringLiteral("a.jpg"));
        const QString b = s.jpeg(QStringLiteral("b.jpg"));
        const QString x = s.jpeg(QStringLiteral("x.jpg"));
        const QString y = s.jpeg(QStringLiteral("y.jpg"));
        const QString png = s.image(QStringLiteral("p.png"));
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(png));
        const QString notes = s.image(QStringLiteral("notes.txt"));
        QFile(notes).open(QIODevice::WriteOnly);
        w.addFiles({a, b});
        w.setCurrentRow(1);
        // The files are inserted before the current row (b, row 1) in the order chosen, and
        // notes.txt is left out; b stays current, now at row 4.
        s.dialogs.openFiles = {{x, png, notes, y}};
        s.action("actInsertImage")->trigger();
        QVERIFY(s.dialogs.lastFilter.startsWith(QLatin1String("All supported images (")));
        QCOMPARE(w.jobList().filePaths(), (QStringList{a, x, png, y, b}));
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].text, NotAnImageMessage(notes));
        QCOMPARE(w.jobList().item(w.currentRow()).filePath, b);
        QCOMPARE(s.recoveryLines(), (QStringList{a, x, png, y, b}));
    }

    void dropFiles() {
        Session s;
        TfrmMain& w = s.open();
        const QString a = s.jpeg(QStringLiteral("a.jpg"));
        const QString jpeg = s.jpeg(QStringLiteral("b.jpeg"));
        const QString png = s.image(QStringLiteral("p.png"));
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(png));
        const QString notes = s.image(QStringLiteral("notes.txt"));
        QFile(notes).open(QIODevice::WriteOnly);
        // Dropped files go through the same checks as added ones, in drop order.
        w.dropFiles({png, jpeg, notes, a, s.image(QStringLiteral("missing.jpg"))});
        // Every accepted image type comes in, ".jpeg" too; the missing file is skipped and the
        // text file named.
        QCOMPARE(w.jobList().filePaths(), (QStringList{png, jpeg, a}));
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].text, NotAnImageMessage(notes));
    }

    void multiPageTiffBecomesOneItemAPage() {
        Session s;
        TfrmMain& w = s.open();
        const QString scan = s.image(QStringLiteral("scan.tif"));
        QString error;
        QVERIFY2(test::MakeMultiPageTiff(scan, 3, &error), qPrintable(error));
        w.addFiles({scan});
        QCOMPARE(w.jobList().count(), 3);
        const QString work = s.folders->workFolder();
        for (int page = 0; page < 3; ++page) {
            const TJobItem& item = w.jobList().item(page);
            // Each page becomes a BMP named after the source with a page suffix counted from 0,
            // placed in the work folder, with sourcePath equal to filePath.
            QCOMPARE(QFileInfo(item.filePath).fileName(), QStringLiteral("scan_%1.bmp").arg(page));
            QCOMPARE(QFileInfo(item.filePath).absolutePath(), work);
            QCOMPARE(item.sourcePath, item.filePath);
        }
        // The work folder is private and goes away with the window.
        QCOMPARE(QFile::permissions(work) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        w.close();
        QVERIFY(!QFileInfo::exists(work));
    }

    // A FIFO named like a JPEG must be refused when adding, importing and scanning a folder alike;
    // opening a FIFO for reading waits until a writer appears.
    void specialFilesNeverEnterTheList() {
        Session s;
        TfrmMain& w = s.open();
        const QString a = s.jpeg(QStringLiteral("a.jpg"));
        const QString pipe = s.image(QStringLiteral("pipe.jpg"));
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        w.addFiles({pipe, a});
        QCOMPARE(w.jobList().filePaths(), QStringList{a});
        const QString list = s.dir.filePath(QStringLiteral("list.txt"));
        QVERIFY(WriteListFile(list, {pipe, a}));
        s.dialogs.openFiles = {QStringList{list}};
        s.action("actImportList")->trigger();
        QCOMPARE(w.jobList().filePaths(), QStringList{a});
        s.dialogs.directories = {
            {s.dir.filePath(QStringLiteral("images")), QStringLiteral("*.jpg"), false}};
        s.action("actAddDir")->trigger();
        // The folder scan is waited for explicitly; it adds a.jpg a second time, so duplicates are
        // expected to be kept, while the FIFO is still skipped.
        w.waitForDirectoryScan();
        QCOMPARE(w.jobList().filePaths(), (QStringList{a, a}));
    }

    void tiffOverThePageLimitIsLeftOutWithTheLimitNamed() {
        Session s;
        TfrmMain& w = s.open();
        // The chain is asked for 10001 entries, one past the 10000 pages named in the expected
        // message; only that file is left out, and a.jpg still comes in.
        const std::vector<uint8_t> chain = test::TiffDirectoryChain(10001);
        const QByteArray bytes(reinterpret_cast<const char*>(chain.data()),
                               static_cast<qsizetype>(chain.size()));
        const QString huge = s.image(QStringLiteral("huge.tif"));
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QString a = s.jpeg(QStringLiteral("a.jpg"));
        w.addFiles({huge, a});
        QCOMPARE(w.jobList().filePaths(), QStringList{a});
        QCOMPARE(s.dialogs.messages.size(), 1);
        QVERIFY2(s.dialogs.messages[0].text.contains(QStringLiteral("more than 10000 pages")),
                 qPrintable(s.dialogs.messages[0].text));
    }

    void addDirectory() {
        Session s;
        TfrmMain& w = s.open();
        const QDir folder(s.dir.filePath(QStringLiteral("images")));
        s.jpeg(QStringLiteral("a.jpg"));
        QVERIFY(test::MakeMultiPageTiff(folder.filePath(QStringLiteral("scan.tif")), 2));
        QFile(folder.filePath(QStringLiteral("clip.avi"))).open(QIODevice::WriteOnly);
        // The masks are a comma-separated list; clip.avi matches its mask but is not an image, so
        // it is reported with message 58 as a chosen file would be.
        s.dialogs.directories = {{folder.path(), QStringLiteral("*.tif,*.jpg,*.avi"), false}};
        s.action("actAddDir")->trigger();
        w.waitForDirectoryScan();
        QStringList names;
        for (const QString& path : w.jobList().filePaths()) {
            names.append(QFileInfo(path).fileName());
        }
        QCOMPARE(names, (QStringList{"scan_0.bmp", "scan_1.bmp", "a.jpg"}));
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].text,
                 LanguageText(58, {folder.filePath(QStringLiteral("clip.avi"))}));
        // All three scanned items, including both TIFF pages, are written to the recovery list,
        // and the progress window is hidden once the scan ends.
        QCOMPARE(s.recoveryLines().size(), 3);
        QVERIFY(!w.progressWindow().isVisible());
    }

    void importList() {
        Session s;
        TfrmMain& w = s.open();
        const QString a = s.jpeg(QStringLiteral("a.jpg"));
        const QString b = s.jpeg(QStringLiteral("b.jpg"));
        w.addFiles({b});
        const QString list = s.dir.filePath(QStringLiteral("list.txt"));
        QVERIFY(WriteListFile(list, {a, s.image(QStringLiteral("missing.jpg")), b}));
        s.dialogs.openFiles = {{list}};
        s.action("actImportList")->trigger();
        // Importing replaces the current list: b, added before, appears once, in the place the
        // list file gives it, and missing.jpg is dropped without a message being checked.
        QCOMPARE(w.jobList().filePaths(), (QStringList{a, b}));
        QCOMPARE(s.recoveryLines(), (QStringList{a, b}));
    }

    void importListSplitsMultiPageTiff() {
        Session s;
        TfrmMain& w = s.open();
        const QString a = s.jpeg(QStringLiteral("a.jpg"));
        const QString scan = s.image(QStringLiteral("scan.tif"));
        QString error;
        QVERIFY2(test::MakeMultiPageTiff(scan, 3, &error), qPrintable(error));
        const QString list = s.dir.filePath(QStringLiteral("list.txt"));
        QVERIFY(WriteListFile(list, {scan, a}));
        s.dialogs.openFiles = {{list}};
        s.action("actImportList")->trigger();
        QStringList names;
        for (const QString& path : w.jobList().filePaths()) names << QFileInfo(path).fileName();
        QCOMPARE(names, (QStringList{"scan_0.bmp", "scan_1.bmp", "scan_2.bmp", "a.jpg"}));
    }

    // Items inside the private work folder are copied next to the exported list into a folder
    // named after the list file without its extension, and the list names those copies. The work
    // folder itself goes away with the window.
    void exportListTakesWorkFolderImagesAlong() {
        Session s;
        TfrmMain& w = s.open();
        const QString a = s.jpeg(QStringLiteral("a.jpg"));
        const QString scan = s.image(QStringLiteral("scan.tif"));
        QVERIFY(test::MakeMultiPageTiff(scan, 2));
        w.addFiles({a, scan});
        w.setListTab(true);  // the List tab exports the same list
        const QString list = s.dir.filePath(QStringLiteral("out/job.txt"));
        s.dir.mkpath(QStringLiteral("out"));
        s.dialogs.saveFiles = {list};
        s.action("actExportList")->trigger();
        const QString copies = s.dir.filePath(QStringLiteral("out/job"));
        QCOMPARE(ReadListFile(list).value_or(QStringList{}),
                 (QStringList{a, copies + QStringLiteral("/scan_0.bmp"),
                              copies + QStringLiteral("/scan_1.bmp")}));
        QVERIFY(QFileInfo::exists(copies + QStringLiteral("/scan_1.bmp")));
        QVERIFY(s.dialogs.messages.isEmpty());
    }

    void removeAsksAndRemovesTheSelection() {
        Session s;
        TfrmMain& w = s.open();
        s.action("actRemove")->activate(QAction::Trigger);  // disabled: nothing happens
        // Adding an empty list must not show any message either.
        w.addFiles({});
        QVERIFY(s.dialogs.messages.isEmpty());

        const QString a = s.jpeg(QStringLiteral("a.jpg"));
        const QString b = s.jpeg(QStringLiteral("b.jpg"));
        const QString c = s.jpeg(QStringLiteral("c.jpg"));
        w.addFiles({a, b, c});
        w.selectRows({0, 2});
        s.dialogs.yesNo = {false};
        // Rows 0 and 2 are selected. The answer No keeps all three items, and the question must
        // default to No.
        w.actRemoveExecute();
        QCOMPARE(w.jobList().count(), 3);
        QCOMPARE(s.dialogs.messages.last().text, LanguageString(75));
        QCOMPARE(s.dialogs.messages.last().caption, QStringLiteral("Picadex"));
        QVERIFY(!s.dialogs.messages.last().defaultYes);

        s.dialogs.yesNo = {true};
        w.actRemoveExecute();
        QCOMPARE(w.jobList().filePaths(), QStringList{b});
        QCOMPARE(s.recoveryLines(), QStringList{b});
        // After removal the remaining item becomes the current row.
        QCOMPARE(w.currentRow(), 0);

        s.dialogs.yesNo = {true};
        w.actRemoveExecute();
        QCOMPARE(w.jobList().count(), 0);
        QVERIFY(w.previewFile().isEmpty());

        s.dialogs.messages.clear();
        // Calling the handler directly on an empty list shows information message 9 under caption
        // 10 instead of asking.
        w.actRemoveExecute();
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].text, LanguageString(9));
        QCOMPARE(s.dialogs.messages[0].caption, LanguageString(10));
        QCOMPARE(s.dialogs.messages[0].icon, TMessageIcon::Information);
    }

    void clearAsksAndDeletesTheRecoveryList() {
        Session s;
        TfrmMain& w = s.open();
        w.actClearExecute();
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].text, LanguageString(9));

        w.addFiles({s.jpeg(QStringLiteral("a.jpg")), s.jpeg(QStringLiteral("b.jpg"))});
        // The first clear is answered No and keeps both items; the second is answered Yes and also
        // deletes the recovery list instead of leaving an empty one.
        s.dialogs.yesNo = {false, true};
        w.actClearExecute();
        QCOMPARE(w.jobList().count(), 2);
        QCOMPARE(s.dialogs.messages.last().text, LanguageString(11));
        QCOMPARE(s.dialogs.messages.last().caption, LanguageString(12));
        w.actClearExecute();
        QCOMPARE(w.jobList().count(), 0);
        QVERIFY(!QFile::exists(s.recoveryList()));
    }

    void selectAllAndInverse() {
        Session s;
        TfrmMain& w = s.open();
        w.addFiles({s.jpeg(QStringLiteral("a.jpg")), s.jpeg(QStringLiteral("b.jpg")),
                    s.jpeg(QStringLiteral("c.jpg"))});
        w.selectRows({1});
        // Inverting the selection of row 1 alone selects rows 0 and 2.
        s.action("actInverseSelect")->trigger();
        QCOMPARE(w.selectedRows(), (QList<int>{0, 2}));
        s.action("actSelectAll")->trigger();
        QCOMPARE(w.selectedRows(), (QList<int>{0, 1, 2}));
    }

    void renameOnDisk() {
        Session s;
        TfrmMain& w = s.open();
        const QString a = s.jpeg(QStringLiteral("a.jpg"));
        const QString b = s.jpeg(QStringLiteral("b.jpg"));
        w.addFiles({a, b});
        w.setCurrentRow(0);
        s.dialogs.texts = {QStringLiteral("My Photo (1)")};
        // The dialog starts with the base name without its extension. Spaces and parentheses in
        // the typed name each become an underscore, and the old extension is added: "My Photo (1)"
        // gives My_Photo__1_.jpg. Both paths of the item and the recovery list follow the new
        // name.
        s.action("actRename")->trigger();
        QCOMPARE(s.dialogs.lastTextInitial, QStringLiteral("a"));
        const QString renamed = s.image(QStringLiteral("My_Photo__1_.jpg"));
        QCOMPARE(w.jobList().item(0).filePath, renamed);
        QCOMPARE(w.jobList().item(0).sourcePath, renamed);
        QVERIFY(QFileInfo::exists(renamed));
        QVERIFY(!QFileInfo::exists(a));
        QCOMPARE(s.recoveryLines().value(0), renamed);
        QVERIFY(s.dialogs.messages.isEmpty());
    }

    void renameNeverReplaces_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("inList");
        QTest::newRow("another item") << "b" << true;
        QTest::newRow("a file on disk") << "c" << false;
    }
    // The target name is taken either by another list item or only by a file on disk. Both cases
    // are refused with an information message, leaving a.jpg and the 7-pixel-wide file untouched.
    void renameNeverReplaces() {
        QFETCH(QString, target);
        QFETCH(bool, inList);
        Session s;
        TfrmMain& w = s.open();
        const QString a = s.jpeg(QStringLiteral("a.jpg"));
        const QString other = s.image(target + QStringLiteral(".jpg"));
        test::MakeJpeg(other, 7, 7);
        w.addFiles(inList ? QStringList{a, other} : QStringList{a});
        w.setCurrentRow(0);
        s.dialogs.texts = {target};
        s.action("actRename")->trigger();
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].text, QStringLiteral("File exists %1.").arg(other));
        QCOMPARE(s.dialogs.messages[0].icon, TMessageIcon::Information);
        QCOMPARE(w.jobList().item(0).filePath, a);
        QVERIFY(QFileInfo::exists(a));
        QCOMPARE(QImage(other).width(), 7);  // untouched
    }

    void failedRenameIsReported() {
        Session s;
        TfrmMain& w = s.open();
        const QString a = s.jpeg(QStringLiteral("a.jpg"));
        w.addFiles({a});
        // With the file deleted the rename fails; a warning is shown and the item keeps its old
        // path.
        QFile::remove(a);  // gone behind the program's back
        s.dialogs.texts = {QStringLiteral("b")};
        s.action("actRename")->trigger();
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages[0].icon, TMessageIcon::Warning);
        QCOMPARE(w.jobList().item(0).filePath, a);
    }

    // The language file is installed only while the window is built, and the default is restored
    // right after, so every translated text checked here was applied at construction.
    void languageFileRenamesControlsAndColumns() {
        Session s;
        const QString file = s.dir.filePath(QStringLiteral("Test.lng"));
        QFile lng(file);
        QVERIFY(lng.open(QIODevice::WriteOnly));
        lng.write(
            "[Strings]\n30=Bild\n[frmMain]\nfrmMain.Caption=Bilder zu PDF\n"
            "actAddImage.Caption=Bilder &hinzuf\xC3\xBCgen\n"
            "Labeltip.Caption=Ziehen zum Ordnen\n"
            "lvFiles.Columns=Datei||Gr\xC3\xB6\xC3\x9F"
            "e||Ge\xC3\xA4ndert\n"
            "tsList.Caption=Liste\nactRemove.NoSuchProperty=x\n");
        lng.close();
        InstallLanguage(LoadLanguage(file));
        TfrmMain& w = s.open();
        InstallLanguage(LoadLanguage({}));
        QCOMPARE(w.windowTitle(), QStringLiteral("Bilder zu PDF"));
        QCOMPARE(s.action("actAddImage")->text(), QStringLiteral("Bilder &hinzufügen"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Labeltip"))->text(),
                 QStringLiteral("Ziehen zum Ordnen"));
        const QHeaderView* header = w.findChild<QTreeView*>(QStringLiteral("lvFiles"))->header();
        // The column names in the file, separated by "||", fill columns 0 to 2; column 3 has no
        // entry and keeps its English title.
        QCOMPARE(header->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Datei"));
        QCOMPARE(header->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Größe"));
        QCOMPARE(header->model()->headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("Full file name"));
        // An unknown property line for actRemove is ignored, and the action keeps its default
        // caption.
        QCOMPARE(s.action("actRemove")->text(), QStringLiteral("&Remove"));
    }

    void closingStopsARunningDirectoryScan() {
        Session s;
        TfrmMain& w = s.open();
        const QDir folder(s.dir.filePath(QStringLiteral("images")));
        // 300 subfolders each hold a matching text file, so the scan is still running when the
        // window closes right after it starts.
        for (int i = 0; i < 300; ++i) {
            folder.mkpath(QStringLiteral("d%1").arg(i));
            QFile(folder.filePath(QStringLiteral("d%1/x.txt").arg(i))).open(QIODevice::WriteOnly);
        }
        s.dialogs.directories = {{folder.path(), QStringLiteral("*.txt"), true}};
        s.action("actAddDir")->trigger();
        w.close();  // must not crash or add anything to a closed window
        // After closing, nothing may be added and no recovery list may be written.
        QCOMPARE(w.jobList().count(), 0);
        QVERIFY(!QFile::exists(s.recoveryList()));
    }
};

}  // namespace picadex

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(picadex::MainWindowTest)
#include "main_window_qtest.moc"
