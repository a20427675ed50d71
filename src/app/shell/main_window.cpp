#include "app/shell/main_window.h"

#include "app/build_commands/build_commands.h"
#include "app/dir_batch/make_dir_pdf_dialog.h"
#include "app/export/export_commands.h"
#include "app/joblist/job_list_model.h"
#include "app/joblist/list_files.h"
#include "app/joblist/thumbnail_delegate.h"
#include "app/joblist/thumbnail_loader.h"
#include "app/lang/form_localiser.h"
#include "app/lang/language.h"
#include "app/ordering/ordering_commands.h"
#include "app/shell/app_folders.h"
#include "app/shell/dialog_service.h"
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

namespace picadex {

namespace {

constexpr int kLeftPanelWidth = 190;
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

    model_ = new TJobListModel(this);
    loader_ = new TThumbnailLoader(TThumbnailDelegate::pictureBox(), this);
    model_->setThumbnailLoader(loader_);
    selection_ = new QItemSelectionModel(model_, this);

    createActions();
    applyIcons();
    createCentralArea();
    createMenus();
    createToolBars();
    createStatusBar();
    progress_ = new TfrmAddDirProgressing(this);
    buildCommands_ = new TBuildCommands(*this, settings_, folders_, dialogs_);
    ordering_ = new TOrderingCommands(*this, settings_, dialogs_);
    connect(ordering_, &TOrderingCommands::stateChanged, this, &TfrmMain::updateActions);
    exportCommands_ = new TExportCommands(*this, settings_, folders_, dialogs_);
    connect(buildCommands_, &TBuildCommands::buildFinished, this, [this] {
        updateActions();
        if (closeAfterBuild_) {
            QTimer::singleShot(0, this, &QWidget::close);
        }
    });

    connect(model_, &TJobListModel::listChanged, this, [this] {
        writeRecoveryList();
        updateActions();
        updateStatusPanels();
    });
    connect(selection_, &QItemSelectionModel::selectionChanged, this, [this] {
        updateActions();
        updateStatusPanels();
    });
    connect(selection_, &QItemSelectionModel::currentChanged, this, &TfrmMain::currentChanged);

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
    connect(progress_, &TfrmAddDirProgressing::stopClicked, this, [this] {
        if (scan_) {
            scan_->stop = true;
        }
    });

    previewGeneration_ = std::make_shared<std::atomic<int>>(0);
    previewPool_.setMaxThreadCount(1);
    setAcceptDrops(true);
    LocaliseWindow(this);
    refreshToolbarPictures();
    updateActions();
}

TfrmMain::~TfrmMain() {
    stopLongCommands();
}

QAction* TfrmMain::makeAction(const char* name, const QString& caption, TCommand command) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    commandActions_.emplace_back(action, command);
    return action;
}

QAction* TfrmMain::makeLaterAction(const char* name, const QString& caption, TCommand command) {
    QAction* action = makeAction(name, caption, command);
    connect(action, &QAction::triggered, this, [this, action] { notAvailableYet(action->text()); });
    return action;
}

