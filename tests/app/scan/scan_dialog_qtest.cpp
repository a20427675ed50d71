// The scan dialog against SANE's virtual test device: its choices, a feeder's pages arriving in
// the job list one by one, a device that is gone. Stop and device errors cancel the test device's
// reader thread as it starts, which can leave a C library lock taken in this process; the scanning
// library's own tests cover them.
#include "app/joblist/job_list_model.h"
#include "app/scan/scan_dialog.h"
#include "app/settings_dialog/settings_dialog.h"
#include "app/shell/app_folders.h"
#include "app/shell/main_window.h"
#include "sane_test_config.h"
#include "settings/settings_session.h"
#include "shell/fake_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <dlfcn.h>

#include <functional>
#include <memory>

// The test backend's reader thread leaves its picture buffer behind when a scan is cancelled;
// that is SANE's leak. The backend stays loaded so the report can name it.
extern "C" const char* __lsan_default_suppressions() {
    // Each line of the returned string is one LeakSanitizer suppression. This one matches leaks
    // whose stack passes through libsane-test.so.
    return "leak:libsane-test.so\n";
}

namespace picadex {

using scan::testing::TSaneTestConfig;
using test::TFakeDialogs;

namespace {

// Dialogs answered by a script; the scan dialog is driven by `drive` instead of a user.
class TScriptedDialogs : public TFakeDialogs {
  public:
    // Called with each dialog that execDialog receives. When it is empty, the dialog is returned
    // untouched.
    std::function<void(QDialog&)> drive;
    // Runs `drive` in place of a modal event loop, then returns whatever result the dialog holds.
    // For example, that is the result left after `drive` clicks Close.
    int execDialog(QDialog& dialog) override {
        if (drive) drive(dialog);
        return dialog.result();
    }
};

// Each test gets a fresh temporary root holding "work", "tmp" and settings.ini. No settings or
// scanned files carry over from one test to the next.
struct Session {
    // `root` is the first member, so it already exists when the body points `dir` at it.
    Session() {
        dir = QDir(root.path());
        dir.mkpath(QStringLiteral("work"));
        dir.mkpath(QStringLiteral("tmp"));
        settings = std::make_unique<TSettingsSession>(
            TSettingsLocation::iniFile(dir.filePath(QStringLiteral("settings.ini"))), nullptr);
    }
    QString work() const { return dir.filePath(QStringLiteral("work")); }
    QTemporaryDir root;
    QDir dir;
    std::unique_ptr<TSettingsSession> settings;
    TScriptedDialogs dialogs;
};

template <typename T>
T* Find(QWidget* parent, const char* name) {
    // A missing widget only logs a warning and returns null. Callers dereference the result, so a
    // wrong name crashes right after the warning that names it.
    T* widget = parent->findChild<T*>(QString::fromLatin1(name));
    if (!widget) qWarning("no widget %s", name);
    return widget;
}

// Waits until the dialog has nothing running.
bool WaitIdle(TfrmScan& dialog, int timeoutMs = 60000) {
    // qWaitFor keeps processing events while it polls, so the dialog's work can progress. It
    // returns false on timeout.
    return QTest::qWaitFor([&] { return !dialog.busy(); }, timeoutMs);
}

// Waits until a device is open and a scan can start.
bool WaitReady(TfrmScan& dialog) {
    // An enabled Scan button is taken as the sign that a device is open.
    return QTest::qWaitFor([&] { return Find<QPushButton>(&dialog, "btnScan")->isEnabled(); },
                           60000);
}

QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

void ChooseFeeder(TfrmScan& dialog) {
    auto* source = Find<QComboBox>(&dialog, "cbSource");
    // If the text is absent, findText gives -1, and setting index -1 leaves no source chosen.
    source->setCurrentIndex(source->findText(QStringLiteral("Automatic Document Feeder")));
}

}  // namespace

class ScanDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void offersTheDevicesChoices();
    void feederPagesArriveOneByOneAndAreRemembered();
    void aVanishedDeviceLeavesTheListOnRefresh();
    void noScannerIsSaid();
    void fileMenuAndToolBarScanIntoTheJobList();
    void scanSettingsTabShowsTwainOptionsDisabledAndKeepsThem();
};

void ScanDialogTest::initTestCase() {
    // The backend is loaded from the first folder where it exists. RTLD_NODELETE keeps it mapped
    // even if it is later closed, so a leak report can still name it. If neither folder has it,
    // nothing is loaded and the tests go on.
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu/sane", "/usr/lib/sane"}) {
        if (dlopen((std::string(folder) + "/libsane-test.so.1").c_str(), RTLD_LAZY | RTLD_NODELETE))
            break;
    }
}

