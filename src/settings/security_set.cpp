/*
 * Supplies the application settings' defaults that need runtime values, the integer limits its
 * settings are checked against, and the single property kept as a password.
 */
#include "settings/security_set.h"

#include <QCoreApplication>

#include "settings/setting_choices.h"

namespace picadex {

namespace {

using Mode = TValueRule::Mode;

// The bounds taken from the choices arrays follow their sizes. Four output types give hOutputtype
// 0..3, and eight build commands give MLastBuildType 0..7.
const TValueRule kRules[] = {
    {"hOutputtype", Mode::Fallback, 0, static_cast<double>(choices::kOutputTypes.size()) - 1, 0},
    {"hViewType", Mode::Fallback, 0, 1, 0},
    // The rearrange dialog has six modes, "Mode 5" being stored as 5.
    {"SRRangeMode", Mode::Fallback, 0, 5, 0},
    {"FTPPort", Mode::Clamp, 1, 65535},
    {"FTPSecure", Mode::Fallback, 0, 2, 0},
    // Any other command counts as the first one.
    {"MLastBuildType", Mode::Fallback, 0, static_cast<double>(choices::kBuildCommands.size()) - 1,
     0},
};

}  // namespace

TSecuritySet::TSecuritySet(QObject* parent)
    : TBaseSettings(parent),
      FTPServer(QStringLiteral("localhost")),
      Applocation(QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath()
                                                          : QString()) {}

std::span<const TValueRule> TSecuritySet::valueRules() const {
    return kRules;
}

QStringList TSecuritySet::passwordProperties() const {
    return {QStringLiteral("FTPPassword")};
}

}  // namespace picadex
