// LocaliseWindow on real widgets: controls renamed by name, columns, lists, font, and every line
// that must be skipped without harm.
#include "app/lang/form_localiser.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace picadex {

namespace {

// A small main window named as the program names its controls.
struct MainWindow {
    // Every widget is a descendant of window, so destroying it frees them all; the object names
    // are what language lines address, and the window's own name matches the header Section writes
    // by default.
    MainWindow() {
        window = std::make_unique<QMainWindow>();
        window->setObjectName(QStringLiteral("frmMain"));
        window->setWindowTitle(QStringLiteral("Picadex"));
        auto* central = new QWidget(window.get());
        central->setObjectName(QStringLiteral("central"));
        window->setCentralWidget(central);
        auto* layout = new QVBoxLayout(central);

        tabs = new QTabWidget(central);
        tabs->setObjectName(QStringLiteral("PageControl1"));
        // The pages take their parent from addTab, which also sets the tab texts that a page
        // caption later replaces.
        auto* thumbs = new QWidget;
        thumbs->setObjectName(QStringLiteral("tsThumbnails"));
        auto* listPage = new QWidget;
        listPage->setObjectName(QStringLiteral("tsList"));
        tabs->addTab(thumbs, QStringLiteral("Images Thumbnail  "));
        tabs->addTab(listPage, QStringLiteral("List"));
        layout->addWidget(tabs);

        // Five columns, so tests can give fewer or more captions than there are columns.
        lvFiles = new QTreeWidget(listPage);
        lvFiles->setObjectName(QStringLiteral("lvFiles"));
        lvFiles->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"),
                                  QStringLiteral("Modified"), QStringLiteral("Full file name"),
                                  QStringLiteral("Type")});
        auto* listLayout = new QVBoxLayout(listPage);
        listLayout->addWidget(lvFiles);
        // The trailing blank is part of the text, compared later to show that lines for another
        // window leave it unchanged.
        tip = new QLabel(QStringLiteral("Drag and Drop to Re-order Images "), listPage);
        tip->setObjectName(QStringLiteral("Labeltip"));
        listLayout->addWidget(tip);

        group = new QGroupBox(QStringLiteral("Output"), central);
        group->setObjectName(QStringLiteral("gbOutput"));
        layout->addWidget(group);
        mask = new QComboBox(group);
        mask->setObjectName(QStringLiteral("cbMask"));
        // The data 1 and -1 is stored so a test can check that renaming items keeps it.
        mask->addItem(QStringLiteral("First Page"), 1);
        mask->addItem(QStringLiteral("Last Page"), -1);
        path = new QLineEdit(group);
        path->setObjectName(QStringLiteral("edtPath"));
        auto* groupLayout = new QVBoxLayout(group);
        groupLayout->addWidget(mask);
        groupLayout->addWidget(path);

        log = new QPlainTextEdit(central);
        log->setObjectName(QStringLiteral("mmLog"));
        layout->addWidget(log);

        // A control that no layout places.
        ok = new QPushButton(QStringLiteral("OK"), thumbs);
        ok->setObjectName(QStringLiteral("btnOk"));
        // Left 10, top 20, 80 by 24: a test changes only Left and Width and expects top and height
        // to stay.
        ok->setGeometry(10, 20, 80, 24);

        // Parented to the window, so findChild on the window reaches it by name.
        add = new QAction(QStringLiteral("&Add Image(s)"), window.get());
        add->setObjectName(QStringLiteral("actAdd"));
    }

    // Owns the whole widget tree; the pointers below are non-owning handles into it.
    std::unique_ptr<QMainWindow> window;
    QTabWidget* tabs = nullptr;
    QTreeWidget* lvFiles = nullptr;
    QLabel* tip = nullptr;
    QGroupBox* group = nullptr;
    QComboBox* mask = nullptr;
    QLineEdit* path = nullptr;
    QPlainTextEdit* log = nullptr;
    QPushButton* ok = nullptr;
    QAction* add = nullptr;
};

IniFile Section(const QString& lines, const QString& name = QStringLiteral("frmMain")) {
    // Wraps the lines under a section header, e.g. Section("a=b") parses "[frmMain]\na=b".
    return IniFile::parse(QStringLiteral("[%1]\n%2").arg(name, lines));
}

QStringList HeaderTexts(QAbstractItemModel* model) {
    QStringList texts;
    // Reads captions through the model, so tree, table and plain views are checked the same way.
    for (int i = 0; i < model->columnCount(); ++i) {
        texts.append(model->headerData(i, Qt::Horizontal).toString());
    }
    return texts;
}

}  // namespace

class LocaliserTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs after each test function; fontSection turns the application right to left, and without
    // this the later tests would start in that state.
    void cleanup() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }

    void labelAndWindowCaption() {
        MainWindow w;
        const LocaliseReport report = LocaliseWindow(
            w.window.get(),
            Section(QStringLiteral("Labeltip.Caption=Empty\nfrmMain.Caption=Title")));
        QCOMPARE(w.tip->text(), QStringLiteral("Empty"));
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Title"));
        // applied counts lines that took effect, here one for the label and one for the window
        // itself.
        QCOMPARE(report.applied, 2);
        QVERIFY(report.skipped.isEmpty());
    }

    // Each row is one language line, the object it addresses, the Qt property it should set and
    // the value expected there.
    void setsPropertyByName_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("own name in upper case")
            << "FRMMAIN.Caption=Own"
            << "frmMain" << QByteArray("windowTitle") << QVariant("Own");
        QTest::newRow("empty control is the window")
            << ".Caption=Own"
            << "frmMain" << QByteArray("windowTitle") << QVariant("Own");
        QTest::newRow("names in any case") << "labeltip.caption=x"
                                           << "Labeltip" << QByteArray("text") << QVariant("x");
        QTest::newRow("button caption") << "btnOk.Caption=&Fine"
                                        << "btnOk" << QByteArray("text") << QVariant("&Fine");
        QTest::newRow("action caption")
            << "actAdd.Caption=&Hinzufügen"
            << "actAdd" << QByteArray("text") << QVariant(QStringLiteral("&Hinzufügen"));
        QTest::newRow("group box caption is its title")
            << "gbOutput.Caption=Ausgabe"
            << "gbOutput" << QByteArray("title") << QVariant("Ausgabe");
        QTest::newRow("hint short part is the tool tip")
            << "actAdd.Hint=Add|Adds images"
            << "actAdd" << QByteArray("toolTip") << QVariant("Add");
        QTest::newRow("hint long part is the status tip")
            << "actAdd.Hint=Add|Adds images"
            << "actAdd" << QByteArray("statusTip") << QVariant("Adds images");
        // A double bar is a line break, not the split between short and long hint, so the whole
        // text becomes both tips with a newline inside.
        QTest::newRow("hint without bar is both")
            << "btnOk.Hint=Line||Two"
            << "btnOk" << QByteArray("statusTip") << QVariant("Line\nTwo");
        QTest::newRow("string line break")
            << "Labeltip.Caption=One||Two"
            << "Labeltip" << QByteArray("text") << QVariant("One\nTwo");
        // The quotes keep the blanks inside them and are themselves dropped.
        QTest::newRow("quotes keep blanks")
            << "Labeltip.Caption=\"  padded  \""
            << "Labeltip" << QByteArray("text") << QVariant("  padded  ");
        QTest::newRow("quoted key part") << "\"Labeltip\".Caption=q"
                                         << "Labeltip" << QByteArray("text") << QVariant("q");
        QTest::newRow("text of an edit") << "edtPath.Text=/tmp"
                                         << "edtPath" << QByteArray("text") << QVariant("/tmp");
        QTest::newRow("memo lines") << "mmLog.Lines=a||b||c"
                                    << "mmLog" << QByteArray("plainText") << QVariant("a\nb\nc");
        QTest::newRow("Qt property by its own name")
            << "Labeltip.toolTip=direct"
            << "Labeltip" << QByteArray("toolTip") << QVariant("direct");
        // A whole number sets an int property, so the value compares as the int 7, not as text.
        QTest::newRow("whole-number property") << "Labeltip.Margin=7"
                                               << "Labeltip" << QByteArray("margin") << QVariant(7);
        QTest::newRow("negative whole number")
            << "Labeltip.Indent=-1"
            << "Labeltip" << QByteArray("indent") << QVariant(-1);
        // Both lines address the same property and are applied in order, so the second replaces
        // the first.
        QTest::newRow("later line wins") << "Labeltip.Caption=first\nLabeltip.Caption=second"
                                         << "Labeltip" << QByteArray("text") << QVariant("second");
    }

    void setsPropertyByName() {
        QFETCH(QString, line);
        QFETCH(QString, object);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);
        MainWindow w;
        const LocaliseReport report = LocaliseWindow(w.window.get(), Section(line));
        // On failure the skipped lines, one per line, form the message.
        QVERIFY2(report.skipped.isEmpty(), qPrintable(report.skipped.join(u'\n')));
        // The window is not its own child, so findChild could not find it; its own name is checked
        // first.
        QObject* target = w.window->objectName() == object ? w.window.get()
                                                           : w.window->findChild<QObject*>(object);
        QVERIFY(target);
        QCOMPARE(target->property(property.constData()), expected);
    }

    void listViewColumns() {
        MainWindow w;
        // Three captions rename the first three of five columns; the last two keep their texts.
        LocaliseWindow(w.window.get(), Section(QStringLiteral("lvFiles.Columns=A||B||C")));
        QCOMPARE(HeaderTexts(w.lvFiles->model()),
                 QStringList({"A", "B", "C", "Full file name", "Type"}));

        // More captions than columns: the extra ones are ignored, no column is added.
        LocaliseWindow(w.window.get(), Section(QStringLiteral("lvFiles.Columns=1||2||3||4||5||6")));
        QCOMPARE(HeaderTexts(w.lvFiles->model()), QStringList({"1", "2", "3", "4", "5"}));
    }

    void columnsOfOtherViews() {
        QWidget window;
        window.setObjectName(QStringLiteral("frmTest"));
        auto* table = new QTableWidget(1, 3, &window);
        table->setObjectName(QStringLiteral("tblRows"));
        auto* view = new QTableView(&window);
        view->setObjectName(QStringLiteral("lvList"));
        // No rows and three columns, so the header has three sections to rename through the model.
        QStandardItemModel model(0, 3);
        view->setModel(&model);
        const LocaliseReport report = LocaliseWindow(
            &window, Section(QStringLiteral("tblRows.Columns=X||Y\nlvList.Columns=Sub "
                                            "Directory||Total Image Files||Output PDF"),
                             QStringLiteral("frmTest")));
        // One per line, not per caption: two lines carrying five captions.
        QCOMPARE(report.applied, 2);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("X"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Y"));
        QCOMPARE(HeaderTexts(&model),
                 QStringList({"Sub Directory", "Total Image Files", "Output PDF"}));
    }

    void listItemsAreRenamedInPlace() {
        MainWindow w;
        // Three captions for two items: both are renamed and a third item is added, unlike
        // columns.
        LocaliseWindow(w.window.get(),
                       Section(QStringLiteral("cbMask.Items=Erste Seite||Letzte Seite||Mitte")));
        QCOMPARE(w.mask->count(), 3);
        QCOMPARE(w.mask->itemText(0), QStringLiteral("Erste Seite"));
        QCOMPARE(w.mask->itemText(1), QStringLiteral("Letzte Seite"));
        QCOMPARE(w.mask->itemText(2), QStringLiteral("Mitte"));
        // The code's data behind each choice stays.
        QCOMPARE(w.mask->itemData(1).toInt(), -1);

        // One caption for three items renames the first and removes none.
        LocaliseWindow(w.window.get(), Section(QStringLiteral("cbMask.Items=Nur eine")));
        QCOMPARE(w.mask->count(), 3);
        QCOMPARE(w.mask->itemText(0), QStringLiteral("Nur eine"));

        QWidget window;
        window.setObjectName(QStringLiteral("frmTest"));
        auto* list = new QListWidget(&window);
        list->setObjectName(QStringLiteral("lbNames"));
        list->addItem(QStringLiteral("one"));
        auto* tree = new QTreeWidget(&window);
        tree->setObjectName(QStringLiteral("tvFolders"));
        auto* root = new QTreeWidgetItem(tree, {QStringLiteral("ROOT")});
        new QTreeWidgetItem(root, {QStringLiteral("child")});
        new QTreeWidgetItem(tree, {QStringLiteral("second")});
        // Tree items take captions depth first: ROOT, then its child, then the second top-level
        // item.
        LocaliseWindow(&window, Section(QStringLiteral("lbNames.Items=eins||zwei\n"
                                                       "tvFolders.Items=WURZEL||Kind||Zweiter"),
                                        QStringLiteral("frmTest")));
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("eins"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("zwei"));
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("WURZEL"));
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Kind"));
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Zweiter"));
    }

    void tabPageCaptionIsTheTabText() {
        MainWindow w;
        // A page's caption goes to its tab in the tab widget; the other tab keeps its text.
        LocaliseWindow(w.window.get(), Section(QStringLiteral("tsList.Caption=Liste")));
        QCOMPARE(w.tabs->tabText(1), QStringLiteral("Liste"));
        QCOMPARE(w.tabs->tabText(0), QStringLiteral("Images Thumbnail  "));
    }

    void sizesAndPositions() {
        MainWindow w;
        // Six lines, five applied; edtPath.Width becomes a minimum width, and edtPath.Left is the
        // one skipped.
        const LocaliseReport report = LocaliseWindow(
            w.window.get(),
            Section(QStringLiteral("frmMain.Width=900\nfrmMain.Height=640\nedtPath.Width=300\n"
                                   "btnOk.Left=40\nbtnOk.Width=120\nedtPath.Left=5")));
        QCOMPARE(w.window->size(), QSize(900, 640));
        QCOMPARE(w.path->minimumWidth(), 300);
        // btnOk has no layout, so Left 40 and Width 120 replace x and width and leave top 20 and
        // height 24.
        QCOMPARE(w.ok->geometry(), QRect(40, 20, 120, 24));
        QCOMPARE(report.applied, 5);
        // A control placed by a layout keeps the layout's position.
        QCOMPARE(report.skipped.size(), 1);
    }

    void skippedLinesChangeNothingAndTheRestApplies() {
        MainWindow w;
        const QString before = w.tip->text();
        // Ten lines, only the last taking effect: a key without a dot or with three parts, an
        // unknown control or property, Enabled and Visible, a number with letters, a word as a
        // width and a negative height are each skipped.
        const LocaliseReport report = LocaliseWindow(
            w.window.get(), Section(QStringLiteral("Label1=no dot\n"
                                                   "Labeltip.Caption.Extra=three parts\n"
                                                   "Nope.Caption=no such control\n"
                                                   "Labeltip.Bogus=no such property\n"
                                                   "btnOk.Enabled=False\n"
                                                   "btnOk.Visible=False\n"
                                                   "Labeltip.Margin=12x\n"
                                                   "btnOk.Width=wide\n"
                                                   "btnOk.Height=-5\n"
                                                   "btnOk.Caption=still applied")));
        QCOMPARE(report.applied, 1);
        QCOMPARE(report.skipped.size(), 9);
        QCOMPARE(w.tip->text(), before);
        QCOMPARE(w.tip->margin(), 0);
        // QObject::setProperty with an unknown name would add a dynamic property; none may have
        // been added to the label or the window.
        QVERIFY(w.tip->dynamicPropertyNames().isEmpty());
        QVERIFY(w.window->dynamicPropertyNames().isEmpty());
        QVERIFY(w.ok->isEnabled());
        QCOMPARE(w.ok->size(), QSize(80, 24));
        QCOMPARE(w.ok->text(), QStringLiteral("still applied"));
    }

    // The section is named frmSetting, not this window's name, so none of its lines apply.
    void otherWindowsSectionsAreIgnored() {
        MainWindow w;
        const LocaliseReport report = LocaliseWindow(
            w.window.get(),
            Section(QStringLiteral("Labeltip.Caption=Other"), QStringLiteral("frmSetting")));
        QCOMPARE(report.applied, 0);
        QCOMPARE(w.tip->text(), QStringLiteral("Drag and Drop to Re-order Images "));
    }

    void fontSection() {
        // Takes the last installed family and writes it upper case, so the name must match
        // regardless of case and be applied in the installed spelling.
        const QStringList families = QFontDatabase::families();
        QVERIFY(!families.isEmpty());
        const QString family = families.last();
        MainWindow w;
        LocaliseWindow(w.window.get(),
                       IniFile::parse(QStringLiteral("[Font]\nSize=15\nName=%1\nCharSet=GREEK\n"
                                                     "BiDiMode=1\n")
                                          .arg(family.toUpper())));
        QCOMPARE(w.window->font().pointSize(), 15);
        QCOMPARE(w.window->font().family(), family);
        // The label takes the window's font, so the size reaches child widgets.
        QCOMPARE(w.tip->font().pointSize(), 15);
        // BiDiMode 1 turns both the window and the whole application right to left, which cleanup
        // undoes.
        QCOMPARE(w.window->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    }

    void fontSectionIgnoresWhatItCannotUse() {
        MainWindow w;
        const QFont before = w.window->font();
        // A size that is not a number, an unknown font and a BiDiMode out of range each leave font
        // and direction as they were.
        LocaliseWindow(w.window.get(),
                       IniFile::parse(QStringLiteral("[Font]\nSize=abc\nName=No Such Font 4711\n"
                                                     "BiDiMode=7\n")));
        QCOMPARE(w.window->font(), before);
        QCOMPARE(w.window->layoutDirection(), Qt::LeftToRight);

        // No BiDiMode at all means left to right.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        // Size 0 leaves the font as it is, the default the English file keeps.
        LocaliseWindow(w.window.get(), IniFile::parse(QStringLiteral("[Font]\nSize=0\n")));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(w.window->font(), before);
    }
};

}  // namespace picadex

// Creates the application the widgets need and runs each private slot as a test, each _data slot
// feeding rows to its test; the moc include is needed because the Q_OBJECT class is declared in
// this file.
QTEST_MAIN(picadex::LocaliserTest)
#include "form_localiser_qtest.moc"
