// Test entry point: the file code asks the application for its folders; test mode keeps the
// user's own data folder out of reach.
#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zentrova"));
    QCoreApplication::setApplicationName(QStringLiteral("Picadex"));
    QStandardPaths::setTestModeEnabled(true);
    return RUN_ALL_TESTS();
}
