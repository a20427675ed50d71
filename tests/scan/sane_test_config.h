// A private SANE configuration that enables only the virtual "test" backend.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace picadex::scan::testing {

// SANE takes SANE_CONFIG_DIR once per process, so every test shares one folder and rewrites the
// files in it; SANE reads them again when it next starts.
class TSaneTestConfig {
  public:
    // Writes dll.conf ("test") and test.conf: two devices and `testOptions` (one "name value"
    // a line).
    explicit TSaneTestConfig(const QString& testOptions = {});

    // Rewrites both files; an empty `backends` in dll.conf leaves SANE without devices.
    void write(const QString& testOptions, const QString& backends = QStringLiteral("test"));
    static QString path();
    // A fresh folder for this test's scanned pages.
    QString pages() const { return pages_.path(); }

  private:
    QTemporaryDir pages_;
};

}  // namespace picadex::scan::testing
