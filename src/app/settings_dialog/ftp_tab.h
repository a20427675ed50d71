// The "FTP" page: the server, account, protection and remote folder of the upload command, with
// a log-in test and the remote folder chooser.
#pragma once

#include <functional>
#include <memory>

#include "app/settings_dialog/settings_tab.h"
#include "ftp/ftp_account.h"
#include "ftp/ftp_client.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace picadex {

class TFtpThread;
class TfrmChooseDir;

class TFtpTab : public TSettingsTab {
    Q_OBJECT

  public:
    explicit TFtpTab(QWidget* parent = nullptr);
    ~TFtpTab() override;

    void load(const TEditedSettings& settings) override;
    void save(TEditedSettings& settings) const override;
    std::optional<TSettingsProblem> check() const override;

    // The account as the page shows it now.
    ftp::TFtpAccount account() const;

    // Shows the status text of "Test" (an information box unless replaced).
    using TReportHandler = std::function<void(QWidget* page, const QString& text)>;
    void setReportHandler(TReportHandler handler) { report_ = std::move(handler); }
    // Runs the chooser (modally unless replaced); returns whether a folder was chosen.
    using TChooserRunner = std::function<bool(TfrmChooseDir& chooser)>;
    void setChooserRunner(TChooserRunner runner) { runChooser_ = std::move(runner); }

    // "Test": logs in on a worker and reports; the button stays disabled until then.
    void testConnection();
    // The "..." button beside the path.
    void chooseFolder();

  signals:
    void tested(const QString& text);

  private:
    void anonymousToggled(bool on);

    QLineEdit* server_;
    QSpinBox* port_;
    QLineEdit* userName_;
    QLineEdit* password_;
    QComboBox* secure_;
    QLineEdit* path_;
    QPushButton* pathButton_;
    QCheckBox* anonymous_;
    QPushButton* test_;
    TReportHandler report_;
    TChooserRunner runChooser_;
    std::unique_ptr<TFtpThread> testThread_;
    bool testing_ = false;
    ftp::TFtpAccount tried_;
};

// The status text of "Test": language string 300 and " Success", or string 310 with the reason.
QString TestResultText(const ftp::TFtpAccount& account, const ftp::TFtpResult& result);

}  // namespace picadex
