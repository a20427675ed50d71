// The permissions frame on its own: list and bit mapping both ways, the control rules, text
// access under the copy rule, the summary and the password warnings.
#include "app/settings_dialog/permissions_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace picadex {

namespace {

template <typename T>
T* Find(QObject* frame, const char* name) {
    T* widget = frame->findChild<T*>(QString::fromLatin1(name));
    // qFatal aborts the whole test run rather than failing one check, so a wrong name cannot lead
    // to a null dereference.
    if (!widget) qFatal("no control named %s", name);
    return widget;
}

// Clicks on the indicator, where a check box reacts.
void Click(QAbstractButton* button) {
    // The click lands 8 pixels in from the left edge, half way down. For a box 20 pixels high,
    // that is (8, 10).
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Encryption and a permissions password are set, so the permission controls under the permissions
// box are enabled.
TSecurityChoice Restricted() {
    TSecurityChoice choice;
    choice.encrypt = true;
    choice.permitPasswordRequired = true;
    choice.permitPassword = QStringLiteral("owner");
    return choice;
}

}  // namespace

class PermissionsFrameTest : public QObject {
    Q_OBJECT

  private slots:
    void listIndexToBits_data();
    void listIndexToBits();
    void bitsToListIndex_data();
    void bitsToListIndex();
    void fillAndReadBack();
    void enabledWithTheirBoxes();
    void copyForcesTextAccess_data();
    void copyForcesTextAccess();
    void summary_data();
    void summary();
    void needPasswordWarnings();
};

// Each list entry maps to fixed bits. For example, 6 = 4 + 2 and 23 = 16 + 4 + 2 + 1.
void PermissionsFrameTest::listIndexToBits_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("bits");
    QTest::newRow("None") << 0 << 0;
    QTest::newRow("Inserting") << 1 << 16;
    QTest::newRow("Filling in") << 2 << 4;
    QTest::newRow("Commenting") << 3 << 6;
    QTest::newRow("Any except extracting") << 4 << 23;
}

// Both the free function and the frame are checked: read() and workingCopy() carry the same bits
// once the list changes.
void PermissionsFrameTest::listIndexToBits() {
    QFETCH(int, index);
    QFETCH(int, bits);
    QCOMPARE(ChangeListBits(index), bits);
    TFrmOptions frame;
    frame.fill(Restricted());
    Find<QComboBox>(&frame, "cbChangesAllowed")->setCurrentIndex(index);
    QCOMPARE(frame.read().changeBits, bits);
    QCOMPARE(frame.workingCopy().changeBits, bits);
}

// Bit sets that are not on the list still map to one entry. For example, 20 = 16 + 4 selects entry
// 2, 2 alone selects 3, 1 alone selects 4, and 8 selects 0.
void PermissionsFrameTest::bitsToListIndex_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("index");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("16") << 16 << 1;
    QTest::newRow("4") << 4 << 2;
    QTest::newRow("6") << 6 << 3;
    QTest::newRow("23") << 23 << 4;
    QTest::newRow("2: bit 1 alone") << 2 << 3;
    QTest::newRow("1: bit 0 alone") << 1 << 4;
    QTest::newRow("8: bit 3 is never used") << 8 << 0;
    QTest::newRow("20: bits 2 and 4") << 20 << 2;
}

void PermissionsFrameTest::bitsToListIndex() {
    QFETCH(int, bits);
    QFETCH(int, index);
    QCOMPARE(ChangeListIndex(bits), index);
    TSecurityChoice choice = Restricted();
    choice.changeBits = bits;
    TFrmOptions frame;
    frame.fill(choice);
    QCOMPARE(Find<QComboBox>(&frame, "cbChangesAllowed")->currentIndex(), index);
    // Reading back gives the bits of the chosen entry, not the input. For example, 20 shows entry
    // 2 and reads back as 4.
    QCOMPARE(frame.read().changeBits, ChangeListBits(index));
}

void PermissionsFrameTest::fillAndReadBack() {
    TSecurityChoice choice;
    choice.encrypt = true;
    choice.openPasswordRequired = true;
    choice.openPassword = QStringLiteral("reader");
    choice.permitPasswordRequired = true;
    choice.permitPassword = QStringLiteral("owner");
    choice.printLevel = 1;
    choice.changeBits = 4;
    choice.accessibility = true;
    choice.level = 2;
    TFrmOptions frame;
    frame.fill(choice);
    // Every field set above survives the round trip through the controls.
    QCOMPARE(frame.read(), choice);
    QCOMPARE(frame.workingCopy(), choice);

    // A second fill clears what the first one set.
    frame.fill(TSecurityChoice{});
    // Equality with the default choice holds only if the second fill reset every field.
    QCOMPARE(frame.read(), TSecurityChoice{});
}

