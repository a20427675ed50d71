// The settings dialog on a temporary store: every value filled and written back, the page rules,
// and OK and Cancel writing exactly what they should.
#include "app/settings_dialog/settings_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cmath>

#include "test_session.h"

namespace picadex {

namespace {

using test::TestStore;

// Reads a property by name for the keys of the data rows in roundTrip. QObject::property needs a
// Latin-1 char pointer, and it gives an invalid QVariant when the name is not a property.
QVariant Value(const QObject& settings, const QString& name) {
    return settings.property(name.toLatin1().constData());
}

// Compares a value read back from the store with the value from a data row. Different types get
// different rules, so that numbers passed through controls and the file still count as equal.
bool SameValue(const QVariant& actual, const QVariant& expected) {
    // Doubles go through spin boxes, line edits and the file, so they are compared within 1e-9.
    // For example, 7.25 read back as 7.2500000000001 still passes.
    if (expected.typeId() == QMetaType::Double) {
        return std::abs(actual.toDouble() - expected.toDouble()) < 1e-9;
    }
    // A data row gives enum-typed properties as plain ints, such as "ordering" 0 or "position" 1.
    // A QVariant holding the enum type would not equal an int QVariant, so both are compared as
    // integers.
    if (expected.typeId() == QMetaType::Int &&
        actual.metaType().flags() & QMetaType::IsEnumeration) {
        return actual.toInt() == expected.toInt();
    }
    // Strings and bools must match exactly. For example, an empty PageSize must come back empty.
    return actual == expected;
}

// Sets `values` on `settings`; false when a name is not a property of it.
bool SetValues(QObject& settings, const QVariantMap& values) {
    // QObject::setProperty returns false for a name that is not a declared property. A misspelt
    // key in a data row therefore fails the QVERIFY in roundTrip, instead of quietly becoming a
    // dynamic property.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!settings.setProperty(it.key().toLatin1().constData(), it.value())) return false;
    }
    return true;
}

// Puts the constructor default of every property named in `values` back.
void ResetValues(QObject& settings, const QVariantMap& values, const QObject& defaults) {
    // Only the names in `values` are reset. Each one takes its value from `defaults`, a freshly
    // constructed object, and every other property keeps what it had.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QByteArray name = it.key().toLatin1();
        settings.setProperty(name.constData(), defaults.property(name.constData()));
    }
}

// Clicks where a check box or radio button reacts: on its indicator, not in the middle of a wide
// button whose text ends earlier.
void Click(QAbstractButton* button) {
    // Clicks 8 pixels in from the left edge, at half the height. A 20 pixel tall button is clicked
    // at (8, 10).
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Focus only moves inside the active window.
bool Activate(QWidget* window) {
    // The window is shown before it is activated, because a hidden window cannot become active.
    window->show();
    window->activateWindow();
    // Returns false if the window does not become active in time. Callers wrap this in QVERIFY, so
    // focus assertions only run when focus can really move.
    return QTest::qWaitForWindowActive(window);
}

// Looks up a control by object name among all descendants of the dialog.
template <typename T>
T* Find(QObject* dialog, const char* name) {
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    // qFatal stops the whole test run, not only the current slot. A renamed control therefore
    // shows up at once as a missing name, rather than as a null pointer deref.
    if (!widget) qFatal("no control named %s", name);
    return widget;
}

}  // namespace

// Each private slot is one QtTest case, and a slot ending in _data feeds rows to the slot of the
// same name. Each case builds its own TestStore, so no case sees another's saved values.
class SettingsDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void roundTrip_data();
    void roundTrip();
    void namedPageSize();
    void badCustomSize_data();
    void badCustomSize();
    void customSideRefusesSign();
    void customGridKept();
    void pageSizeRules();
    void marginRules();
    void marginsWithoutRoomRefusedAtOk_data();
    void marginsWithoutRoomRefusedAtOk();
    void thresholdRules();
    void rotationButtons_data();
    void rotationButtons();
    void storedRotationShown_data();
    void storedRotationShown();
    void changeBitsSaved_data();
    void changeBitsSaved();
    void emptyPasswordBlocksOk_data();
    void emptyPasswordBlocksOk();
    void passwordRc4CannotHoldBlocksOk();
    void passwordsMasked();
    void cancelWritesNothing();
    void failedCheckWritesNothing();
    void failedSaveRestoresMemory();
    void blankAttachmentName();
    void anonymousLogin();
    void opensOnNamedTab_data();
    void opensOnNamedTab();
    void qualityPanelFollowsOutputType();
    void watermarkListFollowsTheSwitch();
    void ftpButtonsAndEncryption();
};

