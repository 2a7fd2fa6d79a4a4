/*
 * Runs the reduce-motion source and the display activity against fake D-Bus services on a private
 * bus, so the real desktop's state has no influence. A fake registers its object and name on one
 * connection while the code under test uses another, and both the first state and later signals
 * travel over the bus. Answers come asynchronously, so the tests wait for a condition with a time
 * limit. Without a dbus-daemon they are skipped.
 */
#include "Platform/Linux/FreedesktopDisplayActivity.h"
#include "Platform/Linux/PortalReduceMotion.h"
#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <gtest/gtest.h>

namespace {

// The settings portal as far as the reduce-motion source reads it.
class FakePortalSettings : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QVariantMap values; // "group/key" -> value

public Q_SLOTS:
    // The reply has two layers of variant: a stored false goes out as a variant holding a variant
    // holding false. A reader that unwraps only once does not get the bool.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        // The portal wraps the value in one more variant, and answers a key
        // it does not have with an error.
        const QString name = group + QLatin1Char('/') + key;
        if (!values.contains(name)) {
            // This works only while a D-Bus call is being handled, which is what the QDBusContext
            // base provides. Once the error is sent, Qt ignores the return value, and the one
            // below merely satisfies the signature.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
            return QDBusVariant(QVariant::fromValue(QDBusVariant(0)));
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(name))));
    }
};

class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Read afresh on each GetActive call. Changing it sends no signal; a test does that itself.
    bool active = false;

public Q_SLOTS:
    bool GetActive() { return active; }
};

// logind's manager, as far as finding this process's session goes.
class FakeLoginManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // Stays 0 until someone asks, so the test can tell which process id was passed on.
    uint askedFor = 0;

public Q_SLOTS:
    QDBusObjectPath GetSessionByPID(uint pid)
    {
        askedFor = pid;
        // The same session for any process id. The test has to register its FakeLoginSession at
        // exactly this path.
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/_32"));
    }
};

// One logind session: its properties are served by the bus's own
// Properties interface.
class FakeLoginSession : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool Active READ active)
    Q_PROPERTY(bool LockedHint READ lockedHint)
public:
    bool active() const { return isActive; }
    bool lockedHint() const { return isLocked; }
    // Changing these two members announces nothing on the bus; they only decide what the next
    // property read returns.
    bool isActive = true;
    bool isLocked = false;
};

// The argument types have to match the real signal: a value declared as a variant must be wrapped
// in QDBusVariant by the caller, or it goes out with another signature.
void emitSignal(QDBusConnection& bus, const QString& path, const QString& interface, const QString& name,
    const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
    message.setArguments(arguments);
    bus.send(message);
}

} // namespace

TEST(PortalReduceMotion, FollowsTheDesktopsAnimationSetting)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection service = bus.connect(QStringLiteral("portal"));
    FakePortalSettings settings;
    settings.values.insert(QStringLiteral("org.gnome.desktop.interface/enable-animations"), false);
    // The object is registered before the name, so a client that sees the service appear can call
    // it at once.
    ASSERT_TRUE(service.registerObject(
        QStringLiteral("/org/freedesktop/portal/desktop"), &settings, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    PortalReduceMotion source(bus.connect(QStringLiteral("client")));
    // Animations are off in the portal, so motion is reduced. This value can only have come from
    // the initial Read, since no signal has been sent yet.
    EXPECT_TRUE(waitUntil([&] { return source.reduceMotion(); }, 5000));

    // The stored setting stays false and only the signal says true, so the source has to take the
    // value from the signal itself.
    emitSignal(service, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"),
        {QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
            QVariant::fromValue(QDBusVariant(true))});
    EXPECT_TRUE(waitUntil([&] { return !source.reduceMotion(); }, 5000));

    // KDE: an animation speed of 0 means no animations.
    emitSignal(service, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"),
        {QStringLiteral("org.kde.kdeglobals.KDE"), QStringLiteral("AnimationDurationFactor"),
            QVariant::fromValue(QDBusVariant(0.0))});
    // GNOME's key still says animations are on, so the KDE key alone is enough to reduce motion.
    EXPECT_TRUE(waitUntil([&] { return source.reduceMotion(); }, 5000));
}

TEST(PortalReduceMotion, NoPortalMeansMotionOn)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    PortalReduceMotion source(bus.connect(QStringLiteral("client")));
    // A condition that is never true uses up the whole 300 ms, which gives a late wrong answer the
    // time to show.
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(source.reduceMotion());
}