void PermissionsFrameTest::enabledWithTheirBoxes() {
    TFrmOptions frame;
    frame.fill(TSecurityChoice{});
    auto* addSecurity = Find<QCheckBox>(&frame, "chkAddSecurity");
    auto* openBox = Find<QCheckBox>(&frame, "chkOpenPassword");
    auto* permitBox = Find<QCheckBox>(&frame, "chkPermitPassword");
    auto* level = Find<QComboBox>(&frame, "cbEncryptionLevel");
    QVERIFY(!openBox->isEnabled());
    QVERIFY(!permitBox->isEnabled());
    QVERIFY(!level->isEnabled());
    // List index 3 is the default. Index 0 reads back as level 1 below, so the stored level is one
    // above the list index.
    QCOMPARE(level->currentIndex(), 3);  // AES 256-bit by default
    QVERIFY(level->toolTip().contains(QStringLiteral("very old readers")));
    addSecurity->setChecked(true);
    QVERIFY(openBox->isEnabled());
    QVERIFY(permitBox->isEnabled());
    QVERIFY(level->isEnabled());

    QVERIFY(!Find<QLineEdit>(&frame, "edtOpenPassword")->isEnabled());
    openBox->setChecked(true);
    QVERIFY(Find<QLineEdit>(&frame, "edtOpenPassword")->isEnabled());
    QVERIFY(Find<QLabel>(&frame, "lblOpenPassword")->isEnabled());

    const char* permitted[] = {"edtPermitPassword", "cbPrintAllowed", "cbChangesAllowed", "chkCopy",
                               "chkTextAccess"};
    // Each of these controls depends on the permissions box, not just on the security box.
    for (const char* name : permitted) QVERIFY2(!Find<QWidget>(&frame, name)->isEnabled(), name);
    permitBox->setChecked(true);
    for (const char* name : permitted) QVERIFY2(Find<QWidget>(&frame, name)->isEnabled(), name);
    // 40-bit RC4 cannot withhold text access.
    level->setCurrentIndex(0);
    // The AES-256 default would otherwise keep text access enabled. Here the drop to index 0
    // disables it.
    QVERIFY(!Find<QWidget>(&frame, "chkTextAccess")->isEnabled());
    QCOMPARE(frame.read().level, 1);
    level->setCurrentIndex(1);
    QVERIFY(Find<QWidget>(&frame, "chkTextAccess")->isEnabled());

    // Without security the boxes are disabled but keep their values for OK.
    addSecurity->setChecked(false);
    QVERIFY(!openBox->isEnabled());
    // Disabled boxes still report their checked state in read().
    QVERIFY(frame.read().openPasswordRequired);
    QVERIFY(frame.read().permitPasswordRequired);
}

// The test runs twice, starting with text access off and then on.
void PermissionsFrameTest::copyForcesTextAccess_data() {
    QTest::addColumn<bool>("earlierChoice");
    QTest::newRow("text access was off") << false;
    QTest::newRow("text access was on") << true;
}

void PermissionsFrameTest::copyForcesTextAccess() {
    QFETCH(bool, earlierChoice);
    TFrmOptions frame;
    frame.fill(Restricted());
    frame.show();
    auto* textAccess = Find<QCheckBox>(&frame, "chkTextAccess");
    auto* copy = Find<QCheckBox>(&frame, "chkCopy");
    // Clicks only when needed to reach the starting state.
    if (textAccess->isChecked() != earlierChoice) Click(textAccess);
    QCOMPARE(textAccess->isChecked(), earlierChoice);

    // Checking Copy forces text access on and locks it, and the summary then reports it as
    // allowed.
    Click(copy);
    QVERIFY(textAccess->isChecked());
    QVERIFY(!textAccess->isEnabled());
    QVERIFY(frame.read().accessibility);
    QCOMPARE(frame.summaryText(TFrmOptions::prAccessibility), QStringLiteral("Allowed"));

    // Unchecking Copy brings back the choice made before, so the frame keeps that choice apart
    // from the forced state.
    Click(copy);
    QCOMPARE(textAccess->isChecked(), earlierChoice);
    QVERIFY(textAccess->isEnabled());
    QCOMPARE(frame.read().accessibility, earlierChoice);

    // A stored copy permission shows text access forced; the stored choice comes back.
    TSecurityChoice stored = Restricted();
    stored.canCopy = true;
    stored.accessibility = earlierChoice;
    frame.fill(stored);
    QVERIFY(textAccess->isChecked());
    // Unchecking Copy after a fill reveals the stored accessibility value, not the forced one.
    copy->setChecked(false);
    QCOMPARE(textAccess->isChecked(), earlierChoice);
}

