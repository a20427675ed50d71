// Keeps setting passwords in a secret store, or for the session only when no store answers.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "settings/secret_store.h"

namespace picadex {

class TPasswordKeeper : public QObject {
    Q_OBJECT
  public:
    // Without a store every password is session-only from the start.
    explicit TPasswordKeeper(std::unique_ptr<ISecretStore> store, QObject* parent = nullptr);
    ~TPasswordKeeper() override;

    // The stored password, or nothing when there is none or the store is unavailable.
    std::optional<QString> load(const QString& key);
    // Stores `text` (an empty text removes the entry). False when it could not be kept.
    bool save(const QString& key, const QString& text);

    // True once a store failed to answer (or there is none): passwords are not remembered.
    bool isSessionOnly() const { return sessionOnly_; }
    QString lastError() const { return lastError_; }

    // True exactly once after the keeper became session-only, for a window that tells the
    // user later; the signal below says the same at the moment it happens.
    bool takeNotice();

  signals:
    void passwordsNotRemembered(const QString& reason);

  private:
    void becomeSessionOnly(const QString& reason);

    std::unique_ptr<ISecretStore> store_;
    bool sessionOnly_ = false;
    bool noticePending_ = false;
    QString lastError_;
};

}  // namespace picadex
