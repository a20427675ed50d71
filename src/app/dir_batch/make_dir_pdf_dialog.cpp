/*
 * Lets the user collect folders of images and converts each folder to one PDF, in the same folder,
 * a subfolder or a custom folder. The folder list lives in `batch_`. The tree is rebuilt from it,
 * so row i is always `batch_.folders[i]`. ModeChanged reads the radio buttons and the custom path
 * back into `batch_`, refreshes it and refills the rows. Convert checks the batch, prepares the
 * finishing settings, saves the choices, lends the main window's progress window to the dialog and
 * runs the batch, updating rows through callbacks. `running_` and `stop_` turn any close during a
 * run into a stop request that finishes after the current folder.
 */
#include "app/dir_batch/make_dir_pdf_dialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/build_commands/command_finishing.h"
#include "app/dir_batch/batch_window_progress.h"
#include "app/lang/form_localiser.h"
#include "app/lang/language.h"
#include "app/shell/dialog_service.h"
#include "app/shell/main_window.h"
#include "app/shell/progress_window.h"
#include "convert/build_setup.h"
#include "settings/settings_session.h"

namespace picadex {
namespace {

const QString kCaption = QStringLiteral("Convert a folder of images files to PDF...");

QString Title() {
    return QString::fromLatin1(kApplicationTitle);
}

QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

TFrmMakeDirPDF::TFrmMakeDirPDF(TSettingsSession& settings, IDialogService& dialogs,
                               TfrmAddDirProgressing& progress, QWidget* parent)
    : QDialog(parent), settings_(settings), dialogs_(dialogs), progress_(progress) {
    setObjectName(QStringLiteral("FrmMakeDirPDF"));
    setWindowTitle(kCaption);
    resize(720, 440);
    const TSecuritySet& application = settings_.application();
    // The stored output mode is kept as three separate flags and folded into one mode here.
    batch_.mode =
        BatchModeFromFlags(application.MDSameDir, application.MDSubDiretory, application.MDCustom);
    batch_.customFolder = application.MDOutDIR;

    chooseLabel_ = new QLabel(QStringLiteral("Please C&hoose directories (include images):"), this);
    chooseLabel_->setObjectName(QStringLiteral("lblChoose"));
    auto* addSub = MakeButton(QStringLiteral("Add Sub Folders"), "btnAddSubFolders", this);
    // Insert adds subfolders and Ctrl+Insert adds one folder; Delete and Ctrl+Delete below remove
    // the selected rows or all of them.
    addSub->setShortcut(Qt::Key_Insert);
    connect(addSub, &QPushButton::clicked, this, &TFrmMakeDirPDF::actAddSubFoldersExecute);
    auto* addOne = MakeButton(QStringLiteral("Add Folder"), "btnAddFolder", this);
    addOne->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    connect(addOne, &QPushButton::clicked, this, &TFrmMakeDirPDF::actAddFolderExecute);
    delete_ = MakeButton(QStringLiteral("Delete"), "btnDelete", this);
    delete_->setShortcut(Qt::Key_Delete);
    connect(delete_, &QPushButton::clicked, this, &TFrmMakeDirPDF::actDeleteExecute);
    deleteAll_ = MakeButton(QStringLiteral("Delete All"), "btnDeleteAll", this);
    deleteAll_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    connect(deleteAll_, &QPushButton::clicked, this, &TFrmMakeDirPDF::actDeleteAllExecute);
    auto* tools = new QHBoxLayout;
    tools->addWidget(chooseLabel_, 1);
    for (QPushButton* button : {addSub, addOne, delete_, deleteAll_}) tools->addWidget(button);

    lvList_ = new QTreeWidget(this);
    lvList_->setObjectName(QStringLiteral("lvList"));
    lvList_->setRootIsDecorated(false);
    lvList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvList_->setHeaderLabels({QStringLiteral("Sub Directory"), QStringLiteral("Total Image Files"),
                              QStringLiteral("Output PDF")});
    lvList_->header()->resizeSection(0, 200);
    // The row index can be used directly on `batch_.folders` because FillRows creates the rows in
    // the same order.
    connect(lvList_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const int row = lvList_->indexOfTopLevelItem(item);
        if (row >= 0) {
            dialogs_.openUrl(
                QUrl::fromLocalFile(batch_.folders.at(static_cast<size_t>(row)).folder));
        }
    });
    // Gives the label's "&h" mnemonic somewhere to send focus.
    chooseLabel_->setBuddy(lvList_);