// Each row gives property values for the conversion and application settings, plus scaccessible
// and whether a scan log path under the store must be added.
void SettingsDialogTest::roundTrip_data() {
    QTest::addColumn<QVariantMap>("conversion");
    QTest::addColumn<QVariantMap>("application");
    QTest::addColumn<bool>("textAccess");
    QTest::addColumn<bool>("needsLogFile");

    // A custom 5.5 x 7.25 page with an empty PageSize, both passwords on, and scanning with
    // logging on. pageBottom 4.3 is the largest margin that marginRules shows the spin boxes
    // allow.
    QTest::newRow("custom page, secured, scanning logged")
        << QVariantMap{{"RotationAngle", 270.0},
                       {"AutoPortrait", false},
                       {"AutoLandscape", true},
                       {"FlipHori", true},
                       {"FlipVert", true},
                       {"Negative", true},
                       {"hExifRotate", false},
                       {"Grayscale", false},
                       {"ConvertBW", true},
                       {"ConvertBWValue", 37},
                       {"hSmallCompress", false},
                       {"hJpegQ", 12},
                       {"hMaxDpi", 450},
                       {"hResampleFilter", 3},
                       {"hResampleWidth", 640},
                       {"hResampleHeight", 480},
                       {"hNormalCompress", false},
                       {"hNormalJpegQ", 55},
                       {"hNormalBMPQ", 1},
                       {"hNormalPCXQ", 1},
                       {"hNormalTIFQ", 10},
                       {"hNormalTGAQ", 1},
                       {"pImagesize", false},
                       {"PageSize", QString()},
                       {"pCustom", true},
                       {"pwidth", 5.5},
                       {"pheigth", 7.25},
                       {"iscross", true},
                       {"LayoutPageNum", 6},
                       {"ordering", 0},
                       {"pageTop", 0.25},
                       {"pageLeft", 0.5},
                       {"pageRight", 1.75},
                       {"pageBottom", 4.3},
                       {"position", 0},
                       {"vxpTitle", QStringLiteral("Holiday 2024")},
                       {"vxpSubjects", QStringLiteral("Mountains")},
                       {"vxpAuthor", QStringLiteral("Zoë Ångström")},
                       {"vxpKeywords", QStringLiteral("snow; lake")},
                       {"scencrypt", true},
                       {"scisopenpwd", true},
                       {"scopenpwd", QStringLiteral("open-secret")},
                       {"scispermitpwd", true},
                       {"scpermitpwd", QStringLiteral("permit-secret")},
                       {"scprintallow", 2},
                       {"scchangeallow", 23},
                       {"sccancopy", true},
                       {"olPageMode", 2},
                       {"olOpenZoom", 11},
                       {"olOpenPage", 7},
                       {"olFitWindowToPage", true},
                       {"olCenterWindow", true},
                       {"olFullScreen", true},
                       {"olHidemenubar", true},
                       {"olHidetoolbar", true},
                       {"olHideWindowUI", true},
                       {"bmAdd", true},
                       {"bmType", 2},
                       {"hOcr", true},
                       {"hOcrLanguage", QStringLiteral("eng")},
                       {"hRecipients", QStringLiteral("a@example.com; b@example.com")},
                       {"hSubject", QStringLiteral("Scans")},
                       {"hEmaiBody", QStringLiteral("Hello,\r\nthe scans.\r\n")},
                       {"htmpbasename", QStringLiteral("scan-result")}}
        << QVariantMap{{"hifWatermark", true},
                       {"SnEnable", true},
                       {"SnFileTransfer", true},
                       {"SnCompatibity", true},
                       {"SnMemoryHandle", true},
                       {"SnBuffered", true},
                       {"SnLogScan", true},
                       {"SnDeleteLastImg", true},
                       {"ScanSupport", 1},
                       {"ScanSettingsSave", true},
                       {"FTPServer", QStringLiteral("ftp.example.org")},
                       {"FTPPort", 2121},
                       {"FTPUserName", QStringLiteral("alice")},
                       {"FTPPassword", QStringLiteral("ftp-secret")},
                       {"FTPPath", QStringLiteral("/upload/scans")},
                       {"FTPSecure", 2}}
        << true << true;

    // A named Legal page with pCustom false, whose stored 10 x 20 custom sides must still come
    // back unchanged. It also has an empty FTP password and port 65535. Scanning is off here, and
    // the log path's folder does not exist, yet roundTrip still expects no warning, so with
    // scanning off the path is stored without a check.
    QTest::newRow("named page, open password only, no scanning")
        << QVariantMap{{"RotationAngle", 90.0},
                       {"AutoPortrait", true},
                       {"AutoLandscape", false},
                       {"FlipHori", false},
                       {"Grayscale", true},
                       {"ConvertBW", false},
                       {"ConvertBWValue", 254},
                       {"hJpegQ", 100},
                       {"hMaxDpi", 10},
                       {"hResampleFilter", 11},
                       {"hResampleWidth", 2000},
                       {"hResampleHeight", 1},
                       {"hNormalJpegQ", 1},
                       {"hNormalTIFQ", 5},
                       {"pImagesize", false},
                       {"PageSize", QStringLiteral("Legal")},
                       {"pCustom", false},
                       {"pwidth", 10.0},
                       {"pheigth", 20.0},
                       {"LayoutPageNum", 16},
                       {"ordering", 1},
                       {"pageTop", 0.1},
                       {"pageRight", 2.0},
                       {"pageBottom", 3.5},
                       {"position", 1},
                       {"vxpTitle", QStringLiteral("Second")},
                       {"scencrypt", false},
                       {"scisopenpwd", true},
                       {"scopenpwd", QStringLiteral("b-open")},
                       {"scispermitpwd", false},
                       {"scpermitpwd", QStringLiteral("b-permit")},
                       {"scprintallow", 1},
                       {"scchangeallow", 16},
                       {"sccancopy", false},
                       {"olPageMode", 1},
                       {"olOpenZoom", 4},
                       {"olOpenPage", 1},
                       {"bmAdd", false},
                       {"bmType", 1},
                       {"hOcr", false},
                       {"hOcrLanguage", QStringLiteral("deu+eng")},
                       {"hEmaiBody", QStringLiteral("One line")},
                       {"htmpbasename", QStringLiteral("Report 2024")}}
        << QVariantMap{{"SnEnable", false},
                       {"SnLogScan", true},
                       {"SnLogPath", QStringLiteral("/no/such/folder/is/checked.log")},
                       {"ScanSupport", 0},
                       {"FTPServer", QStringLiteral("192.0.2.7")},
                       {"FTPPort", 65535},
                       {"FTPUserName", QStringLiteral("anonymous")},
                       {"FTPPassword", QString()},
                       {"FTPPath", QStringLiteral("incoming")},
                       {"FTPSecure", 1}}
        << true << false;
}

