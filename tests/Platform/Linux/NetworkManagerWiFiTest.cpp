/*
 * Checks how NetworkManagerWiFi finds the name of the joined network, using fake NetworkManager
 * objects on a private bus. The lookup goes from the manager's device list to a Wi-Fi device, from
 * there to its active access point, and ends at that access point's name; the fakes form the same
 * chain. Changing a field of a fake sends no signal, so a test then calls announce() or refresh()
 * for the layer to notice. One test covers what makes the layer ask again, the other what the
 * answer is in each situation.
 */
#include "Platform/Linux/NetworkManagerWiFi.h"
#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace {

class FakeNmManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
public:
    QList<QDBusObjectPath> devices;
    // Each lookup starts with GetDevices, so this tells a test how often the layer has asked.
    int asked = 0;

public Q_SLOTS:
    QList<QDBusObjectPath> GetDevices()
    {
        ++asked;
        return devices;
    }
};

// An adaptor rather than a plain object, because a Wi-Fi device shows two interfaces at one path:
// this one and FakeNmWireless, both attached to the same QObject. That parent owns them, so the
// tests create them with new and don't delete them.
class FakeNmDevice : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Device")
    Q_PROPERTY(uint DeviceType MEMBER deviceType)
public:
    explicit FakeNmDevice(QObject* parent)
        : QDBusAbstractAdaptor(parent)
    {
    }
    // The tests set 1 for the wired device and 2 for the Wi-Fi one.
    uint deviceType = 0;
};

class FakeNmWireless : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Device.Wireless")
    Q_PROPERTY(QDBusObjectPath ActiveAccessPoint MEMBER activeAccessPoint)
public:
    explicit FakeNmWireless(QObject* parent)
        : QDBusAbstractAdaptor(parent)
    {
    }
    // "/" means no access point: D-Bus has no empty object path, so the root stands for none.
    QDBusObjectPath activeAccessPoint {QStringLiteral("/")};
};

class FakeNmAccessPoint : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.AccessPoint")
    Q_PROPERTY(QByteArray Ssid MEMBER ssid)
public:
    // Bytes, not text, as a network name crosses the bus; the layer is expected to read them as
    // UTF-8. Empty stands for a hidden network.
    QByteArray ssid;
};

// The outer optional is empty when nobody answered, the inner one when the answer is that no
// network is joined. The query runs on a worker because the fakes answer from this thread:
// waitUntil keeps its events running, while a blocking query made here would hold up the very
// slots it waits for.
std::optional<std::optional<QString>> askNetworkNameFromWorker(const QDBusConnection& connection)
{
    QFuture<std::optional<std::optional<QString>>> future
        = QtConcurrent::run([connection] { return NetworkManagerWiFi::query(connection); });
    // EXPECT rather than ASSERT, which can't be used in a function that returns a value.
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }));
    return future.result();
}

// What NetworkManager sends when a property of one of its objects changes.
void announce(QDBusConnection& bus, const QString& path, const QString& interface, const QVariantMap& changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The first argument names the interface whose property changed, the signal itself being one
    // of Properties. The empty list is for properties announced without a value.
    signal << interface << changed << QStringList();
    ASSERT_TRUE(bus.send(signal));
}

} // namespace

