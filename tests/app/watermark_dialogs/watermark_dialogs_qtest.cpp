// The text and image watermark dialogs: unit and percentage displays, the margin rules, every
// control through the watermark file and back, the name checks, Cancel, and picture loading.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <optional>

#include "app/lang/language.h"
#include "app/watermark_dialogs/font_list.h"
#include "app/watermark_dialogs/image_watermark_dialog.h"
#include "app/watermark_dialogs/text_watermark_dialog.h"
#include "app/watermark_dialogs/unit_display.h"
#include "dialog_fixtures.h"

// TWmUnit has to be a registered metatype to serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(picadex::TWmUnit)
Q_DECLARE_METATYPE(std::optional<double>)

namespace picadex {

namespace {

using test::TextEntry;
using test::TextOf;

// Looks a control up by object name anywhere below the dialog. A missing name aborts the whole run
// through qFatal instead of failing one test, so a renamed control is reported at once by its
// name.
template <typename T>
T* Find(QObject* dialog, const char* name) {
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!widget) qFatal("no control named %s", name);
    return widget;
}

// Every published property of two items, as text, where they differ.
QStringList Differences(const QObject& a, const QObject& b) {
    QStringList differences;
    const QMetaObject* meta = a.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant x = property.read(&a), y = property.read(&b);
        if (x.toString() != y.toString() || x.toDouble() != y.toDouble())
            differences << QStringLiteral("%1: %2 / %3")
                               .arg(QLatin1String(property.name()), x.toString(), y.toString());
    }
    return differences;
}

// A dialog's warnings, collected instead of shown.
struct Warnings {
    QStringList messages;
    // The lambda captures this, so the Warnings must outlive the dialog's calls; each test
    // declares it before its dialog, so it is destroyed after it.
    TWatermarkDialog::TWarningHandler handler() {
        return [this](QWidget*, const QString& message) { messages << message; };
    }
};

}  // namespace

