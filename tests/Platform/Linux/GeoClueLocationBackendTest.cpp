#include "Platform/Linux/GeoClueLocationBackend.h"
#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <gtest/gtest.h>

using S = AuthorizationStatus;

namespace {

QDBusMessage callToManager()
{
    return QDBusMessage::createMethodCall(GeoClueLocationBackend::service, GeoClueLocationBackend::managerPath,
        GeoClueLocationBackend::managerInterface, QStringLiteral("GetClient"));
}

// The location service's Manager as far as the backend uses it.
class FakeGeoClueManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Manager")
public:
    bool refuse = false;
    int calls = 0;

public Q_SLOTS:
    QDBusObjectPath GetClient()
    {
        ++calls;
        if (refuse) {
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                QStringLiteral("'kivo' disallowed, no agent for UID 1000"));
            return QDBusObjectPath();
        }
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/GeoClue2/Client/1"));
    }
};

} // namespace

TEST(GeoClueLocationBackend, StatusForReply)
{
    struct Case {
        const char* name;
        QDBusMessage reply;
        AuthorizationStatus expected;
    };
    const QDBusMessage call = callToManager();
    const Case cases[] = {
        {"a client path", call.createReply(QVariant::fromValue(QDBusObjectPath("/org/freedesktop/GeoClue2/Client/3"))),
            S::granted},
        {"an answer without a path", call.createReply(), S::restricted},
        {"an answer of another type", call.createReply(QVariant(QStringLiteral("/x"))), S::restricted},
        {"refused", call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QString()),
            S::denied},
        {"no service", call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"), QString()),
            S::restricted},
        {"no bus", call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"), QString()),
            S::restricted},
        {"old service without the method",
            call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QString()),
            S::restricted},
        {"no answer in time", call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NoReply"), QString()),
            S::notDetermined},
        {"not a reply at all", QDBusMessage(), S::notDetermined},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeoClueLocationBackend::statusForReply(c.reply), c.expected) << c.name;
}

TEST(GeoClueLocationBackend, WithoutABusAccessIsRestricted)
{
    GeoClueLocationBackend backend(QDBusConnection(QStringLiteral("kivo-test-no-such-connection")));
    int updates = 0;
    QObject::connect(&backend, &LocationPermissionBackend::statusUpdated, [&] { ++updates; });
    backend.refreshStatus();
    EXPECT_EQ(backend.status(), S::notDetermined) << "the answer never arrives inside the call";
    ASSERT_TRUE(waitUntil([&] { return updates == 1; }));
    EXPECT_EQ(backend.status(), S::restricted);
}

TEST(GeoClueLocationBackend, AsksTheServiceOnTheBus)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";

    QDBusConnection serviceSide = bus.connect(QStringLiteral("kivo-test-geoclue-service"));
    QDBusConnection clientSide = bus.connect(QStringLiteral("kivo-test-geoclue-client"));
    ASSERT_TRUE(serviceSide.isConnected());
    ASSERT_TRUE(clientSide.isConnected());

    GeoClueLocationBackend backend(clientSide);
    int updates = 0;
    QObject::connect(&backend, &LocationPermissionBackend::statusUpdated, [&] { ++updates; });

    backend.refreshStatus();
    ASSERT_TRUE(waitUntil([&] { return updates == 1; }));
    EXPECT_EQ(backend.status(), S::restricted) << "nobody owns the service name yet";

    FakeGeoClueManager manager;
    ASSERT_TRUE(
        serviceSide.registerObject(GeoClueLocationBackend::managerPath, &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceSide.registerService(GeoClueLocationBackend::service));

    backend.requestWhenInUseAuthorization();
    ASSERT_TRUE(waitUntil([&] { return updates == 2; }));
    EXPECT_EQ(backend.status(), S::granted);

    manager.refuse = true;
    backend.refreshStatus();
    ASSERT_TRUE(waitUntil([&] { return updates == 3; }));
    EXPECT_EQ(backend.status(), S::denied);
    EXPECT_EQ(manager.calls, 2);
}

#include "GeoClueLocationBackendTest.moc"