void TfrmMain::createActions() {
    QAction* a = makeAction("actAddImage", QStringLiteral("&Add Image(s)"), TCommand::Add);
    a->setShortcut(Qt::Key_Insert);
    a->setStatusTip(QStringLiteral("Add image files to the end of the list"));
    connect(a, &QAction::triggered, this, &TfrmMain::actAddImageExecute);
    a = makeAction("actInsertImage", QStringLiteral("&Insert Image(s)"), TCommand::Add);
    connect(a, &QAction::triggered, this, &TfrmMain::actInsertImageExecute);
    a = makeAction("actAddDir", QStringLiteral("Add a &Directory..."), TCommand::Add);
    connect(a, &QAction::triggered, this, &TfrmMain::actAddDirExecute);
    a = makeAction("actImportList", QStringLiteral("I&mport List"), TCommand::Add);
    connect(a, &QAction::triggered, this, &TfrmMain::actImportListExecute);
    a = makeAction("actExportList", QStringLiteral("&Export List"), TCommand::ExportList);
    connect(a, &QAction::triggered, this, &TfrmMain::actExportListExecute);
    a = makeAction("actDir2PDF", QStringLiteral("Dir2PDF"), TCommand::Add);
    connect(a, &QAction::triggered, this, &TfrmMain::actDir2PDFExecute);
    makeLaterAction("actSetting", QStringLiteral("Se&tting"), TCommand::Add);
    a = makeAction("actRecoverDefault", QStringLiteral("Recover Default Setting"), TCommand::Add);
    connect(a, &QAction::triggered, this, &TfrmMain::actRecoverDefaultExecute);
    a = makeAction("actExit", QStringLiteral("&Exit"), TCommand::Add);
    a->setShortcut(QKeySequence::Quit);
    connect(a, &QAction::triggered, this, &QWidget::close);

    a = makeAction("actRemove", QStringLiteral("&Remove"), TCommand::Remove);
    a->setShortcut(QKeySequence::Delete);
    connect(a, &QAction::triggered, this, &TfrmMain::actRemoveExecute);
    a = makeAction("actClear", QStringLiteral("&Clear"), TCommand::Clear);
    connect(a, &QAction::triggered, this, &TfrmMain::actClearExecute);
    a = makeAction("actSelectAll", QStringLiteral("&Select All"), TCommand::SelectAll);
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(a, &QAction::triggered, this, &TfrmMain::actSelectAllExecute);
    a = makeAction("actInverseSelect", QStringLiteral("&Inverse Select"), TCommand::InverseSelect);
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    connect(a, &QAction::triggered, this, &TfrmMain::actInverseSelectExecute);
    a = makeAction("actRename", QStringLiteral("Rename Image"), TCommand::Rename);
    a->setShortcut(Qt::Key_F2);
    connect(a, &QAction::triggered, this, &TfrmMain::actRenameExecute);
    a = makeAction("actOpenFile", QStringLiteral("&Open File"), TCommand::OpenFile);
    connect(a, &QAction::triggered, this, &TfrmMain::actOpenFileExecute);

    makeAction("actMoveFirst", QStringLiteral("Move &Frist"), TCommand::MoveUp)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    makeAction("actMoveUp", QStringLiteral("Move &Up"), TCommand::MoveUp)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    makeAction("actMoveDown", QStringLiteral("Move &Down"), TCommand::MoveDown)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    makeAction("actMoveLast", QStringLiteral("Move &Last"), TCommand::MoveDown)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    makeAction("actSortName", QStringLiteral("Sort by name"), TCommand::Sort);
    makeAction("actSortSize", QStringLiteral("Sort by file size"), TCommand::Sort);
    makeAction("actSortImageSize", QStringLiteral("Sort by Image size"), TCommand::Sort);
    makeAction("actSortTime", QStringLiteral("Sort by creat time"), TCommand::Sort);
    makeAction("actRearrange", QStringLiteral("Rearrange..."), TCommand::Rearrange);
    makeAction("actRearrangeUndo", QStringLiteral("Rearrange Undo"), TCommand::RearrangeUndo);

    static const std::array<const char*, kBuildCommandCount> buildNames{
        "actBuildPdf",         "actBuildPdfEmail", "actBuildMutiPdf",  "actBuildInsertPdf",
        "actBuildSelectedPdf", "actExportImage",   "actBuildMutiTiff", "actBuildPdfFtp"};
    for (int command = 0; command < kBuildCommandCount; ++command) {
        a = makeAction(buildNames.at(static_cast<size_t>(command)), BuildCommandCaption(command),
                       command == 4 ? TCommand::BuildSelected : TCommand::Build);
        a->setIcon(BuildCommandIcon(command));
        connect(a, &QAction::triggered, this, [this, command] { runBuildCommand(command); });
        buildActions_.push_back(a);
    }

    // The preview's own commands.
    a = makeAction("actPrior", QStringLiteral("Piror"), TCommand::Prior);
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
    connect(a, &QAction::triggered, this, &TfrmMain::actPriorExecute);
    a = makeAction("actNext", QStringLiteral("Next"), TCommand::Next);
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
    connect(a, &QAction::triggered, this, &TfrmMain::actNextExecute);
    a = makeAction("actZoomIn", QStringLiteral("Zoom &In"), TCommand::Zoom);
    a->setShortcut(QKeySequence::ZoomIn);
    connect(a, &QAction::triggered, this, [this] {
        actActualSize_->setChecked(false);
        actBestFit_->setChecked(false);
        preview_->zoomIn();
    });
    a = makeAction("actZoomOut", QStringLiteral("Zoom &Out"), TCommand::Zoom);
    a->setShortcut(QKeySequence::ZoomOut);
    connect(a, &QAction::triggered, this, [this] {
        actActualSize_->setChecked(false);
        actBestFit_->setChecked(false);
        preview_->zoomOut();
    });
    actActualSize_ = makeAction("actActualSize", QStringLiteral("&Actual Size"), TCommand::Zoom);
    actBestFit_ = makeAction("actBestFit", QStringLiteral("&Best Fit"), TCommand::Zoom);
    auto* zoomModes = new QActionGroup(this);
    zoomModes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* mode : {actActualSize_, actBestFit_}) {
        mode->setCheckable(true);
        zoomModes->addAction(mode);
    }
    actBestFit_->setChecked(true);
    connect(actActualSize_, &QAction::triggered, this, [this](bool down) {
        if (down) {
            preview_->setZoom(100);
        }
    });
    connect(actBestFit_, &QAction::triggered, this, [this](bool down) {
        preview_->setFit(down ? TPreviewView::Fit::Page : TPreviewView::Fit::None);
    });

    // Image edits: later work; their places and enabled states are set now.
    makeLaterAction("actImageReload", QStringLiteral("&Reload"), TCommand::Reload);
    makeLaterAction("actImageFlipH", QStringLiteral("&Horizontal Flip"), TCommand::ImageEdit);
    makeLaterAction("actImageFlipV", QStringLiteral("&Vertical Flip"), TCommand::ImageEdit);
    makeLaterAction("actImageRotate90", QStringLiteral("Roate &90 (Clockwise)"),
                    TCommand::ImageEdit);
    makeLaterAction("actImageCRotate90", QStringLiteral("Roate &-90 (Counter Clockwise)"),
                    TCommand::ImageEdit);
    makeLaterAction("actImageRotate", QStringLiteral("&Roate ..."), TCommand::ImageEdit);
    makeLaterAction("actImageCrop", QStringLiteral("&Crop ..."), TCommand::ImageEdit);
    makeLaterAction("actImagedeskew", QStringLiteral("&De-skew"), TCommand::ImageEdit)
        ->setToolTip(QStringLiteral("De-skew image(s)"));
    makeLaterAction("sbtContrast1", QStringLiteral("Enhance contrast"), TCommand::ImageEdit);
    makeLaterAction("sbtContrast2", QStringLiteral("Lower contrast"), TCommand::ImageEdit);
    makeLaterAction("sbtbright1", QStringLiteral("Improve the brightness"), TCommand::ImageEdit);
    makeLaterAction("sbtbright2", QStringLiteral("Weakened brightness"), TCommand::ImageEdit);
    makeLaterAction("sbtbrightsharp", QStringLiteral("Sharp more"), TCommand::ImageEdit);
    makeLaterAction("actImageBW", QStringLiteral("&Convert to Black/White"), TCommand::ImageEdit);
    makeLaterAction("actImageGray", QStringLiteral("&Gray Scale"), TCommand::ImageEdit);
    makeLaterAction("actImageEdge", QStringLiteral("&Edge Detection"), TCommand::ImageEdit);

    a = makeAction("actHelp", QStringLiteral("Help"), TCommand::Add);
    a->setShortcut(QKeySequence::HelpContents);
    connect(a, &QAction::triggered, this, [this] {
        const QString readme = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QStringLiteral("../share/doc/picadex/README.md"));
        if (!QFile::exists(readme) || !QDesktopServices::openUrl(QUrl::fromLocalFile(readme))) {
            statusBar()->showMessage(QStringLiteral("The help file was not found."), 5000);
        }
    });
}