    hint_ = new QLabel(QStringLiteral("No image(s) under current folder"), this);
    hint_->setObjectName(QStringLiteral("lblHint"));
    // The hint stays hidden until an add attempt adds no folder at all.
    hint_->hide();

    outputGroup_ = new QGroupBox(QStringLiteral("Output"), this);
    outputGroup_->setObjectName(QStringLiteral("gbOutput"));
    sameDir_ = new QRadioButton(QStringLiteral("&Same as Directory"), outputGroup_);
    sameDir_->setObjectName(QStringLiteral("rbSameDir"));
    subDir_ = new QRadioButton(QStringLiteral("S&ub Directory"), outputGroup_);
    subDir_->setObjectName(QStringLiteral("rbSubDirectory"));
    custom_ = new QRadioButton(QStringLiteral("&Custom"), outputGroup_);
    custom_->setObjectName(QStringLiteral("rbCustom"));
    edtOutDir_ = new QLineEdit(batch_.customFolder, outputGroup_);
    edtOutDir_->setObjectName(QStringLiteral("edtOutDir"));
    browse_ = MakeButton(QStringLiteral("Browse..."), "btnBrowse", outputGroup_);
    connect(browse_, &QPushButton::clicked, this, &TFrmMakeDirPDF::BtnBrowseClick);
    (batch_.mode == TBatchMode::SubFolder ? subDir_
     : batch_.mode == TBatchMode::Custom  ? custom_
                                          : sameDir_)
        ->setChecked(true);
    auto* outputLayout = new QHBoxLayout(outputGroup_);
    for (QWidget* widget : {static_cast<QWidget*>(sameDir_), static_cast<QWidget*>(subDir_),
                            static_cast<QWidget*>(custom_)}) {
        outputLayout->addWidget(widget);
    }
    outputLayout->addWidget(edtOutDir_, 1);
    outputLayout->addWidget(browse_);
    for (QRadioButton* button : {sameDir_, subDir_, custom_}) {
        // Only the button being turned on reacts; switching radios fires toggled twice, and this
        // keeps it to one recompute per change.
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on) ModeChanged();
        });
    }
    // Every keystroke in the custom folder recomputes the outputs of all rows.
    connect(edtOutDir_, &QLineEdit::textChanged, this, [this] { ModeChanged(); });

    convert_ = MakeButton(QStringLiteral("&Convert"), "btnConvert", this);
    connect(convert_, &QPushButton::clicked, this, &TFrmMakeDirPDF::BtnConvertClick);
    auto* close = MakeButton(QStringLiteral("C&lose"), "btnClose", this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hint_, 1);
    buttons->addWidget(convert_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(lvList_, 1);
    layout->addWidget(outputGroup_);
    layout->addLayout(buttons);

    // Disabling the group also disables the radios, the path field and "Browse..." inside it.
    // Close is locked too, so a close during a run can only arrive through reject or closeEvent,
    // which turn it into a stop.
    runLocked_ = {addSub, addOne, delete_, deleteAll_, convert_, close, outputGroup_};
    // Called once here so the rows, the enabled state of the path field and of Convert match the
    // stored mode from the start.
    ModeChanged();
    LocaliseWindow(this);
}

bool TFrmMakeDirPDF::hintVisible() const {
    // Asks relative to the dialog, so the answer holds even before the dialog itself is shown.
    return hint_->isVisibleTo(this);
}

QString TFrmMakeDirPDF::StartFolder(const QString& stored) const {
    // A stored folder that is blank or only spaces falls back to the documents folder.
    return stored.trimmed().isEmpty() ? DefaultDocumentsFolder() : stored;
}