// Values set in memory fill the controls; the values are then reset in memory, so only what
// OK writes from the controls can bring them back into the store.
void SettingsDialogTest::roundTrip() {
    QFETCH(QVariantMap, conversion);
    QFETCH(QVariantMap, application);
    QFETCH(bool, textAccess);
    QFETCH(bool, needsLogFile);
    TestStore store;
    // The log path depends on the store's temporary folder, so it is added here rather than in the
    // data. Its "logs/new" folders do not exist yet, and OK must accept it anyway.
    if (needsLogFile) {
        application.insert(QStringLiteral("SnLogPath"),
                           store.dir() + QStringLiteral("/logs/new/scan.log"));
    }
    auto session = store.open();
    QVERIFY(SetValues(session->conversion(), conversion));
    QVERIFY(SetValues(session->application(), application));
    // scaccessible is set as a plain field, not through SetValues, so it is compared on its own
    // near the end.
    session->conversion().scaccessible = textAccess;

    // The dialog reads the session when it is built. The resets below therefore change only
    // memory, not what the controls show.
    TfrmSetting dialog(*session);
    // Default-constructed settings objects supply the values that ResetValues writes back.
    const TImagetoPdfSettings conversionDefaults;
    const TSecuritySet applicationDefaults;
    ResetValues(session->conversion(), conversion, conversionDefaults);
    ResetValues(session->application(), application, applicationDefaults);
    // Flipped so that only the dialog's own write can restore the expected value.
    session->conversion().scaccessible = !textAccess;
    QStringList warnings;
    // Collects warning texts instead of showing a message box, so a refused OK neither blocks nor
    // hides its reason.
    dialog.setWarningHandler([&](QWidget*, const QString& m) { warnings << m; });
    // Runs the dialog's checks and saves. result() is Accepted only if everything passed.
    dialog.accept();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // A fresh session on the same store, so values come from what OK saved, not from the memory
    // the test changed.
    auto reloaded = store.open();
    for (auto it = conversion.cbegin(); it != conversion.cend(); ++it) {
        const QVariant actual = Value(reloaded->conversion(), it.key());
        QVERIFY2(SameValue(actual, it.value()),
                 qPrintable(it.key() + QStringLiteral(": ") + actual.toString()));
    }
    for (auto it = application.cbegin(); it != application.cend(); ++it) {
        const QVariant actual = Value(reloaded->application(), it.key());
        QVERIFY2(SameValue(actual, it.value()),
                 qPrintable(it.key() + QStringLiteral(": ") + actual.toString()));
    }
    QCOMPARE(reloaded->conversion().scaccessible, textAccess);
    // The log check leaves nothing behind.
    QVERIFY(!QFileInfo::exists(store.dir() + QStringLiteral("/logs")));
}

// Starts from a custom page. Choosing a named size must store the name and clear both pCustom and
// pImagesize.
void SettingsDialogTest::namedPageSize() {
    TestStore store;
    auto session = store.open();
    session->conversion().pCustom = true;
    session->conversion().pImagesize = false;
    TfrmSetting dialog(*session);
    Find<QComboBox>(&dialog, "cbPageSize")->setCurrentText(QStringLiteral("Letter"));
    dialog.accept();
    auto reloaded = store.open();
    QCOMPARE(reloaded->conversion().PageSize, QStringLiteral("Letter"));
    QCOMPARE(reloaded->conversion().pImagesize, false);
    QCOMPARE(reloaded->conversion().pCustom, false);
}

void SettingsDialogTest::badCustomSize_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<double>("expectedWidth");
    QTest::addColumn<double>("expectedHeight");
    QTest::newRow("letters") << "abc"
                             << "x1" << 8.27 << 11.69;
    QTest::newRow("negative") << "-0.5"
                              << "-3" << 8.27 << 11.69;
    QTest::newRow("zero") << "0"
                          << "0.0" << 8.27 << 11.69;
    QTest::newRow("empty and lone separator") << ""
                                              << "." << 8.27 << 11.69;
    QTest::newRow("beyond a PDF page") << "201"
                                       << "99999" << 8.27 << 11.69;
    QTest::newRow("good, either separator") << "12.5"
                                            << "3,25" << 12.5 << 3.25;
    // Each side is judged on its own: width 4 is kept while the "1e3" height falls back to 11.69.
    QTest::newRow("one good one bad") << "4"
                                      << "1e3" << 4.0 << 11.69;
}

void SettingsDialogTest::badCustomSize() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(double, expectedWidth);
    QFETCH(double, expectedHeight);
    TestStore store;
    auto session = store.open();
    // The stored sides 1 and 2 differ from the fallback 8.27 and 11.69. This proves a rejected
    // entry does not keep the old stored value.
    session->conversion().pwidth = 1;
    session->conversion().pheigth = 2;
    TfrmSetting dialog(*session);
    Find<QComboBox>(&dialog, "cbPageSize")->setCurrentText(QStringLiteral("Custom"));
    Find<QLineEdit>(&dialog, "edtWidth")->setText(width);
    Find<QLineEdit>(&dialog, "edtHeight")->setText(height);
    dialog.accept();
    auto reloaded = store.open();
    // pCustom stays set even when both sides were rejected.
    QVERIFY(reloaded->conversion().pCustom);
    QCOMPARE(reloaded->conversion().pwidth, expectedWidth);
    QCOMPARE(reloaded->conversion().pheigth, expectedHeight);
}

// Types key by key, so the edit's input rules apply to each character.
void SettingsDialogTest::customSideRefusesSign() {
    TestStore store;
    auto session = store.open();
    TfrmSetting dialog(*session);
    Find<QComboBox>(&dialog, "cbPageSize")->setCurrentText(QStringLiteral("Custom"));
    auto* width = Find<QLineEdit>(&dialog, "edtWidth");
    width->clear();
    QTest::keyClicks(width, QStringLiteral("-0.5"));
    // The minus sign is refused and the rest stays: "-0.5" ends as "0.5".
    QCOMPARE(width->text(), QStringLiteral("0.5"));
    width->clear();
    QTest::keyClicks(width, QStringLiteral("1234567"));
    // The seventh character is refused: "1234567" ends as "123456".
    QCOMPARE(width->text(), QStringLiteral("123456"));
}