void TfrmMain::applyIcons() {
    static const std::pair<const char*, TToolIcon> icons[] = {
        {"actAddImage", TToolIcon::AddImage},
        {"actAddDir", TToolIcon::AddDirectory},
        {"actRemove", TToolIcon::Remove},
        {"actClear", TToolIcon::Clear},
        {"actSetting", TToolIcon::Setting},
        {"actHelp", TToolIcon::Help},
        {"actPrior", TToolIcon::Prior},
        {"actNext", TToolIcon::Next},
        {"actZoomIn", TToolIcon::ZoomIn},
        {"actZoomOut", TToolIcon::ZoomOut},
        {"actActualSize", TToolIcon::ActualSize},
        {"actBestFit", TToolIcon::BestFit},
        {"actImageFlipH", TToolIcon::FlipHorizontal},
        {"actImageFlipV", TToolIcon::FlipVertical},
        {"actImageRotate90", TToolIcon::RotateClockwise},
        {"actImageCRotate90", TToolIcon::RotateCounterClockwise},
        {"actImageRotate", TToolIcon::Rotate},
        {"actImageCrop", TToolIcon::Crop},
        {"actImagedeskew", TToolIcon::Deskew},
        {"sbtContrast1", TToolIcon::ContrastUp},
        {"sbtContrast2", TToolIcon::ContrastDown},
        {"sbtbright1", TToolIcon::BrightnessUp},
        {"sbtbright2", TToolIcon::BrightnessDown},
        {"sbtbrightsharp", TToolIcon::Sharpen},
        {"actImageReload", TToolIcon::Reload},
    };
    for (const auto& [name, kind] : icons) {
        if (QAction* action = findChild<QAction*>(QString::fromLatin1(name))) {
            action->setIcon(ToolIcon(kind));
        }
    }
}

