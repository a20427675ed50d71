// Saves a picture of every page of the settings dialog, to look over its layout:
//   xvfb-run -a -s "-screen 0 1280x800x24" settings_dialog_screenshots <folder>
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "app/settings_dialog/settings_dialog.h"
#include "test_session.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Without a folder argument the pictures go to the current directory; mkpath creates any
    // missing parent folders and succeeds when the folder already exists.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    picadex::test::TestStore store;
    auto session = store.open();
    // The optional second argument picks hOutputtype; toInt gives 0 for text that is not a number,
    // which is the same as leaving the argument out.
    session->application().hOutputtype = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 0;
    // These values go on the session before the dialog is constructed from it.
    session->conversion().scencrypt = true;
    session->conversion().scispermitpwd = true;
    session->conversion().scisopenpwd = true;
    session->conversion().scprintallow = 1;
    session->conversion().scchangeallow = 6;
    session->conversion().bmAdd = true;
    session->conversion().pImagesize = false;
    session->conversion().PageSize = QStringLiteral("A4");
    session->conversion().LayoutPageNum = 6;

    picadex::TfrmSetting dialog(*session);
    dialog.show();
    // qWait runs the event loop so the dialog is laid out and painted before the first grab; the
    // shorter wait after each tab switch does the same for the new page.
    QTest::qWait(200);
    for (int i = 0; i < dialog.tabWidget()->count(); ++i) {
        dialog.tabWidget()->setCurrentIndex(i);
        QTest::qWait(100);
        // For example, index 3 on a page named "Watermark" gives "<folder>/03-Watermark.png": the
        // index is padded to two digits so the files sort in tab order.
        const QString name = QStringLiteral("%1/%2-%3.png")
                                 .arg(folder)
                                 .arg(i, 2, 10, QLatin1Char('0'))
                                 .arg(dialog.tabWidget()->currentWidget()->objectName());
        // grab takes the whole dialog, not only the page, and the first failed save exits with
        // code 1, so later pages get no picture.
        if (!dialog.grab().save(name)) {
            std::fprintf(stderr, "cannot save %s\n", qPrintable(name));
            return 1;
        }
    }
    std::printf("dialog %dx%d\n", dialog.width(), dialog.height());
    return 0;
}
