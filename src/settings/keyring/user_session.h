// The current user's settings with passwords in the system keyring.
#pragma once

#include <memory>

#include "settings/settings_session.h"

namespace picadex {

// The user's native store, with the keyring keeping the passwords.
std::unique_ptr<TSettingsSession> UserSettingsSession(QObject* parent = nullptr);

}  // namespace picadex
