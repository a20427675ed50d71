// The "Export to image file" dialog: the output folder, the name pattern with its example, the
// range, and the format scans are converted to.
#pragma once

#include "app/export/export_job.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTabWidget;
class QWidget;

namespace picadex {

class IDialogService;
class TSettingsSession;

class TfrmExport : public QDialog {
    Q_OBJECT

  public:
    // `files` is the job list in order; `selectedRows` the rows "Selected" exports.
    TfrmExport(TSettingsSession& settings, IDialogService& dialogs, const QStringList& files,
               const QList<int>& selectedRows, const QString& workFolder,
               QWidget* parent = nullptr);

    QLineEdit* folderField() const { return folder_; }
    QLineEdit* patternField() const { return pattern_; }
    QString exampleText() const;
    void setSelectedOnly(bool selected);
    void setFormat(TExportFormat format);
    void setTiffCompression(TExportTiffCompression compression);
    // Whether the JPEG, TIFF compression and TIFF-JPEG controls are shown (tests).
    bool jpegQualityShown() const;
    bool tiffCompressionShown() const;
    bool tiffJpegQualityShown() const;
    int currentPage() const;

    // What the last export did.
    const TExportResult& result() const { return result_; }

    void btnExportClick();
    void btnBrowseClick();

  private:
    void refreshExample();
    void refreshFormatControls();
    void fitToPage();
    TExportOptions options() const;

    TSettingsSession& settings_;
    IDialogService& dialogs_;
    QStringList files_;
    QList<int> selectedRows_;
    QString workFolder_;
    TExportResult result_;

    QTabWidget* pages_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QLineEdit* pattern_ = nullptr;
    QLabel* example_ = nullptr;
    QRadioButton* all_ = nullptr;
    QRadioButton* selected_ = nullptr;
    QRadioButton* formats_[3] = {};
    QRadioButton* compressions_[3] = {};
    QWidget* compressionGroup_ = nullptr;
    QSlider* jpegQuality_ = nullptr;
    QWidget* jpegQualityRow_ = nullptr;
    QSlider* tiffJpegQuality_ = nullptr;
    QWidget* tiffJpegQualityRow_ = nullptr;
};

}  // namespace picadex
