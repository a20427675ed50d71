// The settings' watermark page: adding, editing, deleting and moving entries with the list file
// and the ticks written after each, Cancel writing nothing, and a damaged file left alone.
#include "app/settings_dialog/watermark_tab.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include "app/lang/language.h"
#include "app/settings_dialog/settings_dialog.h"
#include "app/watermark_dialogs/image_watermark_dialog.h"
#include "app/watermark_dialogs/text_watermark_dialog.h"
#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"
#include "test_session.h"
#include "watermark/image_watermark.h"
#include "watermark/text_watermark.h"
#include "watermark/watermark_store.h"

namespace picadex {

namespace {

// Reading a file that cannot be opened gives "<missing>" rather than empty bytes, so a check that
// expects an existing empty file still tells the two apart.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A page on its own data folder, with the switch on; dialogs answered by `answer`.
struct Page {
    // Every Page gets its own temporary folder, so its list and ticks files start absent. It loads
    // with hifWatermark on because the list controls are disabled while it is off.
    Page() {
        tab.openFolder(dir.path(), {});
        TImagetoPdfSettings conversion;
        TSecuritySet application;
        application.hifWatermark = true;
        tab.load(TEditedSettings{conversion, application, false});
        // The runner stands in for showing the dialog modally. It counts the call, lets `answer`
        // fill in and close the dialog, and returns the dialog's result; a dialog nobody answers
        // returns whatever result it already holds.
        tab.setDialogRunner([this](QDialog& dialog) {
            ++dialogs;
            if (answer) answer(dialog);
            return dialog.result();
        });
        // Warnings are collected rather than shown, so tests can compare their exact text.
        tab.setWarningHandler([this](QWidget*, const QString& text) { warnings << text; });
    }
    // Saves the page as OK does; returns the switch it wrote.
    bool save(bool applying) {
        // The checkbox is set first because save reads the switch from the page's own checkbox and
        // writes it into the fresh settings.
        tab.findChild<QCheckBox*>(QStringLiteral("chkApplyWatermark"))->setChecked(applying);
        TImagetoPdfSettings conversion;
        TSecuritySet application;
        TEditedSettings settings{conversion, application, false};
        tab.save(settings);
        return application.hifWatermark;
    }
    // Reading the list file back shows what was written to disk, not what the page holds in
    // memory.
    TWatermarkList stored() const {
        TWatermarkList list;
        list.LoadFromFile(tab.listPath());
        return list;
    }
    QStringList storedNames() const {
        QStringList names;
        for (const auto& entry : stored().entries) names << entry->name;
        return names;
    }
    // Rows must not be empty, since the first row becomes the current item. NoUpdate moves the
    // current item without undoing the selection just made.
    void select(std::initializer_list<int> rows) {
        QTreeWidget* view = tab.view();
        view->clearSelection();
        for (int row : rows) view->topLevelItem(row)->setSelected(true);
        view->setCurrentItem(view->topLevelItem(*rows.begin()), 0, QItemSelectionModel::NoUpdate);
    }
    void tick(int row, bool on) {
        tab.view()->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    QPushButton* button(const char* name) {
        return tab.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    QTemporaryDir dir;
    TWatermarkTab tab;
    std::function<void(QDialog&)> answer;
    int dialogs = 0;
    QStringList warnings;
};

// Answers a text dialog with a name and a text, then OK.
std::function<void(QDialog&)> TextNamed(const QString& name, const QString& text = {}) {
    // dynamic_cast throws std::bad_cast when the dialog is not a text dialog, so an image dialog
    // given this answer fails the test.
    return [name, text](QDialog& dialog) {
        auto& textDialog = dynamic_cast<TfrmTextSet&>(dialog);
        textDialog.nameField()->setText(name);
        if (!text.isEmpty()) {
            dialog.findChild<QLineEdit*>(QStringLiteral("edttext"))->setText(text);
            QTest::qWait(600);
        }
        dialog.accept();
        // If the dialog's own accept does not leave it Accepted, rejecting it gives the runner a
        // definite Rejected result.
        if (dialog.result() != QDialog::Accepted) dialog.reject();
    };
}

}  // namespace

class WatermarkTabTest : public QObject {
    Q_OBJECT

  private slots:
    // Loads the language once for all tests, so texts such as LanguageText(45) resolve.
    void initTestCase() { InstallLanguage(LoadLanguage({})); }