void ScanDialogTest::offersTheDevicesChoices() {
    TSaneTestConfig config;
    Session s;
    TfrmScan dialog(*s.settings, s.work(), s.dialogs);
    dialog.show();
    QVERIFY(WaitReady(dialog));
    // With the default test configuration, two devices are listed and "test:0" is selected.
    QCOMPARE(Find<QComboBox>(&dialog, "cbDevice")->count(), 2);
    QCOMPARE(Find<QComboBox>(&dialog, "cbDevice")->currentData().toString(), "test:0");
    QCOMPARE(Items(Find<QComboBox>(&dialog, "cbSource")),
             (QStringList{"Flatbed", "Automatic Document Feeder"}));
    QCOMPARE(Items(Find<QComboBox>(&dialog, "cbMode")),
             (QStringList{"Colour", "Grey", "Line art"}));
    QCOMPARE(Find<QComboBox>(&dialog, "cbResolution")->currentText(), "300 dpi");
    // The flatbed: a page count, no "until empty"; a preview.
    QVERIFY(!Find<QCheckBox>(&dialog, "chkUntilEmpty")->isEnabled());
    QVERIFY(Find<QWidget>(&dialog, "sePages")->isEnabled());
    QVERIFY(Find<QPushButton>(&dialog, "btnPreview")->isEnabled());
    QVERIFY(!Find<QPushButton>(&dialog, "btnStop")->isEnabled());
    // Switching to the feeder swaps the controls: "until empty" becomes enabled and the page count
    // is disabled.
    ChooseFeeder(dialog);
    QVERIFY(Find<QCheckBox>(&dialog, "chkUntilEmpty")->isEnabled());
    QVERIFY(!Find<QWidget>(&dialog, "sePages")->isEnabled());
}

void ScanDialogTest::feederPagesArriveOneByOneAndAreRemembered() {
    TSaneTestConfig config;
    Session s;
    // Turned on so that the scan's choices are written back to the settings after the scan.
    s.settings->application().ScanSettingsSave = true;
    TfrmScan dialog(*s.settings, s.work(), s.dialogs);
    QVERIFY(WaitReady(dialog));
    ChooseFeeder(dialog);
    auto* mode = Find<QComboBox>(&dialog, "cbMode");
    mode->setCurrentIndex(mode->findText(QStringLiteral("Grey")));
    auto* resolution = Find<QComboBox>(&dialog, "cbResolution");
    resolution->setCurrentIndex(resolution->findText(QStringLiteral("75 dpi")));
    QStringList pages;
    // Starts true and is ANDed on every page, so a single page arriving while Stop is disabled
    // makes it false for good.
    bool stopEnabledMeanwhile = true;
    connect(&dialog, &TfrmScan::pageScanned, this, [&](const QString& path) {
        // A failing QVERIFY here returns from the lambda only. The page is then not recorded, so
        // the page count below fails too.
        QVERIFY(QFileInfo::exists(path));
        stopEnabledMeanwhile =
            stopEnabledMeanwhile && Find<QPushButton>(&dialog, "btnStop")->isEnabled();
        pages << QFileInfo(path).fileName();
    });
    QTest::mouseClick(Find<QPushButton>(&dialog, "btnScan"), Qt::LeftButton);
    // Busy is checked straight after the click, with no events processed yet, so the click itself
    // marks the dialog busy.
    QVERIFY(dialog.busy());
    QVERIFY(WaitIdle(dialog));
    QCOMPARE(pages.size(), 10);
    // Page files are numbered with four digits from 0001.
    QCOMPARE(pages.first(), "Scan0001.jpg");
    QCOMPARE(pages.last(), "Scan0010.jpg");
    QVERIFY(stopEnabledMeanwhile);
    QCOMPARE(dialog.statusText(), "10 page(s) scanned; the feeder is empty.");
    // No message boxes were raised through the scripted dialogs.
    QVERIFY(s.dialogs.messages.isEmpty());
    // The scan is remembered: device, resolution and mode.
    QCOMPARE(s.settings->application().hScanner, "test:0");
    QCOMPARE(s.settings->conversion().ScanDpiX, 75.0);
    // Grey is stored as colour type 1, and ScanFirst is false after a feeder scan.
    QCOMPARE(s.settings->conversion().ScanColorType, 1);
    QVERIFY(!s.settings->conversion().ScanFirst);
}

void ScanDialogTest::aVanishedDeviceLeavesTheListOnRefresh() {
    TSaneTestConfig config;
    Session s;
    // Set before the dialog is built, so the dialog opens with "test:1" selected.
    s.settings->application().hScanner = QStringLiteral("test:1");
    TfrmScan dialog(*s.settings, s.work(), s.dialogs);
    auto* device = Find<QComboBox>(&dialog, "cbDevice");
    QVERIFY(WaitReady(dialog));
    QCOMPARE(device->currentData().toString(), "test:1");
    // The backend configuration is rewritten while the dialog is open. The dialog only sees the
    // change at Refresh.
    config.write(QStringLiteral("number_of_devices 1"));
    QTest::mouseClick(Find<QPushButton>(&dialog, "btnRefresh"), Qt::LeftButton);
    QVERIFY(WaitReady(dialog));
    QCOMPARE(device->count(), 1);
    // The stored "test:1" is gone, so the selection falls back to the one remaining device.
    QCOMPARE(device->currentData().toString(), "test:0");
}

