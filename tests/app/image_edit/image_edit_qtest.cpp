// The image edits from the window: every selected image edited into a copy in the work folder,
// the list repointed, reload, failures, "&Stop", what waits during a run, and the dialogs.
#include "app/image_edit/bw_dialog.h"
#include "app/image_edit/crop_dialog.h"
#include "app/image_edit/deskew_dialog.h"
#include "app/image_edit/image_edit_commands.h"
#include "app/image_edit/rotate_dialog.h"
#include "app/joblist/job_list_model.h"
#include "app/lang/language.h"
#include "app/shell/app_folders.h"
#include "app/shell/main_window.h"
#include "app/shell/progress_window.h"
#include "build_commands/scripted_dialogs.h"
#include "imaging/image_loader.h"
#include "settings/settings_session.h"
#include "shell/fixture_images.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace picadex {
namespace {

using test::TScriptedDialogs;

// The SHA-256 of a file's contents, or an empty array when the file can't be opened. Used to show
// that source files stay byte for byte the same.
QByteArray Digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Reads the width and height of a saved image through ProbeImageFile.
QSize PixelSize(const QString& path) {
    const imaging::ImageInfo info = imaging::ProbeImageFile(path);
    return {info.Width, info.Height};
}

// Each test gets its own temporary root holding images, out and tmp folders and a settings.ini.
// The window is only built in open(), which must come before any other helper.
struct Session {
    Session() {
        root = std::make_unique<QTemporaryDir>();
        dir = QDir(root->path());
        dir.mkpath(QStringLiteral("images"));
        dir.mkpath(QStringLiteral("out"));
        dir.mkpath(QStringLiteral("tmp"));
        settings = std::make_unique<TSettingsSession>(
            TSettingsLocation::iniFile(dir.filePath(QStringLiteral("settings.ini"))), nullptr);
    }
    TfrmMain& open() {
        folders = std::make_unique<TAppFolders>(dir.filePath(QStringLiteral("data")),
                                                dir.filePath(QStringLiteral("tmp")));
        // The window gets the scripted dialogs, so message boxes, questions and file choices are
        // recorded or answered without a user.
        window = std::make_unique<TfrmMain>(*settings, *folders, dialogs);
        window->show();
        window->FormShow();
        return *window;
    }
    // 60 x 40 JPEGs a.jpg, b.jpg, ... in the list, all selected.
    QStringList addImages(int count) {
        // Files are named 'a' + i and get the hue i * 40, so four images are a.jpg to d.jpg, each
        // with its own colour.
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QString path = dir.filePath(QStringLiteral("images/%1.jpg").arg(QChar('a' + i)));
            test::MakeJpeg(path, 60, 40, QColor::fromHsv(i * 40, 200, 200));
            paths << path;
        }
        // Every row is selected afterwards because the edit commands work on the selected images.
        window->addFiles(paths);
        selectAll();
        return paths;
    }
    void selectAll() {
        QList<int> rows;
        for (int row = 0; row < model().count(); ++row) rows << row;
        window->selectRows(rows);
    }
    TJobListModel& model() { return window->jobList(); }
    TImageEditCommands& edits() { return window->imageEdits(); }
    QAction* action(const char* name) const {
        return window->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Triggers an edit command and waits for its run to end.
    void edit(const char* name) {
        QAction* a = action(name);
        QVERIFY2(a && a->isEnabled(), name);
        a->trigger();
        // Blocks until the edit run started by the trigger has ended, so the checks that follow
        // see its results.
        edits().waitForRun();
    }
    QStringList workFiles() const {
        // Only the .bmp copies in the work folder, sorted by name, so they can be compared with a
        // fixed list.
        return QDir(folders->workFolder())
            .entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
    }
    // QTRY_VERIFY polls until the preview image is loaded. The crop and black-and-white dialogs
    // work on that preview.
    void waitForPreview() { QTRY_VERIFY(!window->previewImage().isNull()); }

    // Members are destroyed in reverse order, so the window goes first and the settings, folders
    // and temporary root it refers to outlive it.
    std::unique_ptr<QTemporaryDir> root;
    QDir dir;
    std::unique_ptr<TSettingsSession> settings;
    std::unique_ptr<TAppFolders> folders;
    TScriptedDialogs dialogs;
    std::unique_ptr<TfrmMain> window;
};

class ImageEditTest : public QObject {
    Q_OBJECT

  private slots:
    // The language is installed before any window exists. LanguageString(27) in the crop test
    // depends on it.
    void initTestCase() { InstallLanguage(LoadLanguage({})); }

