/*
 * Connects the security page's permissions frame to the settings. SecurityChoiceOf copies the
 * conversion settings' security values and the text access flag into a TSecurityChoice, and
 * StoreSecurityChoice copies them back field for field. load fills the frame from that choice and
 * save writes what the frame reads. check runs on OK before either settings object is written.
 */
#include "app/settings_dialog/security_tab.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "app/settings_dialog/permissions_frame.h"
#include "app/settings_dialog/security_choice.h"
#include "convert/vx_security.h"
#include "settings/imageto_pdf_settings.h"

namespace picadex {

TSecurityChoice SecurityChoiceOf(const TEditedSettings& settings) {
    const TImagetoPdfSettings& c = settings.conversion;
    TSecurityChoice choice;
    choice.encrypt = c.scencrypt;
    choice.openPasswordRequired = c.scisopenpwd;
    choice.openPassword = c.scopenpwd;
    choice.permitPasswordRequired = c.scispermitpwd;
    choice.permitPassword = c.scpermitpwd;
    choice.printLevel = c.scprintallow;
    choice.changeBits = c.scchangeallow;
    choice.canCopy = c.sccancopy;
    // Taken from the textAccess value kept beside the conversion settings, not from the conversion
    // object.
    choice.accessibility = settings.textAccess;
    choice.level = c.sclevel;
    return choice;
}

void StoreSecurityChoice(const TSecurityChoice& choice, TEditedSettings& settings) {
    TImagetoPdfSettings& c = settings.conversion;
    c.scencrypt = choice.encrypt;
    c.scisopenpwd = choice.openPasswordRequired;
    c.scopenpwd = choice.openPassword;
    c.scispermitpwd = choice.permitPasswordRequired;
    c.scpermitpwd = choice.permitPassword;
    c.scprintallow = choice.printLevel;
    c.scchangeallow = choice.changeBits;
    c.sccancopy = choice.canCopy;
    settings.textAccess = choice.accessibility;
    c.sclevel = choice.level;
}

TSecurityTab::TSecurityTab(QWidget* parent) : TSettingsTab(parent) {
    setObjectName(QStringLiteral("tsSecurity"));
    frame_ = new TFrmOptions(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame_);
}

void TSecurityTab::load(const TEditedSettings& settings) {
    frame_->fill(SecurityChoiceOf(settings));
}

void TSecurityTab::save(TEditedSettings& settings) const {
    StoreSecurityChoice(frame_->read(), settings);
}

std::optional<TSettingsProblem> TSecurityTab::check() const {
    // A ticked password box with an empty field is reported before any level check and points at
    // that field.
    if (QLineEdit* missing = frame_->missingPassword()) {
        return TSettingsProblem{QStringLiteral("Need password"), missing};
    }
    // A password the level cannot hold would stop every protected build later.
    const TSecurityChoice choice = frame_->read();
    // Two separate security objects, each using only one password, so each problem can be tied to
    // its own edit field.
    TVXSecurity open;
    open.encryptionLevel = choice.level;
    open.encrypt = choice.encrypt;
    open.useOpenPassword = choice.openPasswordRequired;
    open.openPassword = choice.openPassword;
    TVXSecurity permissions;
    permissions.encryptionLevel = choice.level;
    permissions.encrypt = choice.encrypt;
    permissions.usePermissionsPassword = choice.permitPasswordRequired;
    permissions.permissionsPassword = choice.permitPassword;
    // The open password is checked before the permissions password, and the first non-empty
    // problem is the one reported.
    for (const auto& [security, edit] : {std::pair{&open, frame_->openPasswordEdit()},
                                         std::pair{&permissions, frame_->permitPasswordEdit()}}) {
        if (const QString problem = security->PasswordProblem(); !problem.isEmpty()) {
            QString message = problem;
            // The problem text is non-empty here, so index 0 exists; it is capitalised and given a
            // full stop.
            message[0] = message[0].toUpper();
            return TSettingsProblem{message + QLatin1Char('.'), edit};
        }
    }
    return std::nullopt;
}

}  // namespace picadex
