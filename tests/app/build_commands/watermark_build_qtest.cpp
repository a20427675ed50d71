// End to end: a text watermark added in the settings' watermark page, ticked, and applied by
// "Build to One PDF" appears on every page of the PDF.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/lang/language.h"
#include "app/settings_dialog/settings_dialog.h"
#include "app/settings_dialog/watermark_tab.h"
#include "app/shell/app_folders.h"
#include "app/shell/main_window.h"
#include "app/watermark_dialogs/text_watermark_dialog.h"
#include "build_commands/scripted_dialogs.h"
#include "settings/settings_session.h"
#include "shell/fixture_images.h"

namespace picadex {

namespace {

// Writes the extracted text of every page to standard output because the output file is "-". The
// result is whatever pdftotext printed within 60 seconds, and empty if it printed nothing.
QString PdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

// Runs the main window offscreen with scripted dialogs. It adds two images, drives the settings
// dialog and its watermark editor through callbacks, builds one PDF, and checks that PDF with
// external tools.
class WatermarkBuildTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The list lives in the user's data folder: one of this run's own.
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("share")).toLocal8Bit());
        // Installs the language before any window is built in this test.
        InstallLanguage(LoadLanguage({}));
    }

    void addedTickedAndBuilt() {
        QDir dir(dir_.path());
        dir.mkpath(QStringLiteral("images"));
        dir.mkpath(QStringLiteral("out"));
        // Settings, data and temporary folders all sit in this run's temporary folder, so nothing
        // outside it is read or changed.
        TSettingsSession settings(
            TSettingsLocation::iniFile(dir.filePath(QStringLiteral("settings.ini"))), nullptr);
        TAppFolders folders(dir.filePath(QStringLiteral("data")),
                            dir.filePath(QStringLiteral("tmp")));
        test::TScriptedDialogs dialogs;
        TfrmMain window(settings, folders, dialogs);
        window.show();
        window.FormShow();
        QStringList images;
        // Two images of different colours; the built PDF is expected to have two pages.
        for (int i = 0; i < 2; ++i) {
            images << dir.filePath(QStringLiteral("images/%1.jpg").arg(i));
            QVERIFY(test::MakeJpeg(images.back(), 300, 200, QColor(40 * i, 120, 200)));
        }
        window.addFiles(images);

        int watermarkDialogs = 0;
        // Runs inside execDialog when actSetting opens the settings dialog. It fails the test if
        // that dialog is not a TfrmSetting.
        dialogs.onDialog = [&](QDialog& dialog) {
            auto* settingsDialog = qobject_cast<TfrmSetting*>(&dialog);
            QVERIFY(settingsDialog);
            auto* tab =
                static_cast<TWatermarkTab*>(settingsDialog->tab(QStringLiteral("Watermark")));
            settingsDialog->showTab(QStringLiteral("Watermark"));
            // Replaces running the watermark editor. It fills in a name and the stamp text, clicks
            // OK, and returns the result the editor closed with.
            tab->setDialogRunner([&](QDialog& watermark) {
                ++watermarkDialogs;
                auto& text = dynamic_cast<TfrmTextSet&>(watermark);
                text.nameField()->setText(QStringLiteral("Stamp"));
                text.findChild<QLineEdit*>(QStringLiteral("edttext"))
                    ->setText(QStringLiteral("E2E STAMP"));
                // Keeps the event loop running for 600 ms, so events the editor has queued are
                // handled before OK is pressed.
                QTest::qWait(600);
                text.findChild<QPushButton*>(QStringLiteral("btnok"))->click();
                return watermark.result();
            });
            dialog.findChild<QCheckBox*>(QStringLiteral("chkApplyWatermark"))->setChecked(true);
            dialog.findChild<QPushButton*>(QStringLiteral("btnAddText"))->click();
            QTreeWidget* list = tab->view();
            // The watermark list starts empty in this run's fresh data folder, so the one added
            // entry is the only row.
            QCOMPARE(list->topLevelItemCount(), 1);
            list->topLevelItem(0)->setCheckState(0, Qt::Checked);
            // The callback must run to its end, clicking OK, for the ticked state and the new
            // watermark to be stored.
            dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        };
        window.findChild<QAction*>(QStringLiteral("actSetting"))->trigger();
        // The editor must have opened exactly once for the single btnAddText click.
        QCOMPARE(watermarkDialogs, 1);
        QVERIFY(settings.application().hifWatermark);

        const QString pdf = dir.filePath(QStringLiteral("out/stamped.pdf"));
        // saveFiles and yesNo are inherited script queues. The PDF goes to out/stamped.pdf, and
        // the one yes/no question is answered No.
        dialogs.saveFiles = {pdf};
        dialogs.yesNo = {false};
        window.findChild<QAction*>(QStringLiteral("actBuildPdf"))->trigger();
        QString report;
        QVERIFY2(test::QpdfClean(pdf, {}, &report), qPrintable(report));
        QCOMPARE(test::PdfPages(pdf), 2);
        const QString text = PdfText(pdf);
        // Two pages, each with one stamp, make exactly two occurrences of the text.
        QCOMPARE(text.count(QStringLiteral("E2E STAMP")), 2);
    }
};

}  // namespace picadex

QTEST_MAIN(picadex::WatermarkBuildTest)
#include "watermark_build_qtest.moc"
