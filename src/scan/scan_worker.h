// The scanner's own thread for the desktop program: every SANE call runs here, results come
// back as queued signals, and the stop flag may be set from any thread.
#pragma once

#include <QList>
#include <QObject>

#include <atomic>
#include <memory>

#include "scan/scan_limits.h"
#include "scan/scan_run.h"
#include "scan/scan_types.h"

namespace picadex::scan {

class TSaneLibrary;
class TScanDevice;

class TScanWorker : public QObject {
    Q_OBJECT

  public:
    explicit TScanWorker(QObject* parent = nullptr);
    ~TScanWorker() override;

    // Cleared by the caller before it asks for a scan; set to stop it.
    std::atomic<bool>& stopFlag() { return stop_; }
    void setLimits(const TScanLimits& limits) { limits_ = limits; }

    // Call these through the thread's event loop (QMetaObject::invokeMethod).
    // Closes the device and starts SANE afresh, so devices that came or went are seen.
    void listDevices();
    void openDevice(const QString& name);
    void scan(const TScanRequest& request, const QString& folder);
    void preview(const TScanRequest& request, const QString& path);
    // Lets go of the device and of SANE.
    void release();

  signals:
    void devicesListed(const QList<picadex::scan::TScanDeviceInfo>& devices, const QString& error);
    void deviceOpened(const picadex::scan::TScanCapabilities& capabilities);
    void deviceFailed(const QString& error);
    void pageWritten(const QString& path, int page);
    void progress(int page, int percent);
    void scanFinished(const picadex::scan::TScanOutcome& outcome);
    void previewFinished(const picadex::scan::TScanOutcome& outcome);

  private:
    std::shared_ptr<TSaneLibrary> library();
    // Empty when the device opened, else the error.
    QString open(const QString& name);

    std::atomic<bool> stop_{false};
    TScanLimits limits_;
    std::shared_ptr<TSaneLibrary> library_;
    std::unique_ptr<TScanDevice> device_;
};

}  // namespace picadex::scan
