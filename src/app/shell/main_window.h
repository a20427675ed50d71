// The main window: the job list in two views, the preview, the tool bars, menus and status bar.
#pragma once

#include "app/joblist/directory_scan.h"
#include "app/joblist/tiff_pages.h"
#include "app/shell/command_state.h"
#include "app/shell/window_actions.h"

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

#include <memory>
#include <vector>

class QAction;
class QItemSelectionModel;
class QLabel;
class QListView;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeView;

namespace picadex {

class IDialogService;
class TAppFolders;
class TBuildCommands;
class TExportCommands;
class TImageEditCommands;
class TOrderingCommands;
class TJobListModel;
class TPreviewView;
class TSettingsSession;
class TThumbnailLoader;
class TfrmAddDirProgressing;
struct TThumbnail;
struct TScanState;

// The fixed product title, also the caption of the program's message boxes.
inline constexpr auto kApplicationTitle = "Picadex";

class TfrmMain : public QMainWindow {
    Q_OBJECT

  public:
    // The settings, folders and dialogs are the caller's and must outlive the window.
    TfrmMain(TSettingsSession& settings, TAppFolders& folders, IDialogService& dialogs,
             QWidget* parent = nullptr);
    ~TfrmMain() override;

    // What happens when the window is first shown: the stored tab, the crash-recovery prompt,
    // the command states and the build button.
    void FormShow();

    // The shared routine of every way files enter the list: video files are refused, multi-page
    // TIFF files become one item a page, missing files are skipped. `row` -1 appends.
    void addFiles(const QStringList& paths, int row = -1);
    // Files dropped from the desktop.
    void dropFiles(const QStringList& paths);

    TJobListModel& jobList() { return *model_; }
    QItemSelectionModel* selection() const;
    int currentRow() const;
    QList<int> selectedRows() const;
    // Makes `row` current; `select` replaces the selection by it.
    void setCurrentRow(int row, bool select = true);
    void selectRows(const QList<int>& rows);
    bool isListTab() const;
    void setListTab(bool list);
    QString statusPanelText(int panel) const;
    QAction* buildButtonAction() const;
    int leftPanelWidth() const;
    bool previewVisible() const;
    // The file the preview shows, and how many times a file was loaded into it.
    QString previewFile() const { return previewFile_; }
    int previewLoads() const { return previewLoads_; }
    bool directoryScanRunning() const;
    // Waits for a running directory scan and the adding that follows it.
    void waitForDirectoryScan();
    TThumbnailLoader& thumbnails() { return *loader_; }
    TfrmAddDirProgressing& progressWindow() { return *progress_; }
    // The status bar's progress bar, which builds move.
    QProgressBar* statusProgressBar() const { return statusProgress_; }
    TBuildCommands& buildCommands() { return *buildCommands_; }
    TOrderingCommands& ordering() { return *ordering_; }
    TExportCommands& exportCommands() { return *exportCommands_; }
    TImageEditCommands& imageEdits() { return *imageEdits_; }
    // The window's own command families.
    const TFileActions& fileActions() const { return fileActions_; }
    const TListActions& listActions() const { return listActions_; }
    const TPreviewActions& previewActions() const { return previewActions_; }
    const TBuildActions& buildActions() const { return buildActions_; }
    // The job list's two views: the thumbnails and the "List" tab.
    QListView* thumbnailView() const { return thumbView_; }
    QTreeView* listView() const { return listView_; }
    // The image the preview shows (null while none is).
    QImage previewImage() const;
    // Loads the current item's file into the preview again (after an edit moved it).
    void reloadPreview();
    TCommandContext commandContext() const;
    // Shows the preview's floating tool bar for a moment, as a mouse move over the preview does.
    void showFloatingToolBar();

