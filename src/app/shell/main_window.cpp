/*
 * Builds and runs the main window: the action sets, menus, tool bars, the thumbnail and list views
 * over one model and selection, the floating preview tool bar and the status panels. Changes to
 * the job list model and the shared selection drive updateActions, the status panels and the
 * recovery list file. Command families (image edits, ordering, builds, exports) own their actions
 * and report state changes back. updateActions derives every enabled state from one
 * TCommandContext. Closing waits for running builds, edits and splits before tearing down.
 */
#include "app/shell/main_window.h"

#include "app/build_commands/build_commands.h"
#include "app/dir_batch/make_dir_pdf_dialog.h"
#include "app/export/export_commands.h"
#include "app/image_edit/image_edit_commands.h"
#include "app/joblist/job_list_model.h"
#include "app/joblist/list_files.h"
#include "app/joblist/thumbnail_delegate.h"
#include "app/joblist/thumbnail_loader.h"
#include "app/lang/form_localiser.h"
#include "app/lang/language.h"
#include "app/ordering/ordering_commands.h"
#include "app/scan/scan_dialog.h"
#include "app/settings_dialog/settings_dialog.h"
#include "app/shell/app_folders.h"
#include "app/shell/dialog_service.h"
#include "app/shell/help_page.h"
#include "app/shell/preview_view.h"
#include "app/shell/progress_window.h"
#include "app/shell/scan_state.h"
#include "app/shell/tool_icons.h"
#include "app/shell/toolbar_texts.h"
#include "settings/settings_session.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

namespace picadex {

namespace {

// Pixel width given to the left panel each time the preview pane is laid out beside it.
constexpr int kLeftPanelWidth = 190;
// Milliseconds the floating preview tool bar stays up before its timer tries to hide it.
constexpr int kToolBarHideMs = 2000;

}  // namespace

TfrmMain::TfrmMain(TSettingsSession& settings, TAppFolders& folders, IDialogService& dialogs,
                   QWidget* parent)
    : QMainWindow(parent), settings_(settings), folders_(folders), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setWindowIcon(ProgramIcon());
    setMinimumSize(600, 580);
    resize(959, 600);

    // The model and thumbnail loader come before any view or command that uses them. The loader
    // takes the EXIF rotation setting before any thumbnail is drawn.
    model_ = new TJobListModel(this);
    loader_ = new TThumbnailLoader(TThumbnailDelegate::pictureBox(), this);
    loader_->setUpright(settings_.conversion().hExifRotate);
    model_->setThumbnailLoader(loader_);
    // One selection model is shared by both views, so switching tabs keeps the selection and the
    // current row.
    selection_ = new QItemSelectionModel(model_, this);

    progress_ = new TfrmAddDirProgressing(this);
    // Actions are made first, because the preview tool bar, the menus and the main tool bar all
    // place them.
    createActions();
    // The image edits make their own actions; the menus and the preview's tool bar place them.
    imageEdits_ = new TImageEditCommands(*this, settings_, folders_, dialogs_);
    // The central area must follow imageEdits_, because the preview tool bar adds the image edit
    // actions.
    createCentralArea();
    // The ordering family makes its own actions; the menus place them.
    ordering_ = new TOrderingCommands(*this, settings_, dialogs_);
    // The menus need ordering_, imageEdits_ and both views, all of which are made above.
    createMenus();
    createToolBars();
    createStatusBar();
    buildCommands_ = new TBuildCommands(*this, settings_, folders_, dialogs_);
    connect(ordering_, &TOrderingCommands::stateChanged, this, &TfrmMain::updateActions);
    // closeEvent sets closeAfterEdit_ when it is asked to close during an edit run. Once the run
    // stops, the close is retried on the next event-loop pass rather than inside this signal.
    connect(imageEdits_, &TImageEditCommands::stateChanged, this, [this] {
        updateActions();
        if (closeAfterEdit_ && !imageEdits_->running()) {
            QTimer::singleShot(0, this, &QWidget::close);
        }
    });
    exportCommands_ = new TExportCommands(*this, settings_, folders_, dialogs_);
    connect(buildCommands_, &TBuildCommands::buildStarted, this, &TfrmMain::updateActions);
    // Likewise, a close that waited for a build is retried once the build has finished.
    connect(buildCommands_, &TBuildCommands::buildFinished, this, [this] {
        updateActions();
        if (closeAfterBuild_) {
            QTimer::singleShot(0, this, &QWidget::close);
        }
    });

    // Every change to the list refits the list columns (list tab only), rewrites the recovery file
    // and refreshes the actions and status panels.
    connect(model_, &TJobListModel::listChanged, this, [this] {
        if (isListTab()) {
            fitListColumns();
        }
        writeRecoveryList();
        updateActions();
        updateStatusPanels();
    });
    connect(selection_, &QItemSelectionModel::selectionChanged, this, [this] {
        updateActions();
        updateStatusPanels();
    });
    connect(selection_, &QItemSelectionModel::currentChanged, this, &TfrmMain::currentChanged);

    // Polls the running scan ten times a second.
    scanProgressTimer_.setInterval(100);
    connect(&scanProgressTimer_, &QTimer::timeout, this, [this] {
        if (!scan_) {
            return;
        }
        const QString current = scan_->current();
        // Short scans finish without a window flashing up.
        if (scan_->elapsedMs() >= 1000 && !current.isEmpty()) {
            if (!progress_->isVisible() && !scan_->stop) {
                progress_->start(LanguageString(16));
            }
            progress_->setText(current);
        }
    });
    // Stop only raises the scan's flag; the scan ends itself when it sees it.
    connect(progress_, &TfrmAddDirProgressing::stopClicked, this, [this] {
        if (scan_) {
            scan_->stop = true;
        }
    });

