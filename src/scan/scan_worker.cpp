/*
 * Runs scanner work for a Qt object and reports it through signals. The worker holds the SANE
 * library and at most one open device. A scan or preview naming another device opens that device
 * first. Errors arrive as text in the result signals, not as exceptions.
 */
#include "scan/scan_worker.h"

#include "scan/sane_library.h"
#include "scan/scan_device.h"
#include "scan/scan_error.h"

namespace picadex::scan {

TScanWorker::TScanWorker(QObject* parent) : QObject(parent) {
    // Registration lets these types travel through queued signal connections.
    qRegisterMetaType<QList<TScanDeviceInfo>>();
    qRegisterMetaType<TScanCapabilities>();
    qRegisterMetaType<TScanOutcome>();
}

TScanWorker::~TScanWorker() {
    release();
}

std::shared_ptr<TSaneLibrary> TScanWorker::library() {
    // The library is acquired on first use and kept until release.
    if (!library_) library_ = TSaneLibrary::Acquire();
    return library_;
}

void TScanWorker::release() {
    // The device goes before the library it was opened with.
    device_.reset();
    library_.reset();
}

void TScanWorker::listDevices() {
    // Listing starts from a fresh library and closes any open device.
    release();
    try {
        const std::vector<TScanDeviceInfo> found = library()->listDevices();
        emit devicesListed(QList<TScanDeviceInfo>(found.begin(), found.end()), {});
    } catch (const TScanError& error) {
        emit devicesListed({}, error.text());
    }
}

QString TScanWorker::open(const QString& name) {
    // The old device is closed before the new one opens.
    device_.reset();
    try {
        device_ = std::make_unique<TScanDevice>(library(), name);
        return {};
    } catch (const TScanError& error) {
        device_.reset();
        return error.text();
    }
}

void TScanWorker::openDevice(const QString& name) {
    QString error = open(name);
    if (error.isEmpty()) {
        try {
            // capabilities() may throw too; deviceFailed then carries that error.
            emit deviceOpened(device_->capabilities());
            return;
        } catch (const TScanError& failure) {
            error = failure.text();
        }
    }
    emit deviceFailed(error);
}

void TScanWorker::scan(const TScanRequest& request, const QString& folder) {
    // With no device open, or a different one open, the named device is opened first. If that
    // fails, the scan finishes with only the error.
    if (!device_ || device_->name() != request.device) {
        if (QString error = open(request.device); !error.isEmpty()) {
            TScanOutcome failed;
            failed.error = error;
            emit scanFinished(failed);
            return;
        }
    }
    TScanReport report;
    report.pageWritten = [this](const QString& path, int page) { emit pageWritten(path, page); };
    report.progress = [this](int page, int percent) { emit progress(page, percent); };
    // stop_ and limits_ are members, used by every scan and preview of this worker.
    emit scanFinished(ScanPages(*device_, request, folder, stop_, report, limits_));
}

void TScanWorker::preview(const TScanRequest& request, const QString& path) {
    if (!device_ || device_->name() != request.device) {
        if (QString error = open(request.device); !error.isEmpty()) {
            TScanOutcome failed;
            failed.error = error;
            emit previewFinished(failed);
            return;
        }
    }
    emit previewFinished(ScanPreview(*device_, request, path, stop_, limits_));
}

}  // namespace picadex::scan
