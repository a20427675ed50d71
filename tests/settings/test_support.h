// Shared helpers of the settings tests: temporary INI files and an in-memory secret store.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "settings/secret_store.h"
#include "settings/settings_location.h"

#include <ostream>

// Readable failure messages for Qt values.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// Prints the type name beside the text form, so a QVariant holding the number 5 and one holding
// the string "5" read differently in a failure message.
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << v.metaType().name() << '(' << v.toString().toStdString() << ')';
}

namespace picadex::test {

// A settings file in a fresh temporary folder.
class TempIni {
  public:
    // The initializer reads dir_, which works only because dir_ is declared before path_ and so is
    // built first; swapping the two field declarations would build the path from an unconstructed
    // folder.
    TempIni() : path_(dir_.filePath(QStringLiteral("settings.ini"))) {}
    const QString& path() const { return path_; }
    TSettingsLocation location() const { return TSettingsLocation::iniFile(path_); }
    const QTemporaryDir& dir() const { return dir_; }

    QByteArray bytes() const {
        QFile f(path_);
        // A file that was never written reads as an empty array, so a test can tell "nothing
        // saved" from saved content.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
    void writeBytes(const QByteArray& text) const {
        QFile f(path_);
        // ASSERT_TRUE in a void helper marks the test failed and returns from this helper only,
        // without writing; the calling test carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Keys of the group "Setting" as QSettings sees them.
    QStringList keys() const {
        // Each helper opens and drops its own QSettings, so what it writes is flushed when the
        // helper returns and every read sees the file as it is on disk.
        QSettings s(path_, QSettings::IniFormat);
        s.beginGroup(QString::fromLatin1(kSettingsGroup));
        return s.childKeys();
    }
    QVariant value(const QString& key) const {
        QSettings s(path_, QSettings::IniFormat);
        s.beginGroup(QString::fromLatin1(kSettingsGroup));
        return s.value(key);
    }
    void setValue(const QString& key, const QVariant& v) const {
        QSettings s(path_, QSettings::IniFormat);
        s.beginGroup(QString::fromLatin1(kSettingsGroup));
        s.setValue(key, v);
    }
    void removeValue(const QString& key) const {
        QSettings s(path_, QSettings::IniFormat);
        s.beginGroup(QString::fromLatin1(kSettingsGroup));
        s.remove(key);
    }

  private:
    // Removed with its contents when the TempIni is destroyed, so every test starts from a folder
    // holding no settings file.
    QTemporaryDir dir_;
    QString path_;
};

// Secrets in memory; can play a keyring that does not answer.
class FakeSecretStore : public ISecretStore {
  public:
    // The map is not owned: the test keeps it, fills it and inspects it afterwards, so it must
    // outlive the store.
    explicit FakeSecretStore(QMap<QString, QString>* entries, bool available = true)
        : entries_(entries), available_(available) {}

    TSecretResult read(const QString& key) override {
        // Counts every call, including those refused as unavailable, so a test can check that the
        // keyring was or was not asked.
        ++calls;
        // The unavailable check comes before any map access, so a store built with available false
        // never changes the map.
        if (!available_) return unavailable();
        // A missing key gives NotFound, not Ok with empty text, so callers can tell an absent
        // secret from an empty one.
        if (!entries_->contains(key)) return {TSecretResult::Status::NotFound, {}, {}};
        return {TSecretResult::Status::Ok, entries_->value(key), {}};
    }
    TSecretResult write(const QString& key, const QString& text) override {
        ++calls;
        if (!available_) return unavailable();
        entries_->insert(key, text);
        return {TSecretResult::Status::Ok, {}, {}};
    }
    TSecretResult remove(const QString& key) override {
        ++calls;
        if (!available_) return unavailable();
        // Removing a key that is not there still reports Ok.
        entries_->remove(key);
        return {TSecretResult::Status::Ok, {}, {}};
    }

    int calls = 0;

  private:
    static TSecretResult unavailable() {
        return {TSecretResult::Status::Unavailable, {}, QStringLiteral("no keyring")};
    }
    QMap<QString, QString>* entries_;
    bool available_;
};

}  // namespace picadex::test
