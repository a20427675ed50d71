/*
 * Builds the user's settings session, pairing the native settings store with a keyring store using
 * its default service and timeout.
 */
#include "settings/keyring/user_session.h"

#include "settings/keyring/keychain_store.h"

namespace picadex {

std::unique_ptr<TSettingsSession> UserSettingsSession(QObject* parent) {
    return std::make_unique<TSettingsSession>(TSettingsLocation::native(),
                                              std::make_unique<TKeychainStore>(), parent);
}

}  // namespace picadex
