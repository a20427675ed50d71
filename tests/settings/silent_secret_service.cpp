// Test helper: owns the Secret Service name on the session bus and never answers a call,
// like a hung keyring daemon. Prints "ready" once the name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVirtualObject>

#include <cstdio>

namespace {

class TSilentObject : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override { return {}; }
    // Claims every call and sends no reply, so callers wait for their own timeout.
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    TSilentObject silent;
    if (!bus.isConnected() ||
        !bus.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.secrets"))) {
        std::fprintf(stderr, "silent_secret_service: cannot own the Secret Service name\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
