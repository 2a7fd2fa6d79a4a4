// The desktop's notification service for the end-to-end tests: owns
// org.freedesktop.Notifications on the session bus and prints each notice
// it is given as one line, "<summary>|<body>", until it is stopped.
//   tool_notification_service
#include <QCoreApplication>
#include <QDBusConnection>
#include <QVariantMap>
#include <cstdio>

namespace {

class PrintingNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public Q_SLOTS:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
        const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(app)
        Q_UNUSED(replaces)
        Q_UNUSED(icon)
        Q_UNUSED(actions)
        Q_UNUSED(hints)
        Q_UNUSED(timeout)
        const QByteArray line = (summary + QLatin1Char('|') + body).toUtf8();
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
        return ++m_shown;
    }

    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

private:
    uint m_shown = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 3;
    PrintingNotifications notifications;
    if (!bus.registerObject(
            QStringLiteral("/org/freedesktop/Notifications"), &notifications, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
        return 4;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "tool_notification_service.moc"
