/*
 * Checks, over a private bus, how FreedesktopNotifier turns a title and a body into a Notify call
 * and what it reports back. A recording object on one connection plays the notification daemon,
 * while the notifier calls from a second one. The single test goes from a notice that is taken, to
 * one answered with an error, to a notifier without a bus.
 */
#include "Platform/Linux/FreedesktopNotifier.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// The notification daemon's one call, recorded.
class RecordingNotifications : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList shown; // summary and body of each notice
    bool refuse = false;

public Q_SLOTS:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
        const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(replaces)
        Q_UNUSED(actions)
        Q_UNUSED(hints)
        Q_UNUSED(timeout)
        if (refuse) {
            // The error goes out as the reply, so the 0 returned after it never reaches the
            // caller.
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("no"));
            return 0;
        }
        shown << app + QLatin1Char('|') + icon + QLatin1Char('|') + summary + QLatin1Char('|') + body;
        // The size after appending, so the first notice gets id 1 and no accepted notice gets 0.
        return uint(shown.size());
    }
};

} // namespace

TEST(FreedesktopNotifier, PostsTheNoticeAndSaysWhetherItWasTaken)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection daemonSide = bus.connect(QStringLiteral("daemon"));
    RecordingNotifications daemon;
    ASSERT_TRUE(daemonSide.registerObject(
        QStringLiteral("/org/freedesktop/Notifications"), &daemon, QDBusConnection::ExportAllSlots));
    FreedesktopNotifier notifier(bus.connect(QStringLiteral("client")));
    // The notifier already exists when the name is claimed, so it must not depend on finding a
    // daemon at construction.
    ASSERT_TRUE(daemonSide.registerService(QStringLiteral("org.freedesktop.Notifications")));
    // Daemons read the body as markup: text of ours arrives escaped.
    EXPECT_TRUE(notifier.notify(QStringLiteral("Kivo can't run"), QStringLiteral("X11 <and> Wayland")));
    EXPECT_EQ(daemon.shown, QStringList {QStringLiteral("Kivo|kivo|Kivo can't run|X11 &lt;and&gt; Wayland")});

    // A daemon that answers with an error did not show it.
    daemon.refuse = true;
    EXPECT_FALSE(notifier.notify(QStringLiteral("Title"), QStringLiteral("Body")));

    // No bus at all.
    EXPECT_FALSE(FreedesktopNotifier(QDBusConnection(QStringLiteral("none")))
                     .notify(QStringLiteral("Title"), QStringLiteral("Body")));
}

#include "FreedesktopNotifierTest.moc"
