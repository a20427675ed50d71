// The main window's wiring on the offscreen platform: the settings dialog reached from the menu
// and the tool bar and applied to the next build, commands that wait for later work, help.
#include "app/export/export_dialog.h"
#include "app/image_edit/image_edit_commands.h"
#include "app/joblist/job_list_model.h"
#include "app/joblist/thumbnail_loader.h"
#include "app/lang/language.h"
#include "app/ordering/ordering_commands.h"
#include "app/ordering/rearrange_dialog.h"
#include "app/settings_dialog/settings_dialog.h"
#include "app/shell/app_folders.h"
#include "app/shell/dialog_service.h"
#include "app/shell/help_page.h"
#include "app/shell/main_window.h"
#include "app/shell/progress_window.h"
#include "app/shell/select_dir_dialog.h"
#include "build_commands/scripted_dialogs.h"
#include "settings/settings_session.h"
#include "shell/fixture_images.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidgetAction>

#include <map>
#include <memory>

namespace picadex {

using test::TScriptedDialogs;

namespace {

// A temporary folder with images, out and tmp, plus a settings session on an ini file inside it.
// The window is made only by open(), so a test can change settings first. window is declared last
// and so is destroyed first, before the dialogs, folders, settings and folder it uses.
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
    // The window gets data and tmp folders under the session folder and the scripted dialogs in
    // place of real ones. It is shown and given FormShow before the test drives it.
    TfrmMain& open() {
        folders = std::make_unique<TAppFolders>(dir.filePath(QStringLiteral("data")),
                                                dir.filePath(QStringLiteral("tmp")));
        window = std::make_unique<TfrmMain>(*settings, *folders, dialogs);
        window->show();
        window->FormShow();
        return *window;
    }
    // Writes `count` 60x40 JPEGs named 0.jpg, 1.jpg and so on, with hues 30 degrees apart. A
    // second call rewrites the same names, which the broken-image test uses to add the same
    // picture again.
    void addImages(int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QString path = dir.filePath(QStringLiteral("images/%1.jpg").arg(i));
            test::MakeJpeg(path, 60, 40, QColor::fromHsv(i * 30, 200, 200));
            paths << path;
        }
        window->addFiles(paths);
    }
    // Finds an action among the window's children by object name; nullptr when there is none.
    QAction* action(const char* name) const {
        return window->findChild<QAction*>(QString::fromLatin1(name));
    }
    // The item of the menu bar's `menu` whose caption is `caption`, as a user finds it.
    QAction* menuItem(const QString& menu, const QString& caption) const {
        for (QAction* top : window->menuBar()->actions()) {
            if (top->text() != menu || !top->menu()) continue;
            for (QAction* item : top->menu()->actions()) {
                if (item->text() == caption) return item;
            }
        }
        return nullptr;
    }
    QString out(const QString& name) const { return dir.filePath(QStringLiteral("out/") + name); }

    std::unique_ptr<QTemporaryDir> root;
    QDir dir;
    std::unique_ptr<TSettingsSession> settings;
    std::unique_ptr<TAppFolders> folders;
    TScriptedDialogs dialogs;
    std::unique_ptr<TfrmMain> window;
};

// Only the settings dialog may be passed. The tab caption loses its '&' and runs of spaces, so
// "&Page  Setting" reads "Page Setting".
QString ShownPage(QDialog& dialog) {
    QTabWidget* tabs = static_cast<TfrmSetting&>(dialog).tabWidget();
    return tabs->tabText(tabs->currentIndex()).remove(QLatin1Char('&')).simplified();
}

// Returns only the program's standard output, after waiting at most 60 s. A program that can't
// start gives an empty string.
QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Page number -> "width x height" in points, from pdfinfo.
std::map<int, QString> PageSizes(const QString& pdf) {
    std::map<int, QString> sizes;
    static const QRegularExpression line(
        QStringLiteral("^Page\\s+(\\d+) size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (const QString& text :
         Run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("999"), pdf})
             .split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch()) {
            sizes[m.captured(1).toInt()] = QStringLiteral("%1 x %2")
                                               .arg(qRound(m.captured(2).toDouble()))
                                               .arg(qRound(m.captured(3).toDouble()));
        }
    }
    return sizes;
}

