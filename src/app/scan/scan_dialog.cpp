/*
 * Runs a SANE scanner through a scan::TScanWorker living on the dialog's own thread: every request
 * (list devices, open one, scan, preview) is queued to the worker with QMetaObject::invokeMethod,
 * and the answers come back through the signals wired in the constructor. busy_ is set before each
 * request and cleared by its answer, and updateControls enables the widgets from busy_,
 * deviceReady_ and capabilities_, emitting idle and carrying out a deferred close once nothing is
 * running. Startup listing ends in opening a device, which fills source, mode, resolution and area
 * from the device's capabilities and the stored settings. A finished scan with pages is remembered
 * in the settings, and a finished preview is loaded, deleted and shown with the page area drawn
 * over it.
 */
#include "app/scan/scan_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "app/scan/scan_log.h"
#include "app/shell/dialog_service.h"
#include "scan/scan_device.h"
#include "scan/scan_settings.h"
#include "scan/scan_worker.h"
#include "settings/settings_session.h"

namespace picadex {

namespace {

// The dpi handed to scan::ChooseResolution for a preview; the dpi actually used is what that call
// returns for the open device.
constexpr int kPreviewResolution = 75;
// Upper end of the page count field; its lower end is 1.
constexpr int kMaxPagesField = 999;
// Fixed size of the preview label; the image is scaled into this box less 4 pixels in each
// dimension.
const QSize kPreviewBox(220, 260);

// The range 0..0 holds the field at 0 until deviceOpened sets its range from the device's maximum
// area.
QDoubleSpinBox* AreaField(const char* name, const QString& accessible, QWidget* parent) {
    auto* field = new QDoubleSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(accessible);
    field->setDecimals(1);
    field->setSuffix(QStringLiteral(" mm"));
    field->setRange(0, 0);
    return field;
}

// Returns the same pointer, so it can wrap a new widget inside an assignment.
template <typename T>
T* Named(T* widget, const char* name, const QString& accessible) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessible);
    return widget;
}

// Duplex counts as a feeder too: both allow "Scan until empty".
bool IsFeeder(scan::TSourceKind kind) {
    return kind == scan::TSourceKind::Feeder || kind == scan::TSourceKind::Duplex;
}

}  // namespace

// The controls are built before the worker is connected and before refreshDevices, since that call
// already goes through setBusy and updateControls, which touch the widgets.
TfrmScan::TfrmScan(TSettingsSession& settings, const QString& workFolder, IDialogService& dialogs,
                   QWidget* parent)
    : QDialog(parent), settings_(settings), workFolder_(workFolder), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmScan"));
    setWindowTitle(QStringLiteral("Scan"));
    buildControls();

    // The worker has no parent so it can be moved to the thread; it is deleted on that thread when
    // the thread finishes.
    worker_ = new scan::TScanWorker;
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &scan::TScanWorker::devicesListed, this, &TfrmScan::devicesListed);
    connect(worker_, &scan::TScanWorker::deviceOpened, this, &TfrmScan::deviceOpened);
    connect(worker_, &scan::TScanWorker::deviceFailed, this, &TfrmScan::deviceFailed);
    connect(worker_, &scan::TScanWorker::pageWritten, this, &TfrmScan::pageWritten);
    connect(worker_, &scan::TScanWorker::progress, this, &TfrmScan::scanProgress);
    connect(worker_, &scan::TScanWorker::scanFinished, this, &TfrmScan::scanFinished);
    connect(worker_, &scan::TScanWorker::previewFinished, this, &TfrmScan::previewFinished);
    thread_.setObjectName(QStringLiteral("scanner"));
    thread_.start();
    // The dialog starts busy; devicesListed is the first answer.
    refreshDevices();
}

TfrmScan::~TfrmScan() {
    // A scan still running ends at its next read; SANE is let go on the scanner's thread.
    worker_->stopFlag() = true;
    // quit lets the call the worker is in return first; wait blocks until the thread has ended, so
    // the worker never runs past the dialog's destruction.
    thread_.quit();
    thread_.wait();
}

