// The ordering commands in the main window on the offscreen platform: moves in both tabs, the
// Rearrange dialog and its undo, dragging, column sorting.
#include "app/joblist/job_list_model.h"
#include "app/lang/language.h"
#include "app/ordering/ordering_commands.h"
#include "app/ordering/rearrange_dialog.h"
#include "app/ordering/view_drag_mover.h"
#include "app/shell/app_folders.h"
#include "app/shell/main_window.h"
#include "build_commands/scripted_dialogs.h"
#include "settings/settings_session.h"
#include "shell/fixture_images.h"

#include <QAction>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace picadex {

namespace {

// The members are built in declaration order. The window is declared last, so it is destroyed
// first, before the settings, folders and dialogs whose objects were passed to its constructor,
// and before the temporary root.
struct Session {
    Session() {
        // dir must be set before any path is taken from it. The settings and folders must exist
        // before the window is built with them.
        dir = QDir(root.path());
        dir.mkpath(QStringLiteral("images"));
        settings = std::make_unique<TSettingsSession>(
            TSettingsLocation::iniFile(dir.filePath(QStringLiteral("settings.ini"))), nullptr);
        folders = std::make_unique<TAppFolders>(dir.filePath(QStringLiteral("data")),
                                                dir.filePath(QStringLiteral("tmp")));
        window = std::make_unique<TfrmMain>(*settings, *folders, dialogs);
        window->resize(900, 600);
        window->show();
        window->FormShow();
    }
    // n images named 01.jpg, 02.jpg, ...; `paths` may name some again to list them twice.
    QStringList add(int n) {
        // Names are padded to two digits, so 1 gives "01.jpg", and order() reads the number back
        // from that name. An image is only created if its file does not exist yet, so a later call
        // can list the same files again.
        QStringList paths;
        for (int i = 1; i <= n; ++i) {
            const QString path =
                dir.filePath(QStringLiteral("images/%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
            if (!QFileInfo::exists(path)) test::MakeJpeg(path, 20, 20);
            paths << path;
        }
        window->addFiles(paths);
        return paths;
    }
    // The list as 1-based numbers of the files' names.
    QList<int> order() const {
        QList<int> numbers;
        for (const QString& path : window->jobList().filePaths()) {
            // toInt on the base name turns "07" into 7. A name that is not a number gives 0.
            numbers << QFileInfo(path).baseName().toInt();
        }
        return numbers;
    }
    void select(const QList<int>& oneBased) {
        QList<int> rows;
        for (const int p : oneBased) rows << p - 1;
        // Makes the first given position current and then selects all of them. At least one
        // position is needed, because front() is used.
        window->setCurrentRow(rows.front(), false);
        window->selectRows(rows);
    }
    void trigger(const char* name) {
        // Actions are looked up by their object name, which must exist in the window.
        window->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    QAction* action(const char* name) {
        return window->findChild<QAction*>(QString::fromLatin1(name));
    }

    QTemporaryDir root;
    QDir dir;
    std::unique_ptr<TSettingsSession> settings;
    std::unique_ptr<TAppFolders> folders;
    test::TScriptedDialogs dialogs;
    std::unique_ptr<TfrmMain> window;
};

void Mouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    // The event's button is NoButton for a move and LeftButton otherwise. buttons gives the
    // buttons held. sendEvent delivers the event before the call returns.
    QMouseEvent event(type, pos, target->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace

class OrderingWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Installs the built-in texts once, before any window is created.
    void initTestCase() { InstallLanguage(LoadLanguage({})); }

    void moveCommands_data() {
        QTest::addColumn<bool>("listTab");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<int>>("expected");
        // Images 3 and 5 of six are selected in each case. The thumbnails tab gathers the
        // selection and the list tab steps each row, as in the list order tests.
        const QList<int> gathered{1, 3, 5, 2, 4, 6};
        QTest::newRow("thumbnails up") << false << "actMoveUp" << gathered;
        QTest::newRow("list up") << true << "actMoveUp" << QList<int>{1, 3, 2, 5, 4, 6};
        QTest::newRow("thumbnails down") << false << "actMoveDown" << QList<int>{1, 2, 4, 6, 3, 5};
        QTest::newRow("list down") << true << "actMoveDown" << QList<int>{1, 2, 4, 3, 6, 5};
        QTest::newRow("first") << false << "actMoveFirst" << QList<int>{3, 5, 1, 2, 4, 6};
        QTest::newRow("last") << true << "actMoveLast" << QList<int>{1, 2, 4, 6, 3, 5};
    }
    void moveCommands() {
        QFETCH(bool, listTab);
        QFETCH(QString, command);
        QFETCH(QList<int>, expected);
        Session s;
        s.window->setListTab(listTab);
        s.add(6);
        s.select({3, 5});
        s.trigger(command.toLatin1().constData());
        QCOMPARE(s.order(), expected);
        // The moved images stay selected.
        QList<int> selected;
        // selectedRows gives rows in the new order, and expected.at(row) turns each row back into
        // the image number shown there.
        for (const int row : s.window->selectedRows()) selected << expected.at(row);
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, (QList<int>{3, 5}));
    }

    void sortByNameIsCaseSensitive() {
        Session s;
        QStringList paths;
        for (const char* name : {"b.jpg", "A.jpg", "a.jpg"}) {
            paths << s.dir.filePath(QStringLiteral("images/") + name);
            test::MakeJpeg(paths.back());
        }
        s.window->addFiles(paths);
        s.trigger("actSortName");
        QStringList names;
        for (const QString& path : s.window->jobList().filePaths()) {
            names << QFileInfo(path).fileName();
        }
        // The comparison is by character code, so "A" (65) comes before "a" (97), which comes
        // before "b".
        QCOMPARE(names, (QStringList{"A.jpg", "a.jpg", "b.jpg"}));
    }

    void rearrangeModeOneThenUndoWithAFileListedTwice() {
        Session s;
        const QStringList paths = s.add(9);
        // Image 1 is added again, so the list has ten items and the tenth is a second listing of
        // image 1.
        s.window->addFiles({paths.at(0)});  // image 1 is also the tenth item
        const std::vector<quint64> before = s.window->jobList().ids();
        QVERIFY(!s.action("actRearrangeUndo")->isEnabled());
        // Runs when the window opens a dialog through the scripted dialogs. With no range chosen
        // by the test, the dialog offers the whole list, 1 to 10.
        s.dialogs.onDialog = [](QDialog& dialog) {
            auto& rearrange = dynamic_cast<TfrmRearrange&>(dialog);
            QCOMPARE(rearrange.from(), 1);
            QCOMPARE(rearrange.to(), 10);
            rearrange.setMode(TRearrangeMode::Mode1);
            QVERIFY(test::Click(dialog, "btnRearrange"));
        };
        s.trigger("actRearrange");
        // Mode1 over 1..10 puts places 1,3,5,7,9 and then 2,4,6,8,10 in order. The tenth place
        // holds the second listing of image 1, so image 1 also ends the list.
        QCOMPARE(s.order(), (QList<int>{1, 3, 5, 7, 9, 2, 4, 6, 8, 1}));
        const std::vector<quint64> after = s.window->jobList().ids();
        QCOMPARE(after.back(), before.at(9));  // the second listing of image 1 stayed itself
        // The chosen mode is saved in the settings, and Mode1 is stored as 0.
        QCOMPARE(s.settings->application().SRRangeMode, 0);
        QVERIFY(s.action("actRearrangeUndo")->isEnabled());
        // Undo brings back the exact earlier ids and is disabled again after one use.
        s.trigger("actRearrangeUndo");
        QVERIFY(s.window->jobList().ids() == before);
        QVERIFY(!s.action("actRearrangeUndo")->isEnabled());
    }

    void rearrangeOpensWithTheSelectedRange() {
        Session s;
        s.add(8);
        // Selecting images 4 to 6 makes the dialog open with 4 to 6 as its range.
        s.select({4, 5, 6});
        s.dialogs.onDialog = [](QDialog& dialog) {
            auto& rearrange = dynamic_cast<TfrmRearrange&>(dialog);
            QCOMPARE(rearrange.from(), 4);
            QCOMPARE(rearrange.to(), 6);
            // Mode1 puts odd numbers first, so 4..6 gives "5,4,6". After the range is narrowed to
            // 5..6, the preview becomes "5,6".
            QCOMPARE(rearrange.patternText(TRearrangeMode::Mode1), QStringLiteral("5,4,6"));
            rearrange.setRange(5, 6);
            QCOMPARE(rearrange.patternText(TRearrangeMode::Mode1), QStringLiteral("5,6"));
            rearrange.setRange(4, 6);
            rearrange.setMode(TRearrangeMode::Mode1);
            QVERIFY(test::Click(dialog, "btnRearrange"));
        };
        s.trigger("actRearrange");
        // The range is set back to 4..6 before the click, so only places 4 to 6 change.
        QCOMPARE(s.order(), (QList<int>{1, 2, 3, 5, 4, 6, 7, 8}));
    }

    void manualPatternErrorsKeepTheDialogOpen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // A repeated entry is reported as "2", and an entry below the range start is reported as
        // "0".
        QTest::newRow("repeat") << "1,2,2"
                                << "input error 2";
        QTest::newRow("outside") << "0,1"
                                 << "input error 0";
    }
    void manualPatternErrorsKeepTheDialogOpen() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        Session s;
        s.add(5);
        bool stayedOpen = false;
        s.dialogs.onDialog = [&](QDialog& dialog) {
            auto& rearrange = dynamic_cast<TfrmRearrange&>(dialog);
            rearrange.setMode(TRearrangeMode::Manual);
            rearrange.setManualText(text);
            QVERIFY(test::Click(dialog, "btnRearrange"));
            // A failed check leaves the dialog open and not accepted, so the test must close it
            // with reject().
            stayedOpen = dialog.result() != QDialog::Accepted;
            auto* memo = dialog.findChild<QPlainTextEdit*>(QStringLiteral("memoManual"));
            // The third word of the message is the offending entry, and the manual pattern box has
            // exactly that text selected.
            QCOMPARE(memo->textCursor().selectedText(), message.section(' ', 2));
            dialog.reject();
        };
        s.trigger("actRearrange");
        QVERIFY(stayedOpen);
        // Exactly one message is shown. The list stays in its first order, and undo stays disabled
        // because nothing was rearranged.
        QCOMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.messages.front().text, message);
        QCOMPARE(s.order(), (QList<int>{1, 2, 3, 4, 5}));
        QVERIFY(!s.action("actRearrangeUndo")->isEnabled());
    }