// A stored grid of 99 pages as 3 x 5 is not a listed choice. It is shown with its stored numbers
// as they are and written back unchanged.
void SettingsDialogTest::customGridKept() {
    TestStore store;
    auto session = store.open();
    session->conversion().LayoutPageNum = 99;
    session->conversion().LayoutPageW = 3;
    session->conversion().LayoutPageH = 5;
    {
        TfrmSetting dialog(*session);
        QCOMPARE(Find<QComboBox>(&dialog, "cbNumPerPage")->currentText(),
                 QStringLiteral("99 (3 x 5)"));
        dialog.accept();
    }
    auto reloaded = store.open();
    QCOMPARE(reloaded->conversion().LayoutPageNum, 99);
    QCOMPARE(reloaded->conversion().LayoutPageW, 3);
    QCOMPARE(reloaded->conversion().LayoutPageH, 5);

    // Without a stored custom grid it is not offered.
    reloaded->conversion().LayoutPageNum = 4;
    TfrmSetting dialog(*reloaded);
    auto* perPage = Find<QComboBox>(&dialog, "cbNumPerPage");
    QCOMPARE(perPage->currentText(), QStringLiteral("4"));
    // Item data holds the page count, so findData(99) giving -1 means the 99 entry is absent.
    QCOMPARE(perPage->findData(99), -1);
}

// Only Custom enables the width and height edits. ImageSize is the one choice that disables the
// layout, position and orientation groups.
void SettingsDialogTest::pageSizeRules() {
    TestStore store;
    auto session = store.open();
    TfrmSetting dialog(*session);
    auto* size = Find<QComboBox>(&dialog, "cbPageSize");
    struct Row {
        const char* size;
        bool sidesEnabled, layoutEnabled;
    };
    for (const Row& row : {Row{"ImageSize", false, false}, Row{"A4", false, true},
                           Row{"Custom", true, true}, Row{"Legal", false, true}}) {
        size->setCurrentText(QString::fromLatin1(row.size));
        QCOMPARE(Find<QLineEdit>(&dialog, "edtWidth")->isEnabled(), row.sidesEnabled);
        QCOMPARE(Find<QLineEdit>(&dialog, "edtHeight")->isEnabled(), row.sidesEnabled);
        for (const char* group : {"gbLayout", "gbPosition", "gbOrientation"}) {
            QCOMPARE(Find<QGroupBox>(&dialog, group)->isEnabled(), row.layoutEnabled);
        }
    }
}

// pageTop starts at 1 so that the typed values visibly replace it.
void SettingsDialogTest::marginRules() {
    TestStore store;
    auto session = store.open();
    session->conversion().pageTop = 1;
    TfrmSetting dialog(*session);
    // Shown so that focus can move into the spin box and leave it again.
    dialog.show();
    auto* top = Find<QDoubleSpinBox>(&dialog, "seTop");
    // A sign cannot be typed; a number above the largest margin ends at it.
    for (const char* typed : {"-0.5", "9", "12.5", "4.31"}) {
        top->setFocus();
        top->selectAll();
        QTest::keyClicks(top, QString::fromLatin1(typed));
        top->clearFocus();
        QVERIFY2(top->value() >= 0 && top->value() <= 4.3, typed);
    }
    // setValue is clamped in the same way as typing: -1 gives 0 and 7 gives 4.3.
    top->setValue(-1);
    QCOMPARE(top->value(), 0.0);
    top->setValue(7);
    QCOMPARE(top->value(), 4.3);

    // The reset button sets all four margins to 0.1, and OK then saves that value.
    QTest::mouseClick(Find<QPushButton>(&dialog, "btnMarginReset"), Qt::LeftButton);
    for (const char* name : {"seTop", "seLeft", "seRight", "seBottom"}) {
        QCOMPARE(Find<QDoubleSpinBox>(&dialog, name)->value(), 0.1);
    }
    dialog.accept();
    auto reloaded = store.open();
    QCOMPARE(reloaded->conversion().pageTop, 0.1);
    QCOMPARE(reloaded->conversion().pageBottom, 0.1);
}

void SettingsDialogTest::marginsWithoutRoomRefusedAtOk_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QList<double>>("margins");  // top, left, right, bottom
    QTest::addColumn<QString>("refusal");        // empty: OK goes through
    QTest::newRow("A5 across") << "A5" << false << QList<double>{0, 4.3, 4.3, 0}
                               << "the page is 5.83 x 8.27 inches, the margins are left 4.3 + "
                                  "right 4.3 and top 0 + bottom 0 inches";
    QTest::newRow("A4 landscape down")
        << "A4" << true << QList<double>{4.3, 0, 0, 4.3} << "the page is 11.69 x 8.27 inches";
    QTest::newRow("custom exactly full")
        << "Custom" << false << QList<double>{0, 1, 1, 0} << "the page is 2 x 3 inches";
    QTest::newRow("A4 portrait down") << "A4" << false << QList<double>{4.3, 0, 0, 4.3} << "";
    QTest::newRow("image size") << "ImageSize" << false << QList<double>{4.3, 4.3, 4.3, 4.3} << "";
}