// dir_ and fontList_ are set once in initTestCase and shared by every test; each test builds its
// own entries and dialogs.
class WatermarkDialogsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString fontList_;

    // Builds a text dialog on the fixed font list. The warning handler is set before setEntry;
    // names is the list searched for taken names, or null for none; adding selects the add
    // behaviour (default name and title) over editing.
    std::unique_ptr<TfrmTextSet> textDialog(TWaterMark& entry, bool adding,
                                            const TWatermarkList* names, Warnings* warnings) {
        auto dialog = std::make_unique<TfrmTextSet>(fontList_);
        if (warnings) dialog->setWarningHandler(warnings->handler());
        dialog->setEntry(&entry, adding, names);
        return dialog;
    }

  private slots:
    void initTestCase() {
        // The language must be installed before any dialog is made, and the LanguageString values
        // compared below depend on it.
        InstallLanguage(LoadLanguage({}));
        QVERIFY(dir_.isValid());
        // A fixed font list: the standard fonts and two installed families.
        fontList_ = dir_.filePath(QStringLiteral("FontList.txt"));
        QFile file(fontList_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The font combo then holds 16 rows: the standard names followed by these two families at
        // rows 14 and 15.
        file.write((StandardFontNames().join('\n') + "\nDejaVu Sans\nLiberation Serif\n").toUtf8());
    }

    // Each row: a length in points, its display in the unit (two places, whole for points) and
    // that display converted back and rounded to whole points. E.g. 84.1 / 72 = 1.168 shows as
    // 1.17, and 1.17 x 72 = 84.24 reads back as 84; 100 x 25.4 / 72 = 35.277 shows as 35.28; the
    // pixel rows use the same 72 per inch, 640 / 72 = 8.89.
    void unitDisplays_data() {
        QTest::addColumn<double>("points");
        QTest::addColumn<TWmUnit>("unit");
        QTest::addColumn<double>("shown");
        QTest::addColumn<int>("back");  // the shown value read back, in points
        QTest::newRow("84.1 pt in inches") << 84.1 << TWatermarkItem::wmu_inch << 1.17 << 84;
        QTest::newRow("36 pt in inches") << 36.0 << TWatermarkItem::wmu_inch << 0.5 << 36;
        QTest::newRow("36 pt in mm (72/25.4)") << 36.0 << TWatermarkItem::wmu_milli << 12.7 << 36;
        QTest::newRow("100 pt in mm") << 100.0 << TWatermarkItem::wmu_milli << 35.28 << 100;
        QTest::newRow("841 pt in mm") << 841.0 << TWatermarkItem::wmu_milli << 296.69 << 841;
        QTest::newRow("36.6 pt in points") << 36.6 << TWatermarkItem::wmu_point << 36.0 << 36;
        QTest::newRow("640 px in inches") << 640.0 << TWatermarkItem::wmu_inch << 8.89 << 640;
        QTest::newRow("480 px in inches") << 480.0 << TWatermarkItem::wmu_inch << 6.67 << 480;
    }
    void unitDisplays() {
        QFETCH(double, points);
        QFETCH(TWmUnit, unit);
        QFETCH(double, shown);
        QFETCH(int, back);
        // Display first, then the displayed value back to points, so rounding in both directions
        // is pinned.
        QCOMPARE(ShownInUnit(points, unit), shown);
        QCOMPARE(UnitToPoints(shown, unit), back);
    }

    // With percentage off a stored value below 1 is a fraction of the reference length and larger
    // values are points; with it on the display is a whole percent. E.g. 0.1 x 841 = 84.1 pt =
    // 1.17 in, read back as 84 points; 36 of 585 = 6.15 %, shown as 6 and stored as 0.06.
    void marginDisplays_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("reference");
        QTest::addColumn<bool>("percentage");
        QTest::addColumn<TWmUnit>("unit");
        QTest::addColumn<double>("shown");
        QTest::addColumn<double>("storedBack");
        const auto inch = TWatermarkItem::wmu_inch, mm = TWatermarkItem::wmu_milli,
                   pt = TWatermarkItem::wmu_point;
        QTest::newRow("fraction 0.1 of 841 in inches")
            << 0.1 << 841 << false << inch << 1.17 << 84.0;
        QTest::newRow("36 pt as % of 585") << 36.0 << 585 << true << inch << 6.0 << 0.06;
        QTest::newRow("fraction 0.5 as %") << 0.5 << 585 << true << mm << 50.0 << 0.5;
        // Nonzero percentages are held between 1 and 99, as the negative and the 1000 rows show,
        // while zero stays zero.
        QTest::newRow("negative as %") << -5.0 << 841 << true << pt << 1.0 << 0.01;
        QTest::newRow("beyond the page as %") << 1000.0 << 841 << true << pt << 99.0 << 0.99;
        QTest::newRow("fraction 0.2 of 841 in points")
            << 0.2 << 841 << false << pt << 168.0 << 168.0;
        QTest::newRow("36 pt in mm") << 36.0 << 585 << false << mm << 12.7 << 36.0;
        QTest::newRow("1 pt stays points") << 1.0 << 841 << false << pt << 1.0 << 1.0;
        QTest::newRow("0 as %") << 0.0 << 841 << true << inch << 0.0 << 0.0;
    }
    void marginDisplays() {
        QFETCH(double, stored);
        QFETCH(int, reference);
        QFETCH(bool, percentage);
        QFETCH(TWmUnit, unit);
        QFETCH(double, shown);
        QFETCH(double, storedBack);
        QCOMPARE(MarginToDisplay(stored, reference, percentage, unit), shown);
        QCOMPARE(MarginFromDisplay(shown, percentage, unit), storedBack);
    }

    // Per mode: the maxima of the vertical and horizontal margin spins, the margin step, the
    // tile-gap step and the gap maxima. Gap maxima follow the unit even in percent mode (207 and
    // 297 with millimetres), and page lengths are rounded up: 585 pt = 206.4 mm gives 207, 585 /
    // 72 = 8.1 in gives 9.
    void spinRules_data() {
        QTest::addColumn<bool>("percentage");
        QTest::addColumn<TWmUnit>("unit");
        QTest::addColumn<QList<double>>("expected");  // vMax hMax step gapStep gapX gapY
        QTest::newRow("%") << true << TWatermarkItem::wmu_milli
                           << QList<double>{100, 100, 5, 1, 207, 297};
        QTest::newRow("inches") << false << TWatermarkItem::wmu_inch
                                << QList<double>{12, 9, 1, 1, 9, 12};
        QTest::newRow("mm") << false << TWatermarkItem::wmu_milli
                            << QList<double>{297, 207, 10, 2, 207, 297};
        QTest::newRow("points") << false << TWatermarkItem::wmu_point
                                << QList<double>{841, 585, 10, 2, 585, 841};
    }
    void spinRules() {
        QFETCH(bool, percentage);
        QFETCH(TWmUnit, unit);
        QFETCH(QList<double>, expected);
        const TSpinRules r = SpinRules(percentage, unit);
        QCOMPARE((QList<double>{r.verticalMax, r.horizontalMax, r.marginStep, r.gapStep, r.gapMaxX,
                                r.gapMaxY}),
                 expected);
    }

    // typed is the value entered in one margin and opposite the margin across from it, both in the
    // display unit. LimitedMargin returns a smaller value when the two leave too little room and
    // nothing when the typed value may stand, read here as -1. E.g. 100 % against 10 % is cut to
    // 85, while 99 % against 0 stays.
    void marginLimits_data() {
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("opposite");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("percentage");
        QTest::addColumn<TWmUnit>("unit");
        QTest::addColumn<double>("kept");  // -1: stays as typed
        const auto inch = TWatermarkItem::wmu_inch, mm = TWatermarkItem::wmu_milli,
                   pt = TWatermarkItem::wmu_point;
        QTest::newRow("100% against 10") << 100.0 << 10.0 << true << true << inch << 85.0;
        QTest::newRow("99% against 0") << 99.0 << 0.0 << true << true << inch << -1.0;
        QTest::newRow("100% against 0") << 100.0 << 0.0 << false << true << inch << 95.0;
        QTest::newRow("12 in top against 0") << 12.0 << 0.0 << true << false << inch << 11.0;
        QTest::newRow("8 in left against 1") << 8.0 << 1.0 << false << false << inch << 7.0;
        QTest::newRow("7 in left against 1") << 7.0 << 1.0 << false << false << inch << -1.0;
        QTest::newRow("200 mm left against 10") << 200.0 << 10.0 << false << false << mm << 190.0;
        QTest::newRow("830 pt top against 0") << 830.0 << 0.0 << true << false << pt << 825.0;
        QTest::newRow("569 pt left against 0") << 569.0 << 0.0 << false << false << pt << -1.0;
    }
    void marginLimits() {
        QFETCH(double, typed);
        QFETCH(double, opposite);
        QFETCH(bool, vertical);
        QFETCH(bool, percentage);
        QFETCH(TWmUnit, unit);
        QFETCH(double, kept);
        const std::optional<double> limited =
            LimitedMargin(typed, opposite, vertical, percentage, unit);
        QCOMPARE(limited.value_or(-1.0), kept);
    }

    // The dialog shows the stored values in the item's unit and stores what it shows.
    void openingShowsTheStoredUnit() {
        auto entry = TextEntry(QStringLiteral("Mark"));
        // marTop 0.1 is a fraction and marLeft 36 is points: 0.1 x 841 = 84.1 pt shows as 1.17 in,
        // 36 pt as 0.5 in, and the dialog's working copy holds the rounded 84 points.
        TextOf(*entry).marTop = 0.1;
        TextOf(*entry).marLeft = 36;
        TextOf(*entry).Percentage = false;
        TextOf(*entry).Unitofwm = TWatermarkItem::wmu_inch;
        TextOf(*entry).Tilew = 36;
        auto dialog = textDialog(*entry, false, nullptr, nullptr);
        QCOMPARE(Find<QDoubleSpinBox>(dialog.get(), "edttop")->text(),
                 QLocale().toString(1.17, 'f', 2));
        QCOMPARE(Find<QDoubleSpinBox>(dialog.get(), "edtleft")->value(), 0.5);
        QCOMPARE(Find<QDoubleSpinBox>(dialog.get(), "edttitlex")->value(), 0.5);
        QCOMPARE(dialog->text()->marTop, 84.0);
        QCOMPARE(dialog->text()->marLeft, 36.0);
        // The entry itself is untouched until OK.
        QCOMPARE(TextOf(*entry).marTop, 0.1);

        // Millimetres: tile gaps follow the unit, never percentages.
        Find<QComboBox>(dialog.get(), "cbunit")->setCurrentIndex(1);
        // The millimetre figure comes from the stored 84 points, 84 x 25.4 / 72 = 29.63, not from
        // 84.1, which would give 29.67; the points and the gap stay as stored and only Unitofwm
        // changes.
        QCOMPARE(Find<QDoubleSpinBox>(dialog.get(), "edttop")->value(), 29.63);
        QCOMPARE(Find<QDoubleSpinBox>(dialog.get(), "edttitlex")->value(), 12.7);
        QCOMPARE(dialog->text()->marTop, 84.0);
        QCOMPARE(dialog->text()->Tilew, 36);
        QCOMPARE(dialog->text()->Unitofwm, TWatermarkItem::wmu_milli);
    }

    void percentageBoxConvertsTheMargins() {
        auto entry = TextEntry(QStringLiteral("Mark"));
        TextOf(*entry).marLeft = 36;
        TextOf(*entry).Percentage = true;
        auto dialog = textDialog(*entry, false, nullptr, nullptr);
        auto* left = Find<QDoubleSpinBox>(dialog.get(), "edtleft");
        // 36 pt of the 585-point width is 6.15 %, shown as a whole 6 and stored back as 0.06.
        QCOMPARE(left->value(), 6.0);
        QCOMPARE(dialog->text()->marLeft, 0.06);
        auto* percentage = Find<QCheckBox>(dialog.get(), "cbPercentage");
        percentage->setChecked(false);  // 0.06 of 585 = 35.1 pt = 0.49 in
        QCOMPARE(left->value(), 0.49);
        QCOMPARE(dialog->text()->marLeft, 35.0);
        percentage->setChecked(true);  // 35 x 100 / 585 = 5.98
        QCOMPARE(left->value(), 6.0);
        QCOMPARE(dialog->text()->marLeft, 0.06);
        // In percent mode the margin spins take the percent rules: maximum 100, step 5.
        QCOMPARE(left->maximum(), 100.0);
        QCOMPARE(left->singleStep(), 5.0);
    }

    void marginsKeepRoomAgainstTheOpposite() {
        auto entry = TextEntry(QStringLiteral("Mark"));
        TextOf(*entry).marBottom = 0.1;
        auto dialog = textDialog(*entry, false, nullptr, nullptr);
        auto* top = Find<QDoubleSpinBox>(dialog.get(), "edttop");
        // With the bottom at 10 %, 100 % at the top is cut to 85, the same as the marginLimits
        // row.
        top->setValue(100);
        QCOMPARE(top->value(), 85.0);
        QCOMPARE(dialog->text()->marTop, 0.85);
        Find<QDoubleSpinBox>(dialog.get(), "edtbottom")->setValue(0);
        // With the bottom at 0, 99 % is allowed to stand.
        top->setValue(99);
        QCOMPARE(top->value(), 99.0);

        // With percentages off the display is in inches, so 12 against a zero bottom is cut to 11
        // and stored as 11 x 72 = 792 points.
        Find<QCheckBox>(dialog.get(), "cbPercentage")->setChecked(false);
        Find<QDoubleSpinBox>(dialog.get(), "edtbottom")->setValue(0);
        top->setValue(12);
        QCOMPARE(top->value(), 11.0);
        QCOMPARE(dialog->text()->marTop, 792.0);
    }

    void rotationIsStoredByKind() {
        auto text = TextEntry(QStringLiteral("T"));
        auto dialog = textDialog(*text, false, nullptr, nullptr);
        Find<QSpinBox>(dialog.get(), "edtRotation")->setValue(-90);
        // The text item stores -90 as 270, while the image item below keeps -90 as typed.
        QCOMPARE(dialog->text()->Rotation, 270);

        TWaterMark image(QStringLiteral("I"), TWatermarkKind::Image);
        TfrmImage imageDialog;
        imageDialog.setEntry(&image, false, nullptr);
        Find<QSpinBox>(&imageDialog, "edtRotation")->setValue(-90);
        QCOMPARE(imageDialog.image()->Rotation, -90);
    }

    void macroAppendsItsText() {
        auto entry = TextEntry(QStringLiteral("T"));
        TextOf(*entry).Text = QStringLiteral("Page ");
        auto dialog = textDialog(*entry, false, nullptr, nullptr);
        auto* macro = Find<QComboBox>(dialog.get(), "cmbmacro");
        auto* text = Find<QLineEdit>(dialog.get(), "edttext");
        // Emitting activated stands in for a user's pick: row 0 adds nothing, row 1 appends
        // %Title% to the line edit.
        emit macro->activated(0);
        QCOMPARE(text->text(), QStringLiteral("Page "));
        emit macro->activated(1);
        QCOMPARE(text->text(), QStringLiteral("Page %Title%"));
        // The text is read after a pause, not at every key.
        QCOMPARE(dialog->text()->Text, QStringLiteral("Page "));
        // QTRY polls for up to 2000 ms until the delayed read has copied the edit into the item.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->text()->Text, QStringLiteral("Page %Title%"), 2000);
    }

    void fontChoiceSetsTheFontProperties() {
        auto entry = TextEntry(QStringLiteral("T"));
        auto dialog = textDialog(*entry, false, nullptr, nullptr);
        auto* font = Find<QComboBox>(dialog.get(), "cbFont");
        auto* embed = Find<QCheckBox>(dialog.get(), "cbEmbed");
        // The standard names followed by the two families from the font list file.
        QCOMPARE(font->count(), 16);
        QCOMPARE(font->currentIndex(), 4);  // the default standard font 4, Helvetica
        // Embedding is off for a standard font; picking an installed family enables it and sets
        // StandardFont to -1.
        QVERIFY(!embed->isEnabled());
        font->setCurrentIndex(14);
        QCOMPARE(dialog->text()->fontname, QStringLiteral("DejaVu Sans"));
        QCOMPARE(dialog->text()->StandardFont, -1);
        QVERIFY(embed->isEnabled());
        // A standard name sets StandardFont to its row index.
        font->setCurrentIndex(9);
        QCOMPARE(dialog->text()->fontname, QStringLiteral("TimesBold"));
        QCOMPARE(dialog->text()->StandardFont, 9);

        // A name the list does not hold: nothing chosen, the stored font kept.
        TextOf(*entry).StandardFont = -1;
        TextOf(*entry).fontname = QStringLiteral("Nowhere Sans");
        auto other = textDialog(*entry, false, nullptr, nullptr);
        // -1 means no row is selected.
        QCOMPARE(Find<QComboBox>(other.get(), "cbFont")->currentIndex(), -1);
        QCOMPARE(other->text()->fontname, QStringLiteral("Nowhere Sans"));
        // Names match without regard to case.
        TextOf(*entry).fontname = QStringLiteral("liberation serif");
        auto third = textDialog(*entry, false, nullptr, nullptr);
        QCOMPARE(Find<QComboBox>(third.get(), "cbFont")->currentIndex(), 15);
    }

    void fontListIsMadeOnceAndThenRead() {
        // The path is fresh, so the first call has to build the list and write the file.
        const QString path = dir_.filePath(QStringLiteral("fresh/FontList.txt"));
        QDir().mkpath(QFileInfo(path).path());
        const QStringList made = WatermarkFontList(path);
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(made.mid(0, kStandardFontCount), StandardFontNames());
        QVERIFY2(made.contains(QStringLiteral("DejaVu Sans")), qPrintable(made.join(',')));
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("Only In The File\n");
        file.close();
        // The hand-appended line comes back, so a later call reads the file rather than building
        // the list anew.
        QVERIFY(WatermarkFontList(path).contains(QStringLiteral("Only In The File")));
        QVERIFY(QFile::remove(path));
        // Once the file is gone the list is built again and the hand-written name is lost.
        QVERIFY(!WatermarkFontList(path).contains(QStringLiteral("Only In The File")));
    }

    void enablingRules() {
        auto entry = TextEntry(QStringLiteral("T"));
        auto dialog = textDialog(*entry, false, nullptr, nullptr);
        auto* layout = Find<QComboBox>(dialog.get(), "cbLayout");
        auto* tile = Find<QCheckBox>(dialog.get(), "cbTile");
        // By default the middle position is chosen, the position buttons are enabled and the tile
        // gaps are not.
        QVERIFY(Find<QToolButton>(dialog.get(), "btnMM")->isChecked());
        QVERIFY(Find<QToolButton>(dialog.get(), "btnLT")->isEnabled());
        QVERIFY(!Find<QDoubleSpinBox>(dialog.get(), "edttitlex")->isEnabled());
        // Tiling enables the gap spins and disables the position buttons; after tiling is undone,
        // layout row 1 (stretch) disables the font size and the position buttons.
        tile->setChecked(true);
        QVERIFY(Find<QDoubleSpinBox>(dialog.get(), "edttitlex")->isEnabled());
        QVERIFY(!Find<QToolButton>(dialog.get(), "btnLT")->isEnabled());
        tile->setChecked(false);
        layout->setCurrentIndex(1);
        QVERIFY(!Find<QSpinBox>(dialog.get(), "edtsize")->isEnabled());
        QVERIFY(!Find<QToolButton>(dialog.get(), "btnLT")->isEnabled());
        QCOMPARE(dialog->text()->Layout, TWatermarkItem::wm_strech);
        auto* ok = Find<QPushButton>(dialog.get(), "btnok");
        QVERIFY(ok->isEnabled());
        // An empty name disables OK at once, before any accept.
        dialog->nameField()->clear();
        QVERIFY(!ok->isEnabled());
    }

    // Every control, set in the dialog, written to the watermark file, read back and shown by
    // a second dialog exactly as the first showed it.
    void everyControlRoundTripsThroughTheFile() {
        TWatermarkList list;
        // A new entry with an empty name and the list as name source; the colour chooser is
        // replaced, so the colour button yields a fixed colour without a dialog.
        auto entry = TextEntry(QString());
        Warnings warnings;
        auto dialog = textDialog(*entry, true, &list, &warnings);
        dialog->setColourChooser([](QWidget*, const QColor&) { return QColor(10, 200, 30); });
        // keyClicks appends to the default name filled in for a new entry.
        QTest::keyClicks(dialog->nameField(), QStringLiteral(" B"));
        Find<QLineEdit>(dialog.get(), "edttext")
            ->setText(QStringLiteral("Copy %Author% %PageNumber%"));
        // Row 15 is Liberation Serif from the font list written in initTestCase.
        Find<QComboBox>(dialog.get(), "cbFont")->setCurrentIndex(15);
        Find<QCheckBox>(dialog.get(), "cbEmbed")->setChecked(false);
        Find<QSpinBox>(dialog.get(), "edtsize")->setValue(40);
        Find<QToolButton>(dialog.get(), "bColor")->click();
        Find<QCheckBox>(dialog.get(), "cbBold")->setChecked(true);
        Find<QCheckBox>(dialog.get(), "cbUnderLine")->setChecked(true);
        Find<QToolButton>(dialog.get(), "btnRB")->click();
        Find<QCheckBox>(dialog.get(), "cbBackground")->setChecked(true);
        Find<QCheckBox>(dialog.get(), "cbTile")->setChecked(true);
        // The gaps are typed after the switch, so they are read as millimetres: 12.7 mm = 36 pt,
        // 4.23 mm = 11.99 pt, stored as 12.
        Find<QComboBox>(dialog.get(), "cbunit")->setCurrentIndex(1);  // mm
        Find<QDoubleSpinBox>(dialog.get(), "edttitlex")->setValue(12.7);
        Find<QDoubleSpinBox>(dialog.get(), "edttitley")->setValue(4.23);
        Find<QSlider>(dialog.get(), "tOpacity")->setValue(128);
        Find<QSpinBox>(dialog.get(), "edtRotation")->setValue(-30);
        Find<QComboBox>(dialog.get(), "cbLayout")->setCurrentIndex(1);
        // Percentages go off before the margins, so they are read as millimetres: 25.4 mm = 72 pt,
        // 12.7 = 36, 6.35 = 18, 50.8 = 144.
        Find<QCheckBox>(dialog.get(), "cbPercentage")->setChecked(false);
        // Lengths that are whole points, so the second dialog shows them as typed.
        Find<QDoubleSpinBox>(dialog.get(), "edttop")->setValue(25.4);
        Find<QDoubleSpinBox>(dialog.get(), "edtleft")->setValue(12.7);
        Find<QDoubleSpinBox>(dialog.get(), "edtright")->setValue(6.35);
        Find<QDoubleSpinBox>(dialog.get(), "edtbottom")->setValue(50.8);
        QTest::qWait(600);  // the text's pause
        // Accept checks the name, then copies the working copy into the entry.
        dialog->accept();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(warnings.messages.isEmpty());

        const TextWatermark& t = TextOf(*entry);
        // The default new name, LanguageString(48), with the typed " B" after it.
        QCOMPARE(entry->name, LanguageString(48) + QStringLiteral(" B"));
        QCOMPARE(t.Text, QStringLiteral("Copy %Author% %PageNumber%"));
        QCOMPARE(t.fontname, QStringLiteral("Liberation Serif"));
        QCOMPARE(t.StandardFont, -1);
        QCOMPARE(t.Embed, false);
        QCOMPARE(t.fontsize, 40);
        // Red in the low byte, then green, then blue: 10 | 200 << 8 | 30 << 16.
        QCOMPARE(t.fontcolor, 10 | (200 << 8) | (30 << 16));
        // Bold adds 1 and underline 4.
        QCOMPARE(t.fontstyle, 1 | 4);
        QCOMPARE(t.Position, TWatermarkItem::WM_RB);
        QCOMPARE(t.IsBackground, true);
        QCOMPARE(t.IsTile, true);
        QCOMPARE(t.Tilew, 36);
        QCOMPARE(t.Tileh, 12);
        QCOMPARE(t.Opacity, 128);
        // The -30 typed into the spin is stored as 330.
        QCOMPARE(t.Rotation, 330);
        QCOMPARE(t.Layout, TWatermarkItem::wm_strech);
        QCOMPARE(t.Percentage, false);
        QCOMPARE(t.Unitofwm, TWatermarkItem::wmu_milli);
        QCOMPARE(t.marTop, 72.0);  // an inch
        QCOMPARE(t.marLeft, 36.0);
        QCOMPARE(t.marRight, 18.0);
        QCOMPARE(t.marBottom, 144.0);

        list.Append(std::move(entry));
        const QString path = dir_.filePath(QStringLiteral("roundtrip.wm"));
        QString error;
        // On failure SaveToFile fills error, which QVERIFY2 prints.
        QVERIFY2(list.SaveToFile(path, &error), qPrintable(error));
        TWatermarkList loaded;
        QVERIFY(loaded.LoadFromFile(path).ok);
        QCOMPARE(loaded.Count(), 1);
        // Every property of the saved item equals the loaded one.
        QCOMPARE(Differences(*list.entries[0]->item, *loaded.entries[0]->item), QStringList());

        // A second dialog shows what the first one showed.
        auto again = textDialog(*loaded.entries[0], false, &loaded, nullptr);
        for (const char* name :
             {"edttop", "edtleft", "edtright", "edtbottom", "edttitlex", "edttitley"}) {
            QCOMPARE(Find<QDoubleSpinBox>(again.get(), name)->value(),
                     Find<QDoubleSpinBox>(dialog.get(), name)->value());
        }
        for (const char* name : {"cbFont", "cbLayout", "cbunit"}) {
            QCOMPARE(Find<QComboBox>(again.get(), name)->currentIndex(),
                     Find<QComboBox>(dialog.get(), name)->currentIndex());
        }
        for (const char* name : {"cbEmbed", "cbBold", "cbItalic", "cbUnderLine", "cbBackground",
                                 "cbTile", "cbPercentage"}) {
            QCOMPARE(Find<QCheckBox>(again.get(), name)->isChecked(),
                     Find<QCheckBox>(dialog.get(), name)->isChecked());
        }
        QCOMPARE(Find<QSpinBox>(again.get(), "edtsize")->value(), 40);
        QCOMPARE(Find<QSpinBox>(again.get(), "edtRotation")->value(), 330);
        QCOMPARE(Find<QSlider>(again.get(), "tOpacity")->value(), 128);
        QVERIFY(Find<QToolButton>(again.get(), "btnRB")->isChecked());
        QCOMPARE(Find<QLineEdit>(again.get(), "edttext")->text(), t.Text);
        // Showing and reading back changes nothing more.
        QCOMPARE(Differences(*again->text(), *loaded.entries[0]->item), QStringList());
    }

    // Two entries never share a name, on adding nor on renaming.
    void takenNamesAreRefused() {
        TWatermarkList list;
        list.Append(TextEntry(QStringLiteral("Logo")));
        list.Append(TextEntry(QStringLiteral("Other")));

        auto added = TextEntry(QString());
        Warnings warnings;
        auto dialog = textDialog(*added, true, &list, &warnings);
        // Names compare without regard to case, so LOGO clashes with Logo.
        dialog->nameField()->setText(QStringLiteral("LOGO"));
        dialog->accept();
        // The warning is language text 45 filled with the typed name; the dialog stays open and
        // the new entry keeps its empty name.
        QCOMPARE(warnings.messages, QStringList{LanguageText(45, {QStringLiteral("LOGO")})});
        QVERIFY(warnings.messages[0].contains(QStringLiteral("LOGO")));
        QVERIFY(dialog->result() != QDialog::Accepted);
        QVERIFY(added->name.isEmpty());

        TWaterMark& other = *list.entries[1];
        const QString guid = TextOf(other).MarkGuid;
        // The same Warnings is reused, so the count below includes the first message.
        auto edit = textDialog(other, false, &list, &warnings);
        // The edit title shows the entry's current name in parentheses.
        QCOMPARE(edit->windowTitle(), LanguageString(42) + QStringLiteral(" - (Other)"));
        edit->nameField()->setText(QStringLiteral("logo"));
        // Another entry's name in another case is refused, and the entry keeps its name.
        edit->accept();
        QCOMPARE(warnings.messages.size(), 2);
        QCOMPARE(other.name, QStringLiteral("Other"));
        // Its own name in another case is no clash.
        edit->nameField()->setText(QStringLiteral("OTHER"));
        edit->accept();
        QCOMPARE(edit->result(), int(QDialog::Accepted));
        QCOMPARE(other.name, QStringLiteral("OTHER"));
        // Renaming keeps the entry's MarkGuid.
        QCOMPARE(TextOf(other).MarkGuid, guid);
    }

    void emptyNameIsRefused() {
        auto entry = TextEntry(QString());
        Warnings warnings;
        auto dialog = textDialog(*entry, true, nullptr, &warnings);
        // A new text entry gets the default name 48 and title 49; the image dialog below uses 46
        // and 47.
        QCOMPARE(dialog->nameField()->text(), LanguageString(48));
        QCOMPARE(dialog->windowTitle(), LanguageString(49));
        dialog->nameField()->clear();
        dialog->accept();
        // The empty-name warning is language string 41.
        QCOMPARE(warnings.messages, QStringList{LanguageString(41)});
        QVERIFY(dialog->result() != QDialog::Accepted);
    }

    void cancelLeavesTheEntryAlone() {
        auto entry = TextEntry(QStringLiteral("Kept"));
        TextOf(*entry).Text = QStringLiteral("before");
        auto dialog = textDialog(*entry, false, nullptr, nullptr);
        Find<QLineEdit>(dialog.get(), "edttext")->setText(QStringLiteral("after"));
        Find<QSlider>(dialog.get(), "tOpacity")->setValue(3);
        dialog->nameField()->setText(QStringLiteral("Renamed"));
        // Escape rejects the dialog; the edits lived only in the working copy, so name, text and
        // opacity keep their values, 255 being a new entry's opacity.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(entry->name, QStringLiteral("Kept"));
        QCOMPARE(TextOf(*entry).Text, QStringLiteral("before"));
        QCOMPARE(TextOf(*entry).Opacity, 255);
    }

    void imageDialogNeedsAPicture() {
        TWaterMark entry(QString(), TWatermarkKind::Image);
        Warnings warnings;
        TfrmImage dialog;
        dialog.setWarningHandler(warnings.handler());
        dialog.setEntry(&entry, true, nullptr);
        QCOMPARE(dialog.nameField()->text(), LanguageString(46));
        QCOMPARE(dialog.windowTitle(), LanguageString(47));
        // Without a picture OK is disabled; calling accept() directly still gives warning 44 and
        // leaves the dialog unaccepted.
        QVERIFY(!Find<QPushButton>(&dialog, "btnOk")->isEnabled());
        dialog.accept();
        QCOMPARE(warnings.messages, QStringList{LanguageString(44)});
        QVERIFY(dialog.result() != QDialog::Accepted);
    }

    void imageDialogLoadsAPicture() {
        const QString path = dir_.filePath(QStringLiteral("picture.png"));
        QVERIFY(test::WriteAlphaPicture(path, 640, 480));
        TWaterMark entry(QString(), TWatermarkKind::Image);
        Warnings warnings;
        TfrmImage dialog;
        dialog.setWarningHandler(warnings.handler());
        // The chooser is replaced, so Browse loads this path without a file dialog.
        dialog.setPictureChooser([&](QWidget*) { return path; });
        dialog.setEntry(&entry, true, nullptr);
        Find<QPushButton>(&dialog, "btnBrowse")->click();
        QVERIFY(warnings.messages.isEmpty());
        QCOMPARE(dialog.image()->imagewidth, 640);
        QCOMPARE(dialog.image()->imageheight, 480);
        // 640 and 480 px at 72 per inch: 8.89 and 6.67 in, the unit a new image entry shows.
        QCOMPARE(Find<QDoubleSpinBox>(&dialog, "edtWidth")->value(), 8.89);
        QCOMPARE(Find<QDoubleSpinBox>(&dialog, "edtHeight")->value(), 6.67);
        // After loading the field is cleared, while the item keeps the file's bytes unchanged.
        QVERIFY(dialog.pictureField()->text().isEmpty());
        QVERIFY(Find<QPushButton>(&dialog, "btnOk")->isEnabled());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(dialog.image()->PictureBytes(), file.readAll());
        // The sizes read back from the inch display round to the same points.
        Find<QComboBox>(&dialog, "cbUnit")->setCurrentIndex(2);
        QCOMPARE(Find<QDoubleSpinBox>(&dialog, "edtWidth")->value(), 640.0);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(test::ImageOf(entry).imagewidth, 640);
        QCOMPARE(test::ImageOf(entry).Unitofwm, TWatermarkItem::wmu_point);
    }

    void imageDialogRefusesWhatCannotBeDecoded() {
        const QString path = dir_.filePath(QStringLiteral("broken.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The PNG signature followed by text that is no image data.
        file.write("\x89PNG\r\n\x1a\n this is not a picture");
        file.close();
        TWaterMark entry(QString(), TWatermarkKind::Image);
        Warnings warnings;
        TfrmImage dialog;
        dialog.setWarningHandler(warnings.handler());
        dialog.setEntry(&entry, true, nullptr);
        dialog.pictureField()->setText(path);
        emit dialog.pictureField()->editingFinished();
        // One warning naming the file; no bytes are kept, the field is cleared and OK stays
        // disabled.
        QCOMPARE(warnings.messages.size(), 1);
        QVERIFY(warnings.messages[0].contains(QStringLiteral("broken.png")));
        QVERIFY(dialog.image()->ImageSteam.isEmpty());
        QVERIFY(dialog.pictureField()->text().isEmpty());
        QVERIFY(!Find<QPushButton>(&dialog, "btnOk")->isEnabled());
        // A picture cut short passes a look at its header but does not decode.
        const QString whole = dir_.filePath(QStringLiteral("whole.png"));
        QVERIFY(test::WriteAlphaPicture(whole, 300, 200));
        QFile source(whole);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        const QString cut = dir_.filePath(QStringLiteral("cut.png"));
        QFile target(cut);
        QVERIFY(target.open(QIODevice::WriteOnly));
        // The first half of a valid PNG.
        target.write(bytes.left(bytes.size() / 2));
        target.close();
        dialog.pictureField()->setText(cut);
        emit dialog.pictureField()->editingFinished();
        QCOMPARE(warnings.messages.size(), 2);
        QVERIFY(dialog.image()->ImageSteam.isEmpty());
        // A path that is no file is ignored without a word.
        dialog.pictureField()->setText(dir_.filePath(QStringLiteral("nothing.png")));
        // A missing file adds no warning, so the count stays at 2.
        emit dialog.pictureField()->editingFinished();
        QCOMPARE(warnings.messages.size(), 2);
    }

    void imageLayoutBoxesExcludeEachOther() {
        TWaterMark entry(QStringLiteral("I"), TWatermarkKind::Image);
        TfrmImage dialog;
        dialog.setEntry(&entry, false, nullptr);
        auto* fit = Find<QCheckBox>(&dialog, "cboxFit");
        auto* stretch = Find<QCheckBox>(&dialog, "cboxStrecth");
        QCOMPARE(dialog.image()->Layout, TWatermarkItem::wm_origin);
        QVERIFY(Find<QDoubleSpinBox>(&dialog, "edtWidth")->isEnabled());
        // Fit disables the size spins and the position buttons; checking stretch clears fit, and
        // clearing both returns to wm_origin and enables the positions again.
        fit->setChecked(true);
        QCOMPARE(dialog.image()->Layout, TWatermarkItem::wm_fit);
        QVERIFY(!Find<QDoubleSpinBox>(&dialog, "edtWidth")->isEnabled());
        QVERIFY(!Find<QToolButton>(&dialog, "btnLT")->isEnabled());
        stretch->setChecked(true);
        QVERIFY(!fit->isChecked());
        QCOMPARE(dialog.image()->Layout, TWatermarkItem::wm_strech);
        stretch->setChecked(false);
        QCOMPARE(dialog.image()->Layout, TWatermarkItem::wm_origin);
        QVERIFY(Find<QToolButton>(&dialog, "btnLT")->isEnabled());
    }
};

}  // namespace picadex

QTEST_MAIN(picadex::WatermarkDialogsTest)
#include "watermark_dialogs_qtest.moc"
