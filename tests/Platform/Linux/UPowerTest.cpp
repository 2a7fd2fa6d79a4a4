/*
 * Checks the battery readings made from UPower, partly against a pretend daemon on a private bus
 * and partly from plain property maps. UPowerService fills and registers the fakes, whose fields
 * are read directly as bus properties, so a test changes a field and then sends a signal or asks
 * for a refresh. UPowerPowerSources takes in answers while the event loop runs and is watched with
 * waitUntil. UPowerDeviceBatteries waits for its replies and is therefore asked from a worker
 * thread.
 */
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

// Each property reads its field at the moment of the call. Setting a field from C++ announces
// nothing on the bus, so a test has to send the change signal itself. The field types set the
// D-Bus types, which is why they are uint and qlonglong and not int.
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
    // The only default that is not zero or empty: a device counts as present until a test takes it
    // out.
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
    // Keeps the order of the names, so the mouse comes before the headset here.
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
    // The connection holds pointers to these members and does not own them, so the struct has to
    // live as long as calls may come in.
    FakeUPower daemon;
    FakeUPowerDevice battery;
    FakeUPowerDevice ac;
    FakeUPowerDevice mouse;
    FakeUPowerDevice headset;

    // Sets the values before anything can be read, then registers the objects and last the service
    // name. The chain stops at the first failure and returns false, so the name is not taken when
    // an object is missing.
    bool registerOn(QDBusConnection& bus)
    {
        battery.type = 2;
        // The battery and the line power are marked as power supplies; mouse and headset keep the
        // default of false.
        battery.powerSupply = true;
        battery.percentage = 76.5;
        battery.state = 2;
        battery.timeToEmpty = 7200;
        ac.type = 1;
        ac.powerSupply = true;
        mouse.type = 5;
        mouse.percentage = 40;
        mouse.model = QStringLiteral("MX Master 3");
        // Gets no model on purpose, for the check of a device without a name.
        headset.type = 17;
        headset.percentage = 90;
        daemon.names = {QStringLiteral("line_power_AC"), QStringLiteral("battery_BAT0"), QStringLiteral("mouse_1"),
            QStringLiteral("headset_2")};
        // The properties have to be exported as well as the slots, or the devices would have
        // nothing to read.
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
    // Lets the background jobs end and then handles what they left for this thread. There is no
    // state to wait for, since the expected answer is that nothing is known.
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
    // Made after the service is up; the two above were made without one.
    UPowerPowerSources sources(clientSide, monitorFixture(QStringLiteral("sys/laptop")));
    ASSERT_TRUE(waitUntil([&] { return sources.availability() == PowerSources::Availability::present; }));
    PowerSourceReading reading = sources.internalBattery().value();
    EXPECT_DOUBLE_EQ(reading.percentage, 76.5);
    EXPECT_FALSE(reading.isCharging);
    // A line-power device is listed, yet the daemon's onBattery is true, so the laptop counts as
    // unplugged.
    EXPECT_FALSE(reading.isPluggedIn);
    EXPECT_EQ(reading.secondsToEmpty, 7200);
    EXPECT_FALSE(reading.secondsToFull.has_value()) << "UPower's 0 means no estimate";
    // The fake device has no such property; the count comes from the sys fixture.
    EXPECT_EQ(sources.batteryRegistry()->cycleCount, 412);

    // A property change on the bus brings a new reading without being asked.
    service.battery.state = 1;
    service.battery.timeToFull = 1200;
    service.daemon.onBattery = false;
    QDBusMessage changed = QDBusMessage::createSignal(devicesPath + QStringLiteral("battery_BAT0"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values and the names of invalidated properties.
    // Only State is carried, so the new time and the plugged-in state checked below must have been
    // read again from the bus.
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

TEST(UPowerPowerSources, TwoInternalBatteriesReadAsOne)
{
    // Properties as UPower reports them: energies in Wh, the rate in W.
    const auto battery = [](uint state, double percentage, double energy, double full, double rate) {
        return UPowerClient::Device {QString(),
            QVariantMap {{"Type", 2u}, {"PowerSupply", true}, {"State", state}, {"Percentage", percentage},
                {"Energy", energy}, {"EnergyFull", full}, {"EnergyRate", rate}}};
    };
    // A battery slot with nothing in it. Its 0 percent would pull the result down if it were
    // counted.
    const UPowerClient::Device emptyBay {
        QString(), QVariantMap {{"Type", 2u}, {"PowerSupply", true}, {"IsPresent", false}, {"Percentage", 0.0}}};
    const UPowerClient::Device mouse {QString(), QVariantMap {{"Type", 5u}, {"Percentage", 10.0}}};
    struct Case {
        const char* name;
        std::vector<UPowerClient::Device> devices;
        double percentage;
        bool charging;
        bool pluggedIn;
        // Empty means that no estimate may be given, which is not the same as 0 seconds.
        std::optional<qint64> toEmpty;
        std::optional<qint64> toFull;
    };
    // Charge is weighted by capacity: 55 / 80 is 68.75 percent, while the plain mean of 50 and 75
    // would be 62.5. Times are energy over rate: 55 Wh / 5 W is 11 h or 39600 s, and 5 Wh / 10 W
    // is half an hour or 1800 s. With capacities of 0 the mean is taken, (40 + 80) / 2 = 60. In
    // the last case one battery remains, and no time is expected although its energy and rate are
    // known.
    const Case cases[] = {
        // The internal one drains first, the other idles: 55 of 80 Wh at 5 W.
        {"one draining, one idle", {battery(2, 50, 10, 20, 5), battery(6, 75, 45, 60, 0)}, 68.75, false, false, 39600,
            std::nullopt},
        // 75 of 80 Wh; the missing 5 Wh at 10 W.
        {"one charging, one full", {battery(1, 75, 15, 20, 10), battery(4, 100, 60, 60, 0)}, 93.75, true, true,
            std::nullopt, 1800},
        {"both full", {battery(4, 100, 20, 20, 0), battery(4, 100, 60, 60, 0)}, 100, false, true, std::nullopt,
            std::nullopt},
        // Without capacities each counts the same.
        {"no energies", {battery(2, 40, 0, 0, 0), battery(2, 80, 0, 0, 0)}, 60, false, false, std::nullopt,
            std::nullopt},
        // An empty bay and an accessory are no second battery.
        {"one present", {battery(2, 30, 6, 20, 3), emptyBay, mouse}, 30, false, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // No bus and no daemon here: whether the laptop is plugged in has to follow from the
        // battery states.
        const UPowerPowerSources::Snapshot snapshot = UPowerPowerSources::snapshotOf(c.devices, std::nullopt);
        // Stops at the first case without a battery, as value() on an empty reading would throw.
        ASSERT_EQ(snapshot.availability, PowerSources::Availability::present) << c.name;
        const PowerSourceReading& reading = snapshot.reading.value();
        EXPECT_DOUBLE_EQ(reading.percentage, c.percentage) << c.name;
        EXPECT_EQ(reading.isCharging, c.charging) << c.name;
        EXPECT_EQ(reading.isPluggedIn, c.pluggedIn) << c.name;
        EXPECT_EQ(reading.secondsToEmpty, c.toEmpty) << c.name;
        EXPECT_EQ(reading.secondsToFull, c.toFull) << c.name;
    }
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
    // Four devices are listed by the daemon, and the two power supplies must drop out.
    ASSERT_EQ(list.size(), 2u) << "neither the laptop battery nor line power";
    EXPECT_EQ(list[0].name, QStringLiteral("MX Master 3"));
    EXPECT_DOUBLE_EQ(list[0].percentage, 40);
    EXPECT_FALSE(list[1].name.has_value()) << "a device without a model name";

    const UPowerDeviceBatteries nobody(bus.connect(QStringLiteral("kivo-test-upower-other")));
    // The objects stay registered and only the name goes. A service that cannot be found must give
    // an empty list.
    serviceSide.unregisterService(UPowerClient::service);
    QFuture<std::vector<AccessoryBatteryReading>> none = QtConcurrent::run([&] { return nobody.list(); });
    ASSERT_TRUE(waitUntil([&] { return none.isFinished(); }));
    EXPECT_TRUE(none.result().empty());
}

#include "UPowerTest.moc"
