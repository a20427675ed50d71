// The export commands in the main window on the offscreen platform: the dialog's checks, ranges
// and controls, and "Build To Mutiple-Tiff" with its progress and messages.
#include "app/export/export_dialog.h"
#include "app/joblist/job_list_model.h"
#include "app/lang/language.h"
#include "app/shell/app_folders.h"
#include "app/shell/main_window.h"
#include "build_commands/scripted_dialogs.h"
#include "export/export_fixtures.h"
#include "settings/settings_session.h"
#include "shell/fixture_images.h"

#include "imaging/image_loader.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace picadex {

namespace {

struct Session {
    Session() {
        dir = QDir(root.path());
        // The images subfolder holds the files addAB writes, and the "folder is a file" row of
        // refusals points at images/a.jpg inside it.
        dir.mkpath(QStringLiteral("images"));
        settings = std::make_unique<TSettingsSession>(
            TSettingsLocation::iniFile(dir.filePath(QStringLiteral("settings.ini"))), nullptr);
        folders = std::make_unique<TAppFolders>(dir.filePath(QStringLiteral("data")),
                                                dir.filePath(QStringLiteral("tmp")));
        // The window is given references to the settings, the folders and the dialogs, so all
        // three must already exist when it is built.
        window = std::make_unique<TfrmMain>(*settings, *folders, dialogs);
        window->show();
        window->FormShow();
    }
    // a.jpg and b.png in the list.
    QStringList addAB() {
        const QString a = dir.filePath(QStringLiteral("images/a.jpg"));
        const QString b = dir.filePath(QStringLiteral("images/b.png"));
        test::MakeJpeg(a);
        // The first file is a JPEG from MakeJpeg and the second a 12x8 green PNG from Convert, so
        // the list holds two different formats.
        test::Convert(
            {QStringLiteral("-size"), QStringLiteral("12x8"), QStringLiteral("xc:green"), b});
        // The order given here sets the list numbers: a gets 1 and b gets 2. The names 001_a.jpg
        // and 002_b.png in exportRanges depend on this.
        window->addFiles({a, b});
        return {a, b};
    }
    void trigger(const char* name) {
        // findChild returns null when no action has this object name, and the result is
        // dereferenced without a check. Each name passed in must therefore match an action of the
        // window exactly.
        window->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    QStringList written(const QString& folder) const {
        // Only files are listed, sorted by name, so the comparison with an expected list does not
        // depend on the order in which the directory lists them.
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    // This member is declared first, so it is destroyed last, and the temporary folder outlives
    // everything that wrote into it.
    QTemporaryDir root;
    QDir dir;
    std::unique_ptr<TSettingsSession> settings;
    std::unique_ptr<TAppFolders> folders;
    test::TScriptedDialogs dialogs;
    // This member is declared last, so it is destroyed first, while the settings, folders and
    // dialogs it refers to still exist.
    std::unique_ptr<TfrmMain> window;
};

}  // namespace

class ExportWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // The language is loaded once for the whole test case. Every LanguageString and LanguageText
    // call below reads from this installed language.
    void initTestCase() { InstallLanguage(LoadLanguage({})); }

    // Each row gives whether the selected-only option is set and which file names the export must
    // write. With only b selected, b keeps its list number 2 and is written as 002, not 001.
    void exportRanges_data() {
        QTest::addColumn<bool>("selectedOnly");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("All") << false << QStringList{"001_a.jpg", "002_b.png"};
        QTest::newRow("Selected keeps the list number") << true << QStringList{"002_b.png"};
    }
    void exportRanges() {
        QFETCH(bool, selectedOnly);
        QFETCH(QStringList, expected);
        Session s;
        const QStringList sources = s.addAB();
        // This selects row 1, which is b, the second file.
        s.window->setCurrentRow(1, true);
        // Upper case in the folder name stays: file names differ by case here.
        const QString out = s.dir.filePath(QStringLiteral("Out/MiXed"));
        // This runs when the window opens the export dialog. It checks the default pattern and the
        // example for the first file, then sets the folder and the range and presses Export.
        // {#:000} pads the list number to three digits, so a at number 1 gives 001_a.
        s.dialogs.onDialog = [&](QDialog& dialog) {
            auto& form = dynamic_cast<TfrmExport&>(dialog);
            QCOMPARE(form.patternField()->text(), QStringLiteral("{#:000}_{basename}"));
            QCOMPARE(form.exampleText(), QStringLiteral("001_a"));
            form.folderField()->setText(out);
            form.setSelectedOnly(selectedOnly);
            QVERIFY(test::Click(dialog, "btnExport"));
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        };
        // The single yes/no answer goes to the question asked after the export. Yes makes the
        // window open the folder, which shows up in dialogs.opened.
        s.dialogs.yesNo = {true};  // open the folder
        s.trigger("actExportImage");
        QCOMPARE(s.written(out), expected);
        // The exported PNG is byte-for-byte the same as its source, so this file is copied, not
        // re-encoded.
        QCOMPARE(test::ReadAll(out + "/002_b.png"), test::ReadAll(sources.at(1)));
        QCOMPARE(s.dialogs.opened, QList<QUrl>{QUrl::fromLocalFile(out)});
        // The folder used for the export is stored in the conversion settings as IEoutDir.
        QCOMPARE(s.settings->conversion().IEoutDir, out);
        // After an export, the window's build button is bound to the export action.
        QCOMPARE(s.window->buildButtonAction()->objectName(), QStringLiteral("actExportImage"));
    }