    void addEditMoveAndDelete() {
        Page page;
        QVERIFY(!QFileInfo::exists(page.tab.listPath()));
        page.answer = TextNamed(QStringLiteral("Draft"), QStringLiteral("DRAFT"));
        // One add goes through addEntry directly and the next through the button, so both paths
        // are covered; the three adds account for the three dialogs counted below.
        QVERIFY(page.tab.addEntry(TWatermarkKind::Text));
        page.answer = TextNamed(QStringLiteral("Copy"));
        page.button("btnAddText")->click();
        const QString picture = page.dir.filePath(QStringLiteral("logo.png"));
        QImage logo(64, 32, QImage::Format_ARGB32);
        logo.fill(QColor(0, 0, 255, 128));
        QVERIFY(logo.save(picture));
        page.answer = [&](QDialog& dialog) {
            auto& imageDialog = dynamic_cast<TfrmImage&>(dialog);
            imageDialog.setPictureChooser([&](QWidget*) { return picture; });
            imageDialog.findChild<QPushButton*>(QStringLiteral("btnBrowse"))->click();
            imageDialog.nameField()->setText(QStringLiteral("Logo"));
            dialog.accept();
        };
        page.button("btnAddImage")->click();
        QCOMPARE(page.dialogs, 3);
        QVERIFY2(page.warnings.isEmpty(), qPrintable(page.warnings.join('\n')));
        QCOMPARE(page.storedNames(), (QStringList{"Draft", "Copy", "Logo"}));
        // Column 1 shows each row's kind, so the image row reads "Image" and the text rows read
        // "Text".
        QCOMPARE(page.tab.view()->topLevelItem(2)->text(1), QStringLiteral("Image"));
        QCOMPARE(page.tab.view()->topLevelItem(0)->text(1), QStringLiteral("Text"));
        {
            const TWatermarkList stored = page.stored();
            QCOMPARE(static_cast<TextWatermark&>(*stored.entries[0]->item).Text,
                     QStringLiteral("DRAFT"));
            // imagewidth 64 is the width of the 64x32 picture picked through the chooser.
            QCOMPARE(static_cast<TImageWatermark&>(*stored.entries[2]->item).imagewidth, 64);
        }
        // New rows start unticked; the ticks are written beside the list.
        QCOMPARE(Bytes(page.tab.checkStatusPath()), QByteArray("0\n0\n0\n"));
        page.tick(0, true);
        page.tick(2, true);
        QVERIFY(page.save(true));
        // Ticking rows 0 and 2 and saving with the switch on writes one line per entry in list
        // order: "1", "0", "1".
        QCOMPARE(Bytes(page.tab.checkStatusPath()), QByteArray("1\n0\n1\n"));

        // Edit: a double click opens the row's dialog.
        page.select({1});
        page.answer = TextNamed(QStringLiteral("Copy 2"), QStringLiteral("COPY"));
        // Emitting the signal directly stands in for a real double click on row 1.
        emit page.tab.view()->itemDoubleClicked(page.tab.view()->topLevelItem(1), 0);
        QCOMPARE(page.tab.view()->topLevelItem(1)->text(0), QStringLiteral("Copy 2"));
        QCOMPARE(static_cast<TextWatermark&>(*page.stored().entries[1]->item).Text,
                 QStringLiteral("COPY"));

        // Move: the row takes its tick along.
        page.select({2});
        // Row 2 is the last row, so Down is disabled; after two moves up the row is first and Up
        // is disabled.
        QVERIFY(!page.button("btnDown")->isEnabled());
        page.button("btnUp")->click();
        QCOMPARE(page.storedNames(), (QStringList{"Draft", "Logo", "Copy 2"}));
        // Logo, which was ticked, moves from row 2 to row 1, so the ticks "1 0 1" become "1 1 0".
        QCOMPARE(Bytes(page.tab.checkStatusPath()), QByteArray("1\n1\n0\n"));
        page.button("btnUp")->click();
        QCOMPARE(page.storedNames(), (QStringList{"Logo", "Draft", "Copy 2"}));
        QVERIFY(!page.button("btnUp")->isEnabled());
        page.button("btnDown")->click();
        QCOMPARE(page.storedNames(), (QStringList{"Draft", "Logo", "Copy 2"}));

        // Delete every selected row, with the Delete key too.
        page.select({0, 2});
        // Deleting Draft and Copy 2 from Draft, Logo, Copy 2 leaves only Logo, together with its
        // tick "1".
        page.button("btnDelete")->click();
        QCOMPARE(page.storedNames(), QStringList{"Logo"});
        QCOMPARE(Bytes(page.tab.checkStatusPath()), QByteArray("1\n"));
        page.select({0});
        page.tab.view()->setFocus();
        QTest::keyClick(page.tab.view(), Qt::Key_Delete);
        QCOMPARE(page.tab.list().Count(), 0);
        // An emptied list is still written out with its version header.
        QVERIFY(Bytes(page.tab.listPath()).contains("<WatermarkVersion>1.1</WatermarkVersion>"));
        QVERIFY(!Bytes(page.tab.listPath()).contains("IamgeWM"));
        // An empty result, not "<missing>", shows the ticks file still exists with no lines.
        QCOMPARE(Bytes(page.tab.checkStatusPath()), QByteArray());
    }