// Every row sets the sides to 2 and 3, but only the Custom row uses them, as its "2 x 3" text
// shows.
void SettingsDialogTest::marginsWithoutRoomRefusedAtOk() {
    QFETCH(QString, size);
    QFETCH(bool, landscape);
    QFETCH(QList<double>, margins);
    QFETCH(QString, refusal);
    TestStore store;
    auto session = store.open();
    TfrmSetting dialog(*session);
    Find<QComboBox>(&dialog, "cbPageSize")->setCurrentText(size);
    Find<QLineEdit>(&dialog, "edtWidth")->setText(QStringLiteral("2"));
    Find<QLineEdit>(&dialog, "edtHeight")->setText(QStringLiteral("3"));
    Find<QRadioButton>(&dialog, landscape ? "rbLandscape" : "rbPortrait")->setChecked(true);
    const char* names[] = {"seTop", "seLeft", "seRight", "seBottom"};
    // The margins follow the order top, left, right, bottom, matching `names` and the column
    // comment.
    for (int i = 0; i < 4; ++i) Find<QDoubleSpinBox>(&dialog, names[i])->setValue(margins[i]);
    QStringList warnings;
    dialog.setWarningHandler([&](QWidget*, const QString& m) { warnings << m; });
    dialog.accept();
    auto reloaded = store.open();
    // An empty refusal means OK must succeed, with the chosen left margin saved.
    if (refusal.isEmpty()) {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(reloaded->conversion().pageLeft, margins[1]);
        return;
    }
    // Exactly one warning, naming both the problem and the row's page and margin figures.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains(QStringLiteral("leave no room")), qPrintable(warnings[0]));
    QVERIFY2(warnings[0].contains(refusal), qPrintable(warnings[0]));
    QVERIFY(dialog.result() != int(QDialog::Accepted));
    // The stored margins still equal the constructor defaults, so a refused OK wrote nothing.
    QCOMPARE(reloaded->conversion().pageLeft, TImagetoPdfSettings().pageLeft);
    QCOMPARE(reloaded->conversion().pageTop, TImagetoPdfSettings().pageTop);
}

// hOutputtype 2 is the output type for which qualityPanelFollowsOutputType expects the threshold
// panel to be shown.
void SettingsDialogTest::thresholdRules() {
    TestStore store;
    auto session = store.open();
    session->application().hOutputtype = 2;
    session->conversion().ConvertBWValue = 17;
    TfrmSetting dialog(*session);
    dialog.show();
    auto* value = Find<QSpinBox>(&dialog, "seBWValue");
    QCOMPARE(value->value(), 17);
    // Each typed value ends within 0 to 255 after focus leaves, whether by a refused sign or by
    // clamping.
    for (const char* typed : {"-5", "300", "256"}) {
        value->setFocus();
        value->selectAll();
        QTest::keyClicks(value, QString::fromLatin1(typed));
        value->clearFocus();
        QVERIFY2(value->value() >= 0 && value->value() <= 255, typed);
    }
    // Reset gives 200 in both the spin box and the slider, so the two stay linked.
    QTest::mouseClick(Find<QPushButton>(&dialog, "btnBWReset"), Qt::LeftButton);
    QCOMPARE(value->value(), 200);
    QCOMPARE(Find<QSlider>(&dialog, "tbBWValue")->value(), 200);
    // Set through the slider only. The saved 90 shows that the slider's value reaches
    // ConvertBWValue.
    Find<QSlider>(&dialog, "tbBWValue")->setValue(90);
    dialog.accept();
    QCOMPARE(store.open()->conversion().ConvertBWValue, 90);
}

// Each radio button maps to an angle and two auto flags. The two auto portrait buttons differ only
// in angle, and so do the two auto landscape buttons.
void SettingsDialogTest::rotationButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("autoPortrait");
    QTest::addColumn<bool>("autoLandscape");
    QTest::newRow("none") << "rbNone" << 0.0 << false << false;
    QTest::newRow("90") << "rb90" << 90.0 << false << false;
    QTest::newRow("180") << "rb180" << 180.0 << false << false;
    QTest::newRow("270") << "rb270" << 270.0 << false << false;
    QTest::newRow("auto portrait 90") << "rbAutoPortrait90" << 90.0 << true << false;
    QTest::newRow("auto portrait 270") << "rbAutoPortrait270" << 270.0 << true << false;
    QTest::newRow("auto landscape 90") << "rbAutoLandscape90" << 90.0 << false << true;
    QTest::newRow("auto landscape 270") << "rbAutoLandscape270" << 270.0 << false << true;
}

void SettingsDialogTest::rotationButtons() {
    QFETCH(QString, button);
    QFETCH(double, angle);
    QFETCH(bool, autoPortrait);
    QFETCH(bool, autoLandscape);
    TestStore store;
    auto session = store.open();
    // Start from the opposite of what the button writes.
    session->conversion().RotationAngle = angle == 180 ? 90 : 180;
    // AutoPortrait starts set for rows that write neither flag and clear for the others, so that
    // flag must change for every row.
    session->conversion().AutoPortrait = !autoPortrait && !autoLandscape;
    TfrmSetting dialog(*session);
    dialog.show();
    // A real mouse click at the indicator, so the button toggles as a user would toggle it. The
    // dialog is shown first so that the click can land.
    Click(dialog.findChild<QRadioButton*>(button));
    dialog.accept();
    auto reloaded = store.open();
    QCOMPARE(reloaded->conversion().RotationAngle, angle);
    QCOMPARE(reloaded->conversion().AutoPortrait, autoPortrait);
    QCOMPARE(reloaded->conversion().AutoLandscape, autoLandscape);
}

// Reuses the eight button rows to check the opposite direction, from the stored values to the
// checked button. The extra rows show angles wrapped by whole turns: 450 selects rb90, -90 selects
// rb270, and 45, which is not a right angle, selects rbNone.
void SettingsDialogTest::storedRotationShown_data() {
    rotationButtons_data();
    QTest::newRow("angle beyond a turn") << "rb90" << 450.0 << false << false;
    QTest::newRow("negative angle") << "rb270" << -90.0 << false << false;
    QTest::newRow("odd angle") << "rbNone" << 45.0 << false << false;
}