void TfrmMain::createMenus() {
    const auto find = [this](const char* name) {
        return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    };
    const auto fill = [&](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (name == nullptr) {
                menu->addSeparator();
            } else {
                menu->addAction(find(name));
            }
        }
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    fill(file,
         {"actAddImage", "actInsertImage", "actAddDir", nullptr, "actImportList", "actExportList",
          nullptr, "actDir2PDF", nullptr, "actSetting", "actRecoverDefault", nullptr, "actExit"});
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    fill(edit,
         {"actRemove",       "actClear",         nullptr,       "actSelectAll", "actInverseSelect",
          nullptr,           "actRename",        "actOpenFile", nullptr,        "actMoveFirst",
          "actMoveUp",       "actMoveDown",      "actMoveLast", nullptr,        "actSortName",
          "actSortSize",     "actSortImageSize", "actSortTime", nullptr,        "actRearrange",
          "actRearrangeUndo"});
    QMenu* build = menuBar()->addMenu(QStringLiteral("&Build"));
    build->setObjectName(QStringLiteral("mnuBuild"));
    for (QAction* action : buildActions_) {
        build->addAction(action);
    }
    QMenu* image = menuBar()->addMenu(QStringLiteral("&Image"));
    image->setObjectName(QStringLiteral("mnuImage"));
    fill(image, {"actImageReload",
                 nullptr,
                 "actZoomIn",
                 "actZoomOut",
                 nullptr,
                 "actActualSize",
                 "actBestFit",
                 nullptr,
                 "actImageFlipH",
                 "actImageFlipV",
                 nullptr,
                 "actImageRotate90",
                 "actImageCRotate90",
                 nullptr,
                 "actImageRotate",
                 "actImageCrop",
                 nullptr,
                 "actImagedeskew",
                 nullptr,
                 "actImageBW",
                 "actImageGray",
                 "actImageEdge"});
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addAction(find("actHelp"));

    // The context menus of the two views.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(thumbView_),
                                    static_cast<QAbstractItemView*>(listView_)}) {
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        for (const char* name : {"actAddImage", "actInsertImage", "actAddDir", "", "actOpenFile",
                                 "actRename", "actRemove", "actClear", "", "actSelectAll",
                                 "actInverseSelect", "", "actImportList", "actExportList"}) {
            if (*name == '\0') {
                auto* separator = new QAction(view);
                separator->setSeparator(true);
                view->addAction(separator);
            } else {
                view->addAction(find(name));
            }
        }
    }
}