    void quarterTurnEditsEverySelectedImageIntoACopy() {
        Session s;
        s.open();
        const QStringList sources = s.addImages(4);
        QList<QByteArray> before;
        for (const QString& path : sources) before << Digest(path);
        // With no edited item yet, Reload is disabled.
        QVERIFY(!s.action("actImageReload")->isEnabled());
        s.edit("actImageRotate90");
        // One copy per selected image, each named after its source.
        QCOMPARE(s.workFiles(), (QStringList{"a.bmp", "b.bmp", "c.bmp", "d.bmp"}));
        for (int row = 0; row < 4; ++row) {
            const TJobItem& item = s.model().item(row);
            QCOMPARE(item.sourcePath, sources[row]);
            // filePath moves to the copy in the work folder while sourcePath keeps the user's
            // original.
            QCOMPARE(QFileInfo(item.filePath).dir().path(), s.folders->workFolder());
            QCOMPARE(PixelSize(item.filePath), QSize(40, 60));
            QCOMPARE(Digest(sources[row]), before[row]);  // the user's file untouched
            QVERIFY(s.model().index(row, 0).data(TJobListModel::EditedRole).toBool());
        }
        // Once an item is edited, Reload is enabled.
        QVERIFY(s.action("actImageReload")->isEnabled());
        // A run where every image succeeds shows no message.
        QVERIFY(s.dialogs.messages.isEmpty());
        // The preview follows the current item to its copy.
        QTRY_COMPARE(s.window->previewFile(), s.model().item(s.window->currentRow()).filePath);
        QTRY_COMPARE(s.window->previewImage().size(), QSize(40, 60));
    }

    void editedNamesFollowTheCurrentFile() {
        Session s;
        s.open();
        const QString photo = s.dir.filePath(QStringLiteral("images/photo.jpg"));
        QVERIFY(test::MakeJpeg(photo, 60, 40));
        s.window->addFiles({photo});
        s.selectAll();
        // Each edit works from the previous copy, so the names follow the same numbering as the
        // EditedCopyName rule.
        for (const char* command : {"actImageFlipH", "actImageFlipV", "sbtbright1"}) {
            s.edit(command);
        }
        QCOMPARE(s.workFiles(), (QStringList{"photo.bmp", "photo1.bmp", "photo11.bmp"}));
        QCOMPARE(QFileInfo(s.model().item(0).filePath).fileName(), QStringLiteral("photo11.bmp"));
    }

    void reloadGoesBackToTheSourceAndKeepsTheCopy() {
        Session s;
        s.open();
        const QStringList sources = s.addImages(2);
        // Both selected images are edited before the reload.
        s.edit("actImageGray");
        QVERIFY(s.model().item(0).edited());
        s.edit("actImageReload");
        // Reload points every row back to its source path.
        for (int row = 0; row < 2; ++row) QCOMPARE(s.model().item(row).filePath, sources[row]);
        // Reload leaves the copies in the work folder on disk.
        QCOMPARE(s.workFiles().size(), 2);
        // With no edited item left, Reload is disabled again.
        QVERIFY(!s.action("actImageReload")->isEnabled());
        QTRY_COMPARE(s.window->previewFile(), s.model().item(s.window->currentRow()).filePath);
    }