  public slots:
    void actAddImageExecute();
    void actInsertImageExecute();
    void actAddDirExecute();
    void actImportListExecute();
    void actExportListExecute();
    void actRemoveExecute();
    void actClearExecute();
    void actSelectAllExecute();
    void actInverseSelectExecute();
    void actRenameExecute();
    void actOpenFileExecute();
    void actRecoverDefaultExecute();
    void actPriorExecute();
    void actNextExecute();
    void actDir2PDFExecute();
    // The scan dialog; its pages are appended to the list as they come.
    void actScanExecute();
    // Build command `command` (0..7): becomes the build button's command and is remembered.
    void runBuildCommand(int command);
    // The settings dialog on the page named `tabName` (the first page when empty); after OK
    // the window shows what changed.
    void openSettings(const QString& tabName = {});
    // Opens the README's part on this program in the web browser.
    void actHelpExecute();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createCentralArea();
    void createStatusBar();
    void createPreviewToolBar();
    void updateActions();
    void updateStatusPanels();
    void refreshToolbarPictures();
    void tabChanged(int index);
    void fitListColumns();
    void currentChanged();
    void loadPreview();
    void showPreviewImage(const QString& path, const TThumbnail& result);
    void showZoom(double percent);
    void writeRecoveryList();
    void restoreRecoveryList();
    void appendExisting(const QStringList& lines);
    // The files the list can take; the others are named in one message.
    QStringList takeImageFiles(const QStringList& paths);
    void ensureCurrent();
    void showAddedCount();
    void directoryScanFinished();
    // Splits a multi-page TIFF on a worker thread while the window stays alive, showing the
    // progress window after a second; "&Stop" ends the split after the current page.
    TTiffSplit splitTiffOffThread(const QString& path);
    void stopLongCommands();
    void applySettings();
    // Makes build command `command` the main build button's one command.
    void showBuildCommand(int command);
    QString documentsFolder() const;
    QString helpFolder() const;

    TSettingsSession& settings_;
    TAppFolders& folders_;
    IDialogService& dialogs_;

    TJobListModel* model_ = nullptr;
    TThumbnailLoader* loader_ = nullptr;
    QItemSelectionModel* selection_ = nullptr;

    QSplitter* splitter_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QListView* thumbView_ = nullptr;
    QTreeView* listView_ = nullptr;
    QLabel* emptyHint_ = nullptr;
    QWidget* previewPane_ = nullptr;
    TPreviewView* preview_ = nullptr;
    QToolBar* imageToolBar_ = nullptr;
    QTimer toolBarTimer_;
    QLabel* zoomLabel_ = nullptr;
    QLabel* outputCaption_ = nullptr;
    QLabel* outputLabel_ = nullptr;
    QLabel* layoutPicture_ = nullptr;
    QToolButton* buildButton_ = nullptr;
    QToolButton* buildArrow_ = nullptr;
    QMenu* outputPanel_ = nullptr;
    std::vector<QLabel*> statusPanels_;
    QProgressBar* statusProgress_ = nullptr;
    TfrmAddDirProgressing* progress_ = nullptr;
    TBuildCommands* buildCommands_ = nullptr;
    TOrderingCommands* ordering_ = nullptr;
    TExportCommands* exportCommands_ = nullptr;
    TImageEditCommands* imageEdits_ = nullptr;
    bool closeAfterEdit_ = false;   // a close came during an edit run: done once it has stopped
    bool closeAfterBuild_ = false;  // a close came during a build: done once it has stopped

    TFileActions fileActions_;
    TListActions listActions_;
    TPreviewActions previewActions_;
    TBuildActions buildActions_;

    QString previewFile_;
    int previewLoads_ = 0;
    QThreadPool previewPool_;
    std::shared_ptr<std::atomic<int>> previewGeneration_;

    TDirectoryChoice lastDirectory_;
    std::shared_ptr<TScanState> scan_;  // shared with the scanning thread
    QFutureWatcher<QStringList>* scanWatcher_ = nullptr;
    QTimer scanProgressTimer_;
    bool closing_ = false;
    std::shared_ptr<TScanState> split_;  // shared with the thread splitting a TIFF file
    bool closeAfterSplit_ = false;       // a close came during a split: done once it has stopped
};

}  // namespace picadex