void ScanDialogTest::noScannerIsSaid() {
    TSaneTestConfig config;
    // The configuration written here leaves the test backend offering no device, as the status
    // check below expects.
    config.write({}, QString());
    Session s;
    TfrmScan dialog(*s.settings, s.work(), s.dialogs);
    // This waits for idle rather than ready, because Scan never becomes enabled without a device.
    QVERIFY(WaitIdle(dialog));
    QVERIFY(dialog.statusText().startsWith("No scanner was found."));
    QVERIFY(!Find<QPushButton>(&dialog, "btnScan")->isEnabled());
}

void ScanDialogTest::fileMenuAndToolBarScanIntoTheJobList() {
    TSaneTestConfig config;
    Session s;
    TAppFolders folders(s.dir.filePath(QStringLiteral("data")),
                        s.dir.filePath(QStringLiteral("tmp")));
    TfrmMain window(*s.settings, folders, s.dialogs);
    window.show();
    QAction* scan = window.findChild<QAction*>(QStringLiteral("actScan"));
    QVERIFY(scan);
    QVERIFY(scan->isEnabled());
    QVERIFY(window.findChild<QMenu*>(QStringLiteral("mnuFile"))->actions().contains(scan));
    QVERIFY(window.findChild<QToolBar*>(QStringLiteral("ToolBar1"))->actions().contains(scan));
    QList<int> countsAsPagesCame;
    // `drive` runs inside scan->trigger(), so every check in it finishes before trigger returns.
    s.dialogs.drive = [&](QDialog& d) {
        auto& dialog = static_cast<TfrmScan&>(d);
        QVERIFY2(WaitReady(dialog), qPrintable(dialog.statusText()));
        ChooseFeeder(dialog);
        // Until-empty is unchecked so the three-page count takes effect.
        Find<QCheckBox>(&dialog, "chkUntilEmpty")->setChecked(false);
        Find<QSpinBox>(&dialog, "sePages")->setValue(3);
        // Connected after the window's own handler: the page is in the list already.
        connect(&dialog, &TfrmScan::pageScanned, &dialog,
                [&] { countsAsPagesCame << window.jobList().rowCount(); });
        // The scan is started through the method rather than the button.
        dialog.startScan();
        QVERIFY2(WaitIdle(dialog), qPrintable(dialog.statusText()));
        QVERIFY2(dialog.statusText() == "3 page(s) scanned.", qPrintable(dialog.statusText()));
        // Close sets the result that execDialog returns to the window.
        QTest::mouseClick(Find<QPushButton>(&dialog, "btnClose"), Qt::LeftButton);
    };
    scan->trigger();
    // Counts of 1, 2, 3 show that each page entered the job list as it arrived, not all at the
    // end.
    QCOMPARE(countsAsPagesCame, (QList<int>{1, 2, 3}));
    const QStringList files = window.jobList().filePaths();
    QCOMPARE(files.size(), 3);
    for (const QString& file : files) {
        // Pages land in the folders object's work folder, not in the Session's "work" directory.
        QVERIFY2(file.startsWith(folders.workFolder() + QStringLiteral("/Scan")), qPrintable(file));
    }
}

void ScanDialogTest::scanSettingsTabShowsTwainOptionsDisabledAndKeepsThem() {
    Session s;
    TSecuritySet& a = s.settings->application();
    a.SnEnable = true;
    a.SnBuffered = true;
    a.ScanSupport = TSecuritySet::ieaWIA;
    a.ScanSettingsSave = false;
    // The TWAIN values are saved before the dialog is built, so it starts from stored settings.
    s.settings->save();
    TfrmSetting dialog(*s.settings);
    dialog.showTab(QStringLiteral("Scan Setting"));
    auto* twainOnly = Find<QWidget>(&dialog, "wTwainOnly");
    QVERIFY(!twainOnly->isEnabled());
    for (const char* name :
         {"chkScanEnable", "chkBuffered", "rbTwain", "rbWia", "chkDeleteLastImg"}) {
        QVERIFY2(!Find<QWidget>(&dialog, name)->isEnabled(), name);
    }
    QVERIFY(twainOnly->toolTip().startsWith("TWAIN only"));
    // What SANE scanning uses stays editable.
    auto* saveLast = Find<QCheckBox>(&dialog, "chkSaveLastSettings");
    QVERIFY(saveLast->isEnabled());
    QVERIFY(Find<QWidget>(&dialog, "chkLogScan")->isEnabled());
    saveLast->setChecked(true);
    // `a` is a reference to the session's application settings, so whatever accept writes back
    // shows up in the checks below.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(a.ScanSettingsSave);
    // The TWAIN values are kept as they were stored.
    QVERIFY(a.SnEnable);
    QVERIFY(a.SnBuffered);
    // The disabled TWAIN controls did not overwrite the stored values on OK.
    QCOMPARE(a.ScanSupport, TSecuritySet::ieaWIA);
}

}  // namespace picadex

QTEST_MAIN(picadex::ScanDialogTest)
#include "scan_dialog_qtest.moc"
