// The "Dir2PDF" dialog on the offscreen platform: adding folders, output modes, the checks before
// a run, converting, and closing during a run.
#include "app/dir_batch/batch_window_progress.h"
#include "app/dir_batch/make_dir_pdf_dialog.h"
#include "app/lang/language.h"
#include "app/shell/progress_window.h"
#include "build_commands/scripted_dialogs.h"
#include "settings/settings_session.h"
#include "shell/fixture_images.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace picadex {

using test::TScriptedDialogs;

namespace {

// Builds a fresh temporary folder, ini settings inside it, and an owner widget for the progress
// window. The dialog is made only in open(). Members are destroyed in reverse order, so the
// dialog, which refers to settings, dialogs and progress, is destroyed before any of them.
struct Session {
    Session() {
        root = std::make_unique<QTemporaryDir>();
        dir = QDir(root->path());
        settings = std::make_unique<TSettingsSession>(
            TSettingsLocation::iniFile(dir.filePath(QStringLiteral("settings.ini"))), nullptr);
        owner = std::make_unique<QWidget>();
        // Parented to owner, so Qt deletes it with owner; the raw pointer owns nothing.
        progress = new TfrmAddDirProgressing(owner.get());
    }
    // Tests change the stored settings before calling this, and the new dialog starts from them.
    // Calling it again replaces the previous dialog.
    TFrmMakeDirPDF& open() {
        dialog = std::make_unique<TFrmMakeDirPDF>(*settings, dialogs, *progress);
        dialog->show();
        return *dialog;
    }
    // Creates any missing parent folders, then writes a default JPEG. The result of MakeJpeg is
    // not checked.
    QString image(const QString& relative) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        test::MakeJpeg(path);
        return path;
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }
    QTreeWidget* rows() const { return dialog->findChild<QTreeWidget*>(QStringLiteral("lvList")); }
    // Collects the text of column c from every top-level row, in row order.
    QStringList column(int c) const {
        QStringList texts;
        for (int i = 0; i < rows()->topLevelItemCount(); ++i)
            texts << rows()->topLevelItem(i)->text(c);
        return texts;
    }
    // Clicks the named push button of the dialog. open() must have run first.
    void click(const char* name) {
        dialog->findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }

    std::unique_ptr<QTemporaryDir> root;
    QDir dir;
    std::unique_ptr<TSettingsSession> settings;
    std::unique_ptr<QWidget> owner;
    TfrmAddDirProgressing* progress = nullptr;
    TScriptedDialogs dialogs;
    std::unique_ptr<TFrmMakeDirPDF> dialog;
};

}  // namespace

class MakeDirPdfTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { InstallLanguage(LoadLanguage({})); }

    void addSubFoldersSkipsDotAndEmptyFolders() {
        Session s;
        // The tree holds 2019 with two images, 2020 with one, a hidden .cache folder and an empty
        // folder. The folder queue serves btnAddSubFolders first, then each btnAddFolder click in
        // turn.
        s.image(QStringLiteral("photos/2019/a.jpg"));
        s.image(QStringLiteral("photos/2019/b.jpg"));
        s.image(QStringLiteral("photos/2020/c.jpg"));
        s.image(QStringLiteral("photos/.cache/d.jpg"));
        QDir().mkpath(s.path(QStringLiteral("photos/empty")));
        s.settings->application().MDChooseDir = s.path(QStringLiteral("start"));
        TFrmMakeDirPDF& d = s.open();
        s.dialogs.folders = {s.path(QStringLiteral("photos")),
                             s.path(QStringLiteral("photos/2020")),
                             s.path(QStringLiteral("photos/empty"))};
        s.click("btnAddSubFolders");
        // The browser starts at the stored MDChooseDir. After a pick, MDChooseDir becomes the
        // chosen folder.
        QCOMPARE(s.dialogs.folderStarts.value(0), s.path(QStringLiteral("start")));
        QCOMPARE(s.dialogs.folderCaptions.value(0),
                 QStringLiteral("Please Choose directories (include images):"));
        // .cache and empty are left out. Column 1 holds each folder's image count: 2 and 1.
        QCOMPARE(s.column(0), (QStringList{"2019", "2020"}));
        QCOMPARE(s.column(1), (QStringList{"2", "1"}));
        QCOMPARE(s.settings->application().MDChooseDir, s.path(QStringLiteral("photos")));
        QVERIFY(!d.hintVisible());
        // The same folder again is refused by name.
        s.click("btnAddFolder");
        QCOMPARE(s.dialogs.messages.size(), 1);
        QVERIFY(s.dialogs.messages[0].text.startsWith(QStringLiteral("Exists dir ")));
        QCOMPARE(s.dialogs.messages[0].icon, TMessageIcon::Warning);
        QVERIFY(d.hintVisible());
        // A folder without images adds nothing.
        s.click("btnAddFolder");
        QVERIFY(d.hintVisible());
        QCOMPARE(s.rows()->topLevelItemCount(), 2);
    }

    void modeChangeRecomputesOutputs() {
        Session s;
        s.image(QStringLiteral("photos/trip/a.jpg"));
        TFrmMakeDirPDF& d = s.open();
        s.dialogs.folders = {s.path(QStringLiteral("photos/trip"))};
        s.click("btnAddFolder");
        // Output paths in column 2 are compared in native separators.
        const auto native = [](const QString& p) { return QDir::toNativeSeparators(p); };
        // SameFolder, the default, puts trip.pdf next to the folder: photos/trip.pdf.
        QCOMPARE(s.column(2), QStringList{native(s.path(QStringLiteral("photos/trip.pdf")))});
        d.setMode(TBatchMode::SubFolder);
        QCOMPARE(s.column(2), QStringList{native(s.path(QStringLiteral("photos/trip/trip.pdf")))});
        auto* custom = d.findChild<QLineEdit*>(QStringLiteral("edtOutDir"));
        // The custom folder field is editable only in Custom mode.
        QVERIFY(!custom->isEnabled());
        d.setMode(TBatchMode::Custom);
        QVERIFY(custom->isEnabled());
        // Editing the field alone updates column 2 to pdfs/trip.pdf.
        custom->setText(s.path(QStringLiteral("pdfs")));
        QCOMPARE(s.column(2), QStringList{native(s.path(QStringLiteral("pdfs/trip.pdf")))});
    }

    void storedFlagsWithNoneSetMeanSameFolder() {
        Session s;
        s.settings->application().MDSameDir = false;
        s.settings->application().MDSubDiretory = false;
        s.settings->application().MDCustom = false;
        // With all three stored flags false, the dialog falls back to SameFolder.
        QCOMPARE(s.open().batch().mode, TBatchMode::SameFolder);
    }

    // The ints are cast to TBatchMode: 0 same folder, 1 subfolder, 2 custom. This order matches
    // the stored flags checked below. Output paths are relative to the session folder.
    void convertsInEachMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("outputs");
        QTest::newRow("same") << 0 << QStringList{"p/a.pdf", "p/b.pdf"};
        QTest::newRow("sub") << 1 << QStringList{"p/a/a.pdf", "p/b/b.pdf"};
        QTest::newRow("custom") << 2 << QStringList{"x/y/a.pdf", "x/y/b.pdf"};
    }
    void convertsInEachMode() {
        QFETCH(int, mode);
        QFETCH(QStringList, outputs);
        Session s;
        s.image(QStringLiteral("p/a/1.jpg"));
        s.image(QStringLiteral("p/a/2.jpg"));
        s.image(QStringLiteral("p/b/1.jpg"));
        TFrmMakeDirPDF& d = s.open();
        s.dialogs.folders = {s.path(QStringLiteral("p"))};
        s.click("btnAddSubFolders");
        d.setMode(static_cast<TBatchMode>(mode));
        d.findChild<QLineEdit*>(QStringLiteral("edtOutDir"))
            ->setText(s.path(QStringLiteral("x/y")));
        // Answers Yes to the one yes/no question. The checks below expect the first output's
        // folder to be opened as a result.
        s.dialogs.yesNo = {true};
        s.click("btnConvert");
        for (const QString& output : outputs) {
            QString report;
            QVERIFY2(test::QpdfClean(s.path(output), {}, &report), qPrintable(output + report));
        }
        // Folder a holds two images, so its PDF has two pages.
        QCOMPARE(test::PdfPages(s.path(outputs[0])), 2);
        QCOMPARE(s.dialogs.messages.last().text, LanguageString(74));
        QCOMPARE(s.dialogs.opened,
                 QList<QUrl>{QUrl::fromLocalFile(QFileInfo(s.path(outputs[0])).absolutePath())});
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(s.rows()->topLevelItem(row)->data(0, Qt::UserRole).toInt(),
                     static_cast<int>(TBatchState::Converted));
        }
        // The last label: second folder of two, its only image.
        QCOMPARE(s.progress->text(), QStringLiteral("(2/2) 0 of 1 images processed"));
        QVERIFY(!s.progress->isVisible());
        // The progress window is still parented to the session's owner widget after the run.
        QCOMPARE(s.progress->parentWidget(), s.owner.get());
        const TSecuritySet& stored = s.settings->application();
        QCOMPARE(stored.MDSameDir, mode == 0);
        QCOMPARE(stored.MDSubDiretory, mode == 1);
        QCOMPARE(stored.MDCustom, mode == 2);
        QCOMPARE(stored.MDOutDIR, s.path(QStringLiteral("x/y")));
    }

    void sameOutputIsReportedAndNothingWritten() {
        Session s;
        s.image(QStringLiteral("a/trip/1.jpg"));
        s.image(QStringLiteral("b/trip/1.jpg"));
        TFrmMakeDirPDF& d = s.open();
        // Both folders are called trip. In Custom mode both would map to out/trip.pdf, so the
        // clash is reported once, naming the second folder.
        s.dialogs.folders = {s.path(QStringLiteral("a/trip")), s.path(QStringLiteral("b/trip"))};
        s.click("btnAddFolder");
        s.click("btnAddFolder");
        d.setMode(TBatchMode::Custom);
        d.findChild<QLineEdit*>(QStringLiteral("edtOutDir"))
            ->setText(s.path(QStringLiteral("out")));
        s.click("btnConvert");
        QCOMPARE(s.dialogs.messages.size(), 1);
        QVERIFY(s.dialogs.messages[0].text.contains(QStringLiteral("trip.pdf")));
        QVERIFY(s.dialogs.messages[0].text.contains(
            QDir::toNativeSeparators(s.path(QStringLiteral("b/trip")))));
        // Nothing is written, and Convert is enabled again for another try.
        QVERIFY(!QFileInfo::exists(s.path(QStringLiteral("out/trip.pdf"))));
        QVERIFY(d.findChild<QPushButton*>(QStringLiteral("btnConvert"))->isEnabled());
    }

    void protectionWithoutItsPasswordAsksFirst_data() {
        QTest::addColumn<QString>("typed");  // "" stands for Cancel
        QTest::newRow("typed") << QStringLiteral("batch-pw");
        // An empty string means no password is queued, so askPassword returns nullopt, which is
        // Cancel.
        QTest::newRow("Cancel") << QString();
    }
    void protectionWithoutItsPasswordAsksFirst() {
        QFETCH(QString, typed);
        Session s;
        s.image(QStringLiteral("p/1.jpg"));
        TImagetoPdfSettings& conversion = s.settings->conversion();
        // Encryption with a permissions password, but with no stored password, makes Convert ask
        // for one before converting.
        conversion.scencrypt = true;
        conversion.scispermitpwd = true;
        conversion.scpermitpwd.clear();
        s.open();
        s.dialogs.folders = {s.path(QStringLiteral("p"))};
        s.click("btnAddFolder");
        if (!typed.isEmpty()) s.dialogs.passwords = {typed};
        s.click("btnConvert");
        QCOMPARE(s.dialogs.passwordPrompts, 1);
        QVERIFY(s.dialogs.passwordTexts[0].contains(QStringLiteral("a permissions password")));
        const QString output = s.path(QStringLiteral("p.pdf"));
        // On Cancel, no PDF is written and the row stays Waiting.
        if (typed.isEmpty()) {
            QVERIFY(!QFileInfo::exists(output));
            QCOMPARE(s.rows()->topLevelItem(0)->data(0, Qt::UserRole).toInt(),
                     static_cast<int>(TBatchState::Waiting));
            return;
        }
        QProcess qpdf;
        // qpdf reports the supplied password as the owner password only if the typed text became
        // the permissions password.
        qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"),
                                            QStringLiteral("--password=") + typed, output});
        QVERIFY(qpdf.waitForFinished());
        const QString shown = QString::fromUtf8(qpdf.readAllStandardOutput());
        QVERIFY2(shown.contains(QStringLiteral("Supplied password is owner password")),
                 qPrintable(shown));
    }

    void unusableCustomFolderIsReported() {
        Session s;
        s.image(QStringLiteral("a/1.jpg"));
        // A plain file called "file" makes file/sub impossible to create as a folder.
        QFile blocker(s.path(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TFrmMakeDirPDF& d = s.open();
        s.dialogs.folders = {s.path(QStringLiteral("a"))};
        s.click("btnAddFolder");
        d.setMode(TBatchMode::Custom);
        const QString bad = s.path(QStringLiteral("file/sub"));
        d.findChild<QLineEdit*>(QStringLiteral("edtOutDir"))->setText(bad);
        s.click("btnConvert");
        QCOMPARE(s.dialogs.messages.size(), 1);
        // Exactly one message, text 71, with the bad path filled in.
        QCOMPARE(s.dialogs.messages[0].text, LanguageText(71, {bad}));
    }

    void closingDuringARunStopsIt() {
        Session s;
        s.image(QStringLiteral("p/a/1.jpg"));
        s.image(QStringLiteral("p/a/2.jpg"));
        s.image(QStringLiteral("p/b/1.jpg"));
        TFrmMakeDirPDF& d = s.open();
        s.dialogs.folders = {s.path(QStringLiteral("p"))};
        s.click("btnAddSubFolders");
        // The zero-delay timer can fire only once the event loop runs. That happens during the
        // conversion started by the next click, so the close arrives mid-run.
        QTimer::singleShot(0, &d, [&d] { d.close(); });
        s.click("btnConvert");
        // Stopping must leave neither PDF, hide the dialog as Rejected and show no message.
        QVERIFY(!QFileInfo::exists(s.path(QStringLiteral("p/a.pdf"))));
        QVERIFY(!QFileInfo::exists(s.path(QStringLiteral("p/b.pdf"))));
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), static_cast<int>(QDialog::Rejected));
        QVERIFY(s.dialogs.messages.isEmpty());
    }

    void progressText() {
        // Traced: folder 2 of 3, 0 of its 20 images done.
        QCOMPARE(BatchProgressText(2, 3, 0, 20), QStringLiteral("(2/3) 0 of 20 images processed"));
    }
};

}  // namespace picadex

QTEST_MAIN(picadex::MakeDirPdfTest)
#include "make_dir_pdf_qtest.moc"
