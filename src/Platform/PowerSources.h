#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// The computer's own battery as the power service describes it.
struct PowerSourceReading {
    double percentage = 0; // 0...100
    bool isCharging = false;
    bool isPluggedIn = false;
    std::optional<qint64> secondsToFull; // absent while unknown
    std::optional<qint64> secondsToEmpty; // absent while unknown
};

// The battery's own counters from its controller (the kernel's power-supply
// class): absent entries were not reported.
struct BatteryRegistryReading {
    std::optional<qint64> cycleCount;
    std::optional<qint64> designCapacity; // µWh or µAh, the same unit as fullChargeCapacity
    std::optional<qint64> fullChargeCapacity;
};

// Power sources. The power service is asked in the background: internalBattery()
// answers from the last reply, and changed() tells when it moved.
class PowerSources : public QObject
{
    Q_OBJECT
public:
    enum class Availability {
        unknown, // nothing heard yet, or the service could not be reached
        absent, // the service answered: there is no internal battery
        present,
    };

    using QObject::QObject;

    virtual Availability availability() const = 0;
    // Set while availability() is present.
    virtual std::optional<PowerSourceReading> internalBattery() const = 0;
    // Reads the battery controller's counters; a few small file reads, so it
    // may run on the main thread. Empty when there is no battery entry.
    virtual std::optional<BatteryRegistryReading> batteryRegistry() const = 0;
    // Never blocks.
    virtual void refresh() = 0;

    // UPower on the system bus, counters from sysRoot/class/power_supply.
    static std::unique_ptr<PowerSources> createSystem(const QString& sysRoot = QStringLiteral("/sys"));

Q_SIGNALS:
    void changed();
};