void TfrmMain::createToolBars() {
    QToolBar* top = addToolBar(QStringLiteral("Main"));
    top->setObjectName(QStringLiteral("ToolBar1"));
    top->setMovable(false);
    top->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    top->setIconSize(QSize(32, 32));
    auto* addButton = new QToolButton(top);
    addButton->setObjectName(QStringLiteral("btnAddImage"));
    addButton->setDefaultAction(findChild<QAction*>(QStringLiteral("actAddImage")));
    addButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addButton->setText(QStringLiteral("Add image(s)"));
    top->addWidget(addButton);
    top->addAction(findChild<QAction*>(QStringLiteral("actAddDir")));
    top->addSeparator();

    auto* outputCaption = new QLabel(QStringLiteral("Output:"), top);
    outputCaption->setObjectName(QStringLiteral("Labeloutput"));
    outputCaption->setStatusTip(QStringLiteral("Set Output Quality"));
    outputCaption->setContentsMargins(6, 0, 4, 0);
    top->addWidget(outputCaption);
    outputLabel_ = new QLabel(top);
    outputLabel_->setObjectName(QStringLiteral("LabelOutputType"));
    outputLabel_->setStatusTip(QStringLiteral("Set Output Quality"));
    QFont bold = outputLabel_->font();
    bold.setBold(true);
    outputLabel_->setFont(bold);
    outputLabel_->setContentsMargins(0, 0, 8, 0);
    top->addWidget(outputLabel_);
    layoutPicture_ = new QLabel(top);
    layoutPicture_->setObjectName(QStringLiteral("Imagelayout"));
    layoutPicture_->setToolTip(QStringLiteral("Page layout"));
    layoutPicture_->setContentsMargins(0, 0, 8, 0);
    top->addWidget(layoutPicture_);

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
    buildButton_->setDefaultAction(buildActions_.front());
    top->addWidget(buildButton_);
    outputPanel_ = new QMenu(this);
    outputPanel_->setObjectName(QStringLiteral("PanelOutputPanel"));
    for (QAction* action : buildActions_) {
        outputPanel_->addAction(action);
    }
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
    helpButton->setDefaultAction(findChild<QAction*>(QStringLiteral("actHelp")));
    helpButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    top->addWidget(helpButton);
}

void TfrmMain::createCentralArea() {
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("Splitter1"));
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
    thumbView_->setViewMode(QListView::IconMode);
    thumbView_->setMovement(QListView::Static);
    thumbView_->setResizeMode(QListView::Adjust);
    thumbView_->setUniformItemSizes(true);
    thumbView_->setLayoutMode(QListView::Batched);
    thumbView_->setBatchSize(200);
    thumbView_->setSpacing(2);
    thumbView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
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
    listView_->header()->resizeSection(TJobListModel::ColName, 220);
    listView_->header()->resizeSection(TJobListModel::ColSize, 80);
    listView_->header()->resizeSection(TJobListModel::ColModified, 140);
    listView_->header()->resizeSection(TJobListModel::ColFullName, 360);
    connect(listView_, &QTreeView::doubleClicked, this, &TfrmMain::actOpenFileExecute);
    listLayout->addWidget(listView_);
    emptyHint_ = new QLabel(listPage);
    emptyHint_->setObjectName(QStringLiteral("PanelHint"));
    emptyHint_->setText(QStringLiteral(
        "<a href=\"add\">The list is empty. Please add some PDF documents to begin ...</a>"));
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
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({kLeftPanelWidth, width() - kLeftPanelWidth});
    setCentralWidget(splitter_);

    connect(tabs_, &QTabWidget::currentChanged, this, &TfrmMain::tabChanged);
}

