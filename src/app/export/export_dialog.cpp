/*
 * Builds and runs the export dialog: a General tab with folder, name pattern, live example and
 * range, and a format tab whose quality and compression controls show only for the choice they
 * apply to. Every control starts from the stored conversion settings. Toggling a format or
 * compression button calls refreshFormatControls, which hides rows and then lets fitToPage resize
 * the dialog to the visible tab. On Export, btnExportClick reads the controls through options(),
 * checks the folder and pattern, writes the values back and saves them, then hands the chosen rows
 * to ExportImages with a yes/no retry question per failed image, keeping the outcome in result_.
 */
#include "app/export/export_dialog.h"

#include "app/lang/form_localiser.h"
#include "app/lang/language.h"
#include "app/shell/dialog_service.h"
#include "app/shell/main_window.h"
#include "settings/settings_session.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace picadex {

namespace {

// A quality track bar 1..100 with its value in a label beside it.
QWidget* QualityRow(const QString& caption, const char* name, int value, QSlider*& slider,
                    QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, row);
    // Written through the reference parameter so the caller keeps the slider for options(), while
    // the returned row widget is what refreshFormatControls hides and shows.
    slider = new QSlider(Qt::Horizontal, row);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setRange(1, 100);
    // A stored value out of range is pulled in before showing, e.g. 0 becomes 1 and 250 becomes
    // 100.
    slider->setValue(std::clamp(value, 1, 100));
    label->setBuddy(slider);
    // Reads the clamped value back from the slider so the number starts equal to the slider's
    // position.
    auto* shown = new QLabel(QString::number(slider->value()), row);
    shown->setMinimumWidth(28);
    // The label is the connection's context object, so the connection lives as long as the label;
    // each move rewrites the number.
    QObject::connect(slider, &QSlider::valueChanged, shown,
                     [shown](int v) { shown->setText(QString::number(v)); });
    layout->addWidget(label);
    // Stretch 1 gives the slider all spare width; the number keeps its minimum width of 28.
    layout->addWidget(slider, 1);
    layout->addWidget(shown);
    return row;
}

}  // namespace

