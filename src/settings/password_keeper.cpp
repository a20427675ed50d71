/*
 * Wraps an optional secret store so that password loads and saves fall back to session-only once
 * the store is missing or stops answering. Both load and save first check for a store, then check
 * the session-only flag, before calling it. becomeSessionOnly sets that flag for good, records the
 * reason, arms a one-shot notice and emits the signal, all on its first call only. takeNotice then
 * hands the notice to whichever caller asks first.
 */
#include "settings/password_keeper.h"

namespace picadex {

TPasswordKeeper::TPasswordKeeper(std::unique_ptr<ISecretStore> store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {}

TPasswordKeeper::~TPasswordKeeper() = default;

std::optional<QString> TPasswordKeeper::load(const QString& key) {
    // With no store, the first load or save switches to session-only, so the store is never
    // dereferenced while null.
    if (!store_) becomeSessionOnly(QStringLiteral("no keyring is configured"));
    if (sessionOnly_) return std::nullopt;
    const TSecretResult r = store_->read(key);
    if (r.status == TSecretResult::Status::Ok) return r.text;
    // NotFound leaves the keeper in service; only Unavailable switches it to session-only.
    if (r.status == TSecretResult::Status::Unavailable) becomeSessionOnly(r.error);
    return std::nullopt;
}

bool TPasswordKeeper::save(const QString& key, const QString& text) {
    if (!store_) becomeSessionOnly(QStringLiteral("no keyring is configured"));
    if (sessionOnly_) return false;
    // An empty text removes the entry rather than storing an empty secret; any non-Ok result of
    // either call switches to session-only.
    const TSecretResult r = text.isEmpty() ? store_->remove(key) : store_->write(key, text);
    if (r.ok()) return true;
    becomeSessionOnly(r.error);
    return false;
}

// Reads and clears the flag. becomeSessionOnly sets it only on its first call, so every later
// takeNotice returns false.
bool TPasswordKeeper::takeNotice() {
    const bool pending = noticePending_;
    noticePending_ = false;
    return pending;
}

void TPasswordKeeper::becomeSessionOnly(const QString& reason) {
    // After one failure the store is not asked again: a keyring that hangs would stall
    // every later load and save for the whole timeout.
    if (sessionOnly_) return;
    sessionOnly_ = true;
    lastError_ = reason;
    noticePending_ = true;
    emit passwordsNotRemembered(reason);
}

}  // namespace picadex
