// Interface to a store of secrets (passwords) kept outside the settings file.
#pragma once

#include <QString>

namespace picadex {

struct TSecretResult {
    enum class Status {
        Ok,           // done; for a read, `text` holds the secret
        NotFound,     // read only: the store answered and holds no such entry
        Unavailable,  // no store answered, or it refused; nothing was kept
    };
    Status status = Status::Unavailable;
    QString text;
    QString error;  // why, when Unavailable

    bool ok() const { return status == Status::Ok; }
};

class ISecretStore {
  public:
    virtual ~ISecretStore() = default;
    virtual TSecretResult read(const QString& key) = 0;
    virtual TSecretResult write(const QString& key, const QString& text) = 0;
    // Removing an entry that does not exist succeeds.
    virtual TSecretResult remove(const QString& key) = 0;
};

}  // namespace picadex