    void dragInTheThumbnails() {
        Session s;
        s.add(6);
        s.select({2, 4});
        auto* view = s.window->findChild<QListView*>(QStringLiteral("ieLeftView"));
        view->scrollToTop();
        QWidget* viewport = view->viewport();
        const TJobListModel& model = s.window->jobList();
        // Drag from image 2, which is selected, onto image 1. Both points must be inside the
        // viewport, or the mouse events would miss the items; the message gives the size and the
        // points if they are not.
        const QPoint from = view->visualRect(model.index(1, 0)).center();
        const QPoint to = view->visualRect(model.index(0, 0)).center();
        QVERIFY2(viewport->rect().contains(from) && viewport->rect().contains(to),
                 qPrintable(QStringLiteral("%1x%2 from %3,%4 to %5,%6")
                                .arg(viewport->width())
                                .arg(viewport->height())
                                .arg(from.x())
                                .arg(from.y())
                                .arg(to.x())
                                .arg(to.y())));
        Mouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Pressing on a selected image keeps the whole selection.
        QCOMPARE(s.window->selectedRows(), (QList<int>{1, 3}));
        // A 4-pixel move does not start a drag. Only the longer move onto image 1 does.
        Mouse(viewport, QEvent::MouseMove, from + QPoint(4, 0), Qt::LeftButton);
        QVERIFY(!s.window->ordering().thumbnailDrag().dragging());
        Mouse(viewport, QEvent::MouseMove, to, Qt::LeftButton);
        QVERIFY(s.window->ordering().thumbnailDrag().dragging());
        const QWidget* line = s.window->ordering().thumbnailDrag().dropLine();
        QVERIFY(line->isVisible());
        // The drop line is 2 pixels high and starts one pixel above the target item, so it sits on
        // the gap just above it.
        QCOMPARE(line->geometry().top(), view->visualRect(model.index(0, 0)).top() - 1);
        QCOMPARE(line->geometry().height(), 2);
        Mouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);
        // Images 2 and 4 are dropped before image 1, and the drop line is hidden again.
        QCOMPARE(s.order(), (QList<int>{2, 4, 1, 3, 5, 6}));
        QVERIFY(!line->isVisible());
    }

    void clickWithoutDragSelectsOneImage() {
        Session s;
        s.add(4);
        s.select({2, 3});
        auto* view = s.window->findChild<QListView*>(QStringLiteral("ieLeftView"));
        // Press and release on image 3, which is selected, with no move in between.
        const QPoint at = view->visualRect(s.window->jobList().index(2, 0)).center();
        Mouse(view->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(view->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
        // Without a drag, the click narrows the selection to the clicked image, and nothing is
        // reordered.
        QCOMPARE(s.window->selectedRows(), QList<int>{2});
        QCOMPARE(s.order(), (QList<int>{1, 2, 3, 4}));
    }

    void dragInTheListMovesTheFirstSelectedRow() {
        Session s;
        s.window->setListTab(true);
        s.add(5);
        s.select({2});
        auto* view = s.window->findChild<QTreeView*>(QStringLiteral("lvFiles"));
        const TJobListModel& model = s.window->jobList();
        const QPoint from = view->visualRect(model.index(1, 0)).center();
        // Drag image 2 (row 1) onto image 4 (row 3).
        const QPoint to = view->visualRect(model.index(3, 0)).center();
        Mouse(view->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(view->viewport(), QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(view->viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton);
        // Image 2 ends up at index 3, as with MoveOne(5, 1, 3), giving 1,3,4,2,5.
        QCOMPARE(s.order(), (QList<int>{1, 3, 4, 2, 5}));
    }

    void draggingNearTheBottomScrolls() {
        Session s;
        // Sixty images are more than the view can show, so the scroll bar has room to move.
        s.add(60);
        s.select({1});
        auto* view = s.window->findChild<QListView*>(QStringLiteral("ieLeftView"));
        QScrollBar* bar = view->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        const QPoint from = view->visualRect(s.window->jobList().index(0, 0)).center();
        // A point 5 pixels above the bottom of the viewport, which is where scrolling starts.
        const QPoint edge(from.x(), view->viewport()->height() - 5);
        Mouse(view->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(view->viewport(), QEvent::MouseMove, edge, Qt::LeftButton);
        const int afterFirstStep = bar->value();
        // The first step of scrolling happens on the move itself. QTRY then waits up to 2 seconds
        // for the scrolling to continue while the pointer stays still.
        QVERIFY(afterFirstStep > 0);
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > afterFirstStep, 2000);
        // Leaving the view ends the drag: nothing moves.
        Mouse(view->viewport(), QEvent::MouseMove, QPoint(from.x(), -50), Qt::LeftButton);
        QVERIFY(!s.window->ordering().thumbnailDrag().dragging());
        Mouse(view->viewport(), QEvent::MouseButtonRelease, edge, Qt::NoButton);
        // Because the drag ended before the release, image 1 is still first.
        QCOMPARE(s.order().front(), 1);
    }

    void columnSorting() {
        Session s;
        s.window->setListTab(true);
        QStringList paths;
        for (const char* name : {"b.jpg", "c.jpg", "a.jpg"}) {
            paths << s.dir.filePath(QStringLiteral("images/") + name);
            test::MakeJpeg(paths.back());
        }
        s.window->addFiles(paths);
        TOrderingCommands& ordering = s.window->ordering();
        const auto names = [&] {
            QStringList list;
            for (const QString& path : s.window->jobList().filePaths()) {
                list << QFileInfo(path).fileName();
            }
            return list;
        };
        // The first click on the name column sorts ascending and shows the sort indicator. A
        // second click reverses the order.
        ordering.sortColumnClicked(TJobListModel::ColName);
        QCOMPARE(names(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        auto* view = s.window->findChild<QTreeView*>(QStringLiteral("lvFiles"));
        QVERIFY(view->header()->isSortIndicatorShown());
        QCOMPARE(view->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        ordering.sortColumnClicked(TJobListModel::ColName);
        QCOMPARE(names(), (QStringList{"c.jpg", "b.jpg", "a.jpg"}));
        QCOMPARE(view->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        // A new file is sorted in while the list is sorted.
        const QString bb = s.dir.filePath(QStringLiteral("images/bb.jpg"));
        test::MakeJpeg(bb);
        // The list is still sorted descending, so "bb.jpg" goes between "c.jpg" and "b.jpg", since
        // "bb" sorts after "b". QTRY_COMPARE polls until that order appears.
        s.window->addFiles({bb});
        QTRY_COMPARE(names(), (QStringList{"c.jpg", "bb.jpg", "b.jpg", "a.jpg"}));
    }
};

}  // namespace picadex

// QTEST_MAIN creates the application and runs each private slot in turn. The moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(picadex::OrderingWindowTest)
#include "ordering_window_qtest.moc"