TEST(NetworkManagerWiFi, AsksAgainWhenTheJoinedNetworkOrTheServiceChanges)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    QDBusConnection serviceSide = bus.connect(QStringLiteral("kivo-test-nm-watch-service"));
    QDBusConnection clientSide = bus.connect(QStringLiteral("kivo-test-nm-watch-client"));

    const QString base = QStringLiteral("/org/freedesktop/NetworkManager/");
    FakeNmManager manager;
    manager.devices = {QDBusObjectPath(base + QStringLiteral("Devices/2"))};
    QObject wifi;
    auto* wifiDevice = new FakeNmDevice(&wifi);
    wifiDevice->deviceType = 2;
    auto* wireless = new FakeNmWireless(&wifi);
    wireless->activeAccessPoint = QDBusObjectPath(base + QStringLiteral("AccessPoint/7"));
    FakeNmAccessPoint home;
    home.ssid = "Home";
    FakeNmAccessPoint office;
    office.ssid = "Office";
    ASSERT_TRUE(serviceSide.registerObject(NetworkManagerWiFi::path, &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceSide.registerObject(base + QStringLiteral("Devices/2"), &wifi, QDBusConnection::ExportAdaptors));
    ASSERT_TRUE(serviceSide.registerObject(
        base + QStringLiteral("AccessPoint/7"), &home, QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(serviceSide.registerObject(
        base + QStringLiteral("AccessPoint/8"), &office, QDBusConnection::ExportAllProperties));
    // Claimed last, so that a lookup that finds the service also finds each object along the
    // chain.
    ASSERT_TRUE(serviceSide.registerService(NetworkManagerWiFi::service));

    NetworkManagerWiFi layer(clientSide);
    EXPECT_TRUE(layer.watchesChanges());
    ASSERT_TRUE(waitUntil([&] { return layer.ssid() == QStringLiteral("Home"); }));
    // Taken once the first name is in, so the check below counts only what the two announcements
    // cause.
    const int asked = manager.asked;

    // A signal strength changing asks nothing; the device joining another
    // network asks once, without anyone calling refresh().
    announce(serviceSide, base + QStringLiteral("AccessPoint/7"),
        QStringLiteral("org.freedesktop.NetworkManager.AccessPoint"), {{QStringLiteral("Strength"), 71}});
    // Set before it is announced, so a lookup set off by the signal already reads the new access
    // point.
    wireless->activeAccessPoint = QDBusObjectPath(base + QStringLiteral("AccessPoint/8"));
    announce(serviceSide, base + QStringLiteral("Devices/2"),
        QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless"),
        {{QStringLiteral("ActiveAccessPoint"),
            QVariant::fromValue(QDBusObjectPath(base + QStringLiteral("AccessPoint/8")))}});
    ASSERT_TRUE(waitUntil([&] { return layer.ssid() == QStringLiteral("Office"); }));
    EXPECT_EQ(manager.asked, asked + 1);

    // The service leaving takes the name with it; coming back brings it.
    ASSERT_TRUE(serviceSide.unregisterService(NetworkManagerWiFi::service));
    // Only the name is given up; the objects stay exported, so claiming it again is enough for the
    // layer to find "Office".
    ASSERT_TRUE(waitUntil([&] { return !layer.ssid().has_value(); }));
    ASSERT_TRUE(serviceSide.registerService(NetworkManagerWiFi::service));
    EXPECT_TRUE(waitUntil([&] { return layer.ssid() == QStringLiteral("Office"); }));
}

TEST(NetworkManagerWiFi, NameOfTheJoinedNetwork)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    QDBusConnection serviceSide = bus.connect(QStringLiteral("kivo-test-nm-service"));
    QDBusConnection clientSide = bus.connect(QStringLiteral("kivo-test-nm-client"));

    EXPECT_FALSE(askNetworkNameFromWorker(clientSide).has_value()) << "no NetworkManager: no answer";

    FakeNmManager manager;
    QObject ethernet;
    // Gets no wireless adaptor and comes first in the device list, so the lookup has to pass over
    // it to reach the Wi-Fi device.
    auto* ethernetDevice = new FakeNmDevice(&ethernet);
    ethernetDevice->deviceType = 1;
    QObject wifi;
    auto* wifiDevice = new FakeNmDevice(&wifi);
    wifiDevice->deviceType = 2;
    auto* wireless = new FakeNmWireless(&wifi);
    FakeNmAccessPoint accessPoint;
    // The accented letter takes two bytes in UTF-8, so a wrong decoding would show in the
    // comparison below.
    accessPoint.ssid = QStringLiteral("Café Wi-Fi").toUtf8();
    const QString base = QStringLiteral("/org/freedesktop/NetworkManager/");
    manager.devices
        = {QDBusObjectPath(base + QStringLiteral("Devices/1")), QDBusObjectPath(base + QStringLiteral("Devices/2"))};
    ASSERT_TRUE(serviceSide.registerObject(NetworkManagerWiFi::path, &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(
        serviceSide.registerObject(base + QStringLiteral("Devices/1"), &ethernet, QDBusConnection::ExportAdaptors));
    ASSERT_TRUE(serviceSide.registerObject(base + QStringLiteral("Devices/2"), &wifi, QDBusConnection::ExportAdaptors));
    ASSERT_TRUE(serviceSide.registerObject(
        base + QStringLiteral("AccessPoint/7"), &accessPoint, QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(serviceSide.registerService(NetworkManagerWiFi::service));

    const auto notJoined = askNetworkNameFromWorker(clientSide);
    ASSERT_TRUE(notJoined.has_value());
    EXPECT_FALSE(notJoined->has_value()) << "a Wi-Fi device without an access point";

    wireless->activeAccessPoint = QDBusObjectPath(base + QStringLiteral("AccessPoint/7"));
    NetworkManagerWiFi layer(clientSide);
    ASSERT_TRUE(waitUntil([&] { return layer.ssid().has_value(); }));
    EXPECT_EQ(layer.ssid(), QStringLiteral("Café Wi-Fi"));

    accessPoint.ssid.clear(); // a hidden network
    int changes = 0;
    // Connected after the first name has arrived, so only the change brought by refresh() is
    // counted.
    QObject::connect(&layer, &WiFi::changed, [&] { ++changes; });
    layer.refresh();
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    // The device still has its access point, but an empty name is reported as no name rather than
    // as an empty string.
    EXPECT_FALSE(layer.ssid().has_value());
}

#include "NetworkManagerWiFiTest.moc"
