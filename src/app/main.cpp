// The desktop program: settings, language, one instance per user, the main window.
#include "app/joblist/thumbnail_loader.h"
#include "app/lang/language.h"
#include "app/lang/language_choice.h"
#include "app/shell/app_folders.h"
#include "app/shell/dialog_service.h"
#include "app/shell/instance_channel.h"
#include "app/shell/instance_lock.h"
#include "app/shell/main_window.h"
#include "imaging/file_names.h"
#include "imaging/imaging_limits.h"
#include "settings/keyring/user_session.h"
#include "settings/settings_session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

using namespace picadex;

namespace {

// Waits until the thumbnails on screen are drawn, then saves a picture of the window and closes
// it: for the documentation and for checking the window by eye.
void TakeScreenshot(TfrmMain& window, const QString& target) {
    auto* timer = new QTimer(&window);
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, target, timer, clock] {
        window.thumbnails().waitForIdle();
        if (clock->elapsed() < 2500) {
            return;
        }
        timer->stop();
        delete clock;
        window.showFloatingToolBar();
        QApplication::processEvents();
        window.grab().save(target);
        window.close();
    });
    timer->start();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
    QApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QApplication::setDesktopFileName(QStringLiteral("picadex"));
    QApplication::setApplicationVersion(QStringLiteral(PICADEX_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Turns images into PDF documents."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Images to add."),
                                 QStringLiteral("[files...]"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the window and quit."),
                                        QStringLiteral("png-file"));
    parser.addOption(screenshot);
    parser.process(app);

    QStringList files;
    for (const QString& argument : parser.positionalArguments()) {
        files.append(QFileInfo(argument).absoluteFilePath());
    }

    // One instance per user: a second start hands its files to the running window and ends; a
    // lock that cannot be made is said, on the terminal and in a message box, and ends the
    // program with a failure.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString socketPath = TInstanceChannel::defaultSocketPath(dataFolder);
    const TInstanceLock instanceLock = AcquireInstanceLock(dataFolder);
    if (instanceLock.state == TInstanceLockState::HeldByAnother) {
        QString error;
        if (TInstanceChannel::sendFiles(socketPath, files, 5000, &error)) {
            return 0;
        }
        std::fprintf(stderr, "picadex: already running, but it does not answer: %s\n",
                     qPrintable(error));
        return 1;
    }
    if (instanceLock.state == TInstanceLockState::Failed) {
        const QString text = imaging::DisplayFileName(instanceLock.problem);
        std::fprintf(stderr, "picadex: %s\n", qUtf8Printable(text));
        QMessageBox::critical(nullptr, QString::fromLatin1(kApplicationTitle), text);
        return 1;
    }
    TInstanceChannel channel(socketPath);
    if (!channel.listen()) {
        // The window still works; only later starts cannot hand over their files.
        std::fprintf(stderr, "picadex: cannot listen on %s: %s\n", qPrintable(socketPath),
                     qPrintable(channel.errorString()));
    }

    std::unique_ptr<TSettingsSession> settings = UserSettingsSession();
    settings->load();
    InstallLanguage(LoadChosenLanguage(TSettingsLocation::native(), DefaultLanguageFolders()));
    imaging::ConfigureImaging(imaging::ImagingLimits{});

    TAppFolders folders(dataFolder);
    TQtDialogService dialogs;
    TfrmMain window(*settings, folders, dialogs);
    window.show();
    window.FormShow();

    if (!files.isEmpty()) {
        window.addFiles(files);
    }
    QObject::connect(&channel, &TInstanceChannel::filesReceived, &window,
                     [&window](const QStringList& received) {
                         if (!received.isEmpty()) {
                             window.addFiles(received);
                         }
                         window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
                         window.raise();
                         window.activateWindow();
                     });
    if (parser.isSet(screenshot)) {
        // The picture shows the window as large as the screen it is taken on.
        if (const QScreen* screen = window.screen()) {
            window.setGeometry(screen->availableGeometry());
        }
        TakeScreenshot(window, parser.value(screenshot));
    }
    return app.exec();
}