    // A generation counter that stopLongCommands increments before it waits for previewPool_.
    previewGeneration_ = std::make_shared<std::atomic<int>>(0);
    // A single thread, so preview tasks run one after another.
    previewPool_.setMaxThreadCount(1);
    setAcceptDrops(true);
    LocaliseWindow(this);
    refreshToolbarPictures();
    updateActions();
}

// Stops any scan or split, then waits for the scan watcher and the preview pool, so no background
// work outlives the members it uses.
TfrmMain::~TfrmMain() {
    stopLongCommands();
}

void TfrmMain::createActions() {
    CreateFileActions(fileActions_, this);
    CreateListActions(listActions_, this);
    CreateBuildActions(buildActions_, this);
    CreatePreviewActions(previewActions_, this);

    using F = TFileAction;
    // Connects an action's triggered signal to a member slot that takes no arguments.
    const auto on = [this](QAction* action, void (TfrmMain::*slot)()) {
        connect(action, &QAction::triggered, this, slot);
    };
    on(fileActions_[F::AddImage], &TfrmMain::actAddImageExecute);
    on(fileActions_[F::InsertImage], &TfrmMain::actInsertImageExecute);
    on(fileActions_[F::AddDir], &TfrmMain::actAddDirExecute);
    on(fileActions_[F::Scan], &TfrmMain::actScanExecute);
    on(fileActions_[F::ImportList], &TfrmMain::actImportListExecute);
    on(fileActions_[F::ExportList], &TfrmMain::actExportListExecute);
    on(fileActions_[F::Dir2PDF], &TfrmMain::actDir2PDFExecute);
    // openSettings takes a tab name, so it is reached through a lambda that passes none.
    connect(fileActions_[F::Setting], &QAction::triggered, this, [this] { openSettings(); });
    on(fileActions_[F::RecoverDefault], &TfrmMain::actRecoverDefaultExecute);
    connect(fileActions_[F::Exit], &QAction::triggered, this, &QWidget::close);
    on(fileActions_[F::Help], &TfrmMain::actHelpExecute);

    using L = TListAction;
    on(listActions_[L::Remove], &TfrmMain::actRemoveExecute);
    on(listActions_[L::Clear], &TfrmMain::actClearExecute);
    on(listActions_[L::SelectAll], &TfrmMain::actSelectAllExecute);
    on(listActions_[L::InverseSelect], &TfrmMain::actInverseSelectExecute);
    on(listActions_[L::Rename], &TfrmMain::actRenameExecute);
    on(listActions_[L::OpenFile], &TfrmMain::actOpenFileExecute);

    // Each build action passes its own index to runBuildCommand.
    for (int command = 0; command < kBuildCommandCount; ++command) {
        connect(buildActions_[command], &QAction::triggered, this,
                [this, command] { runBuildCommand(command); });
    }

    using P = TPreviewAction;
    on(previewActions_[P::Prior], &TfrmMain::actPriorExecute);
    on(previewActions_[P::Next], &TfrmMain::actNextExecute);
    QAction* actualSize = previewActions_[P::ActualSize];
    QAction* bestFit = previewActions_[P::BestFit];
    // Stepping the zoom leaves both fixed modes, so both checkmarks are cleared first.
    connect(previewActions_[P::ZoomIn], &QAction::triggered, this, [this, actualSize, bestFit] {
        actualSize->setChecked(false);
        bestFit->setChecked(false);
        preview_->zoomIn();
    });
    connect(previewActions_[P::ZoomOut], &QAction::triggered, this, [this, actualSize, bestFit] {
        actualSize->setChecked(false);
        bestFit->setChecked(false);
        preview_->zoomOut();
    });
    // Unchecking Actual size does nothing; checking it sets 100%.
    connect(actualSize, &QAction::triggered, this, [this](bool down) {
        if (down) {
            preview_->setZoom(100);
        }
    });
    // Best fit switches between fitting the page and no fit, following its checked state.
    connect(bestFit, &QAction::triggered, this, [this](bool down) {
        preview_->setFit(down ? TPreviewView::Fit::Page : TPreviewView::Fit::None);
    });
}

