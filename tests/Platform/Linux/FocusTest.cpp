/*
 * Checks how the do-not-disturb state is found on D-Bus and how it is followed. Fake notification
 * servers and a fake settings portal are registered on a private bus, and
 * NotificationsFocusModeSource reads them over a separate connection, either as a single query on
 * a worker thread or as a source that reacts to a change signal. FocusMonitor is tested without a
 * bus, on a fake source whose answer the test sets.
 */
#include "Platform/Linux/NotificationsFocusModeSource.h"
#include "Sampling/FocusMonitor.h"
#include "support/FakeFocusModeSource.h"
#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace {

// A notification server with the do-not-disturb property (Plasma and others).
class InhibitingNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
    Q_PROPERTY(bool Inhibited MEMBER inhibited)
public:
    bool inhibited = false;
};

// One without it (GNOME Shell's).
class PlainNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public Q_SLOTS:
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

// Answers one setting and fails for other keys with a D-Bus error, which a slot can send only
// through QDBusContext.
class FakeSettingsPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    std::optional<bool> showBanners;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& ns, const QString& key)
    {
        if (!showBanners || ns != QLatin1String("org.gnome.desktop.notifications")
            || key != QLatin1String("show-banners")) {
            // Qt sends no normal reply after this, so the empty value returned below never reaches
            // the caller.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("not found"));
            return QDBusVariant();
        }
        return QDBusVariant(QVariant(*showBanners));
    }
};

// The fakes live in the test's thread and answer from its event loop, so a query that blocked here
// would wait for a reply that could not be produced. A worker does the waiting instead.
FocusState askFromWorker(const QDBusConnection& connection)
{
    QFuture<FocusState> future
        = QtConcurrent::run([connection] { return NotificationsFocusModeSource::query(connection); });
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }));
    return future.result();
}

} // namespace

TEST(NotificationsFocusModeSource, FirstDesktopAnswerWins)
{
    struct Case {
        const char* name;
        std::optional<bool> inhibited; // absent: a server without the property
        bool server;
        std::optional<bool> showBanners;
        FocusState expected;
    };
    // In the second row banners are shown, which alone would give off as in the fifth, yet the
    // server's Inhibited property decides and the result is on. The portal decides only where the
    // server lacks that property.
    const Case cases[] = {
        {"nothing on the bus", std::nullopt, false, std::nullopt, FocusState::unknown},
        {"inhibited", true, true, true, FocusState::on},
        {"not inhibited", false, true, false, FocusState::off},
        {"GNOME with banners off", std::nullopt, true, false, FocusState::on},
        {"GNOME with banners on", std::nullopt, true, true, FocusState::off},
        {"a server that tells nothing, no portal", std::nullopt, true, std::nullopt, FocusState::unknown},
    };
    for (const Case& c : cases) {
        // A new bus for each case, so no name or object from the case before can answer.
        PrivateBus bus;
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        QDBusConnection serviceSide = bus.connect(QStringLiteral("kivo-test-focus-service"));
        QDBusConnection portalSide = bus.connect(QStringLiteral("kivo-test-focus-portal"));
        QDBusConnection clientSide = bus.connect(QStringLiteral("kivo-test-focus-client"));
        InhibitingNotifications inhibiting;
        PlainNotifications plain;
        FakeSettingsPortal portal;
        if (c.server) {
            QObject* server = c.inhibited ? static_cast<QObject*>(&inhibiting) : &plain;
            inhibiting.inhibited = c.inhibited.value_or(false);
            // The object goes up before the name, so a caller that finds the service also finds
            // its object.
            ASSERT_TRUE(serviceSide.registerObject(NotificationsFocusModeSource::notificationsPath, server,
                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
            ASSERT_TRUE(serviceSide.registerService(NotificationsFocusModeSource::notificationsService));
        }
        if (c.showBanners) {
            portal.showBanners = c.showBanners;
            ASSERT_TRUE(portalSide.registerObject(
                NotificationsFocusModeSource::portalPath, &portal, QDBusConnection::ExportAllSlots));
            ASSERT_TRUE(portalSide.registerService(NotificationsFocusModeSource::portalService));
        }
        EXPECT_EQ(askFromWorker(clientSide), c.expected) << c.name;
    }
}

TEST(NotificationsFocusModeSource, FollowsTheSwitch)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    QDBusConnection serviceSide = bus.connect(QStringLiteral("kivo-test-focus-service"));
    QDBusConnection clientSide = bus.connect(QStringLiteral("kivo-test-focus-client"));
    InhibitingNotifications server;
    ASSERT_TRUE(serviceSide.registerObject(
        NotificationsFocusModeSource::notificationsPath, &server, QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(serviceSide.registerService(NotificationsFocusModeSource::notificationsService));

    NotificationsFocusModeSource source(clientSide);
    // The first read must have settled on off, or the later on could come from that read and not
    // from the signal.
    ASSERT_TRUE(waitUntil([&] { return source.state() == FocusState::off; }));
    server.inhibited = true;
    // Setting the member emits nothing, so the signal is built by hand: interface name, changed
    // values, invalidated names. The member is set first so that a read brought on by the signal
    // finds true.
    QDBusMessage changed = QDBusMessage::createSignal(NotificationsFocusModeSource::notificationsPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    changed << NotificationsFocusModeSource::notificationsService << QVariantMap {{QStringLiteral("Inhibited"), true}}
            << QStringList();
    ASSERT_TRUE(serviceSide.send(changed));
    EXPECT_TRUE(waitUntil([&] { return source.state() == FocusState::on; })) << "the change signal brings a new read";
}

TEST(FocusMonitor, TakesTheLatestAnswerAndAsksAgain)
{
    FakeFocusModeSource source;
    FocusMonitor monitor(source);
    EXPECT_EQ(monitor.state(), FocusState::unknown);
    source.current = FocusState::on;
    monitor.sample();
    EXPECT_EQ(monitor.state(), FocusState::on);
    // Counted since the source was made: creating the monitor and sampling once add up to a single
    // refresh.
    EXPECT_EQ(source.refreshes, 1);
}

#include "FocusTest.moc"
