#pragma once

#include "Platform/Linux/SysPowerSupply.h"
#include "Platform/Linux/UPowerClient.h"
#include "Platform/PowerSources.h"

#include <QDBusConnection>

// The internal battery from UPower: the devices of type battery that power
// the computer, two or more combined into one (combine()). Replies are fetched on a worker thread and applied on
// this object's thread; a reply older than the last one applied is dropped.
// UPower's property changes trigger a new read, so the answer stays current
// between samples.
class UPowerPowerSources : public PowerSources
{
    Q_OBJECT
public:
    UPowerPowerSources(const QDBusConnection& connection, const QString& sysRoot, QObject* parent = nullptr);

    Availability availability() const override { return m_availability; }
    std::optional<PowerSourceReading> internalBattery() const override { return m_reading; }
    std::optional<BatteryRegistryReading> batteryRegistry() const override;
    void refresh() override;

    struct Snapshot {
        Availability availability = Availability::unknown;
        std::optional<PowerSourceReading> reading;
    };
    // What one enumeration says; pure, for the worker and for tests.
    static Snapshot snapshotOf(
        const std::optional<std::vector<UPowerClient::Device>>& devices, const std::optional<bool>& onBattery);

    // Several internal batteries read as one.
    struct Combined {
        double percentage = 0;
        uint state = 0; // UPower's device state
        std::optional<qint64> secondsToFull;
        std::optional<qint64> secondsToEmpty;
    };
    static Combined combine(const std::vector<const QVariantMap*>& batteries);

private Q_SLOTS:
    void onPropertiesChanged();

private:
    void apply(quint64 generation, Snapshot snapshot);

    QDBusConnection m_connection;
    SysPowerSupply m_sys;
    Availability m_availability = Availability::unknown;
    std::optional<PowerSourceReading> m_reading;
    quint64 m_requested = 0;
    quint64 m_applied = 0;
    bool m_inFlight = false;
    bool m_again = false;
};