void TfrmScan::buildControls() {
    device_ = Named(new QComboBox(this), "cbDevice", QStringLiteral("Scanner"));
    device_->setMinimumContentsLength(28);
    refresh_ = Named(new QPushButton(QStringLiteral("&Refresh"), this), "btnRefresh",
                     QStringLiteral("Refresh"));
    refresh_->setToolTip(QStringLiteral("Look for scanners again"));
    source_ = Named(new QComboBox(this), "cbSource", QStringLiteral("Source"));
    mode_ = Named(new QComboBox(this), "cbMode", QStringLiteral("Mode"));
    resolution_ = Named(new QComboBox(this), "cbResolution", QStringLiteral("Resolution"));
    untilEmpty_ = Named(new QCheckBox(QStringLiteral("Scan until &empty"), this), "chkUntilEmpty",
                        QStringLiteral("Scan until empty"));
    untilEmpty_->setToolTip(QStringLiteral("Scan every sheet in the feeder"));
    pages_ = Named(new QSpinBox(this), "sePages", QStringLiteral("Pages"));
    pages_->setRange(1, kMaxPagesField);

    auto* deviceRow = new QHBoxLayout;
    deviceRow->addWidget(device_, 1);
    deviceRow->addWidget(refresh_);
    auto* form = new QFormLayout;
    // The buddy makes the caption's & key focus the field.
    const auto addRow = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    // This row holds a layout rather than a widget, so its label and buddy are made by hand.
    auto* deviceLabel = new QLabel(QStringLiteral("Sc&anner:"), this);
    deviceLabel->setBuddy(device_);
    form->addRow(deviceLabel, deviceRow);
    addRow(QStringLiteral("S&ource:"), source_);
    addRow(QStringLiteral("&Mode:"), mode_);
    addRow(QStringLiteral("Res&olution:"), resolution_);
    auto* pagesRow = new QHBoxLayout;
    pagesRow->addWidget(pages_);
    pagesRow->addWidget(untilEmpty_);
    pagesRow->addStretch();
    auto* pagesLabel = new QLabel(QStringLiteral("Pa&ges:"), this);
    pagesLabel->setBuddy(pages_);
    form->addRow(pagesLabel, pagesRow);

    auto* area = new QGroupBox(QStringLiteral("Page area"), this);
    area->setObjectName(QStringLiteral("gbArea"));
    left_ = AreaField("seLeft", QStringLiteral("Left"), area);
    top_ = AreaField("seTop", QStringLiteral("Top"), area);
    right_ = AreaField("seRight", QStringLiteral("Right"), area);
    bottom_ = AreaField("seBottom", QStringLiteral("Bottom"), area);
    fullArea_ = Named(new QPushButton(QStringLiteral("&Full area"), area), "btnFullArea",
                      QStringLiteral("Full area"));
    auto* areaLayout = new QFormLayout(area);
    areaLayout->addRow(QStringLiteral("Left:"), left_);
    areaLayout->addRow(QStringLiteral("Top:"), top_);
    areaLayout->addRow(QStringLiteral("Right:"), right_);
    areaLayout->addRow(QStringLiteral("Bottom:"), bottom_);
    areaLayout->addRow(fullArea_);

    previewButton_ = Named(new QPushButton(QStringLiteral("Pre&view"), this), "btnPreview",
                           QStringLiteral("Preview"));
    previewButton_->setToolTip(QStringLiteral("A quick scan of the whole flatbed"));
    preview_ = Named(new QLabel(this), "lblPreview", QStringLiteral("Preview picture"));
    preview_->setFixedSize(kPreviewBox);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFrameShape(QFrame::StyledPanel);
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(preview_);
    previewColumn->addWidget(previewButton_);
    previewColumn->addStretch();

    progress_ = Named(new QProgressBar(this), "pbScan", QStringLiteral("Scan progress"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    status_ = Named(new QLabel(this), "lblStatus", QStringLiteral("Status"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    scan_ =
        Named(new QPushButton(QStringLiteral("&Scan"), this), "btnScan", QStringLiteral("Scan"));
    scan_->setDefault(true);
    stop_ =
        Named(new QPushButton(QStringLiteral("&Stop"), this), "btnStop", QStringLiteral("Stop"));
    close_ =
        Named(new QPushButton(QStringLiteral("&Close"), this), "btnClose", QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(scan_);
    buttons->addWidget(stop_);
    buttons->addWidget(close_);

    auto* leftColumn = new QVBoxLayout;
    leftColumn->addLayout(form);
    leftColumn->addWidget(area);
    auto* columns = new QHBoxLayout;
    columns->addLayout(leftColumn, 1);
    columns->addLayout(previewColumn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    connect(refresh_, &QPushButton::clicked, this, &TfrmScan::refreshDevices);
    connect(device_, &QComboBox::activated, this, &TfrmScan::deviceChosen);
    connect(source_, &QComboBox::currentIndexChanged, this, &TfrmScan::sourceChosen);
    connect(untilEmpty_, &QCheckBox::toggled, this, &TfrmScan::updateControls);
    // Copies the bed's bounds into the four fields; does nothing when the device reports no area.
    connect(fullArea_, &QPushButton::clicked, this, [this] {
        if (!capabilities_.maxArea) return;
        left_->setValue(capabilities_.maxArea->left);
        top_->setValue(capabilities_.maxArea->top);
        right_->setValue(capabilities_.maxArea->right);
        bottom_->setValue(capabilities_.maxArea->bottom);
    });
    // Every change of the area redraws the rectangle on the preview.
    for (QDoubleSpinBox* field : {left_, top_, right_, bottom_}) {
        connect(field, &QDoubleSpinBox::valueChanged, this, &TfrmScan::showPreview);
    }
    connect(previewButton_, &QPushButton::clicked, this, &TfrmScan::startPreview);
    connect(scan_, &QPushButton::clicked, this, &TfrmScan::startScan);
    connect(stop_, &QPushButton::clicked, this, &TfrmScan::stop);
    connect(close_, &QPushButton::clicked, this, &TfrmScan::reject);
    // With no device listed and nothing running, every control but Refresh (and Close, which is
    // never disabled) starts disabled.
    updateControls();
}

QString TfrmScan::statusText() const {
    return status_->text();
}

void TfrmScan::setStatus(const QString& text) {
    status_->setText(text);
    status_->setAccessibleDescription(text);
}

void TfrmScan::setBusy(bool busy, const QString& status) {
    busy_ = busy;
    setStatus(status);
    updateControls();
}

void TfrmScan::updateControls() {
    const bool ready = deviceReady_ && !busy_;
    device_->setEnabled(!busy_ && device_->count() > 0);
    refresh_->setEnabled(!busy_);
    // A combo with one entry or none offers no choice and stays disabled.
    source_->setEnabled(ready && source_->count() > 1);
    mode_->setEnabled(ready && mode_->count() > 1);
    resolution_->setEnabled(ready && resolution_->count() > 1);
    const bool area = ready && capabilities_.maxArea.has_value();
    for (QWidget* w : std::initializer_list<QWidget*>{left_, top_, right_, bottom_, fullArea_}) {
        w->setEnabled(area);
    }
    // The chosen source's name decides; when the device lists no sources, the device's current
    // source decides instead, and only once it is open.
    const bool feeder = IsFeeder(scan::SourceKindOf(source_->currentText())) ||
                        (source_->count() == 0 && deviceReady_ &&
                         IsFeeder(scan::SourceKindOf(capabilities_.currentSource)));
    untilEmpty_->setEnabled(ready && feeder);
    // The page count is disabled only while "until empty" actually applies.
    pages_->setEnabled(ready && !(feeder && untilEmpty_->isChecked()));
    previewButton_->setEnabled(ready && capabilities_.preview);
    scan_->setEnabled(ready);
    stop_->setEnabled(busy_);
    // idle is only emitted once nothing is running.
    if (busy_) return;
    emit idle();
    // A close asked for while the scanner was busy happens now.
    if (closePending_) QTimer::singleShot(0, this, &TfrmScan::reject);
}

// Writes only when SnLogScan is on; a failed write appends a note to the visible text but leaves
// the accessible description as setStatus set it.
void TfrmScan::log(const QString& text) {
    const TSecuritySet& a = settings_.application();
    if (a.SnLogScan && !AppendScanLog(a.SnLogPath, text)) {
        status_->setText(
            status_->text() +
            QStringLiteral("\nThe scan log %1 could not be written.").arg(a.SnLogPath));
    }
}

// The error goes to the status line, the scan log and a warning message, in that order.
void TfrmScan::fail(const QString& error) {
    setStatus(error);
    log(error);
    dialogs_.showMessage(this, windowTitle(), error, TMessageIcon::Warning);
}

void TfrmScan::refreshDevices() {
    // Ignored while busy so a second request is not queued behind the running one.
    if (busy_) return;
    deviceReady_ = false;
    device_->clear();
    setBusy(true, QStringLiteral("Looking for scanners..."));
    // Runs listDevices on the scanner thread; the reply arrives as devicesListed.
    QMetaObject::invokeMethod(
        worker_, [w = worker_] { w->listDevices(); }, Qt::QueuedConnection);
}

// busy_ is cleared directly so the error or empty list can set its own status; the combo is filled
// even with an error, label shown, device name as data.
void TfrmScan::devicesListed(const QList<scan::TScanDeviceInfo>& devices, const QString& error) {
    busy_ = false;
    device_->clear();
    for (const scan::TScanDeviceInfo& device : devices)
        device_->addItem(device.label(), device.name);
    if (!error.isEmpty()) {
        updateControls();
        fail(error);
        return;
    }
    if (devices.isEmpty()) {
        setBusy(false, QStringLiteral("No scanner was found. Connect one and choose \"Refresh\"."));
        return;
    }
    // The scanner used last time, else the first one found.
    const int stored = device_->findData(settings_.application().hScanner);
    device_->setCurrentIndex(stored >= 0 ? stored : 0);
    // Opens the chosen device at once, which makes the dialog busy again.
    deviceChosen();
}

void TfrmScan::deviceChosen() {
    // Also reached when the user activates an entry; nothing new is queued while busy or while a
    // close is pending.
    if (busy_ || closePending_ || device_->currentIndex() < 0) return;
    deviceReady_ = false;
    const QString name = device_->currentData().toString();
    setBusy(true, QStringLiteral("Opening %1...").arg(name));
    QMetaObject::invokeMethod(
        worker_, [w = worker_, name] { w->openDevice(name); }, Qt::QueuedConnection);
}

void TfrmScan::deviceFailed(const QString& error) {
    busy_ = false;
    deviceReady_ = false;
    updateControls();
    fail(error);
}

void TfrmScan::deviceOpened(const scan::TScanCapabilities& capabilities) {
    capabilities_ = capabilities;
    deviceReady_ = true;
    busy_ = false;
    const scan::TScanRequest stored =
        scan::RequestFromSettings(settings_.conversion(), settings_.application());
    // The stored page area is reused only for the same device, since another's bed may have other
    // bounds.
    const bool sameDevice = stored.device == capabilities.device;

    // Without the blocker each addItem would run sourceChosen, hence updateControls, which would
    // emit idle with the combos half filled.
    const QSignalBlocker blockSource(source_);
    source_->clear();
    for (const scan::TScanSource& source : capabilities.sources) {
        source_->addItem(source.name, static_cast<int>(source.kind));
    }
    // A current source not found in the list gives -1, so the first entry is selected.
    source_->setCurrentIndex(std::max(0, source_->findText(capabilities.currentSource)));

    mode_->clear();
    for (const scan::TColourMode mode : capabilities.modes) {
        mode_->addItem(QString::fromLatin1(scan::ColourModeName(mode)), static_cast<int>(mode));
    }
    // The stored mode wins; the device's current mode is used only when none is stored.
    const std::optional<scan::TColourMode> mode =
        stored.mode ? stored.mode : capabilities.currentMode;
    if (mode) mode_->setCurrentIndex(std::max(0, mode_->findData(static_cast<int>(*mode))));

    resolution_->clear();
    for (const int dpi : capabilities.resolutions) {
        resolution_->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
    }
    const int dpi = scan::ChooseResolution(capabilities, stored.resolution);
    resolution_->setCurrentIndex(std::max(0, resolution_->findData(dpi)));

    if (const auto& max = capabilities.maxArea) {
        // Left and right are bounded by the bed's horizontal extent, top and bottom by its
        // vertical one; the ranges come first so the values below are not clamped to the initial
        // 0..0.
        for (QDoubleSpinBox* field : {left_, right_}) field->setRange(max->left, max->right);
        for (QDoubleSpinBox* field : {top_, bottom_}) field->setRange(max->top, max->bottom);
        const scan::TScanArea area = stored.area && sameDevice ? *stored.area : *max;
        left_->setValue(area.left);
        top_->setValue(area.top);
        right_->setValue(area.right);
        bottom_->setValue(area.bottom);
    }
    // Checked by default; it only takes effect where the source is a feeder.
    untilEmpty_->setChecked(true);
    // A preview of the previous device no longer applies.
    previewImage_ = {};
    preview_->clear();
    setBusy(false, QStringLiteral("%1 is ready.").arg(device_->currentText()));
}

void TfrmScan::sourceChosen() {
    updateControls();
}

scan::TScanRequest TfrmScan::requestFromControls() const {
    scan::TScanRequest request;
    request.device = device_->currentData().toString();
    request.source = source_->currentText();
    if (mode_->currentIndex() >= 0) {
        request.mode = static_cast<scan::TColourMode>(mode_->currentData().toInt());
    }
    request.resolution = resolution_->currentData().toInt();
    // The area is sent only when it is a proper rectangle: with left 10 and right 10 mm,
    // request.area stays unset.
    if (capabilities_.maxArea && right_->value() > left_->value() &&
        bottom_->value() > top_->value()) {
        request.area =
            scan::TScanArea{left_->value(), top_->value(), right_->value(), bottom_->value()};
    }
    // A check left on from a feeder is ignored once the box is disabled, e.g. for a flatbed
    // source.
    request.untilEmpty = untilEmpty_->isEnabled() && untilEmpty_->isChecked();
    // 0 pages goes with until-empty; otherwise the page count field gives the limit.
    request.maxPages = request.untilEmpty ? 0 : pages_->value();
    request.jpegQuality = settings_.conversion().hScannerJPGQ;
    return request;
}

void TfrmScan::startScan() {
    if (busy_ || !deviceReady_) return;
    if (workFolder_.isEmpty() || !QDir(workFolder_).exists()) {
        fail(QStringLiteral("There is no work folder for the scanned pages."));
        return;
    }
    // Kept for the log lines in pageWritten and for RememberScan in scanFinished.
    lastRequest_ = requestFromControls();
    // Cleared first, otherwise a Stop from the last run would end this one at once.
    worker_->stopFlag() = false;
    progress_->setValue(0);
    pagesScanned_ = 0;
    setBusy(true, QStringLiteral("Scanning page 1..."));
    // Copies go into the lambda so the scanner thread never reads the dialog's members.
    const scan::TScanRequest request = lastRequest_;
    const QString folder = workFolder_;
    QMetaObject::invokeMethod(
        worker_, [w = worker_, request, folder] { w->scan(request, folder); },
        Qt::QueuedConnection);
}

void TfrmScan::startPreview() {
    // Without a work folder the preview is silently skipped; startScan reports it instead.
    if (busy_ || !deviceReady_ || workFolder_.isEmpty()) return;
    scan::TScanRequest request = requestFromControls();
    request.preview = true;
    request.resolution = scan::ChooseResolution(capabilities_, kPreviewResolution);
    // The whole bed; left unset when the device reports no area.
    request.area = capabilities_.maxArea;
    request.maxPages = 1;
    request.untilEmpty = false;
    // A preview never takes a sheet from the feeder.
    for (const scan::TScanSource& source : capabilities_.sources) {
        // With no flatbed listed, the source chosen in the dialog stays.
        if (source.kind == scan::TSourceKind::Flatbed) {
            request.source = source.name;
            break;
        }
    }
    worker_->stopFlag() = false;
    progress_->setValue(0);
    setBusy(true, QStringLiteral("Preview..."));
    // The preview goes into the work folder and is deleted as soon as it is loaded.
    const QString path = QDir(workFolder_).filePath(QStringLiteral("preview.jpg"));
    QMetaObject::invokeMethod(
        worker_, [w = worker_, request, path] { w->preview(request, path); }, Qt::QueuedConnection);
}

void TfrmScan::stop() {
    if (!busy_) return;
    // The worker checks this flag; busy_ stays set until scanFinished or previewFinished arrives.
    worker_->stopFlag() = true;
    setStatus(QStringLiteral("Stopping..."));
}

void TfrmScan::pageWritten(const QString& path, int page) {
    pagesScanned_ = page;
    // The status already names the next page, e.g. "Page 2 scanned; scanning page 3...".
    setStatus(QStringLiteral("Page %1 scanned; scanning page %2...").arg(page).arg(page + 1));
    log(QStringLiteral("%1: page %2 scanned to %3").arg(lastRequest_.device).arg(page).arg(path));
    emit pageScanned(path);
}

void TfrmScan::scanProgress(int page, int percent) {
    progress_->setValue(percent);
    // While stopping, progress reports do not overwrite "Stopping...".
    if (!worker_->stopFlag()) {
        setStatus(QStringLiteral("Scanning page %1... %2%").arg(page).arg(percent));
    }
}

void TfrmScan::scanFinished(const scan::TScanOutcome& outcome) {
    pagesScanned_ = static_cast<int>(outcome.files.size());
    if (!outcome.files.isEmpty()) {
        // Only a scan that produced files stores its values and saves the settings.
        scan::RememberScan(lastRequest_, outcome.resolution, settings_.conversion(),
                           settings_.application());
        settings_.save();
    }
    // For example 3 files with a stop give "3 page(s) scanned, then stopped." once the period is
    // added.
    QString status = QStringLiteral("%1 page(s) scanned").arg(outcome.files.size());
    if (outcome.stopped) status += QStringLiteral(", then stopped");
    if (outcome.feederEmpty) status += QStringLiteral("; the feeder is empty");
    busy_ = false;
    // The bar goes back to 0 after a stop or an error and shows 100 only for a complete scan.
    progress_->setValue(outcome.stopped || !outcome.error.isEmpty() ? 0 : 100);
    if (!outcome.error.isEmpty()) {
        // The controls are re-enabled and idle emitted before the message is shown.
        updateControls();
        fail(outcome.files.isEmpty() ? outcome.error
                                     : status + QStringLiteral(".\n") + outcome.error);
    } else {
        setBusy(false, status + QLatin1Char('.'));
    }
}

void TfrmScan::previewFinished(const scan::TScanOutcome& outcome) {
    busy_ = false;
    if (!outcome.error.isEmpty()) {
        updateControls();
        fail(outcome.error);
    } else if (!outcome.files.isEmpty()) {
        // Only the first file is used; it is loaded into memory and then deleted.
        previewImage_ = QImage(outcome.files.front());
        QFile::remove(outcome.files.front());
        showPreview();
        setBusy(false, QStringLiteral("Preview done: set the page area and choose \"Scan\"."));
    } else {
        setBusy(false, QStringLiteral("Preview stopped."));
    }
}

void TfrmScan::showPreview() {
    if (previewImage_.isNull() || !capabilities_.maxArea) return;
    // Kept in proportion inside the label's box, leaving 2 pixels on each side for the frame.
    QPixmap picture = QPixmap::fromImage(previewImage_.scaled(
        kPreviewBox - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The chosen page area drawn over the whole bed.
    const scan::TScanArea& max = *capabilities_.maxArea;
    // Pixels per unit of the bed: a 200-pixel picture of a 216 mm wide bed gives about 0.93.
    const double sx = picture.width() / max.width();
    const double sy = picture.height() / max.height();
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::red, 2));
    // The area's offsets from the bed's top left corner, scaled to the picture.
    painter.drawRect(QRectF((left_->value() - max.left) * sx, (top_->value() - max.top) * sy,
                            (right_->value() - left_->value()) * sx,
                            (bottom_->value() - top_->value()) * sy));
    painter.end();
    preview_->setPixmap(picture);
}

void TfrmScan::closeEvent(QCloseEvent* event) {
    // A close during a scan stops it and is ignored for now; updateControls queues reject once
    // busy_ is cleared.
    if (busy_) {
        closePending_ = true;
        stop();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmScan::reject() {
    // The same deferral for Escape and the Close button; the later reject finds the dialog idle
    // and closes it.
    if (busy_) {
        closePending_ = true;
        stop();
        return;
    }
    QDialog::reject();
}

}  // namespace picadex
