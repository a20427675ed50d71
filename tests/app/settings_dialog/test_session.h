// A settings session on a temporary INI file with an in-memory keyring, for dialog tests.
#pragma once

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

#include "settings/secret_store.h"
#include "settings/settings_location.h"
#include "settings/settings_session.h"

namespace picadex::test {

class MemorySecretStore : public ISecretStore {
  public:
    explicit MemorySecretStore(QMap<QString, QString>* entries) : entries_(entries) {}

    TSecretResult read(const QString& key) override {
        if (!entries_->contains(key)) return {TSecretResult::Status::NotFound, {}, {}};
        return {TSecretResult::Status::Ok, entries_->value(key), {}};
    }
    TSecretResult write(const QString& key, const QString& text) override {
        entries_->insert(key, text);
        return {TSecretResult::Status::Ok, {}, {}};
    }
    TSecretResult remove(const QString& key) override {
        entries_->remove(key);
        return {TSecretResult::Status::Ok, {}, {}};
    }

  private:
    QMap<QString, QString>* entries_;
};

// One store and keyring; sessions opened on it see what earlier ones saved.
class TestStore {
  public:
    TestStore() : path_(dir_.filePath(QStringLiteral("settings.ini"))) {}

    std::unique_ptr<TSettingsSession> open() {
        auto session = std::make_unique<TSettingsSession>(
            TSettingsLocation::iniFile(path_), std::make_unique<MemorySecretStore>(&secrets_));
        session->load();
        return session;
    }

    // Everything stored: the file's bytes and the keyring's entries.
    QByteArray snapshot() const {
        QFile file(path_);
        QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        for (auto it = secrets_.cbegin(); it != secrets_.cend(); ++it) {
            bytes += '\n' + it.key().toUtf8() + '=' + it.value().toUtf8();
        }
        return bytes;
    }

    QString dir() const { return dir_.path(); }
    const QString& path() const { return path_; }

  private:
    QTemporaryDir dir_;
    QString path_;
    QMap<QString, QString> secrets_;
};

}  // namespace picadex::test
