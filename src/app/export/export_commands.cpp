/*
 * Adds the image export and the multi-page TIFF build to the main window. The constructor puts an
 * "E&xtract Image" action on the thumbnail view and keeps it enabled only while the job list has
 * entries. `running_` keeps both commands from starting again while one is active: the export for
 * as long as its modal dialog is open, the TIFF build while it writes with progress on the status
 * bar. The TIFF build ends by offering to open the output folder, or with an error message.
 */
#include "app/export/export_commands.h"

#include "app/export/export_dialog.h"
#include "app/joblist/job_list_model.h"
#include "app/lang/language.h"
#include "app/shell/app_folders.h"
#include "app/shell/dialog_service.h"
#include "app/shell/main_window.h"
#include "imaging/multi_tiff_file.h"
#include "settings/settings_session.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QListView>
#include <QProgressBar>
#include <QUrl>

#include <cmath>

namespace picadex {

namespace {

// The status bar runs from 0 to 100, so its value is a percentage.
constexpr int kProgressRange = 100;

}  // namespace

TExportCommands::TExportCommands(TfrmMain& window, TSettingsSession& settings, TAppFolders& folders,
                                 IDialogService& dialogs)
    : QObject(&window), window_(window), settings_(settings), folders_(folders), dialogs_(dialogs) {
    // The thumbnails' menu offers the export under its own caption.
    QListView* thumbnails = window_.thumbnailView();
    auto* extract = new QAction(QStringLiteral("E&xtract Image"), thumbnails);
    extract->setObjectName(QStringLiteral("actExtractImage"));
    connect(extract, &QAction::triggered, &window_, [this] { window_.runBuildCommand(5); });
    // The action's enabled state follows the job list on every change, not just its state at
    // construction.
    connect(&window_.jobList(), &TJobListModel::listChanged, extract,
            [this, extract] { extract->setEnabled(window_.jobList().count() > 0); });
    extract->setEnabled(window_.jobList().count() > 0);
    thumbnails->addAction(extract);
}

void TExportCommands::actExportImageExecute() {
    if (running_ || window_.jobList().count() == 0) return;
    // The flag is set only for the lifetime of the modal dialog.
    running_ = true;
    TfrmExport dialog(settings_, dialogs_, window_.jobList().filePaths(), window_.selectedRows(),
                      folders_.workFolder(), &window_);
    dialogs_.execDialog(dialog);
    running_ = false;
}

void TExportCommands::actBuildMutiTiffExecute() {
    const QStringList files = window_.jobList().filePaths();
    if (running_ || files.isEmpty()) return;
    const QString output = dialogs_.chooseSaveFile(
        &window_, QStringLiteral("Build to Multi-page TIFF"), QString(),
        QStringLiteral("TIFF File (*.tiff);;All Files (*)"), QStringLiteral("tiff"));
    // A cancelled file choice returns before `running_` or the bar is touched.
    if (output.isEmpty()) return;
    running_ = true;
    QProgressBar* bar = window_.statusProgressBar();
    bar->setRange(0, kProgressRange);
    bar->setValue(0);
    bar->show();
    // Pages without a compression of their own take the one chosen for exported TIFF files.
    imaging::MultiTiffOptions options;
    const TImagetoPdfSettings& conversion = settings_.conversion();
    // Setting 2 means JPEG and 0 means no compression; any other value, such as 1, gives PackBits.
    options.otherPages = conversion.IETiffCompress == 2   ? imaging::TiffCompression::Jpeg
                         : conversion.IETiffCompress == 0 ? imaging::TiffCompression::None
                                                          : imaging::TiffCompression::PackBits;
    options.jpegQuality = conversion.IEQualityTiffJepg;
    const imaging::MultiTiffResult result = imaging::WriteMultiPageTiffFile(
        files, output,
        [bar](int i, int count) {
            // The progress is rounded to a percentage: image 3 of 12 gives 25. The callback always
            // returns true, so the write is never stopped from here.
            bar->setValue(static_cast<int>(std::lround(double(kProgressRange) * i / count)));
            QCoreApplication::processEvents();
            return true;
        },
        options);
    // The bar is filled, then reset and hidden, so it is left clear for the next command.
    bar->setValue(kProgressRange);
    bar->setValue(0);
    bar->hide();
    running_ = false;

    const QString title = QString::fromLatin1(kApplicationTitle);
    if (result.ok) {
        if (dialogs_.askYesNo(&window_, title, LanguageString(80), TMessageIcon::Information,
                              false)) {
            dialogs_.openUrl(QUrl::fromLocalFile(QFileInfo(output).absolutePath()));
        }
        return;
    }
    // The failing file and its error are added when known; otherwise the error alone is added, and
    // if neither is set only the base text is shown.
    QString text = LanguageString(81);
    if (!result.failedFile.isEmpty()) {
        text += QStringLiteral("\n\n\"%1\": %2").arg(result.failedFile, result.error);
    } else if (!result.error.isEmpty()) {
        text += QStringLiteral("\n\n") + result.error;
    }
    dialogs_.showMessage(&window_, title, text, TMessageIcon::Error);
}

}  // namespace picadex