    void anUnreadableImageIsSkippedWithAMessage() {
        Session s;
        s.open();
        s.addImages(1);
        // A .jpg whose contents can't be read as an image, added after a.jpg as row 1.
        const QString broken = s.dir.filePath(QStringLiteral("images/broken.jpg"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xFF\xD8\xFF\xE0 this is not a JPEG");
        file.close();
        s.window->addFiles({broken});
        s.selectAll();
        s.edit("actImageFlipH");
        // The good image before it is still edited into a copy.
        QVERIFY(s.model().item(0).edited());
        // The unreadable row keeps pointing at its own file.
        QCOMPARE(s.model().item(1).filePath, broken);
        QCOMPARE(s.workFiles(), QStringList{"a.bmp"});
        // The failure gives exactly one warning, and it names the file.
        QCOMPARE(s.dialogs.messages.size(), 1);
        QVERIFY(s.dialogs.messages[0].text.contains(QStringLiteral("broken.jpg")));
        QCOMPARE(s.dialogs.messages[0].icon, TMessageIcon::Warning);
    }

    void stopEndsTheRunBeforeTheNextImage() {
        Session s;
        s.open();
        const QStringList sources = s.addImages(5);
        // Triggered without waiting, so the run is still going for the checks that follow.
        s.action("actImageFlipV")->trigger();
        QVERIFY(s.edits().running());
        // During the run the edits and the builds wait.
        for (const char* name : {"actImageFlipH", "actImageRotate", "actBuildPdf"}) {
            QVERIFY2(!s.action(name)->isEnabled(), name);
        }
        // After the stop request the run is waited out.
        s.edits().requestStop();
        s.edits().waitForRun();
        // Only one copy exists: the image under way is finished and no further image is started.
        QCOMPARE(s.workFiles().size(), 1);  // the image under way when "Stop" came
        QVERIFY(s.model().item(0).edited());
        // Rows 1 to 4 were never reached and still point at their sources.
        for (int row = 1; row < 5; ++row) QCOMPARE(s.model().item(row).filePath, sources[row]);
        // The progress window is hidden once the run ends.
        QVERIFY(!s.window->progressWindow().isVisible());
        // After the run, the edit and build actions are enabled again.
        for (const char* name : {"actImageFlipH", "actImageRotate", "actBuildPdf"}) {
            QVERIFY2(s.action(name)->isEnabled(), name);
        }
    }

    void closingDuringARunAsksToStopFirst() {
        Session s;
        s.open();
        s.addImages(4);
        s.action("actImageGray")->trigger();
        // The scripted answer to the question is yes.
        s.dialogs.yesNo = {true};
        // close() returns false: the window does not close while the run goes on. It hides later,
        // after the run has stopped.
        QVERIFY(!s.window->close());
        QCOMPARE(s.dialogs.messages.size(), 1);
        QVERIFY(s.dialogs.messages[0].question);
        QTRY_VERIFY(!s.window->isVisible());
        QVERIFY(!s.edits().running());
    }

    void theNextBuildEmbedsTheEditedCopy() {
        Session s;
        s.open();
        s.addImages(1);
        s.edit("actImageRotate90");
        const QString pdf = s.dir.filePath(QStringLiteral("out/turned.pdf"));
        // The PDF path is given as the scripted save-file answer, and the yes/no question the
        // build asks is answered no.
        s.dialogs.saveFiles = {pdf};
        s.dialogs.yesNo = {false};
        s.action("actBuildPdf")->trigger();
        QTRY_VERIFY(QFileInfo::exists(pdf));
        QProcess list;
        // pdfimages -list prints two header lines and then one line per image, so lines[2]
        // describes the first image. Its fields 3 and 4 are width and height.
        list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        // Waits at most 30 seconds for the external tool.
        QVERIFY(list.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split('\n');
        QVERIFY2(lines.size() >= 3, qPrintable(lines.join('\n')));
        const QStringList fields = lines[2].simplified().split(' ');
        QCOMPARE(fields.value(3), QStringLiteral("40"));  // width
        QCOMPARE(fields.value(4), QStringLiteral("60"));  // height
    }

    void rotateDialogTurnsByTheTypedAngleAndZeroDoesNothing() {
        Session s;
        s.open();
        s.addImages(2);
        s.waitForPreview();
        s.dialogs.onDialog = [](QDialog& dialog) {
            auto& rotate = dynamic_cast<TfRotate&>(dialog);
            QTest::keyClicks(rotate.angleEdit(), QStringLiteral("0"));  // "00" is still zero
            QVERIFY(test::Click(dialog, "btnOK"));
        };
        s.edit("actImageRotate");
        // A zero angle writes no copy at all.
        QVERIFY(s.workFiles().isEmpty());
        s.dialogs.onDialog = [](QDialog& dialog) {
            auto& rotate = dynamic_cast<TfRotate&>(dialog);
            rotate.angleEdit()->clear();
            QTest::keyClicks(rotate.angleEdit(), QStringLiteral("30"));
            // Typing into the edit moves the spin box and the slider to the same value.
            QCOMPARE(rotate.angleSpin()->value(), 30);
            QCOMPARE(rotate.angleSlider()->value(), 30);
            QVERIFY(test::Click(dialog, "btnOK"));
        };
        s.edit("actImageRotate");
        QCOMPARE(s.workFiles().size(), 2);
        // 60 x 40 turned by 30 degrees: 60 cos 30 + 40 sin 30 = 72 wide, 60 sin 30 + 40 cos 30
        // = 65 high.
        const QSize turned = PixelSize(s.model().item(0).filePath);
        // Exact values are 60 x 0.866 + 40 x 0.5 = 71.96 and 60 x 0.5 + 40 x 0.866 = 64.64. The
        // tolerance of 2 pixels allows for rounding.
        QVERIFY2(qAbs(turned.width() - 72) <= 2 && qAbs(turned.height() - 65) <= 2,
                 qPrintable(QStringLiteral("%1x%2").arg(turned.width()).arg(turned.height())));
    }

    void cropDialogCutsEveryImageToTheRectangle() {
        Session s;
        s.open();
        s.addImages(2);
        s.waitForPreview();
        s.dialogs.onDialog = [](QDialog& dialog) {
            auto& crop = dynamic_cast<Tfrmcrop&>(dialog);
            // With an empty selection the Crop button is disabled.
            crop.view()->setSelection({});
            QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("btnCrop"))->isEnabled());
            // Calling the slot directly gets past the disabled button. It shows a message and
            // leaves the dialog unaccepted, so result() is 0.
            crop.cropClicked();  // without a selection: a message, the dialog stays
            QCOMPARE(dialog.result(), 0);
            // A QRect built from two corners includes both of them: x 10..49 is 40 wide and y
            // 5..29 is 25 high, which matches the 40 x 25 checked below.
            crop.view()->setSelection(QRect(QPoint(10, 5), QPoint(49, 29)));
            QVERIFY(test::Click(dialog, "btnCrop"));
        };
        s.edit("actImageCrop");
        QCOMPARE(s.dialogs.messages.size(), 1);
        // The one message is language string 27.
        QCOMPARE(s.dialogs.messages[0].text, LanguageString(27));
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(PixelSize(s.model().item(row).filePath), QSize(40, 25));
        }
    }