    // The message column is a language string id. The text of that string, up to its first %s,
    // must begin the one message that is shown.
    void refusals_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("message");
        QTest::newRow("question mark") << "out"
                                       << "{#}?{basename}" << 62;
        QTest::newRow("slash") << "out"
                               << "a/{basename}" << 62;
        QTest::newRow("blank folder") << "  "
                                      << "{basename}" << 71;
        QTest::newRow("folder is a file") << "images/a.jpg"
                                          << "{basename}" << 61;
    }
    void refusals() {
        QFETCH(QString, folder);
        QFETCH(QString, pattern);
        QFETCH(int, message);
        Session s;
        s.addAB();
        bool stayedOpen = false;
        s.dialogs.onDialog = [&](QDialog& dialog) {
            auto& form = dynamic_cast<TfrmExport&>(dialog);
            // A blank folder is passed unchanged. Any other folder is made absolute under the
            // session folder, so images/a.jpg names the existing file a.jpg.
            form.folderField()->setText(folder.trimmed().isEmpty() ? folder
                                                                   : s.dir.filePath(folder));
            form.patternField()->setText(pattern);
            QVERIFY(test::Click(dialog, "btnExport"));
            stayedOpen = dialog.result() != QDialog::Accepted;
            // After the refusal the dialog is still on its first page. reject then closes it so
            // that trigger can return.
            QCOMPARE(form.currentPage(), 0);
            dialog.reject();
        };
        s.trigger("actExportImage");
        QVERIFY(stayedOpen);
        QCOMPARE(s.dialogs.messages.size(), 1);
        // Only the text before the first %s is fixed, because the rest is filled in. The isEmpty
        // check stops a string that begins with %s from matching every message.
        const QString fixedPart = LanguageString(message).section(QStringLiteral("%s"), 0, 0);
        QVERIFY(!fixedPart.isEmpty());
        QVERIFY2(s.dialogs.messages.front().text.startsWith(fixedPart),
                 qPrintable(s.dialogs.messages.front().text));
        // A refused export must not create the out folder.
        QVERIFY(!QFileInfo::exists(s.dir.filePath(QStringLiteral("out"))));
    }

    void retryQuestionPerImage() {
        Session s;
        const QStringList sources = s.addAB();
        const QString out = s.dir.filePath(QStringLiteral("out"));
        // Because a folder holds the name 001_a.jpg, writing the first image fails and the retry
        // question is asked.
        QDir().mkpath(out + "/001_a.jpg");  // a folder where the first file should go
        s.dialogs.onDialog = [&](QDialog& dialog) {
            auto& form = dynamic_cast<TfrmExport&>(dialog);
            form.folderField()->setText(out);
            QVERIFY(test::Click(dialog, "btnExport"));
        };
        // The answers are used in order: yes retries a, no gives up on a, and no declines the last
        // question. That gives three messages: two naming the blocked path, then language string
        // 63.
        s.dialogs.yesNo = {true, false, false};  // retry once, then give up; no folder opening
        s.trigger("actExportImage");
        QCOMPARE(s.dialogs.messages.size(), 3);
        QVERIFY(s.dialogs.messages[0].text.contains(out + "/001_a.jpg"));
        QVERIFY(s.dialogs.messages[1].text.contains(out + "/001_a.jpg"));
        QCOMPARE(s.dialogs.messages[2].text, LanguageString(63));
        // b is still written after a fails, so giving up on one image does not end the run.
        QVERIFY(QFileInfo::exists(out + "/002_b.png"));
    }