// Page number -> images drawn on it, from pdfimages.
std::map<int, int> ImagesPerPage(const QString& pdf) {
    std::map<int, int> count;
    const QStringList lines =
        Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines[i].simplified().split(QLatin1Char(' '));
        if (fields.size() > 2 && fields[2] == QLatin1String("image")) ++count[fields[0].toInt()];
    }
    return count;
}

// The object names of `actions` in order: "-" for a separator, "[name]" for a widget.
QStringList Names(const QList<QAction*>& actions) {
    QStringList names;
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            names << QStringLiteral("-");
        } else if (auto* widget = qobject_cast<QWidgetAction*>(action)) {
            names << QLatin1Char('[') + widget->defaultWidget()->objectName() + QLatin1Char(']');
        } else {
            names << action->objectName();
        }
    }
    return names;
}

// Splits a space-separated list of names; doubled spaces give no empty entries.
QStringList Split(const char* names) {
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace

class WindowWiringTest : public QObject {
    Q_OBJECT

  private slots:
    // The language is loaded and installed once, before any test slot builds a window.
    void initTestCase() { InstallLanguage(LoadLanguage({})); }

    // File > Setting and the "Output:" label open the dialog; what OK saves reaches the
    // tool bar at once and the next build.
    void settingsReachTheNextBuild() {
        Session s;
        s.open();
        s.addImages(8);
        QAction* setting = s.menuItem(QStringLiteral("&File"), QStringLiteral("Se&tting"));
        QVERIFY(setting);
        QVERIFY(setting->isEnabled());

        QStringList pages;
        // The scripted dialogs call onDialog in place of showing a modal dialog. The test edits
        // the dialog and closes it with OK.
        s.dialogs.onDialog = [&](QDialog& dialog) {
            pages << ShownPage(dialog);
            auto* size = dialog.findChild<QComboBox*>(QStringLiteral("cbPageSize"));
            QVERIFY(size);
            size->setCurrentText(QStringLiteral("A5"));
            QVERIFY(test::Click(dialog, "btnOK"));
        };
        setting->trigger();
        QCOMPARE(s.settings->conversion().PageSize, QStringLiteral("A5"));
        // The page size changed, but pImagesize stays false, so the layout picture follows the
        // per-page count.
        QVERIFY(!s.settings->conversion().pImagesize);

        auto* output = s.window->findChild<QLabel*>(QStringLiteral("Labeloutput"));
        QVERIFY(output);
        QCOMPARE(output->text(), QStringLiteral("Output:"));
        s.dialogs.onDialog = [&](QDialog& dialog) {
            pages << ShownPage(dialog);
            // The dialog shows what the last OK saved.
            QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cbPageSize"))->currentText(),
                     QStringLiteral("A5"));
            dialog.findChild<QComboBox*>(QStringLiteral("cbNumPerPage"))
                ->setCurrentText(QStringLiteral("4"));
            QVERIFY(test::Click(dialog, "btnOK"));
        };
        // Clicking the "Output:" label opens the same dialog on the same page as the menu item.
        QTest::mouseClick(output, Qt::LeftButton);
        QCOMPARE(pages, (QStringList{QStringLiteral("Transforms"), QStringLiteral("Transforms")}));
        QCOMPARE(s.settings->conversion().LayoutPageNum, 4);
        // The layout picture follows at once: four a page, across first by default.
        auto* layout = s.window->findChild<QLabel*>(QStringLiteral("Imagelayout"));
        QCOMPARE(s.settings->conversion().ordering, 1);
        // Index 5 is LayoutPictureIndex(false, 4, 1), the row for four a page with ordering 1 in
        // the tool bar rules table.
        QCOMPARE(layout->property("layoutIndex").toInt(), 5);

        // Both objects were saved: a new session reads them back.
        TSettingsSession reread(
            TSettingsLocation::iniFile(s.dir.filePath(QStringLiteral("settings.ini"))), nullptr);
        reread.load();
        QCOMPARE(reread.conversion().PageSize, QStringLiteral("A5"));
        QCOMPARE(reread.conversion().LayoutPageNum, 4);

        // The scripted dialogs answer the save dialog with a5.pdf and the one yes/no question with
        // no.
        s.dialogs.saveFiles = {s.out(QStringLiteral("a5.pdf"))};
        s.dialogs.yesNo = {false};
        s.action("actBuildPdf")->trigger();
        const QString pdf = s.out(QStringLiteral("a5.pdf"));
        QVERIFY(test::QpdfClean(pdf));
        const std::map<int, QString> sizes = PageSizes(pdf);
        // Eight images at four a page make two pages, each A5 in points.
        QCOMPARE(sizes.size(), size_t{2});
        for (const auto& [page, size] : sizes) QCOMPARE(size, QStringLiteral("420 x 595"));
        QCOMPARE(ImagesPerPage(pdf), (std::map<int, int>{{1, 4}, {2, 4}}));
    }

    // The layout picture opens the page settings, the old tag 1; Cancel writes nothing.
    void layoutPictureOpensThePageSettings() {
        Session s;
        s.open();
        QString page;
        s.dialogs.onDialog = [&](QDialog& dialog) {
            page = ShownPage(dialog);
            dialog.findChild<QComboBox*>(QStringLiteral("cbPageSize"))
                ->setCurrentText(QStringLiteral("A3"));
            QVERIFY(test::Click(dialog, "btnCancel"));
        };
        QTest::mouseClick(s.window->findChild<QLabel*>(QStringLiteral("Imagelayout")),
                          Qt::LeftButton);
        // The page is checked by its text and by the name that tag 1 maps to.
        QCOMPARE(page, QStringLiteral("Page Setting"));
        QCOMPARE(page, TfrmSetting::tabNameOfTag(1));
        QVERIFY(s.settings->conversion().PageSize != QStringLiteral("A3"));
    }

    // Every command works: the image edits and the upload are enabled with the list holding
    // images, none says it comes later, and the upload can be the build button's command.
    void everyCommandIsThere() {
        Session s;
        // A stored last build of 7 before the window opens makes the upload the build button's
        // command from the start.
        s.settings->application().MLastBuildType = 7;
        s.open();
        QCOMPARE(s.window->buildButtonAction(), s.action("actBuildPdfFtp"));
        s.addImages(2);
        for (const char* name :
             {"actImageFlipH", "actImageFlipV", "actImageRotate90", "actImageCRotate90",
              "actImageRotate", "actImageCrop", "actImagedeskew", "sbtContrast1", "sbtContrast2",
              "sbtbright1", "sbtbright2", "sbtbrightsharp", "actImageBW", "actImageGray",
              "actImageEdge", "actBuildPdfFtp"}) {
            QAction* action = s.action(name);
            QVERIFY2(action, name);
            QVERIFY2(action->isEnabled(), name);
            QVERIFY2(!action->toolTip().contains(QLatin1String("later version")), name);
        }
        // Not only the listed commands but every action of the window is checked for a "later
        // version" tooltip.
        for (QAction* action : s.window->findChildren<QAction*>()) {
            QVERIFY2(!action->toolTip().contains(QLatin1String("later version")),
                     qPrintable(action->objectName()));
        }
        // Misspelt captions are gone from the menus; the object names stay.
        for (QAction* top : s.window->menuBar()->actions()) {
            for (QAction* item : top->menu()->actions()) {
                for (const char* wrong : {"Roate", "Bulid", "Muti", "Pdf "}) {
                    QVERIFY2(!item->text().contains(QLatin1String(wrong)),
                             qPrintable(item->text()));
                }
            }
        }
    }

    // F1 opens the README's part on this program as a page in the browser.
    void helpOpensTheDesktopSection() {
        Session s;
        s.open();
        // F1 is the platform's HelpContents key.
        QCOMPARE(s.action("actHelp")->shortcut(), QKeySequence(QKeySequence::HelpContents));
        s.action("actHelp")->trigger();
        // No message means no error was reported. value(0) gives an empty message when the list is
        // empty, so the failure text can always be built.
        QVERIFY2(s.dialogs.messages.isEmpty(), qPrintable(s.dialogs.messages.value(0).text));
        QCOMPARE(s.dialogs.opened.size(), 1);
        // The scripted service records each URL it is asked to open; the one here is a local HTML
        // file.
        QFile page(s.dialogs.opened[0].toLocalFile());
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        QVERIFY(html.contains(QLatin1String("Starting the desktop program")));
        QVERIFY(!html.contains(QLatin1String("The command-line converter")));
    }

    // "Add a Directory..." takes a typed folder or one from the platform's folder dialog; it
    // starts in the home folder the first time.
    void directoryChoiceTakesATypedFolder() {
        QTemporaryDir dir;
        // With no previous choice, the dialog starts at the home folder.
        TfrmSelectDir first({}, nullptr);
        QCOMPARE(first.folder(), QDir::homePath());
        auto* folder = first.findChild<QLineEdit*>(QStringLiteral("edtFolder"));
        auto* ok = first.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QVERIFY(folder && ok);
        folder->setText(dir.filePath(QStringLiteral("missing")));
        // A folder that doesn't exist leaves OK disabled.
        QVERIFY(!ok->isEnabled());
        // Spaces around the text and a trailing "/./" are still accepted, and the choice holds the
        // cleaned path.
        folder->setText(QStringLiteral("  ") + dir.path() + QStringLiteral("/./ "));
        QVERIFY(ok->isEnabled());
        QCOMPARE(first.choice().folder, QDir::cleanPath(dir.path()));
        // A previous choice brings back its folder, masks and subfolder flag.
        const TDirectoryChoice previous{dir.path(), QStringLiteral("*.png"), true};
        TfrmSelectDir again(previous, nullptr);
        QCOMPARE(again.choice().folder, QDir::cleanPath(dir.path()));
        QCOMPARE(again.choice().masks, QStringLiteral("*.png"));
        QVERIFY(again.choice().includeSubfolders);
        QVERIFY(!again.findChild<QTreeView*>());
    }

    // A fresh account without a documents folder: dialogs start at home and never offer
    // "Documents" as a file name.
    void missingDocumentsFolderStartsAtHome() {
        // A home of the test's own: nothing of the user's is touched.
        QTemporaryDir home;
        // HOME and XDG_CONFIG_HOME are pointed into a temporary folder. The scope guard puts the
        // old values back however the slot ends, including when a QVERIFY returns early.
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // These checks confirm that the documents location now lies under the temporary home and
        // doesn't exist yet.
        QVERIFY(documents.startsWith(home.path()));
        QVERIFY(!QFileInfo::exists(documents));
        QCOMPARE(DefaultDocumentsFolder(), QDir::homePath());
        Session s;
        s.open();
        s.addImages(1);
        s.window->findChild<QAction*>(QStringLiteral("actExportList"))->trigger();
        // lastFolder is the start folder that the scripted dialogs were last given.
        QCOMPARE(s.dialogs.lastFolder, QDir::homePath());
        s.action("actBuildPdf")->trigger();
        QCOMPARE(s.dialogs.lastFolder, QDir::homePath());
        // Once the documents folder exists, it becomes the default.
        QVERIFY(QDir().mkpath(documents));
        QCOMPARE(DefaultDocumentsFolder(), documents);
    }

    // The progress window opens over the middle of the main window.
    void progressWindowIsCentred() {
        Session s;
        s.open();
        s.window->move(200, 150);
        // The window is moved first so that centring is judged away from the screen's corner. A
        // difference of up to 4 pixels, counted as |x| + |y|, is allowed.
        TfrmAddDirProgressing& progress = s.window->progressWindow();
        progress.start(QStringLiteral("Building PDF"));
        const QPoint offset =
            progress.frameGeometry().center() - s.window->frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        progress.hide();
    }

    // The export dialog takes the size of the page shown: choosing TIFF with JPEG compression
    // makes the format page tall, and the general page then has no empty space below it.
    void exportDialogFitsThePageShown() {
        Session s;
        TfrmExport dialog(*s.settings, s.dialogs, {}, {}, s.dir.path());
        dialog.show();
        const int generalHeight = dialog.height();
        auto* pages = dialog.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        // Index 1 is the page where the format and its compression are chosen.
        pages->setCurrentIndex(1);
        dialog.setFormat(TExportFormat::Tiff);
        dialog.setTiffCompression(TExportTiffCompression::Jpeg);
        QVERIFY(dialog.tiffJpegQualityShown());
        const int formatHeight = dialog.height();
        // The JPEG quality controls must add more than 40 pixels to the height.
        QVERIFY2(formatHeight > generalHeight + 40,
                 qPrintable(QStringLiteral("%1 %2").arg(formatHeight).arg(generalHeight)));
        pages->setCurrentIndex(0);
        // Back on the first page, the dialog returns to exactly its first height.
        QCOMPARE(dialog.height(), generalHeight);
    }

    // A drag with the mouse, as the window system delivers it, shows a red drop line in both
    // views.
    void dropLineShowsWhileDraggingInBothTabs() {
        // false runs the thumbnail view, true the list view, each in a fresh session.
        for (const bool list : {false, true}) {
            Session s;
            s.open();
            s.window->resize(959, 600);
            s.addImages(6);
            // The view is fetched by the object name the window gives it.
            s.window->setListTab(list);
            QAbstractItemView* view =
                list ? static_cast<QAbstractItemView*>(
                           s.window->findChild<QTreeView*>(QStringLiteral("lvFiles")))
                     : s.window->findChild<QListView*>(QStringLiteral("ieLeftView"));
            QVERIFY(view);
            // Real mouse events need the window exposed on the offscreen screen.
            QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
            const QPoint from = view->visualRect(view->model()->index(1, 0)).center();
            // The drag starts at item 1 and ends at item 4 in the list or item 0 in the
            // thumbnails, so the drop line must show at a different place from the start.
            const QPoint to = view->visualRect(view->model()->index(list ? 4 : 0, 0)).center();
            QWidget* viewport = view->viewport();
            QTest::mousePress(viewport, Qt::LeftButton, {}, from);
            // A small move after the press comes before the move to the target, as a real drag
            // delivers it.
            QTest::mouseMove(viewport, from + QPoint(0, 6));
            QTest::mouseMove(viewport, to);
            auto* line = viewport->findChild<QWidget*>(QStringLiteral("dropLine"));
            QVERIFY(line);
            QVERIFY2(line->isVisible(), list ? "list" : "thumbnails");
            const QImage drawn = line->grab().toImage();
            // The line's top row is checked in its middle.
            QCOMPARE(drawn.pixelColor(drawn.width() / 2, 0), QColor(Qt::red));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
            // The line hides again once the button is released.
            QVERIFY(!line->isVisible());
        }
    }

    // The range labels show whole, and the pattern fields show the start of their sequence.
    void rearrangeDialogShowsItsTextsWhole() {
        TScriptedDialogs dialogs;
        TfrmRearrange dialog(1, 30, QString(), 0, dialogs, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* toLabel = dialog.findChild<QLabel*>(QStringLiteral("lblTo"));
        auto* to = dialog.findChild<QSpinBox*>(QStringLiteral("edtTo"));
        QVERIFY(toLabel && to);
        const int textWidth = toLabel->fontMetrics().horizontalAdvance(QStringLiteral("To"));
        // The "To" label needs room for its text plus 2 pixels and must end left of the spin box,
        // with no overlap.
        QVERIFY(toLabel->contentsRect().width() >= textWidth + 2);
        QVERIFY(toLabel->geometry().right() < to->geometry().left());
        auto* pattern = dialog.findChild<QLineEdit*>(QStringLiteral("edtPattern1"));
        QVERIFY(pattern);
        // Cursor position 0 keeps the start of the pattern in view.
        QCOMPARE(pattern->cursorPosition(), 0);
    }

    // A file changed on disk gets a new thumbnail, not the one cached for its path.
    void changedFileGetsANewThumbnail() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.jpg"));
        QVERIFY(test::MakeJpeg(path, 40, 30));
        TThumbnailLoader loader(QSize(150, 120));
        // The result can arrive after waitForIdle, so each load polls for up to about 2 s. It
        // returns an empty size when no thumbnail appears.
        const auto load = [&] {
            loader.request(path);
            loader.waitForIdle();
            for (int i = 0; i < 200 && !loader.find(path); ++i) QTest::qWait(10);
            const TThumbnail* found = loader.find(path);
            return found ? found->pixelSize : QSize();
        };
        // A 40x30 source reports its own size, 40x30.
        QCOMPARE(load(), QSize(40, 30));
        QVERIFY(test::MakeJpeg(path, 64, 48));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The modification time is set 60 s ahead, so it differs from the cached one even when the
        // rewrite falls within the same second.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
        file.close();
        // The cached thumbnail is no longer found for the changed file, even before a new request.
        QVERIFY(loader.find(path) == nullptr);
        QCOMPARE(load(), QSize(64, 48));
    }

    // Every action of every command family's table has an object name of its own (the language
    // files set texts by it) and is the one child of the window by that name.
    void everyTableActionIsNamedOnce() {
        Session s;
        s.open();
        TfrmMain& w = *s.window;
        std::vector<QAction*> all;
        // Collects the actions of every family's table in one list.
        const auto take = [&all](const auto& actions) {
            all.insert(all.end(), actions.begin(), actions.end());
        };
        take(w.fileActions().all());
        take(w.listActions().all());
        take(w.previewActions().all());
        take(w.buildActions().all());
        take(w.ordering().actions().all());
        take(w.imageEdits().actions().all());
        // 11 file, 6 list, 6 preview, 8 build, 10 ordering and 16 image edit actions: 57 in all.
        QCOMPARE(all.size(), size_t{11 + 6 + 6 + 8 + 10 + 16});
        QSet<QString> names;
        for (QAction* action : all) {
            QVERIFY(action);
            const QString name = action->objectName();
            QVERIFY2(!name.isEmpty(), qPrintable(action->text()));
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
            // Each name must be unique among all of the window's actions, not only within the
            // tables.
            QCOMPARE(w.findChildren<QAction*>(name).size(), qsizetype{1});
            QVERIFY2(!action->text().isEmpty(), qPrintable(name));
        }
        // The build commands keep their numbers, names and captions.
        for (int command = 0; command < kBuildCommandCount; ++command) {
            QCOMPARE(w.buildActions()[command]->objectName(),
                     QString::fromLatin1(BuildCommandObjectName(command)));
            QCOMPARE(w.buildActions()[command]->text(), BuildCommandCaption(command));
        }
        QCOMPARE(w.fileActions()[TFileAction::AddImage]->shortcut(), QKeySequence(Qt::Key_Insert));
        QCOMPARE(w.listActions()[TListAction::Rename]->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(w.previewActions()[TPreviewAction::Next]->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_Right));
        QVERIFY(w.previewActions()[TPreviewAction::BestFit]->isChecked());
        // The views are the window's, and named as the language files know them.
        QCOMPARE(w.thumbnailView()->objectName(), QStringLiteral("ieLeftView"));
        QCOMPARE(w.listView()->objectName(), QStringLiteral("lvFiles"));
    }

    // The menus, the context menus and the tool bars hold the commands in their old order.
    void menusAndToolBarsKeepTheirOrder() {
        Session s;
        s.open();
        TfrmMain& w = *s.window;
        // For each menu, its expected contents in order, with "-" for a separator. The build menu
        // and the output panel hold the same eight commands.
        const std::pair<const char*, const char*> menus[] = {
            {"mnuFile",
             "actAddImage actInsertImage actAddDir actScan - actImportList actExportList - "
             "actDir2PDF - actSetting actRecoverDefault - actExit"},
            {"mnuEdit",
             "actRemove actClear - actSelectAll actInverseSelect - actRename actOpenFile - "
             "actMoveFirst actMoveUp actMoveDown actMoveLast - actSortName actSortSize "
             "actSortImageSize actSortTime - actRearrange actRearrangeUndo"},
            {"mnuBuild",
             "actBuildPdf actBuildPdfEmail actBuildMutiPdf actBuildInsertPdf actBuildSelectedPdf "
             "actExportImage actBuildMutiTiff actBuildPdfFtp"},
            {"mnuImage",
             "actImageReload - actZoomIn actZoomOut - actActualSize actBestFit - actImageFlipH "
             "actImageFlipV - actImageRotate90 actImageCRotate90 - actImageRotate actImageCrop - "
             "actImagedeskew - actImageBW actImageGray actImageEdge"},
            {"mnuHelp", "actHelp"},
            {"PanelOutputPanel",
             "actBuildPdf actBuildPdfEmail actBuildMutiPdf actBuildInsertPdf actBuildSelectedPdf "
             "actExportImage actBuildMutiTiff actBuildPdfFtp"},
            {"PopupEffects", "actImageBW actImageGray actImageEdge"},
        };
        for (const auto& [menu, names] : menus) {
            auto* found = w.findChild<QMenu*>(QString::fromLatin1(menu));
            QVERIFY2(found, menu);
            QCOMPARE(Names(found->actions()), Split(names));
        }
        QStringList bar;
        // The menu bar's order is read from the object names of its menus.
        for (QAction* top : w.menuBar()->actions()) bar << top->menu()->objectName();
        QCOMPARE(bar, Split("mnuFile mnuEdit mnuBuild mnuImage mnuHelp"));

        // Both views share this context menu; the thumbnail view adds actExtractImage at its end.
        const char* context =
            "actAddImage actInsertImage actAddDir - actOpenFile actRename actRemove actClear - "
            "actSelectAll actInverseSelect - actImportList actExportList";
        QCOMPARE(Names(w.listView()->actions()), Split(context));
        QCOMPARE(Names(w.thumbnailView()->actions()), Split(context)
                                                          << QStringLiteral("actExtractImage"));

        auto* top = w.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
        QVERIFY(top);
        // "[]" is a widget without an object name, placed between the layout picture and the build
        // button.
        QCOMPARE(Names(top->actions()).join(QLatin1Char(' ')),
                 QStringLiteral("[btnAddImage] actAddDir actScan - [Labeloutput] "
                                "[LabelOutputType] [Imagelayout] [] [btnbiuldpdf] [sbtoutput] - "
                                "[btnHelp]"));
        const auto button = [&](const char* name) {
            return w.findChild<QToolButton*>(QString::fromLatin1(name))->defaultAction();
        };
        QCOMPARE(button("btnAddImage"), w.fileActions()[TFileAction::AddImage]);
        QCOMPARE(button("btnHelp"), w.fileActions()[TFileAction::Help]);
        // In a fresh session, the build button starts with command 0.
        QCOMPARE(button("btnbiuldpdf"), w.buildActions()[0]);

        auto* preview = w.findChild<QToolBar*>(QStringLiteral("panelToolbar"));
        QVERIFY(preview);
        QCOMPARE(Names(preview->actions()).join(QLatin1Char(' ')),
                 QStringLiteral("actPrior actNext - actActualSize actBestFit actZoomIn [sbtZoom] "
                                "actZoomOut [edtzoom] - actImageFlipH actImageFlipV "
                                "actImageRotate90 actImageCRotate90 actImageRotate actImageCrop - "
                                "actImagedeskew - sbtContrast1 sbtContrast2 sbtbright1 sbtbright2 "
                                "sbtbrightsharp [sbtEffects] actImageReload"));
    }

    // The build button carries the command chosen last and nothing else: a tool button given
    // earlier actions too offers them as a menu under a stray arrow.
    void buildButtonCarriesOneCommand() {
        Session s;
        s.open();
        s.addImages(2);
        auto* button = s.window->findChild<QToolButton*>(QStringLiteral("btnbiuldpdf"));
        QVERIFY(button);
        // Every dialog a build opens is rejected, so no build goes on.
        s.dialogs.onDialog = [](QDialog& dialog) { dialog.reject(); };
        // After each trigger, the button must hold that one action and no menu. 5 comes twice, so
        // a return to an earlier command is checked too.
        for (const int command : {5, 6, 0, 5}) {
            QAction* action = s.window->buildActions()[command];
            action->trigger();
            QCOMPARE(button->defaultAction(), action);
            QCOMPARE(button->actions(), QList<QAction*>{action});
            QVERIFY(!button->menu());
        }
        // The command triggered last, 5, is the one saved.
        QCOMPARE(s.settings->application().MLastBuildType, 5);
    }

    // An unreadable file clears the preview and its zoom figure; the next good image brings the
    // figure back even at the same zoom.
    void brokenImageClearsTheZoomFigure() {
        Session s;
        s.open();
        s.addImages(1);
        const QString broken = s.dir.filePath(QStringLiteral("images/broken.jpg"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 3000 bytes of one repeated value, which no image reader can decode.
        file.write(QByteArray(3000, '\x5a'));
        file.close();
        // The list now reads 0.jpg, broken.jpg and 0.jpg again.
        s.window->addFiles({broken});
        s.addImages(1);  // the same picture again, so the same zoom
        QCOMPARE(s.window->jobList().count(), 3);
        auto* zoom = s.window->findChild<QLabel*>(QStringLiteral("edtzoom"));
        QVERIFY(zoom);
        s.window->setCurrentRow(0);
        // The preview loads after the row changes, so the QTRY checks wait for it.
        QTRY_VERIFY(!s.window->previewImage().isNull());
        QTRY_VERIFY(zoom->text().endsWith(QLatin1Char('%')));
        const QString shown = zoom->text();
        s.window->setCurrentRow(1);
        QTRY_VERIFY(s.window->previewImage().isNull());
        QTRY_VERIFY(zoom->text().isEmpty());
        s.window->setCurrentRow(2);
        QTRY_VERIFY(!s.window->previewImage().isNull());
        // The third entry is the same picture at the same zoom. The figure must still be written
        // again after the broken file blanked it.
        QTRY_COMPARE(zoom->text(), shown);
    }

    // The ordering family's table holds every action under its old name, placed in the Edit
    // menu, enabled by the family from the state of the list.
    void orderingActionsComeFromTheirTable() {
        Session s;
        s.open();
        const TOrderingActions& actions = s.window->ordering().actions();
        QMenu* edit = s.window->findChild<QMenu*>(QStringLiteral("mnuEdit"));
        QVERIFY(edit);
        for (QAction* action : actions.all()) {
            QVERIFY(action);
            QCOMPARE(s.window->findChild<QAction*>(action->objectName()), action);
            QVERIFY2(edit->actions().contains(action), qPrintable(action->objectName()));
            // With an empty list, every ordering action starts disabled.
            QVERIFY(!action->isEnabled());
        }
        QVERIFY(!actions[TOrderingAction::RearrangeUndo]->isEnabled());
        s.addImages(3);
        s.window->setCurrentRow(1);
        // With three images and the middle one current, the family enables MoveUp and Rearrange.
        QVERIFY(actions[TOrderingAction::MoveUp]->isEnabled());
        QVERIFY(actions[TOrderingAction::Rearrange]->isEnabled());
        QCOMPARE(actions[TOrderingAction::MoveFirst]->objectName(), QStringLiteral("actMoveFirst"));
        QCOMPARE(actions[TOrderingAction::MoveFirst]->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_F));
    }

    void helpSectionIsCutAtTheNextHeading() {
        // The section starts at "## The Desktop Program" and runs up to the next heading of the
        // same level, "## Other". It keeps its "### Detail" part and drops the text before it.
        const QString markdown = QStringLiteral(
            "# Title\n\nintro\n\n## The Desktop Program\n\nwindow text\n\n### Detail\n\nmore\n\n"
            "## Other\n\nelsewhere\n");
        const QString html = DesktopHelpHtml(markdown, QStringLiteral("/doc"));
        QVERIFY(html.contains(QLatin1String("window text")));
        QVERIFY(html.contains(QLatin1String("more")));
        QVERIFY(!html.contains(QLatin1String("elsewhere")));
        QVERIFY(!html.contains(QLatin1String("intro")));
        // Markdown without that section gives an empty page.
        QVERIFY(DesktopHelpHtml(QStringLiteral("# Only\n\ntext\n"), {}).isEmpty());
        QTemporaryDir dir;
        QString error;
        // A markdown file that doesn't exist gives an empty path and an error text that names the
        // file.
        QVERIFY(WriteDesktopHelpPage(dir.filePath(QStringLiteral("none.md")), dir.path(), &error)
                    .isEmpty());
        QVERIFY(error.contains(QLatin1String("none.md")));
    }
};

}  // namespace picadex

// Q_OBJECT in this source needs the moc output included below its class.
QTEST_MAIN(picadex::WindowWiringTest)
#include "window_wiring_qtest.moc"