void TfrmMain::createPreviewToolBar() {
    imageToolBar_ = new QToolBar(preview_->viewport());
    imageToolBar_->setObjectName(QStringLiteral("panelToolbar"));
    imageToolBar_->setAutoFillBackground(true);
    imageToolBar_->setIconSize(QSize(20, 20));
    imageToolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const auto add = [this](const char* name) {
        if (QAction* action = findChild<QAction*>(QString::fromLatin1(name))) {
            imageToolBar_->addAction(action);
        }
    };
    add("actPrior");
    add("actNext");
    imageToolBar_->addSeparator();
    add("actActualSize");
    add("actBestFit");
    add("actZoomIn");
    auto* zoomPresets = new QToolButton(imageToolBar_);
    zoomPresets->setObjectName(QStringLiteral("sbtZoom"));
    zoomPresets->setArrowType(Qt::DownArrow);
    zoomPresets->setPopupMode(QToolButton::InstantPopup);
    zoomPresets->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* zoomMenu = new QMenu(zoomPresets);
    zoomMenu->setObjectName(QStringLiteral("PopupZoom"));
    for (const double percent : {3200.0, 2400.0, 1600.0, 800.0, 400.0, 200.0, 150.0, 125.0, 100.0,
                                 50.0, 25.0, 12.5, 8.33}) {
        zoomMenu->addAction(QLocale().toString(percent) + QStringLiteral("%"), this,
                            [this, percent] {
                                actActualSize_->setChecked(false);
                                actBestFit_->setChecked(false);
                                preview_->setZoom(percent);
                            });
    }
    zoomMenu->addSeparator();
    zoomMenu->addAction(QStringLiteral("Fit &Page"), this, [this] {
        actBestFit_->setChecked(true);
        preview_->setFit(TPreviewView::Fit::Page);
    });
    zoomMenu->addAction(QStringLiteral("Act&ual Page"), this, [this] {
        actActualSize_->setChecked(true);
        preview_->setZoom(100);
    });
    zoomMenu->addAction(QStringLiteral("Fit &Width"), this, [this] {
        actBestFit_->setChecked(false);
        actActualSize_->setChecked(false);
        preview_->setFit(TPreviewView::Fit::Width);
    });
    zoomPresets->setMenu(zoomMenu);
    imageToolBar_->addWidget(zoomPresets);
    add("actZoomOut");
    zoomLabel_ = new QLabel(imageToolBar_);
    zoomLabel_->setObjectName(QStringLiteral("edtzoom"));
    zoomLabel_->setMinimumWidth(48);
    zoomLabel_->setAlignment(Qt::AlignCenter);
    imageToolBar_->addWidget(zoomLabel_);
    imageToolBar_->addSeparator();
    for (const char* name : {"actImageFlipH", "actImageFlipV", "actImageRotate90",
                             "actImageCRotate90", "actImageRotate", "actImageCrop"}) {
        add(name);
    }
    imageToolBar_->addSeparator();
    add("actImagedeskew");
    imageToolBar_->addSeparator();
    for (const char* name :
         {"sbtContrast1", "sbtContrast2", "sbtbright1", "sbtbright2", "sbtbrightsharp"}) {
        add(name);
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
    for (const char* name : {"actImageBW", "actImageGray", "actImageEdge"}) {
        effectsMenu->addAction(findChild<QAction*>(QString::fromLatin1(name)));
    }
    effects->setMenu(effectsMenu);
    imageToolBar_->addWidget(effects);
    add("actImageReload");
    // Icons only: the captions are for the menus.
    for (QToolButton* button : imageToolBar_->findChildren<QToolButton*>()) {
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    imageToolBar_->adjustSize();
    imageToolBar_->move(8, 8);
    imageToolBar_->hide();

    toolBarTimer_.setSingleShot(true);
    toolBarTimer_.setInterval(kToolBarHideMs);
    connect(&toolBarTimer_, &QTimer::timeout, this, [this] {
        if (!imageToolBar_->underMouse()) {
            imageToolBar_->hide();
        }
    });
    connect(preview_, &TPreviewView::mouseTravelled, this, &TfrmMain::showFloatingToolBar);
    connect(preview_, &TPreviewView::zoomChanged, this, &TfrmMain::showZoom);
    showZoom(preview_->zoom());
}

void TfrmMain::createStatusBar() {
    auto* panels = new QWidget(this);
    panels->setObjectName(QStringLiteral("StatusBar1"));
    auto* layout = new QHBoxLayout(panels);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const std::array<int, 4> widths{120, 200, 320, 50};
    for (size_t i = 0; i < widths.size(); ++i) {
        if (i == 2) {
            // Panel 2 holds the progress bar.
            statusProgress_ = new QProgressBar(panels);
            statusProgress_->setObjectName(QStringLiteral("ProgressBar1"));
            statusProgress_->setFixedWidth(widths[i]);
            statusProgress_->setMaximumHeight(16);
            statusProgress_->setTextVisible(false);
            statusProgress_->hide();
            auto* holder = new QWidget(panels);
            holder->setFixedWidth(widths[i]);
            auto* holderLayout = new QHBoxLayout(holder);
            holderLayout->setContentsMargins(0, 0, 0, 0);
            holderLayout->addWidget(statusProgress_);
            layout->addWidget(holder);
            statusPanels_.push_back(nullptr);
            continue;
        }
        auto* label = new QLabel(panels);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFixedWidth(widths[i]);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
        statusPanels_.push_back(label);
    }
    layout->addStretch(1);
    statusBar()->addWidget(panels, 1);
}

TCommandContext TfrmMain::commandContext() const {
    TCommandContext context;
    context.count = model_->count();
    context.current = currentRow();
    const QList<int> rows = selectedRows();
    context.selectedCount = static_cast<int>(rows.size());
    context.firstSelected = rows.contains(0);
    context.lastSelected = context.count > 0 && rows.contains(context.count - 1);
    context.undoAvailable = ordering_ && ordering_->undoAvailable();
    context.currentEdited = context.current >= 0 && context.current < context.count &&
                            model_->item(context.current).edited();
    return context;
}

void TfrmMain::updateActions() {
    const TCommandContext context = commandContext();
    for (const auto& [action, command] : commandActions_) {
        action->setEnabled(IsCommandEnabled(command, context));
    }
    buildArrow_->setEnabled(IsCommandEnabled(TCommand::Build, context));
    emptyHint_->setVisible(model_->count() == 0);
}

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

void TfrmMain::showAddedCount() {
    statusPanels_[0]->setText(QStringLiteral(" %1 %2").arg(LanguageString(8)).arg(model_->count()));
}

void TfrmMain::refreshToolbarPictures() {
    const TImagetoPdfSettings& conversion = settings_.conversion();
    outputLabel_->setText(OutputProfileText(settings_.application().hOutputtype));
    const int index =
        LayoutPictureIndex(conversion.pImagesize, conversion.LayoutPageNum, conversion.ordering);
    layoutPicture_->setPixmap(LayoutPicture(index).pixmap(32, 32));
    layoutPicture_->setProperty("layoutIndex", index);
}

void TfrmMain::FormShow() {
    const int viewType = settings_.application().hViewType == 1 ? 1 : 0;
    if (tabs_->currentIndex() == viewType) {
        tabChanged(viewType);
    } else {
        tabs_->setCurrentIndex(viewType);
    }
    restoreRecoveryList();
    updateActions();
    updateStatusPanels();
    buildButton_->setDefaultAction(buildActions_.at(
        static_cast<size_t>(NormalisedBuildCommand(settings_.application().MLastBuildType))));
}

void TfrmMain::tabChanged(int index) {
    const bool list = index == 1;
    settings_.application().hViewType = list ? 1 : 0;
    previewPane_->setVisible(!list);
    if (!list) {
        // The splitter lays out the shown pane on its next pass, so the width is set again then.
        const auto narrowLeft = [this] {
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
    QAbstractItemView* view = list ? static_cast<QAbstractItemView*>(listView_) : thumbView_;
    if (selection_->currentIndex().isValid()) {
        view->scrollTo(selection_->currentIndex());
    }
    updateActions();
    updateStatusPanels();
}

bool TfrmMain::isListTab() const {
    return tabs_->currentIndex() == 1;
}

void TfrmMain::setListTab(bool list) {
    tabs_->setCurrentIndex(list ? 1 : 0);
}

int TfrmMain::leftPanelWidth() const {
    return splitter_->sizes().value(0);
}

bool TfrmMain::previewVisible() const {
    return previewPane_->isVisibleTo(this);
}

QString TfrmMain::statusPanelText(int panel) const {
    const QLabel* label = statusPanels_.at(static_cast<size_t>(panel));
    return label ? label->text() : QString();
}

QAction* TfrmMain::buildButtonAction() const {
    return buildButton_->defaultAction();
}

void TfrmMain::runBuildCommand(int command) {
    command = NormalisedBuildCommand(command);
    buildButton_->setDefaultAction(buildActions_.at(static_cast<size_t>(command)));
    settings_.application().MLastBuildType = command;
    updateActions();
    if (buildCommands_->running()) {
        return;
    }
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
        case 7:
            buildCommands_->BuildAndUpload();
            break;
        default:
            notAvailableYet(BuildCommandCaption(command));
    }
}

void TfrmMain::actDir2PDFExecute() {
    if (buildCommands_->running()) {
        return;
    }
    TFrmMakeDirPDF dialog(settings_, dialogs_, *progress_, this);
    dialogs_.execDialog(dialog);
}

void TfrmMain::notAvailableYet(const QString& caption) {
    QString name = caption;
    name.remove(QLatin1Char('&'));
    statusBar()->showMessage(QStringLiteral("\"%1\" is not available yet.").arg(name), 5000);
}

void TfrmMain::actRecoverDefaultExecute() {
    const TStorageResult result = settings_.RecoverDefaultSetting();
    refreshToolbarPictures();
    if (!result.ok) {
        dialogs_.showMessage(this, QString::fromLatin1(kApplicationTitle), result.error,
                             TMessageIcon::Warning);
    }
}

void TfrmMain::writeRecoveryList() {
    if (closing_) {
        return;
    }
    // A failed write only weakens recovery after a crash; the user is not bothered with it.
    WriteListFile(folders_.recoveryListPath(), model_->filePaths());
}

void TfrmMain::restoreRecoveryList() {
    const QString path = folders_.recoveryListPath();
    if (QFile::exists(path) && dialogs_.askYesNo(this, LanguageString(53), LanguageString(52),
                                                 TMessageIcon::Warning, true)) {
        if (const auto lines = ReadListFile(path)) {
            // Edited copies and TIFF pages of the crashed run move into this run's work folder
            // before the old one goes.
            QStringList files;
            for (const QString& line : *lines) files.append(folders_.adoptLeftoverFile(line));
            files.removeAll(QString());
            appendExisting(files);
        }
    }
    folders_.removeLeftoverWorkFolders();
}

void TfrmMain::stopLongCommands() {
    if (scan_) {
        scan_->stop = true;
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
    // A running command is stopped before anything it works on goes away.
    stopLongCommands();
    if (scanWatcher_ && scan_) {
        scanProgressTimer_.stop();
        scan_.reset();
    }
    progress_->hide();
    toolBarTimer_.stop();
    closing_ = true;
    loader_->cancelPending();
    model_->clear();
    preview_->clearImage();
    settings_.save();
    QFile::remove(folders_.recoveryListPath());
    loader_->waitForIdle();
    folders_.removeWorkFolder();
    event->accept();
}

QString TfrmMain::documentsFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace picadex