    // Cancel in a watermark dialog writes nothing, neither the list nor the ticks.
    void cancelWritesNothing() {
        Page page;
        page.answer = TextNamed(QStringLiteral("Kept"), QStringLiteral("kept"));
        QVERIFY(page.tab.addEntry(TWatermarkKind::Text));
        const QByteArray list = Bytes(page.tab.listPath());
        const QByteArray ticks = Bytes(page.tab.checkStatusPath());
        const QDateTime written = QFileInfo(page.tab.listPath()).lastModified();
        // The pause lets a later rewrite of the file show up as a newer modification time.
        QTest::qWait(20);

        page.answer = [](QDialog& dialog) {
            // Only the text dialog has edttext, so the image dialog skips this step. Both fields
            // are edited before rejecting to show that the edits are dropped.
            if (auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("edttext")))
                text->setText(QStringLiteral("x"));
            dynamic_cast<TWatermarkDialog&>(dialog).nameField()->setText(QStringLiteral("Other"));
            dialog.reject();
        };
        QVERIFY(!page.tab.addEntry(TWatermarkKind::Text));
        QVERIFY(!page.tab.addEntry(TWatermarkKind::Image));
        page.select({0});
        QVERIFY(!page.tab.editSelected());
        // Four dialogs: the accepted add plus the three rejected ones.
        QCOMPARE(page.dialogs, 4);
        QCOMPARE(page.tab.list().Count(), 1);
        QCOMPARE(page.tab.list().entries[0]->name, QStringLiteral("Kept"));
        QCOMPARE(Bytes(page.tab.listPath()), list);
        QCOMPARE(Bytes(page.tab.checkStatusPath()), ticks);
        // The timestamp check also catches a rewrite that produces the same bytes.
        QCOMPARE(QFileInfo(page.tab.listPath()).lastModified(), written);
    }

    void takenNameIsRefusedOnAdd() {
        Page page;
        page.answer = TextNamed(QStringLiteral("Logo"));
        QVERIFY(page.tab.addEntry(TWatermarkKind::Text));
        const QByteArray list = Bytes(page.tab.listPath());
        page.answer = TextNamed(QStringLiteral("LOGO"));
        // "LOGO" is refused while "Logo" exists, so the name check ignores case. The warning is
        // language text 45 filled in with the refused name.
        QVERIFY(!page.tab.addEntry(TWatermarkKind::Text));
        QCOMPARE(page.warnings, QStringList{LanguageText(45, {QStringLiteral("LOGO")})});
        QCOMPARE(page.tab.list().Count(), 1);
        QCOMPARE(Bytes(page.tab.listPath()), list);
    }

    // Watermarks switched off: OK leaves the ticks file as it was.
    void switchedOffLeavesTheTicks() {
        Page page;
        page.answer = TextNamed(QStringLiteral("A"));
        QVERIFY(page.tab.addEntry(TWatermarkKind::Text));
        page.tick(0, true);
        // With the switch off, save reports false and leaves the "0" that the add wrote, even
        // though row 0 is ticked.
        QVERIFY(!page.save(false));
        QCOMPARE(Bytes(page.tab.checkStatusPath()), QByteArray("0\n"));
        QVERIFY(!page.tab.view()->isEnabled());
        QVERIFY(!page.button("btnAddText")->isEnabled());
        // Turning the switch back on writes the tick that was kept on the row.
        QVERIFY(page.save(true));
        QCOMPARE(Bytes(page.tab.checkStatusPath()), QByteArray("1\n"));
    }