// Checks only which button is checked when the dialog opens. Nothing is accepted.
void SettingsDialogTest::storedRotationShown() {
    QFETCH(QString, button);
    QFETCH(double, angle);
    QFETCH(bool, autoPortrait);
    QFETCH(bool, autoLandscape);
    TestStore store;
    auto session = store.open();
    session->conversion().RotationAngle = angle;
    session->conversion().AutoPortrait = autoPortrait;
    session->conversion().AutoLandscape = autoLandscape;
    TfrmSetting dialog(*session);
    QVERIFY(dialog.findChild<QRadioButton*>(button)->isChecked());
}

// Each row gives a stored value, the combo text it shows and the value OK saves. Five listed
// values are saved as they are. The values 2, 1 and 20 are each shown as a listed choice and saved
// as that choice's value, 6, 23 and 4.
void SettingsDialogTest::changeBitsSaved_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("saved");
    QTest::newRow("0") << 0 << "None" << 0;
    QTest::newRow("16") << 16 << "Inserting, Deleting and rotating pages" << 16;
    QTest::newRow("4") << 4 << "Filling in form fields and signing existing signature fields" << 4;
    QTest::newRow("6") << 6
                       << "Commenting, filling in form fields and signing existing signature fields"
                       << 6;
    QTest::newRow("23") << 23 << "Any except extracting pages" << 23;
    QTest::newRow("2 alone is commenting")
        << 2 << "Commenting, filling in form fields and signing existing signature fields" << 6;
    QTest::newRow("1 alone is any") << 1 << "Any except extracting pages" << 23;
    QTest::newRow("20 is form filling")
        << 20 << "Filling in form fields and signing existing signature fields" << 4;
}

// OK with no edits still rewrites the field from the combo, which is how 2 becomes 6.
void SettingsDialogTest::changeBitsSaved() {
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(int, saved);
    TestStore store;
    auto session = store.open();
    session->conversion().scchangeallow = stored;
    TfrmSetting dialog(*session);
    QCOMPARE(Find<QComboBox>(&dialog, "cbChangesAllowed")->currentText(), shown);
    dialog.accept();
    QCOMPARE(store.open()->conversion().scchangeallow, saved);
}

// Each row names a password check box, its edit and the warning panel shown while that password is
// on and empty.
void SettingsDialogTest::emptyPasswordBlocksOk_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("warning");
    QTest::newRow("open password") << "chkOpenPassword"
                                   << "edtOpenPassword"
                                   << "pnlOpenNeedPassword";
    QTest::newRow("permissions password") << "chkPermitPassword"
                                          << "edtPermitPassword"
                                          << "pnlPermitNeedPassword";
}

void SettingsDialogTest::emptyPasswordBlocksOk() {
    QFETCH(QString, box);
    QFETCH(QString, edit);
    QFETCH(QString, warning);
    TestStore store;
    auto session = store.open();
    session->conversion().vxpTitle = QStringLiteral("kept");
    // Saved first, so the byte snapshot holds the title and any later write would change it.
    session->save();
    const QByteArray before = store.snapshot();

    TfrmSetting dialog(*session);
    // The window must be active for the focus check below.
    QVERIFY(Activate(&dialog));
    QStringList warnings;
    dialog.setWarningHandler([&](QWidget*, const QString& m) { warnings << m; });
    Find<QLineEdit>(&dialog, "edtTitle")->setText(QStringLiteral("changed"));
    Find<QCheckBox>(&dialog, "chkAddSecurity")->setChecked(true);
    dialog.findChild<QCheckBox*>(box)->setChecked(true);
    auto* password = dialog.findChild<QLineEdit*>(edit);
    // The warning panel shows up as soon as the password is switched on while empty, before OK is
    // pressed.
    QVERIFY(!dialog.findChild<QWidget*>(warning)->isHidden());
    dialog.accept();
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings[0].startsWith(QStringLiteral("Need password")));
    // A refused OK switches to the Security tab and focuses the empty edit. It leaves the stored
    // bytes alone, and the title in memory too, even though the title edit was changed.
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(dialog.tabWidget()->currentWidget(), dialog.tab(QStringLiteral("Security")));
    QCOMPARE(QApplication::focusWidget(), password);
    QCOMPARE(store.snapshot(), before);
    QCOMPARE(session->conversion().vxpTitle, QStringLiteral("kept"));

    // Without security the unused empty password does not stop OK.
    Find<QCheckBox>(&dialog, "chkAddSecurity")->setChecked(false);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(store.open()->conversion().vxpTitle, QStringLiteral("changed"));
}

