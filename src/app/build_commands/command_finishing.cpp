/*
 * Prepares the finishing data one build command takes from the conversion settings: document
 * properties, layout and security. Prepare must run before Fill. It asks for any protection
 * password the settings call for but lack, and checks the passwords against the encryption level.
 * Passwords typed there are written only into this object's security_ copy, so Fill installs them
 * in the job without storing them in the settings.
 */
#include "app/build_commands/command_finishing.h"

#include "app/shell/dialog_service.h"
#include "app/shell/main_window.h"
#include "convert/build_pdf_by_images.h"
#include "convert/build_setup.h"
#include "settings/settings_session.h"

namespace picadex {

// The three finishing objects are built once, here, from the conversion settings and the creator
// text.
TCommandFinishing::TCommandFinishing(TSettingsSession& settings, const QString& creator)
    : settings_(settings),
      properties_(PropertiesFromSettings(settings.conversion(), creator)),
      layout_(LayoutFromSettings(settings.conversion())),
      security_(SecurityFromSettings(settings.conversion())) {}

bool TCommandFinishing::Prepare(IDialogService& dialogs, QWidget* parent) {
    const QString title = QString::fromLatin1(kApplicationTitle);
    TPasswordKeeper& keeper = settings_.passwords();
    // Fills password from a masked prompt. It returns false, after telling the user why, when the
    // prompt is cancelled or left empty.
    auto ask = [&](QString& password, const QString& which) {
        QString prompt;
        // Said once: why the saved passwords are not there.
        if (keeper.takeNotice()) {
            prompt = QStringLiteral("The keyring did not give the saved passwords (%1).\n\n")
                         .arg(keeper.lastError());
        }
        prompt += QStringLiteral(
                      "The PDF is to be protected with %1, but none is set. "
                      "Please enter it:")
                      .arg(which);
        const std::optional<QString> typed = dialogs.askPassword(parent, title, prompt);
        if (typed && !typed->isEmpty()) {
            password = *typed;
            return true;
        }
        dialogs.showMessage(parent, title,
                            QStringLiteral("No PDF was built: the protection needs %1.").arg(which),
                            TMessageIcon::Information);
        return false;
    };
    // The open password is asked for first. Refusing it ends Prepare without asking for the
    // permissions password.
    if (security_.MissingOpenPassword() &&
        !ask(security_.openPassword, QStringLiteral("an open password"))) {
        return false;
    }
    if (security_.MissingPermissionsPassword() &&
        !ask(security_.permissionsPassword, QStringLiteral("a permissions password"))) {
        return false;
    }
    // Checked after both prompts, so typed passwords are held to the same rule as saved ones.
    if (const QString problem = security_.PasswordProblem(); !problem.isEmpty()) {
        dialogs.showMessage(parent, title, QStringLiteral("No PDF was built: %1.").arg(problem),
                            TMessageIcon::Error);
        return false;
    }
    return true;
}

// Hands security_, with any typed passwords, to FillBuildJob together with the current settings.
void TCommandFinishing::Fill(TBuildPdfbyImages& job) const {
    FillBuildJob(job, settings_.conversion(), settings_.application(), properties_, layout_,
                 security_);
}

}  // namespace picadex
