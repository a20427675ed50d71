// The permissions frame: encryption, the two passwords, the permissions and their summary.
#pragma once

#include <QWidget>

#include <array>

#include "app/settings_dialog/security_choice.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace picadex {

class TFrmOptions : public QWidget {
    Q_OBJECT

  public:
    // Rows of the summary, in the order shown.
    enum TPermissionRow {
        prPrinting,
        prChanging,
        prCopying,
        prCommenting,
        prFormFilling,
        prAccessibility,
        prAssembly,
    };
    static constexpr int kSummaryRows = 7;

    explicit TFrmOptions(QWidget* parent = nullptr);

    // Clears every control, then shows `choice`; its text access counts as the user's own.
    void fill(const TSecurityChoice& choice);
    // The choices as the controls stand; copying allowed implies text access.
    TSecurityChoice read() const;
    // The copy that mirrors the controls after every change, and the summary drawn from it.
    const TSecurityChoice& workingCopy() const { return working_; }
    // "Allowed", "Fully Allowed" or "Not Allowed".
    QString summaryText(TPermissionRow row) const;

    // The password edit of a ticked box that is still empty while security is on; nullptr when
    // both passwords are in order.
    QLineEdit* missingPassword() const;
    QLineEdit* openPasswordEdit() const { return openPassword_; }
    QLineEdit* permitPasswordEdit() const { return permitPassword_; }

  signals:
    void changed();

  private:
    void buildControls();
    void applyRules();
    void refreshSummary();

    QCheckBox* addSecurity_;
    QLabel* levelLabel_;
    QComboBox* level_;
    QCheckBox* openPasswordBox_;
    QLabel* openPasswordLabel_;
    QLineEdit* openPassword_;
    QWidget* openWarning_;
    QCheckBox* permitPasswordBox_;
    QLabel* permitPasswordLabel_;
    QLineEdit* permitPassword_;
    QWidget* permitWarning_;
    QLabel* printLabel_;
    QComboBox* print_;
    QLabel* changesLabel_;
    QComboBox* changes_;
    QCheckBox* copy_;
    QCheckBox* textAccess_;
    std::array<QLabel*, kSummaryRows> summaryIcons_{};

    TSecurityChoice working_;
    // What the user last chose for text access; shown again when copying is switched off.
    bool userTextAccess_ = false;
    bool filling_ = false;
};

}  // namespace picadex