    void cropOfAReducedPreviewIsTakenBackToTheImagesPixels() {
        Session s;
        s.open();
        // Wider than the preview's limit: the preview holds a reduced copy.
        const QString wide = s.dir.filePath(QStringLiteral("images/wide.jpg"));
        // 8600 pixels is wider than the preview's limit, so the preview holds a copy scaled to
        // 8192.
        QVERIFY(test::MakeJpeg(wide, 8600, 40));
        s.window->addFiles({wide});
        s.selectAll();
        s.waitForPreview();
        // The reduced height is 40 x 8192 / 8600, about 38.1, so the preview has 38 rows.
        QCOMPARE(s.window->previewImage().width(), 8192);
        s.dialogs.onDialog = [](QDialog& dialog) {
            auto& crop = dynamic_cast<Tfrmcrop&>(dialog);
            // The right half, all 38 rows of the reduced copy.
            crop.view()->setSelection(QRect(QPoint(4096, 0), QPoint(8191, 37)));
            QVERIFY(test::Click(dialog, "btnCrop"));
        };
        s.edit("actImageCrop");
        // Scaled back by 8600 / 8192, the 4096 preview columns become 4300 image columns, and 38
        // preview rows cover the full 40.
        QCOMPARE(PixelSize(s.model().item(0).filePath), QSize(4300, 40));
    }

    void blackAndWhiteDialogClampsTheThresholdAndStoresOneBit() {
        Session s;
        s.open();
        s.addImages(2);
        s.waitForPreview();
        s.dialogs.onDialog = [](QDialog& dialog) {
            auto& bw = dynamic_cast<TfConvBW&>(dialog);
            QVERIFY(!bw.previewImage().isNull());
            bw.thresholdEdit()->clear();
            QTest::keyClicks(bw.thresholdEdit(), QStringLiteral("300"));
            // Typing 300 is clamped to 255 as the text is entered.
            QCOMPARE(bw.thresholdEdit()->text(), QStringLiteral("255"));
            bw.thresholdEdit()->setText(QStringLiteral("-7"));
            // A negative threshold is raised to 1, the lower bound.
            QCOMPARE(bw.threshold(), 1);
            QVERIFY(test::Click(dialog, "btnOK"));
        };
        s.edit("actImageBW");
        for (int row = 0; row < 2; ++row) {
            QFile file(s.model().item(row).filePath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray head = file.read(30);
            // In a BMP file, offset 28 holds the bits per pixel, so 1 means the copy was saved as
            // one bit per pixel.
            QCOMPARE(int(head[28]), 1);  // bits per pixel
        }
    }

    void deskewDialogKeepsItsRangeAndLevelImagesStillGetACopy() {
        Session s;
        s.open();
        const QStringList sources = s.addImages(3);
        s.dialogs.onDialog = [](QDialog& dialog) {
            auto& deskew = dynamic_cast<TfrmBatchProcess&>(dialog);
            // With fresh settings the slider starts at 30.
            QCOMPARE(deskew.slider()->value(), 30);
            deskew.slider()->setValue(12);
            QVERIFY(test::Click(dialog, "btnBatch"));
        };
        s.edit("actImagedeskew");
        // The chosen angle is written into the settings.
        QCOMPARE(s.settings->conversion().DeskewAngle, 12);
        // Unlike ApplyEdit, which reports no change for a level page, the dialog run writes a copy
        // for every image, and the sizes stay 60 x 40.
        QCOMPARE(s.workFiles().size(), 3);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(PixelSize(s.model().item(row).filePath), QSize(60, 40));
        }
        // Stored at once.
        TSettingsSession reread(
            TSettingsLocation::iniFile(s.dir.filePath(QStringLiteral("settings.ini"))), nullptr);
        reread.load();
        QCOMPARE(reread.conversion().DeskewAngle, 12);
    }
};

}  // namespace
}  // namespace picadex

// QTEST_MAIN supplies main, which creates the application object and runs each private slot as a
// test.
QTEST_MAIN(picadex::ImageEditTest)
#include "image_edit_qtest.moc"