    // A file with an entry that cannot be read is never written over; its ticks stay in step.
    void damagedFileIsLeftAlone() {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Default.wm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Three entries: Good reads fine, Bad has a font size that is not a number, and Box is a
        // shape. Their ticks are off, on, on.
        file.write(
            "<WaterMarks><WatermarkVersion>1.1</WatermarkVersion>"
            "<TextWM Name=\"Good\"><Text>good</Text></TextWM>"
            "<TextWM Name=\"Bad\"><fontsize>twelve</fontsize></TextWM>"
            "<ShapeWM Name=\"Box\"><Opacity>9</Opacity></ShapeWM></WaterMarks>");
        file.close();
        QVERIFY(
            WriteCheckStatus(QDir(dir.path()).filePath(QStringLiteral("WaterMarkCheckStatus.txt")),
                             {false, true, true}));
        const QByteArray before = Bytes(path);

        TWatermarkTab tab;
        tab.openFolder(dir.path(), {});
        TImagetoPdfSettings conversion;
        TSecuritySet application;
        application.hifWatermark = true;
        TEditedSettings settings{conversion, application, false};
        tab.load(settings);
        QVERIFY(tab.readOnly());
        // Only Good and Box are listed, since Bad cannot be read.
        QCOMPARE(tab.list().Count(), 2);
        auto* notice = tab.findChild<QLabel*>(QStringLiteral("lblWatermarkNotice"));
        QVERIFY(!notice->isHidden());
        QVERIFY(notice->text().contains(QStringLiteral("Bad")));
        QCOMPARE(tab.view()->topLevelItem(1)->text(1), QString());  // a shape: no type shown
        // Box is shown as row 1 yet keeps the third line's tick, so ticks stay matched to entries
        // in the file rather than to rows.
        QCOMPARE(tab.view()->topLevelItem(1)->checkState(0), Qt::Checked);
        for (const char* name : {"btnAddText", "btnAddImage", "btnEdit", "btnDelete"})
            QVERIFY(!tab.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled());
        QVERIFY(!tab.addEntry(TWatermarkKind::Text));
        tab.view()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        tab.save(settings);
        // A read-only page leaves the list file byte for byte as it was.
        QCOMPARE(Bytes(path), before);
        // The unreadable entry keeps its line, so the file's entries and ticks still match.
        QCOMPARE(Bytes(QDir(dir.path()).filePath(QStringLiteral("WaterMarkCheckStatus.txt"))),
                 QByteArray("1\n1\n1\n"));
    }

    void unreadableFileKeepsItsTicks() {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Default.wm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<WaterMarks><TextWM Name=\"cut off");
        file.close();
        const QString ticks = QDir(dir.path()).filePath(QStringLiteral("WaterMarkCheckStatus.txt"));
        QVERIFY(WriteCheckStatus(ticks, {true, false}));
        TWatermarkTab tab;
        tab.openFolder(dir.path(), {});
        // A file cut off mid-element is read-only as soon as the folder opens, before load.
        QVERIFY(tab.readOnly());
        TImagetoPdfSettings conversion;
        TSecuritySet application;
        application.hifWatermark = true;
        TEditedSettings settings{conversion, application, false};
        tab.load(settings);
        tab.save(settings);
        // The ticks come back unchanged, including the "0" that no listed row matches.
        QCOMPARE(Bytes(ticks), QByteArray("1\n0\n"));
        QCOMPARE(Bytes(path), QByteArray("<WaterMarks><TextWM Name=\"cut off"));
    }

    // The settings dialog's OK writes the switch and, with it on, the ticks.
    void settingsDialogSavesTheSwitch() {
        test::TestStore store;
        auto session = store.open();
        TfrmSetting dialog(*session);
        // The page is looked up by name. It is pointed at a temporary folder so the test's list
        // and ticks stay apart from any other data.
        auto* tab = static_cast<TWatermarkTab*>(dialog.tab(QStringLiteral("Watermark")));
        QVERIFY(tab);
        QTemporaryDir dir;
        tab->openFolder(dir.path(), {});
        tab->setDialogRunner([](QDialog& d) {
            dynamic_cast<TWatermarkDialog&>(d).nameField()->setText(QStringLiteral("Only"));
            d.accept();
            return d.result();
        });
        // The checkbox lives on the tab, which is a child of the dialog, so searching the dialog
        // finds it.
        dialog.findChild<QCheckBox*>(QStringLiteral("chkApplyWatermark"))->setChecked(true);
        QVERIFY(tab->addEntry(TWatermarkKind::Text));
        tab->view()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // A new session opened on the same store reads the switch that the dialog's accept saved.
        QVERIFY(store.open()->application().hifWatermark);
        QCOMPARE(Bytes(tab->checkStatusPath()), QByteArray("1\n"));
    }
};

}  // namespace picadex

// QTEST_MAIN creates the application and runs each private slot as a test; the moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(picadex::WatermarkTabTest)
#include "watermark_tab_qtest.moc"