void PermissionsFrameTest::summary_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("restricted");
    QTest::addColumn<int>("printLevel");
    QTest::addColumn<int>("changeIndex");
    QTest::addColumn<bool>("copy");
    // Seven entries per row, one for each summary row, in the order the loop below reads them.
    QTest::addColumn<QStringList>("expected");  // in TPermissionRow order
    const QString y = QStringLiteral("Allowed"), n = QStringLiteral("Not Allowed");
    const QString full = QStringLiteral("Fully Allowed");
    QTest::newRow("nothing allowed")
        << 4 << true << 0 << 0 << false << QStringList{n, n, n, n, n, n, n};
    QTest::newRow("low print, inserting")
        << 4 << true << 1 << 1 << false << QStringList{y, n, n, n, n, n, y};
    QTest::newRow("high print, commenting, copy")
        << 4 << true << 2 << 3 << true << QStringList{full, n, y, y, y, y, n};
    // "Any change" allows four rows even though printing and copying stay off.
    QTest::newRow("any change") << 4 << true << 0 << 4 << false << QStringList{n, y, n, y, y, n, y};
    QTest::newRow("no permissions password")
        << 4 << false << 0 << 0 << false << QStringList{y, y, y, y, y, y, y};
    QTest::newRow("AES-128, low print, inserting")
        << 3 << true << 1 << 1 << false << QStringList{y, n, n, n, n, n, y};
    QTest::newRow("RC4 128-bit, nothing allowed")
        << 2 << true << 0 << 0 << false << QStringList{n, n, n, n, n, n, n};
    // 40-bit RC4 restricts printing, changes, copying and comments only, and no print quality.
    QTest::newRow("RC4 40-bit, nothing allowed")
        << 1 << true << 0 << 0 << false << QStringList{n, n, n, n, y, y, y};
    QTest::newRow("RC4 40-bit, low print")
        << 1 << true << 1 << 0 << false << QStringList{full, n, n, n, y, y, y};
}

void PermissionsFrameTest::summary() {
    QFETCH(int, level);
    QFETCH(bool, restricted);
    QFETCH(int, printLevel);
    QFETCH(int, changeIndex);
    QFETCH(bool, copy);
    QFETCH(QStringList, expected);
    TSecurityChoice choice = Restricted();
    choice.permitPasswordRequired = restricted;
    choice.level = level;
    TFrmOptions frame;
    frame.fill(choice);
    Find<QComboBox>(&frame, "cbPrintAllowed")->setCurrentIndex(printLevel);
    Find<QComboBox>(&frame, "cbChangesAllowed")->setCurrentIndex(changeIndex);
    Find<QCheckBox>(&frame, "chkCopy")->setChecked(copy);
    // Row indexes run from 0 to kSummaryRows - 1, and each one reads expected[row].
    for (int row = 0; row < TFrmOptions::kSummaryRows; ++row) {
        QCOMPARE(frame.summaryText(static_cast<TFrmOptions::TPermissionRow>(row)), expected[row]);
        // The icon tells the same, for tool tips and screen readers.
        QCOMPARE(Find<QLabel>(&frame, QStringLiteral("imgSummary%1").arg(row).toLatin1())
                     ->accessibleName(),
                 expected[row]);
    }
}

void PermissionsFrameTest::needPasswordWarnings() {
    TFrmOptions frame;
    TSecurityChoice choice;
    choice.encrypt = true;
    frame.fill(choice);
    auto* warning = Find<QWidget>(&frame, "pnlOpenNeedPassword");
    auto* box = Find<QCheckBox>(&frame, "chkOpenPassword");
    auto* password = Find<QLineEdit>(&frame, "edtOpenPassword");
    QVERIFY(warning->isHidden());
    // missingPassword returns the password field that still needs text, or nullptr when none does.
    QCOMPARE(frame.missingPassword(), nullptr);
    box->setChecked(true);
    QVERIFY(!warning->isHidden());
    QCOMPARE(frame.missingPassword(), password);
    // A single character is enough to hide the warning.
    QTest::keyClicks(password, QStringLiteral("x"));
    QVERIFY(warning->isHidden());
    QCOMPARE(frame.missingPassword(), nullptr);
    password->clear();
    // Turning security off hides the warning, even with the box still checked and the field empty.
    Find<QCheckBox>(&frame, "chkAddSecurity")->setChecked(false);
    QVERIFY(warning->isHidden());
    QCOMPARE(frame.missingPassword(), nullptr);
}

}  // namespace picadex

QTEST_MAIN(picadex::PermissionsFrameTest)
#include "permissions_frame_qtest.moc"
