/*
 * Gives the SANE tests a temporary configuration folder shared by the whole process, and writes
 * its dll.conf and test.conf. path() creates that folder on first use and sets SANE_CONFIG_DIR to
 * it once, through a function-local static. write() always goes through path(), so the variable is
 * set before any file is written. Each TSaneTestConfig object also owns its own temporary folder
 * for scanned pages. write() starts from a complete list of default test options, and each line
 * the caller passes replaces the default that has the same first word.
 */
#include "sane_test_config.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace picadex::scan::testing {

namespace {

// ASSERT_TRUE can only return from this void helper, so a failed open skips the write but the
// caller carries on.
void WriteText(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
}

}  // namespace

QString TSaneTestConfig::path() {
    // The function-local static is created on the first call and lives until the process ends.
    // Every test therefore shares the same folder.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/picadex-sane-XXXXXX"));
    // Running this lambda once sets SANE_CONFIG_DIR to the folder, before any path is handed out.
    static const bool pointed = [] {
        qputenv("SANE_CONFIG_DIR", folder.path().toLocal8Bit());
        return true;
    }();
    (void)pointed;
    return folder.path();
}

TSaneTestConfig::TSaneTestConfig(const QString& testOptions)
    : pages_(QDir::tempPath() + QStringLiteral("/picadex-pages-XXXXXX")) {
    write(testOptions);
}

void TSaneTestConfig::write(const QString& testOptions, const QString& backends) {
    const QDir folder(path());
    // An empty backends string leaves dll.conf holding only a newline.
    WriteText(folder.filePath(QStringLiteral("dll.conf")), backends + "\n");
    // The backend stays loaded between tests and keeps what an earlier file set, so every option
    // is written each time: the defaults, then this test's own.
    QStringList lines = {QStringLiteral("number_of_devices 2"),
                         QStringLiteral("mode Gray"),
                         QStringLiteral("depth 8"),
                         QStringLiteral("hand-scanner false"),
                         QStringLiteral("three-pass false"),
                         QStringLiteral("resolution 50.0"),
                         QStringLiteral("test-picture \"Solid black\""),
                         QStringLiteral("read-limit false"),
                         QStringLiteral("read-limit-size 1"),
                         QStringLiteral("read-delay false"),
                         QStringLiteral("read-status-code \"Default\""),
                         QStringLiteral("fuzzy-parameters false"),
                         QStringLiteral("ppl-loss 0"),
                         QStringLiteral("non-blocking false"),
                         QStringLiteral("select-fd false"),
                         QStringLiteral("enable-test-options false"),
                         QStringLiteral("tl_x 0.0"),
                         QStringLiteral("tl_y 0.0"),
                         QStringLiteral("br_x 80.0"),
                         QStringLiteral("br_y 100.0")};
    // The key is the text before the first space. For "read-limit true\nread-limit-size 500", both
    // defaults are dropped and the two new lines are appended, so each key appears once. Empty
    // lines are skipped.
    for (const QString& own : testOptions.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString key = own.section(QLatin1Char(' '), 0, 0);
        lines.removeIf(
            [&](const QString& line) { return line.section(QLatin1Char(' '), 0, 0) == key; });
        lines << own;
    }
    WriteText(folder.filePath(QStringLiteral("test.conf")), lines.join(QLatin1Char('\n')) + "\n");
}

}  // namespace picadex::scan::testing