    void formatControlsFollowTheChoice() {
        Session s;
        s.addAB();
        // The dialog is built directly, without the window, from the list's paths; the last two
        // arguments are left empty.
        TfrmExport form(*s.settings, s.dialogs, s.window->jobList().filePaths(), {}, {});
        form.setFormat(TExportFormat::Jpeg);
        QVERIFY(form.jpegQualityShown());
        QVERIFY(!form.tiffCompressionShown());
        form.setFormat(TExportFormat::Tiff);
        form.setTiffCompression(TExportTiffCompression::PackBits);
        QVERIFY(!form.jpegQualityShown());
        QVERIFY(form.tiffCompressionShown());
        QVERIFY(!form.tiffJpegQualityShown());
        form.setTiffCompression(TExportTiffCompression::Jpeg);
        QVERIFY(form.tiffJpegQualityShown());
        form.setFormat(TExportFormat::Bmp);
        QVERIFY(!form.jpegQualityShown());
        QVERIFY(!form.tiffCompressionShown());
        // The example follows the pattern; an empty list shows "samplename".
        form.patternField()->setText(QStringLiteral("x-{#:00}-{basename}"));
        // {#:00} gives two digits, so a at number 1 becomes x-01-a.
        QCOMPARE(form.exampleText(), QStringLiteral("x-01-a"));
        TfrmExport empty(*s.settings, s.dialogs, {}, {}, {});
        // With no paths, the default pattern is applied to the name samplename.
        QCOMPARE(empty.exampleText(), QStringLiteral("001_samplename"));
    }

    void multiPageTiff() {
        Session s;
        s.addAB();
        const QString out = s.dir.filePath(QStringLiteral("all.tiff"));
        // saveFiles supplies the answer to the save dialog. The no in yesNo declines the one
        // question asked afterwards, which is why dialogs.opened stays empty.
        s.dialogs.saveFiles = {out};
        s.dialogs.yesNo = {false};
        s.trigger("actBuildMutiTiff");
        QCOMPARE(imaging::CountPagesInFile(out), 2);
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages.front().text, LanguageString(80));
        // The question after the build is asked with no as its default answer.
        QVERIFY(!s.dialogs.messages.front().defaultYes);
        QVERIFY(s.dialogs.opened.isEmpty());
        QProgressBar* bar = s.window->statusProgressBar();
        // Once the build ends, the status progress bar is back at 0 and hidden.
        QCOMPARE(bar->value(), 0);
        QVERIFY(!bar->isVisible());
    }

    void multiPageTiffStopsAtABrokenImage() {
        Session s;
        s.addAB();
        const QString broken = s.dir.filePath(QStringLiteral("images/cut.jpg"));
        // These 14 bytes are a file that cannot be decoded as a complete image.
        test::WriteAll(broken, QByteArray("\xFF\xD8\xFF\xE0 cut short", 14));
        // The broken file is appended after a and b, so the build reaches it as the third page.
        s.window->jobList().appendItems({TJobItem::fromPath(broken)});
        const QString out = s.dir.filePath(QStringLiteral("all.tiff"));
        s.dialogs.saveFiles = {out};
        s.trigger("actBuildMutiTiff");
        QCOMPARE(s.dialogs.messages.size(), 1);
        // The build ends with exactly one message, an error that starts with string 81 and names
        // the broken file.
        QCOMPARE(s.dialogs.messages.front().icon, TMessageIcon::Error);
        QVERIFY(s.dialogs.messages.front().text.startsWith(LanguageString(81)));
        QVERIFY(s.dialogs.messages.front().text.contains(broken));
        QVERIFY(!QFileInfo::exists(out));
        // Hidden files are listed as well, so a partial file left under a name starting with
        // .all.tiff would appear here.
        QCOMPARE(QDir(s.dir.path())
                     .entryList({QStringLiteral(".all.tiff*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // The extract action belongs to the thumbnail view ieLeftView and is in that view's action
    // list. It is disabled while the list is empty and enabled once files are added.
    void extractImageInTheThumbnailMenu() {
        Session s;
        auto* view = s.window->findChild<QListView*>(QStringLiteral("ieLeftView"));
        QAction* extract = view->findChild<QAction*>(QStringLiteral("actExtractImage"));
        QVERIFY(extract);
        QVERIFY(view->actions().contains(extract));
        QVERIFY(!extract->isEnabled());
        s.addAB();
        QVERIFY(extract->isEnabled());
        int shown = 0;
        s.dialogs.onDialog = [&](QDialog& dialog) {
            // Only export dialogs are counted, and each dialog is rejected so that trigger
            // returns.
            shown += dynamic_cast<TfrmExport*>(&dialog) != nullptr;
            dialog.reject();
        };
        extract->trigger();
        QCOMPARE(shown, 1);
    }
};

}  // namespace picadex

// QTEST_MAIN creates the application and runs each private slot in turn. The moc include is needed
// because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(picadex::ExportWindowTest)
#include "export_window_qtest.moc"