void TFrmMakeDirPDF::setMode(TBatchMode mode) {
    (mode == TBatchMode::SubFolder ? subDir_
     : mode == TBatchMode::Custom  ? custom_
                                   : sameDir_)
        ->setChecked(true);
}

void TFrmMakeDirPDF::ModeChanged() {
    // SameFolder is the fallback whenever neither of the other two buttons is checked.
    batch_.mode = subDir_->isChecked()   ? TBatchMode::SubFolder
                  : custom_->isChecked() ? TBatchMode::Custom
                                         : TBatchMode::SameFolder;
    batch_.customFolder = edtOutDir_->text();  // a folder name is taken as it is
    edtOutDir_->setEnabled(batch_.mode == TBatchMode::Custom);
    browse_->setEnabled(batch_.mode == TBatchMode::Custom);
    // Refresh must run before FillRows, since the rows show the outputs that Refresh computes from
    // the new mode and folder.
    batch_.Refresh();
    FillRows();
}

void TFrmMakeDirPDF::FillRows() {
    lvList_->clear();
    for (size_t i = 0; i < batch_.folders.size(); ++i) {
        const TBatchFolder& folder = batch_.folders[i];
        auto* item = new QTreeWidgetItem(lvList_);
        item->setText(0, QFileInfo(folder.folder).fileName());
        item->setText(1, QString::number(folder.images.size()));
        item->setText(2, QDir::toNativeSeparators(folder.output));
        item->setToolTip(0, folder.folder);
        SetRowState(static_cast<int>(i));
    }
    // Convert stays off while a run is going, even if a refill happens in between.
    convert_->setEnabled(!batch_.folders.empty() && !running_);
}

void TFrmMakeDirPDF::SetRowState(int row) {
    QTreeWidgetItem* item = lvList_->topLevelItem(row);
    if (!item) return;
    const TBatchState state = batch_.folders.at(static_cast<size_t>(row)).state;
    // The array is indexed by the state's integer value, so its three entries must stay in the
    // same order as the TBatchState values.
    static constexpr QStyle::StandardPixmap kIcons[] = {QStyle::SP_FileDialogContentsView,
                                                        QStyle::SP_DialogApplyButton,
                                                        QStyle::SP_MessageBoxCritical};
    item->setIcon(0, style()->standardIcon(kIcons[static_cast<int>(state)]));
    // The state is also stored on the item as a plain integer, alongside the icon.
    item->setData(0, Qt::UserRole, static_cast<int>(state));
}

void TFrmMakeDirPDF::AddFolders(const QStringList& folders) {
    bool added = false;
    for (const QString& folder : folders) {
        // Duplicate folders get one warning each, and folders without images are skipped silently.
        switch (batch_.AddFolder(folder)) {
            case TDirectoryBatch::TAddResult::Added:
                added = true;
                break;
            case TDirectoryBatch::TAddResult::Exists:
                dialogs_.showMessage(
                    this, Title(),
                    QStringLiteral("Exists dir %1")
                        .arg(QDir::toNativeSeparators(QDir::cleanPath(folder) + "/")),
                    TMessageIcon::Warning);
                break;
            case TDirectoryBatch::TAddResult::NoImages:
                break;
        }
    }
    // The hint appears when nothing was added, for example when both chosen folders hold no
    // images; any one added folder hides it again.
    hint_->setVisible(!added);
    FillRows();
}

void TFrmMakeDirPDF::actAddSubFoldersExecute() {
    TSecuritySet& application = settings_.application();
    QString title = chooseLabel_->text();
    // The label's mnemonic marker is removed before the text is reused as the folder dialog's
    // title.
    title.remove('&');
    const QString chosen = dialogs_.chooseFolder(this, title, StartFolder(application.MDChooseDir));
    if (chosen.isEmpty()) return;
    // The start folder is remembered only when the user actually chose one; a cancel leaves it
    // unchanged.
    application.MDChooseDir = chosen;
    AddFolders(BatchSubFolders(chosen, false));
}