// With RC4 a password character outside what that level takes is refused. The warning quotes the
// character and its code point, such as "→" (U+2192).
void SettingsDialogTest::passwordRc4CannotHoldBlocksOk() {
    TestStore store;
    auto session = store.open();
    const QByteArray before = store.snapshot();
    TfrmSetting dialog(*session);
    QVERIFY(Activate(&dialog));
    QStringList warnings;
    dialog.setWarningHandler([&](QWidget*, const QString& m) { warnings << m; });
    Find<QCheckBox>(&dialog, "chkAddSecurity")->setChecked(true);
    Find<QCheckBox>(&dialog, "chkPermitPassword")->setChecked(true);
    auto* level = Find<QComboBox>(&dialog, "cbEncryptionLevel");
    level->setCurrentIndex(1);  // RC4 128-bit
    auto* password = Find<QLineEdit>(&dialog, "edtPermitPassword");
    password->setText(QStringLiteral("geheim→"));
    dialog.accept();
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains(QStringLiteral("\"→\" (U+2192)")), qPrintable(warnings[0]));
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(QApplication::focusWidget(), password);
    // The refused OK left the store exactly as it was before.
    QCOMPARE(store.snapshot(), before);

    // Plain letters pass. Combo index 1 is saved as sclevel 2.
    password->setText(QStringLiteral("geheim"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(session->conversion().scpermitpwd, QStringLiteral("geheim"));
    QCOMPARE(session->conversion().sclevel, 2);

    // AES-256 takes a password in any script.
    TfrmSetting again(*session);
    QVERIFY(Activate(&again));
    again.setWarningHandler([&](QWidget*, const QString& m) { warnings << m; });
    QCOMPARE(Find<QComboBox>(&again, "cbEncryptionLevel")->currentIndex(), 1);
    Find<QComboBox>(&again, "cbEncryptionLevel")->setCurrentIndex(3);
    Find<QLineEdit>(&again, "edtPermitPassword")->setText(QStringLiteral("пароль密码→"));
    again.accept();
    QCOMPARE(again.result(), int(QDialog::Accepted));
    // Still one warning, the one from the first dialog, so the second dialog raised none.
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(session->conversion().sclevel, 4);
    QCOMPARE(session->conversion().scpermitpwd, QStringLiteral("пароль密码→"));
}

// All three password edits are masked.
void SettingsDialogTest::passwordsMasked() {
    TestStore store;
    auto session = store.open();
    TfrmSetting dialog(*session);
    for (const char* name : {"edtOpenPassword", "edtPermitPassword", "edtPassword"}) {
        QCOMPARE(Find<QLineEdit>(&dialog, name)->echoMode(), QLineEdit::Password);
    }
}

// Changes on several tabs, then reject. The stored bytes are the same, and memory still holds the
// defaults: an empty title, angle 0, port 21 and no watermark.
void SettingsDialogTest::cancelWritesNothing() {
    TestStore store;
    auto session = store.open();
    session->save();
    const QByteArray before = store.snapshot();
    TfrmSetting dialog(*session);
    Find<QLineEdit>(&dialog, "edtTitle")->setText(QStringLiteral("changed"));
    Find<QComboBox>(&dialog, "cbPageSize")->setCurrentText(QStringLiteral("A3"));
    Find<QRadioButton>(&dialog, "rb180")->setChecked(true);
    Find<QSpinBox>(&dialog, "sePort")->setValue(8021);
    Find<QLineEdit>(&dialog, "edtPassword")->setText(QStringLiteral("typed"));
    Find<QCheckBox>(&dialog, "chkApplyWatermark")->setChecked(true);
    dialog.reject();
    QCOMPARE(store.snapshot(), before);
    QCOMPARE(session->conversion().vxpTitle, QString());
    QCOMPARE(session->conversion().RotationAngle, 0.0);
    QCOMPARE(session->application().FTPPort, 21);
    QCOMPARE(session->application().hifWatermark, false);
}

void SettingsDialogTest::failedCheckWritesNothing() {
    TestStore store;
    // A plain file placed where the log path needs a folder, so that check must fail. Unlike the
    // missing folders in roundTrip, a file in the way is refused.
    QFile blocker(store.dir() + QStringLiteral("/plain-file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto session = store.open();
    session->save();
    const QByteArray before = store.snapshot();

    TfrmSetting dialog(*session);
    QVERIFY(Activate(&dialog));
    QStringList warnings;
    dialog.setWarningHandler([&](QWidget*, const QString& m) { warnings << m; });
    // Changes on pages before and after the failing one.
    Find<QLineEdit>(&dialog, "edtTitle")->setText(QStringLiteral("changed"));
    Find<QSpinBox>(&dialog, "sePort")->setValue(8021);
    Find<QCheckBox>(&dialog, "chkScanEnable")->setChecked(true);
    Find<QCheckBox>(&dialog, "chkLogScan")->setChecked(true);
    auto* logPath = Find<QLineEdit>(&dialog, "edtLogPath");
    logPath->setText(store.dir() + QStringLiteral("/plain-file/scan.log"));
    // The failing check sits on the Scan Setting tab. The one warning, that tab shown, focus on
    // the log path and unchanged store and memory all show that the checks finish before anything
    // is applied.
    dialog.accept();

    QCOMPARE(warnings.size(), 1);
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(dialog.tabWidget()->currentWidget(), dialog.tab(QStringLiteral("Scan Setting")));
    QCOMPARE(QApplication::focusWidget(), logPath);
    QCOMPARE(store.snapshot(), before);
    QCOMPARE(session->conversion().vxpTitle, QString());
    QCOMPARE(session->application().FTPPort, 21);
    // SnEnable stays false in memory although its box was checked.
    QCOMPARE(session->application().SnEnable, false);
}

void SettingsDialogTest::failedSaveRestoresMemory() {
    // A folder stands at the settings file path, so saving fails after every check has passed.
    QTemporaryDir dir;
    // A folder where the settings file should be: nothing can be written.
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QVERIFY(QDir().mkdir(path));
    // The session is built directly on that path instead of through TestStore.
    TSettingsSession session(TSettingsLocation::iniFile(path), nullptr);
    session.conversion().vxpTitle = QStringLiteral("before");
    TfrmSetting dialog(session);
    QStringList warnings;
    dialog.setWarningHandler([&](QWidget*, const QString& m) { warnings << m; });
    Find<QLineEdit>(&dialog, "edtTitle")->setText(QStringLiteral("after"));
    Find<QSpinBox>(&dialog, "sePort")->setValue(8021);
    dialog.accept();
    // One warning and no Accepted result. The title and port in memory are back to their values
    // before OK.
    QCOMPARE(warnings.size(), 1);
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(session.conversion().vxpTitle, QStringLiteral("before"));
    QCOMPARE(session.application().FTPPort, 21);
}

// A name of only spaces is replaced with "Attachment", both in the edit and in the store.
void SettingsDialogTest::blankAttachmentName() {
    TestStore store;
    auto session = store.open();
    TfrmSetting dialog(*session);
    auto* attachment = Find<QLineEdit>(&dialog, "edtAttachment");
    attachment->setText(QStringLiteral("   "));
    dialog.accept();
    QCOMPARE(attachment->text(), QStringLiteral("Attachment"));
    QCOMPARE(store.open()->conversion().htmpbasename, QStringLiteral("Attachment"));
}

void SettingsDialogTest::anonymousLogin() {
    TestStore store;
    auto session = store.open();
    // Starts from a named login, so ticking the box visibly replaces it.
    session->application().FTPUserName = QStringLiteral("alice");
    session->application().FTPPassword = QStringLiteral("secret");
    TfrmSetting dialog(*session);
    QVERIFY(Activate(&dialog));
    // Brings the FTP tab forward so the check box can be clicked.
    dialog.showTab(QStringLiteral("FTP"));
    auto* anonymous = Find<QCheckBox>(&dialog, "chkAnonymous");
    auto* user = Find<QLineEdit>(&dialog, "edtUserName");
    auto* password = Find<QLineEdit>(&dialog, "edtPassword");
    QVERIFY(!anonymous->isChecked());
    // Ticking fills the user name with "anonymous" and clears the stored password.
    Click(anonymous);
    QCOMPARE(user->text(), QStringLiteral("anonymous"));
    QCOMPARE(password->text(), QString());
    password->setText(QStringLiteral("guest@example.com"));
    // Unticking clears both fields, including a password typed in the meantime, and puts focus in
    // the user name. The focus part needs the active window.
    Click(anonymous);
    QCOMPARE(user->text(), QString());
    QCOMPARE(password->text(), QString());
    QCOMPARE(QApplication::focusWidget(), user);
}

// Tab names match with case ignored and '&' removed. tabNameOfTag turns a number into a name that
// showTab accepts. An unknown name leaves the first tab, tsTransforms, current.
void SettingsDialogTest::opensOnNamedTab_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("page");
    QTest::newRow("page setting") << "Page Setting"
                                  << "tsPageSetting";
    QTest::newRow("ftp") << "FTP"
                         << "tsFTP";
    QTest::newRow("mnemonic and case") << "scan sett&ing"
                                       << "tsScanSetting";
    QTest::newRow("tag 1") << TfrmSetting::tabNameOfTag(1) << "tsPageSetting";
    QTest::newRow("tag 9") << TfrmSetting::tabNameOfTag(9) << "tsFTP";
    QTest::newRow("unknown stays on the first") << "Fonts"
                                                << "tsTransforms";
}

void SettingsDialogTest::opensOnNamedTab() {
    QFETCH(QString, name);
    QFETCH(QString, page);
    TestStore store;
    auto session = store.open();
    TfrmSetting dialog(*session);
    // showTab returns whether a tab was found, so only the unknown row expects false.
    QCOMPARE(dialog.showTab(name), page != QStringLiteral("tsTransforms"));
    QCOMPARE(dialog.tabWidget()->currentWidget()->objectName(), page);
}

// Type 0 shows pnlNormal. Types 1 to 3 show an enabled pnlSmallSize, and only type 2 also shows
// pnlBWValue. isHidden is used because the dialog is never shown, and isVisible would then be
// false for every panel.
void SettingsDialogTest::qualityPanelFollowsOutputType() {
    struct Row {
        int outputType;
        bool small, threshold;
    };
    for (const Row& row :
         {Row{0, false, false}, Row{1, true, false}, Row{2, true, true}, Row{3, true, false}}) {
        // A new store per row, so no row's output type carries over.
        TestStore store;
        auto session = store.open();
        session->application().hOutputtype = row.outputType;
        TfrmSetting dialog(*session);
        QCOMPARE(!Find<QWidget>(&dialog, "pnlSmallSize")->isHidden(), row.small);
        QCOMPARE(Find<QWidget>(&dialog, "pnlSmallSize")->isEnabled(), row.small);
        QCOMPARE(!Find<QWidget>(&dialog, "pnlNormal")->isHidden(), !row.small);
        QCOMPARE(!Find<QWidget>(&dialog, "pnlBWValue")->isHidden(), row.threshold);
    }
}

// The list and the Add Text button follow the switch. btnEdit stays disabled with the switch on,
// so the switch alone does not enable it.
void SettingsDialogTest::watermarkListFollowsTheSwitch() {
    TestStore store;
    auto session = store.open();
    TfrmSetting dialog(*session);
    auto* list = Find<QTreeWidget>(&dialog, "lvWatermark");
    auto* apply = Find<QCheckBox>(&dialog, "chkApplyWatermark");
    QVERIFY(!apply->isChecked());
    QVERIFY(!list->isEnabled());
    QVERIFY(!Find<QPushButton>(&dialog, "btnAddText")->isEnabled());
    apply->setChecked(true);
    QVERIFY(list->isEnabled());
    QVERIFY(Find<QPushButton>(&dialog, "btnAddText")->isEnabled());
    QVERIFY(!Find<QPushButton>(&dialog, "btnEdit")->isEnabled());
}

void SettingsDialogTest::ftpButtonsAndEncryption() {
    TestStore store;
    auto session = store.open();
    // A stored value outside the three choices opens as index 0.
    session->application().FTPSecure = 7;  // not a choice: plain FTP
    TfrmSetting dialog(*session);
    QVERIFY(Find<QPushButton>(&dialog, "btnTest")->isEnabled());
    QVERIFY(Find<QPushButton>(&dialog, "btnFtpPath")->isEnabled());
    auto* secure = Find<QComboBox>(&dialog, "cbFtpSecure");
    QCOMPARE(secure->count(), 3);
    QCOMPARE(secure->currentIndex(), 0);
}

}  // namespace picadex

// QTEST_MAIN creates the application object and runs every private slot. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(picadex::SettingsDialogTest)
#include "settings_dialog_qtest.moc"
