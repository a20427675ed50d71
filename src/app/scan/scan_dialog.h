// The "Scan" dialog: a SANE device, its source, mode, resolution and page area, a preview, and
// pages that go into the job list one by one as they are scanned.
#pragma once

#include <QDialog>
#include <QImage>
#include <QThread>

#include "scan/scan_run.h"
#include "scan/scan_types.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace picadex {

class IDialogService;
class TSettingsSession;

namespace scan {
class TScanWorker;
}

class TfrmScan : public QDialog {
    Q_OBJECT

  public:
    // Pages are written into `workFolder`; the settings give the stored scanner values and
    // remember the scan.
    TfrmScan(TSettingsSession& settings, const QString& workFolder, IDialogService& dialogs,
             QWidget* parent = nullptr);
    ~TfrmScan() override;

    bool busy() const { return busy_; }
    int pagesScanned() const { return pagesScanned_; }
    QString statusText() const;

  signals:
    // A page's file, as soon as it is written.
    void pageScanned(const QString& path);
    // The device list, a device's options, a scan or a preview came back.
    void idle();

  public slots:
    void refreshDevices();
    void startScan();
    void startPreview();
    void stop();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void buildControls();
    void devicesListed(const QList<scan::TScanDeviceInfo>& devices, const QString& error);
    void deviceChosen();
    void deviceOpened(const scan::TScanCapabilities& capabilities);
    void deviceFailed(const QString& error);
    void sourceChosen();
    void pageWritten(const QString& path, int page);
    void scanProgress(int page, int percent);
    void scanFinished(const scan::TScanOutcome& outcome);
    void previewFinished(const scan::TScanOutcome& outcome);
    scan::TScanRequest requestFromControls() const;
    void setBusy(bool busy, const QString& status);
    void setStatus(const QString& text);
    void fail(const QString& error);
    void log(const QString& text);
    void updateControls();
    void showPreview();

    TSettingsSession& settings_;
    QString workFolder_;
    IDialogService& dialogs_;
    QThread thread_;
    scan::TScanWorker* worker_;

    scan::TScanCapabilities capabilities_;
    bool deviceReady_ = false;
    bool busy_ = false;
    bool closePending_ = false;
    int pagesScanned_ = 0;
    scan::TScanRequest lastRequest_;
    QImage previewImage_;

    QComboBox* device_;
    QPushButton* refresh_;
    QComboBox* source_;
    QComboBox* mode_;
    QComboBox* resolution_;
    QDoubleSpinBox* left_;
    QDoubleSpinBox* top_;
    QDoubleSpinBox* right_;
    QDoubleSpinBox* bottom_;
    QPushButton* fullArea_;
    QCheckBox* untilEmpty_;
    QSpinBox* pages_;
    QPushButton* previewButton_;
    QLabel* preview_;
    QProgressBar* progress_;
    QLabel* status_;
    QPushButton* scan_;
    QPushButton* stop_;
    QPushButton* close_;
};

}  // namespace picadex