void TfrmMain::createMenus() {
    using F = TFileAction;
    using L = TListAction;
    using P = TPreviewAction;
    // A null entry is a separator.
    const auto fill = [](QWidget* menu, std::initializer_list<QAction*> actions) {
        // The helper takes a QWidget rather than a QMenu, so the views' action-based context menus
        // are filled the same way as the menus.
        for (QAction* action : actions) {
            if (action == nullptr) {
                auto* separator = new QAction(menu);
                separator->setSeparator(true);
                menu->addAction(separator);
            } else {
                menu->addAction(action);
            }
        }
    };
    const TFileActions& f = fileActions_;
    const TListActions& l = listActions_;
    const TPreviewActions& p = previewActions_;
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    fill(file, {f[F::AddImage], f[F::InsertImage], f[F::AddDir], f[F::Scan], nullptr,
                f[F::ImportList], f[F::ExportList], nullptr, f[F::Dir2PDF], nullptr, f[F::Setting],
                f[F::RecoverDefault], nullptr, f[F::Exit]});
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    fill(edit, {l[L::Remove], l[L::Clear], nullptr, l[L::SelectAll], l[L::InverseSelect], nullptr,
                l[L::Rename], l[L::OpenFile]});
    using O = TOrderingAction;
    const TOrderingActions& ordering = ordering_->actions();
    // Each ordering group begins with a separator, which also divides the first group from the
    // list actions above it.
    for (const auto& group :
         {std::vector<O>{O::MoveFirst, O::MoveUp, O::MoveDown, O::MoveLast},
          std::vector<O>{O::SortName, O::SortSize, O::SortImageSize, O::SortTime},
          std::vector<O>{O::Rearrange, O::RearrangeUndo}}) {
        edit->addSeparator();
        for (const O id : group) edit->addAction(ordering[id]);
    }
    QMenu* build = menuBar()->addMenu(QStringLiteral("&Build"));
    build->setObjectName(QStringLiteral("mnuBuild"));
    for (QAction* action : buildActions_.all()) {
        build->addAction(action);
    }
    QMenu* image = menuBar()->addMenu(QStringLiteral("&Image"));
    image->setObjectName(QStringLiteral("mnuImage"));
    using E = TImageEditAction;
    const TImageEditActions& edits = imageEdits_->actions();
    // Reload leads the Image menu. The zoom actions follow, then the edit groups, each after a
    // separator.
    image->addAction(edits[E::Reload]);
    fill(image, {nullptr, p[P::ZoomIn], p[P::ZoomOut], nullptr, p[P::ActualSize], p[P::BestFit]});
    for (const auto& group : {std::vector<E>{E::FlipHorizontal, E::FlipVertical},
                              std::vector<E>{E::RotateClockwise, E::RotateCounterClockwise},
                              std::vector<E>{E::Rotate, E::Crop}, std::vector<E>{E::Deskew},
                              std::vector<E>{E::BlackWhite, E::Gray, E::EdgeDetect}}) {
        image->addSeparator();
        for (const E id : group) image->addAction(edits[id]);
    }
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addAction(f[F::Help]);

    // The context menus of the two views.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(thumbView_),
                                    static_cast<QAbstractItemView*>(listView_)}) {
        // With ActionsContextMenu, the view's own actions become its right-click menu; both views
        // get the same list.
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        fill(view, {f[F::AddImage], f[F::InsertImage], f[F::AddDir], nullptr, l[L::OpenFile],
                    l[L::Rename], l[L::Remove], l[L::Clear], nullptr, l[L::SelectAll],
                    l[L::InverseSelect], nullptr, f[F::ImportList], f[F::ExportList]});
    }
}