void TFrmMakeDirPDF::actAddFolderExecute() {
    TSecuritySet& application = settings_.application();
    const QString chosen =
        dialogs_.chooseFolder(this, windowTitle(), StartFolder(application.MDChooseDir));
    if (chosen.isEmpty()) return;
    application.MDChooseDir = chosen;
    AddFolders({chosen});
}

void TFrmMakeDirPDF::actDeleteExecute() {
    QList<int> rows;
    for (QTreeWidgetItem* item : lvList_->selectedItems())
        rows << lvList_->indexOfTopLevelItem(item);
    batch_.RemoveRows(rows);
    FillRows();
}

void TFrmMakeDirPDF::actDeleteAllExecute() {
    // Clears the folders directly, then refills so the empty list also disables Convert.
    batch_.folders.clear();
    FillRows();
}

void TFrmMakeDirPDF::BtnBrowseClick() {
    const QString chosen = dialogs_.chooseFolder(
        this, QStringLiteral("Choose a  directory for output:"), StartFolder(edtOutDir_->text()));
    // Setting the text fires textChanged, which runs ModeChanged and recomputes every output.
    if (!chosen.isEmpty()) edtOutDir_->setText(chosen);
}

void TFrmMakeDirPDF::SetRunning(bool running) {
    running_ = running;
    for (QWidget* widget : runLocked_) widget->setEnabled(!running);
    // Unlocking re-enabled Convert unconditionally, so it is turned off again when there is
    // nothing to convert.
    if (!running) convert_->setEnabled(!batch_.folders.empty());
}

void TFrmMakeDirPDF::ShowProblem(const TBatchProblem& problem) {
    switch (problem.kind) {
        case TBatchProblem::None:
            return;
        case TBatchProblem::CustomFolder:
            dialogs_.showMessage(this, Title(), LanguageText(71, {problem.path}),
                                 TMessageIcon::Warning);
            // Focus moves to the field that has to be corrected.
            edtOutDir_->setFocus();
            return;
        case TBatchProblem::NotWritable:
            dialogs_.showMessage(this, Title(), LanguageText(72, {problem.path}),
                                 TMessageIcon::Warning);
            return;
        case TBatchProblem::SameOutput: {
            QStringList folders;
            for (const int row : problem.rows) {
                // `problem.rows` are indices into `batch_.folders`, listed so the user sees which
                // folders collide.
                folders << QDir::toNativeSeparators(
                    batch_.folders.at(static_cast<size_t>(row)).folder);
            }
            dialogs_.showMessage(
                this, Title(),
                QStringLiteral("These folders would all be converted to the same file \"%1\":\n%2\n"
                               "Remove all but one of them, or choose another output mode.")
                    .arg(QDir::toNativeSeparators(problem.path), folders.join('\n')),
                TMessageIcon::Warning);
            return;
        }
    }
}

