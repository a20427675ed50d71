// Secrets in the system keyring through QtKeychain, with calls made synchronous.
#pragma once

#include <QString>

#include "settings/secret_store.h"

namespace picadex {

class TKeychainStore : public ISecretStore {
  public:
    // Default wait for a keyring answer. A working keyring answers at once; one that is locked
    // behind a prompt or silent is given up after a few seconds (the D-Bus default of 25 s
    // would stall the program's start), and its passwords are asked for when a build needs them.
    static constexpr int kDefaultTimeoutMs = 4000;
    static QString defaultService() { return QStringLiteral("Zentrova Picadex"); }

    explicit TKeychainStore(QString service = defaultService(), int timeoutMs = kDefaultTimeoutMs);

    // Each call runs a local event loop until the keyring answers or the timeout passes
    // (then the store counts as unavailable). Needs a QCoreApplication; without one the
    // store is unavailable.
    TSecretResult read(const QString& key) override;
    TSecretResult write(const QString& key, const QString& text) override;
    TSecretResult remove(const QString& key) override;

    const QString& service() const { return service_; }

  private:
    QString service_;
    int timeoutMs_;
};

}  // namespace picadex
