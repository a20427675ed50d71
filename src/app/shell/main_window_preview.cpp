// The preview side of the main window: loading the current image, zoom, the floating tool bar.
#include "app/joblist/job_list_model.h"
#include "app/joblist/thumbnail_loader.h"
#include "app/shell/main_window.h"
#include "app/shell/preview_view.h"
#include "settings/imageto_pdf_settings.h"
#include "settings/settings_session.h"

#include <QAction>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QToolBar>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace picadex {

namespace {

// Larger images are shown from a reduced copy; the preview never holds gigabytes.
constexpr QSize kPreviewLimit{8192, 8192};

}  // namespace

void TfrmMain::currentChanged() {
    loadPreview();
    updateActions();
    updateStatusPanels();
}

void TfrmMain::loadPreview() {
    const int row = currentRow();
    if (row < 0 || row >= model_->count()) {
        return;
    }
    const QString path = model_->item(row).filePath;
    if (path == previewFile_) {
        return;  // already shown (or on its way)
    }
    previewFile_ = path;
    ++previewLoads_;
    // Only the newest request is decoded; older ones still queued give up at once.
    const int generation = ++*previewGeneration_;
    auto latest = previewGeneration_;
    auto* watcher = new QFutureWatcher<TThumbnail>(this);
    connect(watcher, &QFutureWatcher<TThumbnail>::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        const TThumbnail result = watcher->result();
        if (!closing_) {
            showPreviewImage(path, result);
        }
    });
    const bool upright = settings_.conversion().hExifRotate;
    watcher->setFuture(QtConcurrent::run(&previewPool_, [path, generation, latest, upright] {
        if (latest->load() != generation) {
            return TThumbnail{};
        }
        return LoadPreviewImage(path, kPreviewLimit, upright);
    }));
}

QImage TfrmMain::previewImage() const {
    return preview_->image();
}

void TfrmMain::reloadPreview() {
    loadPreview();
}

void TfrmMain::showPreviewImage(const QString& path, const TThumbnail& result) {
    if (path != previewFile_) {
        return;  // the user moved on meanwhile
    }
    preview_->setImage(result.image);
    if (result.image.isNull()) {
        zoomLabel_->clear();  // nothing shown, no zoom to speak of
        return;
    }
    if (previewActions_[TPreviewAction::ActualSize]->isChecked()) {
        preview_->setZoom(100);
    } else if (previewActions_[TPreviewAction::BestFit]->isChecked()) {
        preview_->setFit(TPreviewView::Fit::Page);
    }
    // The figure was cleared while nothing was shown; an unchanged zoom does not signal.
    showZoom(preview_->zoom());
}

void TfrmMain::showZoom(double percent) {
    if (preview_->image().isNull()) {
        zoomLabel_->clear();
        return;
    }
    zoomLabel_->setText(QStringLiteral("%1%").arg(std::lround(percent)));
}

void TfrmMain::showFloatingToolBar() {
    imageToolBar_->adjustSize();
    imageToolBar_->move(qMax(0, (preview_->viewport()->width() - imageToolBar_->width()) / 2), 8);
    imageToolBar_->show();
    imageToolBar_->raise();
    toolBarTimer_.start();
}

}  // namespace picadex