void TFrmMakeDirPDF::BtnConvertClick() {
    // Guards against a second click during a run and against an empty list.
    if (running_ || batch_.folders.empty()) return;
    // The controls are locked before the check, so nothing can change the list while it is being
    // examined.
    SetRunning(true);
    stop_ = false;
    const TBatchProblem problem = batch_.Check();
    // The rows are refilled right after Check, so they show `batch_` as Check left it, even when a
    // problem stops the run.
    FillRows();
    if (problem.kind != TBatchProblem::None) {
        ShowProblem(problem);
        SetRunning(false);
        return;
    }
    TCommandFinishing finishing(settings_, ProductText());
    // A cancelled or failed preparation ends here, before any setting is saved.
    if (!finishing.Prepare(dialogs_, this)) {
        SetRunning(false);
        return;
    }
    TSecuritySet& application = settings_.application();
    // The mode and output folder are saved only once a run is actually about to start.
    application.MDOutDIR = edtOutDir_->text();
    application.MDSameDir = batch_.mode == TBatchMode::SameFolder;
    application.MDSubDiretory = batch_.mode == TBatchMode::SubFolder;
    application.MDCustom = batch_.mode == TBatchMode::Custom;
    application.SaveToRegistry();

    // The progress window belongs to the main window; while this modal dialog runs, its "&Stop"
    // must stay clickable, so it is lent to the dialog.
    QWidget* owner = progress_.parentWidget();
    const Qt::WindowFlags flags = progress_.windowFlags();
    progress_.hide();
    // QWidget::setParent resets the window flags, so the old flags are passed back to keep the
    // progress window a separate window. It is hidden first because reparenting leaves it hidden
    // anyway, and start shows it again.
    progress_.setParent(this, flags);
    progress_.start(LanguageString(24));
    progress_.setText(QString());

    // A stop is either a close of the dialog (`stop_`) or the progress window's "&Stop".
    const auto stopRequested = [this] { return stop_ || progress_.stopRequested(); };
    TBatchWindowProgress progress(this, dialogs_, progress_, stopRequested);
    // Stays -1 until the first folder starts, so a failure reported before that marks no row.
    int current = -1;
    progress.onFailure = [&] {
        if (current >= 0) {
            batch_.folders.at(static_cast<size_t>(current)).state = TBatchState::Failed;
            SetRowState(current);
        }
    };
    TDirectoryBatch::TRun run;
    // Each folder's build job is filled from the same prepared finishing settings.
    run.configure = [&finishing](TBuildPdfbyImages& job) { finishing.Fill(job); };
    run.progress = &progress;
    run.stopRequested = stopRequested;
    run.folderStarted = [&](int row) {
        current = row;
        // Selecting the row shows which folder is being converted.
        lvList_->setCurrentItem(lvList_->topLevelItem(row));
        progress.setFolder(
            row + 1, static_cast<int>(batch_.folders.size()),
            static_cast<int>(batch_.folders.at(static_cast<size_t>(row)).images.size()));
        // The window is started again for each folder, since a failed image hides it.
        progress_.start(LanguageString(24));
        QCoreApplication::processEvents();
    };
    run.folderFinished = [&](int row) {
        // The row icon is refreshed from the state the run left on that folder.
        SetRowState(row);
        // Failed images were reported as they happened; a folder that was not finished says why.
        const TBatchFolder& folder = batch_.folders.at(static_cast<size_t>(row));
        if (folder.state == TBatchState::Failed && !folder.error.isEmpty()) {
            dialogs_.showMessage(this, Title(),
                                 QStringLiteral("\"%1\" was not converted: %2.")
                                     .arg(QDir::toNativeSeparators(folder.folder), folder.error),
                                 TMessageIcon::Error);
        }
    };
    batch_.Run(run);

    progress_.hide();
    // The progress window goes back to its owner with the same flags, so the main window can use
    // it again.
    progress_.setParent(owner, flags);
    SetRunning(false);
    // Only a close sets `stop_`; a "&Stop" click ends the run but keeps the dialog open for the
    // question below.
    if (stop_) {
        // The dialog was closed during the run.
        QDialog::reject();
        return;
    }
    if (dialogs_.askYesNo(this, Title(), LanguageString(74), TMessageIcon::Information, true) &&
        !batch_.folders.empty()) {
        const TBatchFolder& first = batch_.folders.front();
        // Opens the folder of the first output when that PDF exists as a file; otherwise it opens
        // the first source folder.
        const QString target = QFileInfo(first.output).isFile()
                                   ? QFileInfo(first.output).absolutePath()
                                   : first.folder;
        dialogs_.openUrl(QUrl::fromLocalFile(target));
    }
}

void TFrmMakeDirPDF::reject() {
    // Closing during a run stops it; the dialog closes once the current folder has ended.
    if (running_) {
        // Escape and Close both arrive here; during a run they only request the stop.
        stop_ = true;
        return;
    }
    QDialog::reject();
}

void TFrmMakeDirPDF::closeEvent(QCloseEvent* event) {
    if (running_) {
        stop_ = true;
        // The window's own close button is ignored during a run; the stop it requests closes the
        // dialog later through BtnConvertClick.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace picadex