TfrmExport::TfrmExport(TSettingsSession& settings, IDialogService& dialogs,
                       const QStringList& files, const QList<int>& selectedRows,
                       const QString& workFolder, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      dialogs_(dialogs),
      files_(files),
      selectedRows_(selectedRows),
      workFolder_(workFolder) {
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export to image file"));
    // The same fields read here are written back in btnExportClick once the checks pass.
    const TImagetoPdfSettings& s = settings_.conversion();
    auto* layout = new QVBoxLayout(this);
    setMinimumWidth(460);  // the folder and the pattern show whole
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));

    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("tsGeneral"));
    auto* form = new QFormLayout(general);
    auto* folderRow = new QHBoxLayout;
    folder_ = new QLineEdit(s.IEoutDir, general);
    folder_->setObjectName(QStringLiteral("edtOutDir"));
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), general);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    connect(browse, &QPushButton::clicked, this, &TfrmExport::btnBrowseClick);
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse);
    auto* folderLabel = new QLabel(QStringLiteral("Output Fo&lder:"), general);
    folderLabel->setBuddy(folder_);
    form->addRow(folderLabel, folderRow);
    // An empty stored pattern falls back to the same default as TExportOptions::pattern.
    pattern_ = new QLineEdit(
        s.IEoutSaveName.isEmpty() ? QStringLiteral("{#:000}_{basename}") : s.IEoutSaveName,
        general);
    pattern_->setObjectName(QStringLiteral("edtSaveName"));
    auto* patternLabel = new QLabel(QStringLiteral("Name for out &Image:"), general);
    patternLabel->setBuddy(pattern_);
    form->addRow(patternLabel, pattern_);
    example_ = new QLabel(general);
    example_->setObjectName(QStringLiteral("lblExample"));
    example_->setTextFormat(Qt::PlainText);
    form->addRow(QStringLiteral("Example:"), example_);
    auto* range = new QGroupBox(QStringLiteral("Export Range"), general);
    range->setObjectName(QStringLiteral("gbRange"));
    auto* rangeLayout = new QHBoxLayout(range);
    auto* pagesLabel = new QLabel(QStringLiteral("&Pages"), range);
    pagesLabel->setObjectName(QStringLiteral("lblPages"));
    rangeLayout->addWidget(pagesLabel);
    all_ = new QRadioButton(QStringLiteral("All"), range);
    all_->setObjectName(QStringLiteral("rbAll"));
    pagesLabel->setBuddy(all_);
    selected_ = new QRadioButton(QStringLiteral("Selected"), range);
    selected_->setObjectName(QStringLiteral("rbSelected"));
    // The range is not stored in settings, so each opening starts on All; setSelectedOnly can
    // switch it.
    all_->setChecked(true);
    rangeLayout->addWidget(all_);
    rangeLayout->addWidget(selected_);
    rangeLayout->addStretch(1);
    form->addRow(range);
    pages_->addTab(general, QStringLiteral("&General"));

    auto* scan = new QWidget;
    scan->setObjectName(QStringLiteral("tsFormat"));
    auto* scanLayout = new QVBoxLayout(scan);
    auto* formatGroup = new QGroupBox(QStringLiteral("Output For&mat (for scan image):"), scan);
    formatGroup->setObjectName(QStringLiteral("rgFormat"));
    auto* formatLayout = new QVBoxLayout(formatGroup);
    const char* formatCaptions[] = {"BMP File format", "TIFF File format", "JPEG File format"};
    // Ids 0..2 equal both the formats_ index and the TExportFormat value, so options() and
    // setFormat can cast between index and enum.
    auto* formatButtons = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        formats_[i] = new QRadioButton(QString::fromLatin1(formatCaptions[i]), formatGroup);
        formats_[i]->setObjectName(QStringLiteral("rbFormat%1").arg(i));
        formatButtons->addButton(formats_[i], i);
        formatLayout->addWidget(formats_[i]);
    }
    // A stored index outside 0..2 is clamped, e.g. 7 selects JPEG and -1 selects BMP, so one
    // button always starts checked.
    formats_[std::clamp(s.Ieoutformat, 0, 2)]->setChecked(true);
    jpegQualityRow_ = QualityRow(QStringLiteral("JPEG quality:"), "tbJpegQuality", s.IEQualityJepg,
                                 jpegQuality_, formatGroup);
    formatLayout->addWidget(jpegQualityRow_);
    scanLayout->addWidget(formatGroup);

    auto* compressionBox = new QGroupBox(QStringLiteral("TI&F Compress:"), scan);
    compressionBox->setObjectName(QStringLiteral("rgTiffCompress"));
    // Kept as a plain widget so refreshFormatControls can hide the whole compression box, its
    // quality row included, when TIFF is not chosen.
    compressionGroup_ = compressionBox;
    auto* compressionLayout = new QVBoxLayout(compressionBox);
    const char* compressionCaptions[] = {"&Uncompressed (not recommended)",
                                         "&PackBits (recommended)", "&JPEG (for colour images)"};
    auto* compressionButtons = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        compressions_[i] =
            new QRadioButton(QString::fromLatin1(compressionCaptions[i]), compressionBox);
        compressions_[i]->setObjectName(QStringLiteral("rbCompress%1").arg(i));
        compressionButtons->addButton(compressions_[i], i);
        compressionLayout->addWidget(compressions_[i]);
    }
    compressions_[std::clamp(s.IETiffCompress, 0, 2)]->setChecked(true);
    tiffJpegQualityRow_ = QualityRow(QStringLiteral("JPEG quality in TIFF:"), "tbTiffJpegQuality",
                                     s.IEQualityTiffJepg, tiffJpegQuality_, compressionBox);
    compressionLayout->addWidget(tiffJpegQualityRow_);
    scanLayout->addWidget(compressionBox);
    scanLayout->addStretch(1);
    pages_->addTab(scan, QStringLiteral("&File format for Scan"));
    // Switching tabs recomputes the size so each tab gets the height it needs.
    connect(pages_, &QTabWidget::currentChanged, this, &TfrmExport::fitToPage);
    layout->addWidget(pages_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* exportButton =
        buttons->addButton(QStringLiteral("E&xport"), QDialogButtonBox::AcceptRole);
    exportButton->setObjectName(QStringLiteral("btnExport"));
    exportButton->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    // Export is wired to btnExportClick rather than to the box's accepted signal, so its checks
    // can keep the dialog open; only that method calls accept().
    connect(exportButton, &QPushButton::clicked, this, &TfrmExport::btnExportClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // idToggled fires both for the button losing the check and the one gaining it;
    // refreshFormatControls reads the checked states, so either call leaves the same result.
    connect(pattern_, &QLineEdit::textChanged, this, &TfrmExport::refreshExample);
    connect(formatButtons, &QButtonGroup::idToggled, this, &TfrmExport::refreshFormatControls);
    connect(compressionButtons, &QButtonGroup::idToggled, this, &TfrmExport::refreshFormatControls);
    // Run once by hand because the initial text and setChecked calls above happened before these
    // connections existed.
    refreshExample();
    refreshFormatControls();
    // Runs last, after every named widget above exists.
    LocaliseWindow(this);
}

QString TfrmExport::exampleText() const {
    return example_->text();
}

void TfrmExport::setSelectedOnly(bool selected) {
    (selected ? selected_ : all_)->setChecked(true);
}

void TfrmExport::setFormat(TExportFormat format) {
    formats_[static_cast<int>(format)]->setChecked(true);
}

void TfrmExport::setTiffCompression(TExportTiffCompression compression) {
    compressions_[static_cast<int>(compression)]->setChecked(true);
}

bool TfrmExport::jpegQualityShown() const {
    // isHidden reads the row's own hidden flag, not its parents', so this stays true while the
    // format tab is not the one shown.
    return !jpegQualityRow_->isHidden();
}

bool TfrmExport::tiffCompressionShown() const {
    return !compressionGroup_->isHidden();
}

bool TfrmExport::tiffJpegQualityShown() const {
    // The row's own flag stays cleared whenever JPEG compression is checked, even with its box
    // hidden, so the box is tested too; e.g. BMP with JPEG compression gives false.
    return !compressionGroup_->isHidden() && !tiffJpegQualityRow_->isHidden();
}

int TfrmExport::currentPage() const {
    return pages_->currentIndex();
}

void TfrmExport::refreshExample() {
    // value(0) gives an empty string on an empty job list, which ExportExampleName replaces with
    // its sample name.
    example_->setText(ExportExampleName(pattern_->text(), files_.value(0)));
}

void TfrmExport::refreshFormatControls() {
    const bool tiff = formats_[1]->isChecked();
    jpegQualityRow_->setHidden(!formats_[2]->isChecked());
    compressionGroup_->setHidden(!tiff);
    // The TIFF quality row follows its compression button regardless of format; its box being
    // hidden is what keeps it off screen for BMP and JPEG.
    tiffJpegQualityRow_->setHidden(!compressions_[2]->isChecked());
    fitToPage();
}

void TfrmExport::fitToPage() {
    // The dialog takes the size of the page shown, so a tall format page leaves no empty space
    // under the general page.
    for (int i = 0; i < pages_->count(); ++i) {
        // Ignored makes a page add nothing to the tab widget's size hint, so only the current page
        // counts.
        const QSizePolicy::Policy policy =
            i == pages_->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        pages_->widget(i)->setSizePolicy(policy, policy);
    }
    pages_->updateGeometry();
    // Activating the layout now makes the new hints count for the resize below instead of on a
    // later event loop pass.
    layout()->activate();
    // Width only grows, keeping a width the user widened; height is set to the minimum so the
    // dialog shrinks on a short page, e.g. after the compression box is hidden.
    resize(qMax(width(), sizeHint().width()), minimumSizeHint().height());
}

TExportOptions TfrmExport::options() const {
    TExportOptions o;
    // The folder is trimmed but the pattern is not, so spaces around the pattern reach the name
    // builder as typed.
    o.folder = folder_->text().trimmed();
    o.pattern = pattern_->text();
    // Each button group is exclusive, so at most one index per group matches; if none is checked
    // the TExportOptions default stays.
    for (int i = 0; i < 3; ++i) {
        if (formats_[i]->isChecked()) o.format = static_cast<TExportFormat>(i);
        if (compressions_[i]->isChecked()) {
            o.tiffCompression = static_cast<TExportTiffCompression>(i);
        }
    }
    o.jpegQuality = jpegQuality_->value();
    o.tiffJpegQuality = tiffJpegQuality_->value();
    o.workFolder = workFolder_;
    return o;
}

void TfrmExport::btnBrowseClick() {
    // The current field text is the starting folder; an empty result leaves the field as it was.
    const QString chosen = dialogs_.chooseFolder(this, windowTitle(), folder_->text().trimmed());
    if (!chosen.isEmpty()) folder_->setText(QDir::toNativeSeparators(chosen));
}

void TfrmExport::btnExportClick() {
    const QString title = QString::fromLatin1(kApplicationTitle);
    const TExportOptions o = options();
    // Each failed check returns to the General tab and focuses the field at fault, keeping the
    // dialog open.
    if (o.folder.isEmpty()) {
        dialogs_.showMessage(this, title, LanguageText(71, {QString()}), TMessageIcon::Warning);
        pages_->setCurrentIndex(0);
        folder_->setFocus();
        return;
    }
    // A refused pattern leaves even the folder untouched.
    if (!ExportPatternIsClean(o.pattern)) {
        dialogs_.showMessage(this, title, LanguageText(62, {o.pattern}), TMessageIcon::Information);
        pages_->setCurrentIndex(0);
        pattern_->setFocus();
        return;
    }
    // The folder as typed: names differ by case here.
    QDir().mkpath(o.folder);
    if (!QFileInfo(o.folder).isDir()) {
        dialogs_.showMessage(this, title, LanguageText(61, {o.folder}), TMessageIcon::Information);
        pages_->setCurrentIndex(0);
        folder_->setFocus();
        return;
    }

    // Saved before any image is written, so the choices persist even when every image later fails
    // or is given up.
    TImagetoPdfSettings& s = settings_.conversion();
    s.IEoutDir = o.folder;
    s.IEoutSaveName = o.pattern;
    s.Ieoutformat = static_cast<int>(o.format);
    s.IETiffCompress = static_cast<int>(o.tiffCompression);
    s.IEQualityJepg = o.jpegQuality;
    s.IEQualityTiffJepg = o.tiffJpegQuality;
    settings_.save();

    std::vector<TExportItem> items;
    const bool onlySelected = selected_->isChecked();
    // Numbers are list positions, not export order: with Selected and rows {2, 5} chosen, the
    // images get numbers 3 and 6.
    for (int row = 0; row < files_.size(); ++row) {
        if (onlySelected && !selectedRows_.contains(row)) continue;
        items.push_back({files_.at(row), row + 1});
    }
    // Called once per failed attempt with the path that was tried; a yes answer repeats the same
    // image, a no skips to the next.
    result_ = ExportImages(items, o, [this, &title](const TExportAttempt& failed) {
        return dialogs_.askYesNo(this, title, LanguageText(39, {failed.target}),
                                 TMessageIcon::Information, true);
    });
    // Not asked when the last image was given up; an empty range also leaves lastGaveUp false, so
    // the question still comes.
    if (!result_.lastGaveUp &&
        dialogs_.askYesNo(this, title, LanguageString(63), TMessageIcon::Information, true)) {
        dialogs_.openUrl(QUrl::fromLocalFile(o.folder));
    }
    // The dialog closes after any run, including one with skipped images; result() keeps the
    // outcome for the caller.
    accept();
}

}  // namespace picadex
