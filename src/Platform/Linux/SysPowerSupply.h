#pragma once

#include "Platform/PowerSources.h"

#include <QString>
#include <optional>

// The kernel's power-supply class (/sys/class/power_supply): the internal
// battery's cycle count and capacities, several system batteries taken as
// one. Entries with scope "Device" belong to peripherals (a mouse, a
// headset) and are skipped.
class SysPowerSupply
{
public:
    explicit SysPowerSupply(const QString& sysRoot);

    // The system batteries together; empty when there is none.
    std::optional<BatteryRegistryReading> internalBattery() const;

private:
    QString m_folder;
};