TEST(FreedesktopDisplayActivity, ScreenSaverBlanksTheScreens)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection service = bus.connect(QStringLiteral("saver"));
    FakeScreenSaver saver;
    // Set before the activity object exists, so it must ask for the present state and not only
    // listen for changes.
    saver.active = true;
    ASSERT_TRUE(service.registerObject(
        QStringLiteral("/org/freedesktop/ScreenSaver"), &saver, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

    // No logind on this bus: the session counts as active.
    FreedesktopDisplayActivity activity(
        bus.connect(QStringLiteral("client")), bus.connect(QStringLiteral("system")), 1);
    EXPECT_TRUE(waitUntil([&] { return activity.screensAsleep(); }, 5000));
    // The fake's own flag stays true; the signal alone has to wake the screens.
    emitSignal(service, QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("ActiveChanged"), {false});
    EXPECT_TRUE(waitUntil([&] { return !activity.screensAsleep(); }, 5000));
    EXPECT_FALSE(activity.sessionInactive());
}

TEST(FreedesktopDisplayActivity, LogindSessionSwitchedAwayOrLockedIsInactive)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    // The private bus stands in for the system bus.
    QDBusConnection logind = bus.connect(QStringLiteral("logind"));
    FakeLoginManager manager;
    FakeLoginSession session;
    session.isLocked = true; // locked already when the program starts
    const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");
    ASSERT_TRUE(
        logind.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager, QDBusConnection::ExportAllSlots));
    // Only the properties are exported, and Qt then answers the standard Properties calls for
    // them.
    ASSERT_TRUE(logind.registerObject(sessionPath, &session, QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    // The process id is invented, so the check below proves that it was handed to logind
    // unchanged.
    FreedesktopDisplayActivity activity(
        bus.connect(QStringLiteral("session")), bus.connect(QStringLiteral("system")), 4242);
    EXPECT_TRUE(waitUntil([&] { return activity.sessionInactive(); }, 5000)) << "locked at start";
    EXPECT_EQ(manager.askedFor, 4242u);

    // Sends the change the way logind does: the interface concerned, the new values by name, then
    // the names of properties whose values are not included.
    const auto changed = [&](const QVariantMap& values, const QStringList& invalidated = {}) {
        emitSignal(logind, sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"),
            {QStringLiteral("org.freedesktop.login1.Session"), values, invalidated});
    };
    session.isLocked = false;
    changed({{QStringLiteral("LockedHint"), false}});
    EXPECT_TRUE(waitUntil([&] { return !activity.sessionInactive(); }, 5000)) << "unlocked";

    // Another user's session comes to the front (fast user switching).
    changed({{QStringLiteral("Active"), false}});
    // The fake still returns true for Active, so this state comes from the value in the signal.
    EXPECT_TRUE(waitUntil([&] { return activity.sessionInactive(); }, 5000)) << "switched away";

    // Back, announced only as invalidated: the values are read again.
    session.isActive = true;
    // No value is sent along. The activity has to read Active again, and the fake answers true.
    changed({}, {QStringLiteral("Active")});
    EXPECT_TRUE(waitUntil([&] { return !activity.sessionInactive(); }, 5000)) << "switched back";

    // Another interface's changes are not the session's.
    changed({});
    // Carries Active as false under a different interface name. Looking at the property name alone
    // would make the session inactive.
    emitSignal(logind, sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"),
        {QStringLiteral("org.freedesktop.login1.Other"), QVariantMap {{QStringLiteral("Active"), false}},
            QStringList()});
    // Nothing is expected to change, so the test lets time pass before it checks.
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(activity.sessionInactive());
    EXPECT_FALSE(activity.screensAsleep()) << "no screen saver on this bus";
}

#include "DesktopSignalsTest.moc"