void TfrmMain::createToolBars() {
    QToolBar* top = addToolBar(QStringLiteral("Main"));
    top->setObjectName(QStringLiteral("ToolBar1"));
    top->setMovable(false);
    top->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    top->setIconSize(QSize(32, 32));
    // The add button carries its own caption in place of the action's text.
    auto* addButton = new QToolButton(top);
    addButton->setObjectName(QStringLiteral("btnAddImage"));
    addButton->setDefaultAction(fileActions_[TFileAction::AddImage]);
    addButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addButton->setText(QStringLiteral("Add image(s)"));
    top->addWidget(addButton);
    top->addAction(fileActions_[TFileAction::AddDir]);
    top->addAction(fileActions_[TFileAction::Scan]);
    top->addSeparator();

    outputCaption_ = new QLabel(QStringLiteral("Output:"), top);
    outputCaption_->setObjectName(QStringLiteral("Labeloutput"));
    outputCaption_->setStatusTip(QStringLiteral("Set Output Quality"));
    outputCaption_->setToolTip(QStringLiteral("Set Output Quality"));
    outputCaption_->setContentsMargins(6, 0, 4, 0);
    top->addWidget(outputCaption_);
    outputLabel_ = new QLabel(top);
    outputLabel_->setObjectName(QStringLiteral("LabelOutputType"));
    outputLabel_->setStatusTip(QStringLiteral("Set Output Quality"));
    outputLabel_->setToolTip(QStringLiteral("Set Output Quality"));
    QFont bold = outputLabel_->font();
    bold.setBold(true);
    outputLabel_->setFont(bold);
    outputLabel_->setContentsMargins(0, 0, 8, 0);
    top->addWidget(outputLabel_);
    layoutPicture_ = new QLabel(top);
    layoutPicture_->setObjectName(QStringLiteral("Imagelayout"));
    layoutPicture_->setToolTip(QStringLiteral("Page layout: click to change it"));
    // These three labels act as buttons: eventFilter catches a left-button release on any of them
    // and opens the settings.
    for (QLabel* label : {outputCaption_, outputLabel_, layoutPicture_}) {
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
    layoutPicture_->setContentsMargins(0, 0, 8, 0);
    top->addWidget(layoutPicture_);

    // An expanding spacer pushes the build button and everything after it to the right end.
    auto* spacer = new QWidget(top);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(spacer);

    buildButton_ = new QToolButton(top);
    buildButton_->setObjectName(QStringLiteral("btnbiuldpdf"));
    buildButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buildButton_->setIconSize(QSize(32, 32));
    QFont buildFont = buildButton_->font();
    buildFont.setBold(true);
    buildButton_->setFont(buildFont);
    // Starts on the first build command; FormShow later switches it to the last one used.
    buildButton_->setDefaultAction(buildActions_[0]);
    top->addWidget(buildButton_);
    outputPanel_ = new QMenu(this);
    outputPanel_->setObjectName(QStringLiteral("PanelOutputPanel"));
    for (QAction* action : buildActions_.all()) {
        outputPanel_->addAction(action);
    }
    // The arrow pops up every build command at once. Its style sheet hides the usual menu
    // indicator, since the down arrow already serves as one.
    buildArrow_ = new QToolButton(top);
    buildArrow_->setObjectName(QStringLiteral("sbtoutput"));
    buildArrow_->setArrowType(Qt::DownArrow);
    buildArrow_->setToolTip(QStringLiteral("More ways to build"));
    buildArrow_->setMenu(outputPanel_);
    buildArrow_->setPopupMode(QToolButton::InstantPopup);
    buildArrow_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    top->addWidget(buildArrow_);
    top->addSeparator();
    auto* helpButton = new QToolButton(top);
    helpButton->setObjectName(QStringLiteral("btnHelp"));
    helpButton->setDefaultAction(fileActions_[TFileAction::Help]);
    helpButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    top->addWidget(helpButton);
}

void TfrmMain::createCentralArea() {
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("Splitter1"));
    // Neither pane can be collapsed to zero width by dragging.
    splitter_->setChildrenCollapsible(false);

    auto* left = new QWidget(splitter_);
    left->setObjectName(QStringLiteral("PanelLeft"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(2);
    tabs_ = new QTabWidget(left);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    tabs_->setDocumentMode(true);

    auto* thumbPage = new QWidget;
    thumbPage->setObjectName(QStringLiteral("tsThumbnails"));
    auto* thumbLayout = new QVBoxLayout(thumbPage);
    thumbLayout->setContentsMargins(0, 0, 0, 0);
    thumbView_ = new QListView(thumbPage);
    thumbView_->setObjectName(QStringLiteral("ieLeftView"));
    // Uniform item sizes and batched layout (200 items per pass) keep long lists from stalling the
    // layout.
    thumbView_->setViewMode(QListView::IconMode);
    thumbView_->setMovement(QListView::Static);
    thumbView_->setResizeMode(QListView::Adjust);
    thumbView_->setUniformItemSizes(true);
    thumbView_->setLayoutMode(QListView::Batched);
    thumbView_->setBatchSize(200);
    thumbView_->setSpacing(2);
    thumbView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Both views refuse drops, so files dropped on them are handled by the window, which accepts
    // drops in the constructor.
    thumbView_->setAcceptDrops(false);
    thumbView_->setModel(model_);
    thumbView_->setSelectionModel(selection_);
    thumbView_->setItemDelegate(new TThumbnailDelegate(thumbView_));
    QPalette white = thumbView_->palette();
    white.setColor(QPalette::Base, Qt::white);
    thumbView_->setPalette(white);
    thumbLayout->addWidget(thumbView_);
    tabs_->addTab(thumbPage, QStringLiteral("Images Thumbnail  "));

    auto* listPage = new QWidget;
    listPage->setObjectName(QStringLiteral("tsList"));
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listView_ = new QTreeView(listPage);
    listView_->setObjectName(QStringLiteral("lvFiles"));
    listView_->setRootIsDecorated(false);
    listView_->setUniformRowHeights(true);
    listView_->setAlternatingRowColors(true);
    listView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView_->setAcceptDrops(false);
    listView_->setModel(model_);
    listView_->setSelectionModel(selection_);
    listView_->header()->setStretchLastSection(true);
    // A double-click opens the file, just like the Open file action.
    connect(listView_, &QTreeView::doubleClicked, this, &TfrmMain::actOpenFileExecute);
    listLayout->addWidget(listView_);
    // The hint's link runs Add image. updateActions shows the hint only while the list is empty.
    emptyHint_ = new QLabel(listPage);
    emptyHint_->setObjectName(QStringLiteral("PanelHint"));
    emptyHint_->setText(QStringLiteral(
        "<a href=\"add\">The list is empty. Please add some images to begin ...</a>"));
    emptyHint_->setWordWrap(true);
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setContentsMargins(8, 8, 8, 8);
    connect(emptyHint_, &QLabel::linkActivated, this, &TfrmMain::actAddImageExecute);
    listLayout->addWidget(emptyHint_);
    tabs_->addTab(listPage, QStringLiteral("List"));
    leftLayout->addWidget(tabs_, 1);

    auto* tip = new QLabel(QStringLiteral("Drag and Drop to Re-order Images "), left);
    tip->setObjectName(QStringLiteral("Labeltip"));
    tip->setAlignment(Qt::AlignCenter);
    tip->setWordWrap(true);
    // Disabled so the tip is drawn greyed as a passive note.
    tip->setEnabled(false);
    leftLayout->addWidget(tip);

    previewPane_ = new QWidget(splitter_);
    previewPane_->setObjectName(QStringLiteral("PanelPreview"));
    auto* previewLayout = new QVBoxLayout(previewPane_);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    preview_ = new TPreviewView(previewPane_);
    previewLayout->addWidget(preview_);
    createPreviewToolBar();

    splitter_->addWidget(left);
    splitter_->addWidget(previewPane_);
    // Only the preview pane grows with the window; the left panel keeps its width.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({kLeftPanelWidth, width() - kLeftPanelWidth});
    setCentralWidget(splitter_);

    connect(tabs_, &QTabWidget::currentChanged, this, &TfrmMain::tabChanged);
}

void TfrmMain::createPreviewToolBar() {
    // The tool bar is a child of the preview's viewport rather than part of a layout. It is placed
    // by move, starts hidden, and is shown through mouseTravelled.
    imageToolBar_ = new QToolBar(preview_->viewport());
    imageToolBar_->setObjectName(QStringLiteral("panelToolbar"));
    imageToolBar_->setAutoFillBackground(true);
    imageToolBar_->setIconSize(QSize(20, 20));
    imageToolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    using P = TPreviewAction;
    const TPreviewActions& p = previewActions_;
    QAction* actualSize = p[P::ActualSize];
    QAction* bestFit = p[P::BestFit];
    imageToolBar_->addAction(p[P::Prior]);
    imageToolBar_->addAction(p[P::Next]);
    imageToolBar_->addSeparator();
    imageToolBar_->addAction(actualSize);
    imageToolBar_->addAction(bestFit);
    imageToolBar_->addAction(p[P::ZoomIn]);
    auto* zoomPresets = new QToolButton(imageToolBar_);
    zoomPresets->setObjectName(QStringLiteral("sbtZoom"));
    zoomPresets->setArrowType(Qt::DownArrow);
    zoomPresets->setPopupMode(QToolButton::InstantPopup);
    zoomPresets->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* zoomMenu = new QMenu(zoomPresets);
    zoomMenu->setObjectName(QStringLiteral("PopupZoom"));
    // Each preset leaves both fixed modes and sets its percentage directly.
    for (const double percent : {3200.0, 2400.0, 1600.0, 800.0, 400.0, 200.0, 150.0, 125.0, 100.0,
                                 50.0, 25.0, 12.5, 8.33}) {
        // QLocale formats the number, so 12.5 shows with the user's decimal sign.
        zoomMenu->addAction(QLocale().toString(percent) + QStringLiteral("%"), this,
                            [this, actualSize, bestFit, percent] {
                                actualSize->setChecked(false);
                                bestFit->setChecked(false);
                                preview_->setZoom(percent);
                            });
    }
    zoomMenu->addSeparator();
    // Fit Page checks Best fit so that the action matches the view.
    zoomMenu->addAction(QStringLiteral("Fit &Page"), this, [this, bestFit] {
        bestFit->setChecked(true);
        preview_->setFit(TPreviewView::Fit::Page);
    });
    zoomMenu->addAction(QStringLiteral("Act&ual Page"), this, [this, actualSize] {
        actualSize->setChecked(true);
        preview_->setZoom(100);
    });
    // Fit Width is neither fixed mode, so both checkmarks are cleared.
    zoomMenu->addAction(QStringLiteral("Fit &Width"), this, [this, actualSize, bestFit] {
        bestFit->setChecked(false);
        actualSize->setChecked(false);
        preview_->setFit(TPreviewView::Fit::Width);
    });
    zoomPresets->setMenu(zoomMenu);
    imageToolBar_->addWidget(zoomPresets);
    imageToolBar_->addAction(p[P::ZoomOut]);
    zoomLabel_ = new QLabel(imageToolBar_);
    zoomLabel_->setObjectName(QStringLiteral("edtzoom"));
    zoomLabel_->setMinimumWidth(48);
    zoomLabel_->setAlignment(Qt::AlignCenter);
    imageToolBar_->addWidget(zoomLabel_);
    imageToolBar_->addSeparator();
    using E = TImageEditAction;
    const TImageEditActions& edits = imageEdits_->actions();
    for (const E id : {E::FlipHorizontal, E::FlipVertical, E::RotateClockwise,
                       E::RotateCounterClockwise, E::Rotate, E::Crop}) {
        imageToolBar_->addAction(edits[id]);
    }
    imageToolBar_->addSeparator();
    imageToolBar_->addAction(edits[E::Deskew]);
    imageToolBar_->addSeparator();
    for (const E id :
         {E::ContrastUp, E::ContrastDown, E::BrightnessUp, E::BrightnessDown, E::Sharpen}) {
        imageToolBar_->addAction(edits[id]);
    }
    auto* effects = new QToolButton(imageToolBar_);
    effects->setObjectName(QStringLiteral("sbtEffects"));
    effects->setText(QStringLiteral("Image Effects"));
    effects->setToolTip(QStringLiteral("Image Effects"));
    effects->setIcon(ToolIcon(TToolIcon::Effects));
    effects->setToolButtonStyle(Qt::ToolButtonIconOnly);
    effects->setPopupMode(QToolButton::InstantPopup);
    auto* effectsMenu = new QMenu(effects);
    effectsMenu->setObjectName(QStringLiteral("PopupEffects"));
    for (const E id : {E::BlackWhite, E::Gray, E::EdgeDetect}) {
        effectsMenu->addAction(edits[id]);
    }
    effects->setMenu(effectsMenu);
    imageToolBar_->addWidget(effects);
    imageToolBar_->addAction(edits[E::Reload]);
    // Icons only: the captions are for the menus.
    for (QToolButton* button : imageToolBar_->findChildren<QToolButton*>()) {
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // The bar is sized before it is hidden, so it already has its full size when it first appears
    // at the viewport's top left.
    imageToolBar_->adjustSize();
    imageToolBar_->move(8, 8);
    imageToolBar_->hide();

    // Single shot: when it fires, the bar hides unless the mouse is over it.
    toolBarTimer_.setSingleShot(true);
    toolBarTimer_.setInterval(kToolBarHideMs);
    connect(&toolBarTimer_, &QTimer::timeout, this, [this] {
        if (!imageToolBar_->underMouse()) {
            imageToolBar_->hide();
        }
    });
    connect(preview_, &TPreviewView::mouseTravelled, this, &TfrmMain::showFloatingToolBar);
    connect(preview_, &TPreviewView::zoomChanged, this, &TfrmMain::showZoom);
    // Shows the starting zoom at once, without waiting for a zoomChanged.
    showZoom(preview_->zoom());
}

void TfrmMain::createStatusBar() {
    // Each panel is a widget of its own, so a long text never runs into the next one.
    const std::array<int, 4> widths{120, 200, 320, 50};
    for (size_t i = 0; i < widths.size(); ++i) {
        if (i == 2) {
            // Panel 2 holds the progress bar.
            auto* holder = new QWidget(statusBar());
            holder->setObjectName(QStringLiteral("StatusPanel2"));
            holder->setFixedWidth(widths[i]);
            auto* holderLayout = new QHBoxLayout(holder);
            holderLayout->setContentsMargins(0, 0, 0, 0);
            statusProgress_ = new QProgressBar(holder);
            statusProgress_->setObjectName(QStringLiteral("ProgressBar1"));
            statusProgress_->setMaximumHeight(16);
            statusProgress_->setTextVisible(false);
            statusProgress_->hide();
            holderLayout->addWidget(statusProgress_);
            statusBar()->addPermanentWidget(holder);
            // The null entry keeps indices in step: statusPanels_[2] has no label, and
            // statusPanelText returns an empty string for it.
            statusPanels_.push_back(nullptr);
            continue;
        }
        auto* label = new QLabel(statusBar());
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(widths[i]);
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        // Panel 1 is the only one added with stretch 1, so it takes the spare width.
        if (i == 1) {
            // The file name takes the room left and is cut rather than pushing the others.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            statusBar()->addWidget(label, 1);
        } else if (i == 0) {
            statusBar()->addWidget(label);
        } else {
            // Panel 3 is permanent, so it sits at the right, after the progress holder added
            // before it.
            statusBar()->addPermanentWidget(label);
        }
        statusPanels_.push_back(label);
    }
}

// A snapshot of the list, selection and undo state that each action family reads to set its
// enabled states. For example, 5 items with rows 0 and 4 selected give selectedCount 2, with
// firstSelected and lastSelected both true.
TCommandContext TfrmMain::commandContext() const {
    TCommandContext context;
    context.count = model_->count();
    context.current = currentRow();
    const QList<int> rows = selectedRows();
    context.selectedCount = static_cast<int>(rows.size());
    context.firstSelected = rows.contains(0);
    // With an empty list, count - 1 would be -1; the guard keeps lastSelected false.
    context.lastSelected = context.count > 0 && rows.contains(context.count - 1);
    context.undoAvailable = ordering_ && ordering_->undoAvailable();
    // The range check comes first, so item() is called only for a real row.
    context.currentEdited = context.current >= 0 && context.current < context.count &&
                            model_->item(context.current).edited();
    return context;
}

// The families set their states first. The overrides below for running edits and builds come after
// them, so they win.
void TfrmMain::updateActions() {
    const TCommandContext context = commandContext();
    fileActions_.updateActions(context);
    listActions_.updateActions(context);
    previewActions_.updateActions(context);
    buildActions_.updateActions(context);
    ordering_->updateActions(context);
    const bool building = buildCommands_ && buildCommands_->running();
    imageEdits_->updateActions(context, building);
    // Building waits for a running edit: its images are still changing.
    const bool editing = imageEdits_->running();
    if (editing) {
        for (QAction* action : buildActions_.all()) action->setEnabled(false);
    }
    // The arrow follows the general build rule, but is also blocked during an edit.
    buildArrow_->setEnabled(!editing && IsCommandEnabled(TCommand::Build, context));
    emptyHint_->setVisible(model_->count() == 0);
    // A running build or upload keeps the settings it started with, and runs alone.
    if (buildCommands_ && buildCommands_->running()) {
        for (QAction* build : buildActions_.all()) build->setEnabled(false);
        fileActions_[TFileAction::Setting]->setEnabled(false);
        buildArrow_->setEnabled(false);
    }
}

// On the thumbnail tab, the position and name of the current row always show. On the list tab they
// show only while something is selected. For example, current row 2 of 7 on the thumbnail tab
// gives " <word> 3 /7". Otherwise both panels are cleared.
void TfrmMain::updateStatusPanels() {
    QString position;
    QString name;
    const int row = currentRow();
    if (row >= 0 && row < model_->count()) {
        const QString fileName = model_->index(row, TJobListModel::ColName).data().toString();
        if (!isListTab()) {
            position = QStringLiteral(" %1 %2 /%3")
                           .arg(LanguageString(30))
                           .arg(row + 1)
                           .arg(model_->count());
            name = fileName;
        } else if (!selectedRows().isEmpty()) {
            position = QStringLiteral(" %1 %2 / %3")
                           .arg(LanguageString(30))
                           .arg(row + 1)
                           .arg(model_->count());
            name = fileName;
        }
    }
    statusPanels_[0]->setText(position);
    statusPanels_[1]->setText(name);
    statusPanels_[1]->setToolTip(name);
}

// Shows the list's total count in panel 0, after the language string.
void TfrmMain::showAddedCount() {
    statusPanels_[0]->setText(QStringLiteral(" %1 %2").arg(LanguageString(8)).arg(model_->count()));
}

void TfrmMain::refreshToolbarPictures() {
    const TImagetoPdfSettings& conversion = settings_.conversion();
    outputLabel_->setText(OutputProfileText(settings_.application().hOutputtype));
    const int index =
        LayoutPictureIndex(conversion.pImagesize, conversion.LayoutPageNum, conversion.ordering);
    // The label also keeps the picture's index in its layoutIndex property.
    layoutPicture_->setPixmap(LayoutPicture(index).pixmap(32, 32));
    layoutPicture_->setProperty("layoutIndex", index);
}

// If the saved tab is already current, setCurrentIndex would not emit currentChanged, so
// tabChanged is called directly. Otherwise setCurrentIndex reaches it through the connection.
void TfrmMain::FormShow() {
    const int viewType = settings_.application().hViewType == 1 ? 1 : 0;
    if (tabs_->currentIndex() == viewType) {
        tabChanged(viewType);
    } else {
        tabs_->setCurrentIndex(viewType);
    }
    // The recovery list is offered only after the tab is set up, so restored files land in the
    // chosen view.
    restoreRecoveryList();
    updateActions();
    updateStatusPanels();
    // The build button returns to the command used last.
    showBuildCommand(ButtonBuildCommand(settings_.application().MLastBuildType));
}

// Index 1 is the list tab, which hides the preview. The choice is stored in the settings as
// hViewType.
void TfrmMain::tabChanged(int index) {
    const bool list = index == 1;
    settings_.application().hViewType = list ? 1 : 0;
    previewPane_->setVisible(!list);
    if (!list) {
        // The splitter lays out the shown pane on its next pass, so the width is set again then.
        const auto narrowLeft = [this] {
            // qMax keeps the preview width at 1 or more when the splitter is still narrower than
            // the left panel.
            splitter_->setSizes({kLeftPanelWidth, qMax(1, splitter_->width() - kLeftPanelWidth)});
        };
        narrowLeft();
        QTimer::singleShot(0, this, narrowLeft);
    }
    // A selection made in the thumbnails covers the first column only; make it whole rows.
    const QList<int> rows = selectedRows();
    if (!rows.isEmpty()) {
        selectRows(rows);
    }
    if (list) {
        fitListColumns();
    }
    QAbstractItemView* view = list ? static_cast<QAbstractItemView*>(listView_) : thumbView_;
    if (selection_->currentIndex().isValid()) {
        view->scrollTo(selection_->currentIndex());
    }
    updateActions();
    updateStatusPanels();
}

// Each column is at least 60 pixels wide; for example, a column whose content measures 40 gets 60.
void TfrmMain::fitListColumns() {
    // Every column but the last takes the width of its content; the last takes the rest.
    QHeaderView* header = listView_->header();
    for (int column = 0; column < TJobListModel::ColumnCount - 1; ++column) {
        listView_->resizeColumnToContents(column);
        header->resizeSection(column, qMax(header->sectionSize(column), 60));
    }
}

bool TfrmMain::isListTab() const {
    return tabs_->currentIndex() == 1;
}

void TfrmMain::setListTab(bool list) {
    tabs_->setCurrentIndex(list ? 1 : 0);
}

int TfrmMain::leftPanelWidth() const {
    // Gives 0 if the splitter reports no sizes.
    return splitter_->sizes().value(0);
}

bool TfrmMain::previewVisible() const {
    // isVisibleTo(this) tests the pane's own state relative to the window, so it is answered even
    // before the window is shown.
    return previewPane_->isVisibleTo(this);
}

QString TfrmMain::statusPanelText(int panel) const {
    // at() rejects an index outside 0 to 3. Panel 2 has no label, so it reads as empty.
    const QLabel* label = statusPanels_.at(static_cast<size_t>(panel));
    return label ? label->text() : QString();
}

QAction* TfrmMain::buildButtonAction() const {
    return buildButton_->defaultAction();
}

void TfrmMain::showBuildCommand(int command) {
    // A tool button keeps every action it was ever given and offers the earlier ones as a menu
    // under an arrow; the build button carries one command.
    for (QAction* earlier : buildButton_->actions()) buildButton_->removeAction(earlier);
    // With the old actions removed, the button holds only the chosen command.
    buildButton_->setDefaultAction(buildActions_[command]);
}

void TfrmMain::runBuildCommand(int command) {
    // Even while a build or edit is running, the command is shown on the button and stored as the
    // last one used; only starting it is skipped.
    command = NormalisedBuildCommand(command);
    if (!IsBuildCommandAvailable(command)) {
        return;
    }
    showBuildCommand(command);
    settings_.application().MLastBuildType = command;
    updateActions();
    if (buildCommands_->running() || imageEdits_->running()) {
        return;
    }
    // Cases 0 to 6 and kFtpBuildCommand start a build or export run; any other value does nothing.
    switch (command) {
        case 0:
            buildCommands_->BuildOnePdf();
            break;
        case 1:
            buildCommands_->BuildAndEmail();
            break;
        case 2:
            buildCommands_->BuildMultiPdf();
            break;
        case 3:
            buildCommands_->BuildInsertPdf();
            break;
        case 4:
            buildCommands_->BuildSelectedPdf();
            break;
        case 5:
            exportCommands_->actExportImageExecute();
            break;
        case 6:
            exportCommands_->actBuildMutiTiffExecute();
            break;
        case kFtpBuildCommand:
            buildCommands_->BuildAndUpload();
            break;
        default:
            break;
    }
}

void TfrmMain::actDir2PDFExecute() {
    // A directory batch would run beside a build or an edit, so it is refused while either is
    // running.
    if (buildCommands_->running() || imageEdits_->running()) {
        return;
    }
    TFrmMakeDirPDF dialog(settings_, dialogs_, *progress_, this);
    dialogs_.execDialog(dialog);
}

void TfrmMain::actScanExecute() {
    // Only a running build blocks scanning.
    if (buildCommands_->running()) {
        return;
    }
    TfrmScan dialog(settings_, folders_.workFolder(), dialogs_, this);
    // Each page joins the list as soon as it is written.
    connect(&dialog, &TfrmScan::pageScanned, this,
            [this](const QString& path) { addFiles({path}); });
    dialogs_.execDialog(dialog);
}

void TfrmMain::openSettings(const QString& tabName) {
    // A running build keeps the settings it started with, so the dialog is not opened.
    if (buildCommands_->running()) {
        return;
    }
    // The output menu and floating tool bar are hidden so that neither stays over the modal
    // dialog.
    outputPanel_->hide();
    imageToolBar_->hide();
    TfrmSetting dialog(settings_, this);
    if (!tabName.isEmpty()) {
        dialog.showTab(tabName);
    }
    dialogs_.execDialog(dialog);
    // OK has saved both settings objects; what the window shows of them follows at once, and
    // every build reads them when it starts.
    applySettings();
}

void TfrmMain::applySettings() {
    refreshToolbarPictures();
    updateActions();
    // Thumbnails and the preview show photos as the build will place them.
    if (loader_->setUpright(settings_.conversion().hExifRotate)) {
        thumbView_->viewport()->update();
        previewFile_.clear();
        loadPreview();
    }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // The output caption, the profile and the layout picture open the settings.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == outputCaption_ || watched == outputLabel_) {
            openSettings(QStringLiteral("Transforms"));
            // Returning true consumes the release; every other event goes on to QMainWindow.
            return true;
        }
        if (watched == layoutPicture_) {
            openSettings(TfrmSetting::tabNameOfTag(1));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::actHelpExecute() {
    const QString readme = FindReadme(QCoreApplication::applicationDirPath());
    QString error;
    // No page is written when the README is missing.
    const QString page =
        readme.isEmpty() ? QString() : WriteDesktopHelpPage(readme, helpFolder(), &error);
    // The message depends on the case. A missing README gets the reinstall text. A write error is
    // shown as it is. A page that no browser opened gets the browser text.
    if (page.isEmpty() || !dialogs_.openUrl(QUrl::fromLocalFile(page))) {
        dialogs_.showMessage(
            this, QString::fromLatin1(kApplicationTitle),
            readme.isEmpty()
                ? QStringLiteral("The program's README was not installed beside "
                                 "it; reinstall the program to get its help.")
                : (error.isEmpty() ? QStringLiteral("No web browser opened %1.").arg(page) : error),
            TMessageIcon::Warning);
    }
}

void TfrmMain::actRecoverDefaultExecute() {
    const TStorageResult result = settings_.RecoverDefaultSetting();
    // The tool bar is refreshed even when saving the defaults failed, so it shows whatever the
    // settings now hold.
    refreshToolbarPictures();
    if (!result.ok) {
        dialogs_.showMessage(this, QString::fromLatin1(kApplicationTitle), result.error,
                             TMessageIcon::Warning);
    }
}

void TfrmMain::writeRecoveryList() {
    // closeEvent sets closing_ before it clears the model, so the teardown does not overwrite the
    // recovery file.
    if (closing_) {
        return;
    }
    // A failed write only weakens recovery after a crash; the user is not bothered with it.
    WriteListFile(folders_.recoveryListPath(), model_->filePaths());
}

void TfrmMain::restoreRecoveryList() {
    const QString path = folders_.recoveryListPath();
    // The question is asked only if a recovery file exists.
    if (QFile::exists(path) && dialogs_.askYesNo(this, LanguageString(53), LanguageString(52),
                                                 TMessageIcon::Warning, true)) {
        if (const auto lines = ReadListFile(path)) {
            // Edited copies and TIFF pages of the crashed run move into this run's work folder
            // before the old one goes.
            QStringList files;
            for (const QString& line : *lines) files.append(folders_.adoptLeftoverFile(line));
            // Empty results from adoptLeftoverFile are dropped before the files join the list.
            files.removeAll(QString());
            appendExisting(files);
        }
    }
    // Runs whatever the answer was, so declining recovery also discards the crashed run's leftover
    // work folders.
    folders_.removeLeftoverWorkFolders();
}

// The stop flags are raised first, so the waits below do not block for a full scan. Raising
// previewGeneration_ comes before waiting for the pool.
void TfrmMain::stopLongCommands() {
    if (scan_) {
        scan_->stop = true;
    }
    if (split_) {
        split_->stop = true;
    }
    if (scanWatcher_ && scanWatcher_->isRunning()) {
        scanWatcher_->waitForFinished();
    }
    ++*previewGeneration_;
    previewPool_.waitForDone();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A build in progress is asked to stop first; the window closes once it has.
    if (buildCommands_->running()) {
        closeAfterBuild_ = true;
        buildCommands_->requestStop();
        event->ignore();
        return;
    }
    // An edit run is asked to stop first: the images done so far keep their copies.
    if (imageEdits_->running()) {
        event->ignore();
        // The question is asked only once; further close attempts while the edit finishes are
        // simply ignored.
        if (!closeAfterEdit_ &&
            dialogs_.askYesNo(this, QString::fromLatin1(kApplicationTitle),
                              QStringLiteral("Images are being edited. Stop after the current "
                                             "image and close?"),
                              TMessageIcon::Question, true)) {
            closeAfterEdit_ = true;
            imageEdits_->requestStop();
        }
        return;
    }
    // A TIFF split runs in an event loop of its own: it stops first, then the window closes.
    if (split_) {
        closeAfterSplit_ = true;
        split_->stop = true;
        event->ignore();
        // The close retries every 50 ms until split_ is gone.
        QTimer::singleShot(50, this, &QWidget::close);
        return;
    }
    // A running command is stopped before anything it works on goes away.
    stopLongCommands();
    // The scan is already stopped and waited for above, so the poll timer can stop and the scan
    // state can be released.
    if (scanWatcher_ && scan_) {
        scanProgressTimer_.stop();
        scan_.reset();
    }
    progress_->hide();
    toolBarTimer_.stop();
    closing_ = true;
    // Pending thumbnails are cancelled before the model is cleared. The loader is waited on before
    // the work folder is removed, so no thumbnail read meets deleted files.
    loader_->cancelPending();
    model_->clear();
    preview_->clearImage();
    settings_.save();
    // The recovery file is removed only on a normal close, so after a crash it remains for
    // restoreRecoveryList.
    QFile::remove(folders_.recoveryListPath());
    loader_->waitForIdle();
    folders_.removeWorkFolder();
    event->accept();
}

QString TfrmMain::helpFolder() const {
    // Help pages are written under the user's cache location, in a "help" folder.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("help"));
}

QString TfrmMain::documentsFolder() const {
    return DefaultDocumentsFolder();
}

}  // namespace picadex
