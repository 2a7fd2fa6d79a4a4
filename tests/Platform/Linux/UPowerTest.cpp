#include "Core/BackgroundJobs.h"
#include "Platform/Linux/UPowerDeviceBatteries.h"
#include "Platform/Linux/UPowerPowerSources.h"
#include "support/MonitorFixtures.h"
#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace {

const QString devicesPath = QStringLiteral("/org/freedesktop/UPower/devices/");

class FakeUPowerDevice : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower.Device")
    Q_PROPERTY(uint Type MEMBER type)
    Q_PROPERTY(bool PowerSupply MEMBER powerSupply)
    Q_PROPERTY(double Percentage MEMBER percentage)
    Q_PROPERTY(uint State MEMBER state)
    Q_PROPERTY(qlonglong TimeToEmpty MEMBER timeToEmpty)
    Q_PROPERTY(qlonglong TimeToFull MEMBER timeToFull)
    Q_PROPERTY(bool IsPresent MEMBER isPresent)
    Q_PROPERTY(QString Model MEMBER model)
public:
    uint type = 0;
    bool powerSupply = false;
    double percentage = 0;
    uint state = 0;
    qlonglong timeToEmpty = 0;
    qlonglong timeToFull = 0;
    bool isPresent = true;
    QString model;
};

class FakeUPower : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
    Q_PROPERTY(bool OnBattery MEMBER onBattery)
public:
    bool onBattery = true;
    QStringList names;

public Q_SLOTS:
    QList<QDBusObjectPath> EnumerateDevices()
    {
        QList<QDBusObjectPath> paths;
        for (const QString& name : names)
            paths.append(QDBusObjectPath(devicesPath + name));
        return paths;
    }
};

// UPower with a laptop battery, a line-power device and two accessories.
struct UPowerService {
    FakeUPower daemon;
    FakeUPowerDevice battery;
    FakeUPowerDevice ac;
    FakeUPowerDevice mouse;
    FakeUPowerDevice headset;

    bool registerOn(QDBusConnection& bus)
    {
        battery.type = 2;
        battery.powerSupply = true;
        battery.percentage = 76.5;
        battery.state = 2;
        battery.timeToEmpty = 7200;
        ac.type = 1;
        ac.powerSupply = true;
        mouse.type = 5;
        mouse.percentage = 40;
        mouse.model = QStringLiteral("MX Master 3");
        headset.type = 17;
        headset.percentage = 90;
        daemon.names = {QStringLiteral("line_power_AC"), QStringLiteral("battery_BAT0"), QStringLiteral("mouse_1"),
            QStringLiteral("headset_2")};
        const auto opts = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
        return bus.registerObject(QStringLiteral("/org/freedesktop/UPower"), &daemon, opts)
            && bus.registerObject(devicesPath + QStringLiteral("battery_BAT0"), &battery, opts)
            && bus.registerObject(devicesPath + QStringLiteral("line_power_AC"), &ac, opts)
            && bus.registerObject(devicesPath + QStringLiteral("mouse_1"), &mouse, opts)
            && bus.registerObject(devicesPath + QStringLiteral("headset_2"), &headset, opts)
            && bus.registerService(UPowerClient::service);
    }
};

} // namespace

TEST(UPowerPowerSources, FollowsTheBatteryOnTheBus)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    QDBusConnection serviceSide = bus.connect(QStringLiteral("kivo-test-upower-service"));
    QDBusConnection clientSide = bus.connect(QStringLiteral("kivo-test-upower-client"));

    UPowerPowerSources missing(clientSide, monitorFixture(QStringLiteral("sys/laptop")));
    BackgroundJobs::pool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(missing.availability(), PowerSources::Availability::unknown) << "no service is no answer";
    // Unless the kernel lists no battery at all: then there is none.
    UPowerPowerSources desktop(clientSide, monitorFixture(QStringLiteral("sys/desktop")));
    BackgroundJobs::pool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(desktop.availability(), PowerSources::Availability::absent);

    UPowerService service;
    ASSERT_TRUE(service.registerOn(serviceSide));
    UPowerPowerSources sources(clientSide, monitorFixture(QStringLiteral("sys/laptop")));
    ASSERT_TRUE(waitUntil([&] { return sources.availability() == PowerSources::Availability::present; }));
    PowerSourceReading reading = sources.internalBattery().value();
    EXPECT_DOUBLE_EQ(reading.percentage, 76.5);
    EXPECT_FALSE(reading.isCharging);
    EXPECT_FALSE(reading.isPluggedIn);
    EXPECT_EQ(reading.secondsToEmpty, 7200);
    EXPECT_FALSE(reading.secondsToFull.has_value()) << "UPower's 0 means no estimate";
    EXPECT_EQ(sources.batteryRegistry()->cycleCount, 412);

    // A property change on the bus brings a new reading without being asked.
    service.battery.state = 1;
    service.battery.timeToFull = 1200;
    service.daemon.onBattery = false;
    QDBusMessage changed = QDBusMessage::createSignal(devicesPath + QStringLiteral("battery_BAT0"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    changed << UPowerClient::deviceInterface << QVariantMap {{QStringLiteral("State"), 1u}} << QStringList();
    ASSERT_TRUE(serviceSide.send(changed));
    ASSERT_TRUE(waitUntil([&] { return sources.internalBattery()->isCharging; }));
    EXPECT_TRUE(sources.internalBattery()->isPluggedIn);
    EXPECT_EQ(sources.internalBattery()->secondsToFull, 1200);

    // The battery taken out.
    service.battery.isPresent = false;
    sources.refresh();
    ASSERT_TRUE(waitUntil([&] { return sources.availability() == PowerSources::Availability::absent; }));
}

TEST(UPowerDeviceBatteries, ListsAccessoriesOnly)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    QDBusConnection serviceSide = bus.connect(QStringLiteral("kivo-test-upower-service"));
    QDBusConnection clientSide = bus.connect(QStringLiteral("kivo-test-upower-client"));
    UPowerService service;
    ASSERT_TRUE(service.registerOn(serviceSide));

    // Blocking by design: ask from a worker while this thread serves the fake.
    const UPowerDeviceBatteries batteries(clientSide);
    QFuture<std::vector<AccessoryBatteryReading>> future = QtConcurrent::run([&] { return batteries.list(); });
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    const std::vector<AccessoryBatteryReading> list = future.result();
    ASSERT_EQ(list.size(), 2u) << "neither the laptop battery nor line power";
    EXPECT_EQ(list[0].name, QStringLiteral("MX Master 3"));
    EXPECT_DOUBLE_EQ(list[0].percentage, 40);
    EXPECT_FALSE(list[1].name.has_value()) << "a device without a model name";

    const UPowerDeviceBatteries nobody(bus.connect(QStringLiteral("kivo-test-upower-other")));
    serviceSide.unregisterService(UPowerClient::service);
    QFuture<std::vector<AccessoryBatteryReading>> none = QtConcurrent::run([&] { return nobody.list(); });
    ASSERT_TRUE(waitUntil([&] { return none.isFinished(); }));
    EXPECT_TRUE(none.result().empty());
}

#include "UPowerTest.moc"
